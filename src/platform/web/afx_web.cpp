// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The application framework in the browser: windows are handles with timers, the frame's
// menu bar and the dialogs are the page's HTML (described to it from the resource
// script), the view is the page's canvas, and one message loop on the page's event loop
// delivers posted messages, keys, commands and timer ticks in the desktop's order. A
// handler that waits (Sleep, a modal box or dialog) suspends the program through
// Asyncify and hands the page back to the browser meanwhile.
#include "platform/afx/afx.h"
#include "platform/afx/afx_backend.h"

#include "platform/win/message_hooks.h"
#include "platform/web/web_internal.h"
#include "platform/win/window_bridge.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <unordered_map>
#include <vector>

// --- the page's side --------------------------------------------------------------

// clang-format off
EM_JS(int, web_have_page, (), {
    return typeof globalThis.TessvanPage === "object" && globalThis.TessvanPage !== null ? 1 : 0;
});

EM_JS(void, web_set_menu, (const char* json), {
    const page = globalThis.TessvanPage;
    if (page && page.setMenu) page.setMenu(JSON.parse(UTF8ToString(json)));
});

EM_JS(void, web_set_title, (const char* text), {
    if (typeof document !== "undefined") document.title = UTF8ToString(text);
});

EM_ASYNC_JS(int, web_message_box, (const char* text, const char* caption, unsigned type), {
    const page = globalThis.TessvanPage;
    if (!page || !page.messageBox) return 1;
    try {
        return (await page.messageBox(UTF8ToString(text), UTF8ToString(caption), type)) | 0 || 1;
    } catch (e) {
        console.warn("tessvan: message box:", e);
        return 1;
    }
});

// Runs the dialog; its answer stays in Module.tessvanDialogAnswer for the checked states.
EM_ASYNC_JS(int, web_run_dialog, (const char* json, const unsigned char* icon, int iconSize), {
    const page = globalThis.TessvanPage;
    if (!page || !page.runDialog) return 2;
    const desc = JSON.parse(UTF8ToString(json));
    let url = null;
    if (icon && iconSize > 0) {
        url = URL.createObjectURL(new Blob([HEAPU8.slice(icon, icon + iconSize)], { type: "image/png" }));
        desc.icon = url;
    }
    try {
        const answer = (await page.runDialog(desc)) || { result: 2, checked: [] };
        Module.tessvanDialogAnswer = answer;
        return answer.result | 0;
    } catch (e) {
        console.warn("tessvan: dialog:", e);
        Module.tessvanDialogAnswer = { result: 2, checked: [] };
        return 2;
    } finally {
        if (url) URL.revokeObjectURL(url);
    }
});

EM_JS(int, web_dialog_checked, (int id), {
    const answer = Module.tessvanDialogAnswer;
    return answer && Array.isArray(answer.checked) && answer.checked.includes(id) ? 1 : 0;
});

// Waits until the time is up or something is queued (Module.tessvanWake).
EM_ASYNC_JS(void, web_wait, (int ms), {
    await new Promise((resolve) => {
        const timer = setTimeout(done, Math.max(0, ms));
        function done() {
            clearTimeout(timer);
            if (Module.tessvanWake === done) Module.tessvanWake = null;
            resolve();
        }
        Module.tessvanWake = done;
    });
});

EM_JS(void, web_wake, (), {
    if (Module.tessvanWake) Module.tessvanWake();
});

EM_JS(double, web_now, (), {
    return performance.now();
});

// The keyboard: keys on the page reach the program unless a menu or a dialog has them.
EM_JS(void, web_listen_for_keys, (), {
    if (typeof addEventListener !== "function") return;
    const vkOf = (e) => {
        const code = e.code || "";
        if (/^Key[A-Z]$/.test(code)) return code.charCodeAt(3);
        if (/^Digit[0-9]$/.test(code)) return code.charCodeAt(5);
        if (/^Numpad[0-9]$/.test(code)) return 0x60 + code.charCodeAt(6) - 48;
        if (/^F([1-9]|1[0-9]|2[0-4])$/.test(code)) return 0x6F + parseInt(code.slice(1), 10);
        const named = { ArrowLeft: 0x25, ArrowUp: 0x26, ArrowRight: 0x27, ArrowDown: 0x28, Enter: 0x0D,
            NumpadEnter: 0x0D, Escape: 0x1B, Space: 0x20, Tab: 0x09, Backspace: 0x08, Insert: 0x2D,
            Delete: 0x2E, Home: 0x24, End: 0x23, PageUp: 0x21, PageDown: 0x22, Pause: 0x13 };
        return named[code] || 0;
    };
    addEventListener("keydown", (e) => {
        const page = globalThis.TessvanPage;
        if (page && page.takesKeys && !page.takesKeys()) return;
        const t = e.target;
        if (t && t.closest && t.closest("dialog, input, button, select, textarea, [role=menu]")) return;
        if (e.altKey || e.metaKey || e.key === "F11") return; // the page's: mnemonics, fullscreen
        const vk = vkOf(e);
        if (!vk) return;
        const mods = (e.ctrlKey ? 8 : 0) | (e.shiftKey ? 4 : 0);
        if (e.ctrlKey || vk === 0x20 || vk === 0x09 || vk === 0x08 || (vk >= 0x21 && vk <= 0x28) || vk === 0x0D)
            e.preventDefault();
        if (Module._tessvan_keydown) Module._tessvan_keydown(vk, mods, e.repeat ? 1 : 0);
    });
});

// The board: pixels already in the canvas's byte order (R, G, B, opaque), handed over
// as they lie in the program's memory.
EM_JS(void, web_show_pixels, (int x, int y, int width, int height, const uint32_t* rgba), {
    const canvas = Module.canvas || document.getElementById("canvas");
    if (!canvas) return;
    const ctx = Module.tessvanContext || (Module.tessvanContext = canvas.getContext("2d", { alpha: false }));
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    ctx.putImageData(new ImageData(bytes, width, height), x, y);
});

EM_JS(void, web_first_frame, (), {
    Module.tessvanReady = true;
    const page = globalThis.TessvanPage;
    if (page && page.firstFrame) page.firstFrame();
});
// clang-format on

// --- the native side of a window ----------------------------------------------------

namespace {

struct Timer {
    UINT period;
    double due;
};

struct DialogControl {
    int nID;
    DWORD style;
    bool radio;
    bool checked = false;
};

struct DialogState {
    std::vector<DialogControl> controls;
    std::vector<platform::PaintedText> texts;
    bool ended = false;
    int modalResult = -1;
};

} // namespace

struct AfxWindowImpl {
    std::map<UINT_PTR, Timer> timers;
    DWORD style = 0;
    bool visible = false;
    bool isView = false;
    int width = 0, height = 0; // the client area
    bool paintPending = false;
    std::unique_ptr<DialogState> dialog;
};

namespace {

std::unordered_map<HWND, CWnd*> g_windows;
uintptr_t g_lastHandle = 0x10000;
bool g_quit = false;
int g_exitCode = 0;
int g_handlerDepth = 0; // handlers running now (a handler may wait inside)
void (*g_afterDispatch)() = nullptr;
void (*g_closeHandler)() = nullptr;

const int kDefaultWidth = 640;
const int kDefaultHeight = 480;
const int kBoardWidth = 590;
const int kBoardHeight = 310;

struct Posted {
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::deque<Posted> g_queue;

// Messages of our own that the page's calls queue for the loop.
enum : UINT {
    kKeyFromPage = 0x7F00, // wParam: virtual key, lParam: modifiers | repeat << 8
    kFocusLost,
    kTask, // lParam: a std::function-free task (TaskFn) with its argument in wParam
};
typedef void (*TaskFn)(void* arg);

HWND Register(CWnd* wnd)
{
    g_lastHandle += 0x10; // never reused: a message for a closed window is dropped
    HWND hWnd = reinterpret_cast<HWND>(g_lastHandle);
    g_windows[hWnd] = wnd;
    wnd->m_hWnd = hWnd;
    if (!wnd->m_pImpl)
        wnd->m_pImpl = std::make_unique<AfxWindowImpl>();
    return hWnd;
}

void Unregister(CWnd* wnd)
{
    if (wnd->m_hWnd)
        g_windows.erase(wnd->m_hWnd);
    wnd->m_hWnd = nullptr;
    if (wnd->m_pImpl)
        wnd->m_pImpl->timers.clear();
}

CFrameWnd* MainFrame()
{
    CWinApp* app = AfxGetApp();
    return app ? dynamic_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr;
}

CView* MainView()
{
    CFrameWnd* frame = MainFrame();
    return frame ? frame->GetActiveView() : nullptr;
}

// --- JSON for the page ----------------------------------------------------------------

std::string Json(const std::string& utf8)
{
    std::string out = "\"";
    for (unsigned char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += (char)c;
        } else if (c < 0x20) {
            char buf[8];
            snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += (char)c;
        }
    }
    return out + "\"";
}

std::string JsonGbk(const char* gbk)
{
    return Json(platform::GbkToUtf8(gbk ? gbk : ""));
}

// The menu bar as the page builds it: [{text, items: [{id, text} | {separator} | {text, items}]}].
std::string MenuJson(const AFX_MENU& menu)
{
    std::string out = "[";
    std::vector<bool> first = {true};
    for (int i = 0; i < menu.count; ++i) {
        const AFX_MENU_ENTRY& e = menu.entries[i];
        auto comma = [&] {
            if (!first.back())
                out += ",";
            first.back() = false;
        };
        switch (e.kind) {
        case AFX_MENU_POPUP:
            comma();
            out += "{\"text\":" + JsonGbk(e.text) + ",\"items\":[";
            first.push_back(true);
            break;
        case AFX_MENU_ITEM:
            if (first.size() < 2)
                break;
            comma();
            out += "{\"id\":" + std::to_string(e.nID) + ",\"text\":" + JsonGbk(e.text) + "}";
            break;
        case AFX_MENU_SEPARATOR:
            if (first.size() < 2)
                break;
            comma();
            out += "{\"separator\":true}";
            break;
        case AFX_MENU_END:
            if (first.size() > 1) {
                first.pop_back();
                out += "]}";
            }
            break;
        }
    }
    while (first.size() > 1) {
        first.pop_back();
        out += "]}";
    }
    return out + "]";
}

// --- the accelerators -----------------------------------------------------------------

bool Accelerator(UINT nIDResource, UINT vk, UINT modifiers, UINT* command)
{
    const AFX_ACCEL_TABLE* table = AfxFindAccelerators(nIDResource);
    for (int i = 0; table && i < table->count; ++i) {
        const ACCEL& a = table->entries[i];
        const UINT key = (a.fVirt & FVIRTKEY) ? a.key : (UINT)toupper(a.key);
        const UINT mods = a.fVirt & (FCONTROL | FSHIFT | FALT);
        if (key == vk && mods == modifiers) {
            *command = a.cmd;
            return true;
        }
    }
    return false;
}

UINT g_frameResource = 0;

// --- the loop -------------------------------------------------------------------------

struct HandlerScope {
    HandlerScope() { ++g_handlerDepth; }
    ~HandlerScope() { --g_handlerDepth; }
};

void Paint(CWnd* wnd)
{
    if (!wnd->m_pImpl)
        return;
    wnd->m_pImpl->paintPending = false;
    wnd->DispatchWindowMessage(WM_PAINT, 0, 0);
}

void DeliverKey(UINT vk, UINT modifiers, bool repeat)
{
    CFrameWnd* frame = MainFrame();
    if (!frame)
        return;
    UINT command = 0;
    if (Accelerator(g_frameResource, vk, modifiers, &command)) {
        if (!repeat)
            frame->OnCommand(command);
        return;
    }
    if (modifiers & FCONTROL)
        return; // no game key has Ctrl
    if (CView* view = frame->GetActiveView()) {
        LPARAM lParam = 1;
        if (repeat)
            lParam |= (LPARAM)1 << 30;
        view->DispatchWindowMessage(WM_KEYDOWN, vk, lParam);
    }
}

void Deliver(const Posted& m)
{
    HandlerScope scope;
    switch (m.message) {
    case kKeyFromPage:
        DeliverKey((UINT)m.wParam, (UINT)(m.lParam & 0xFF), (m.lParam >> 8) & 1);
        return;
    case kFocusLost:
        // A running game (its step timer runs) pauses as Enter would pause it.
        if (CView* view = MainView(); view && view->m_pImpl && !view->m_pImpl->timers.empty())
            DeliverKey(VK_RETURN, 0, false);
        return;
    case kTask:
        reinterpret_cast<TaskFn>(m.lParam)(reinterpret_cast<void*>(m.wParam));
        return;
    default:
        break;
    }
    auto it = g_windows.find(m.hWnd);
    if (it == g_windows.end())
        return;
    it->second->DispatchWindowMessage(m.message, m.wParam, m.lParam);
}

// The next window timer due now, earliest first; false when none is.
bool DueTimer(CWnd** wnd, UINT_PTR* id)
{
    const double now = web_now();
    double best = 0;
    bool found = false;
    for (auto& [hWnd, w] : g_windows) {
        if (!w->m_pImpl)
            continue;
        for (auto& [timerId, t] : w->m_pImpl->timers)
            if (t.due <= now && (!found || t.due < best)) {
                best = t.due;
                *wnd = w;
                *id = timerId;
                found = true;
            }
    }
    return found;
}

double NextDue()
{
    double next = web_now() + 1000;
    for (auto& [hWnd, w] : g_windows)
        if (w->m_pImpl)
            for (auto& [timerId, t] : w->m_pImpl->timers)
                next = std::min(next, t.due);
    return next;
}

void FinishedWindow(CWnd* wnd, UINT_PTR id, double tickStart)
{
    // A tick that fell due during a long handler comes once it is over, then the period
    // goes on from there: missed ticks are not made up.
    auto it = g_windows.find(wnd->m_hWnd);
    if (it == g_windows.end() || !wnd->m_pImpl)
        return;
    auto t = wnd->m_pImpl->timers.find(id);
    if (t != wnd->m_pImpl->timers.end() && t->second.due <= tickStart)
        t->second.due = tickStart + t->second.period;
}

} // namespace

namespace web {

bool HavePage()
{
    return web_have_page() != 0;
}

void Post(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_queue.push_back({hWnd, message, wParam, lParam});
    web_wake();
}

void Wake()
{
    web_wake();
}

void SetAfterDispatch(void (*fn)())
{
    g_afterDispatch = fn;
}

void SetCloseHandler(void (*fn)())
{
    g_closeHandler = fn;
}

void Quit()
{
    g_quit = true;
    web_wake();
}

int RunMessageLoop()
{
    while (!g_quit) {
        if (g_afterDispatch)
            g_afterDispatch();
        if (!g_queue.empty()) {
            const Posted m = g_queue.front();
            g_queue.pop_front();
            Deliver(m);
            continue;
        }
        bool painted = false;
        for (auto& [hWnd, w] : g_windows)
            if (w->m_pImpl && w->m_pImpl->paintPending && w->m_pImpl->visible) {
                HandlerScope scope;
                Paint(w);
                painted = true;
                break;
            }
        if (painted)
            continue;
        CWnd* wnd = nullptr;
        UINT_PTR id = 0;
        if (DueTimer(&wnd, &id)) {
            const double start = web_now();
            // Pushed past now first, so a handler that kills or replaces it wins.
            wnd->m_pImpl->timers[id].due = start + wnd->m_pImpl->timers[id].period;
            {
                HandlerScope scope;
                wnd->DispatchWindowMessage(WM_TIMER, id, 0);
            }
            FinishedWindow(wnd, id, start);
            continue;
        }
        web_wait((int)std::max(0.0, NextDue() - web_now()));
    }
    return g_exitCode;
}

} // namespace web

bool web::HandlerRunning()
{
    return g_handlerDepth > 0;
}

// --- CWnd ---------------------------------------------------------------------------

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    Unregister(this);
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    auto it = g_windows.find(hWnd);
    return it == g_windows.end() ? nullptr : it->second;
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    *lpRect = RECT{0, 0, 0, 0};
    if (m_pImpl) {
        lpRect->right = m_pImpl->width;
        lpRect->bottom = m_pImpl->height;
    }
}

void CWnd::ClientToScreen(POINT*) const
{
    // The canvas is the whole screen the board knows: its client area starts at 0, 0.
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void*)
{
    if (!m_hWnd || !m_pImpl)
        return 0;
    const UINT period = std::max<UINT>(nElapse, 10);
    m_pImpl->timers[nIDEvent] = Timer{period, web_now() + period};
    web_wake();
    return nIDEvent ? nIDEvent : 1;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    return m_pImpl && m_pImpl->timers.erase(nIDEvent) ? TRUE : FALSE;
}

void CWnd::SetWindowText(LPCSTR lpszString)
{
    if (CWinApp* app = AfxGetApp(); app && this == app->m_pMainWnd)
        web_set_title(platform::GbkToUtf8(lpszString ? lpszString : "").c_str());
}

void CWnd::Invalidate(BOOL)
{
    if (m_pImpl) {
        m_pImpl->paintPending = true;
        web_wake();
    }
}

void CWnd::UpdateWindow()
{
    if (m_pImpl && m_pImpl->paintPending && m_pImpl->visible)
        Paint(this);
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    if (!m_pImpl)
        return FALSE;
    const bool was = m_pImpl->visible;
    m_pImpl->visible = nCmdShow != SW_HIDE;
    if (auto* frame = dynamic_cast<CFrameWnd*>(this); frame && frame->GetActiveView()) {
        CView* view = frame->GetActiveView();
        if (view->m_pImpl) {
            view->m_pImpl->visible = m_pImpl->visible;
            if (m_pImpl->visible && !was)
                view->Invalidate();
        }
    }
    return was;
}

HICON CWnd::SetIcon(HICON, BOOL)
{
    return nullptr; // the page has its own icon
}

HWND GetActiveWindow()
{
    CWinApp* app = AfxGetApp();
    return app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
}

BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (!g_windows.count(hWnd))
        return FALSE;
    web::Post(hWnd, Msg, wParam, lParam);
    return TRUE;
}

// --- the paint cycle ----------------------------------------------------------------

CPaintDC::CPaintDC(CWnd* pWnd)
{
    // A dialog's texts go to the page; the view paints through its surfaces.
    if (pWnd && pWnd->m_pImpl && pWnd->m_pImpl->dialog)
        m_hDC = platform::CreatePainterDC(&pWnd->m_pImpl->dialog->texts);
}

CPaintDC::~CPaintDC()
{
    if (m_hDC)
        platform::DeletePainterDC(m_hDC);
    m_hDC = nullptr;
}

// --- the view: the canvas -------------------------------------------------------------

namespace {

bool ViewClientArea(HWND hWnd, POINT* screenOrigin, SIZE* clientSize)
{
    CWnd* wnd = CWnd::FromHandle(hWnd);
    if (!wnd || !wnd->m_pImpl || !wnd->m_pImpl->isView)
        return false;
    *screenOrigin = POINT{0, 0};
    *clientSize = SIZE{wnd->m_pImpl->width, wnd->m_pImpl->height};
    return true;
}

// The display's 0x00RRGGBB words turned into the canvas's bytes here rather than in the
// page's script, which runs such a loop many times slower while the page starts.
std::vector<uint32_t> g_canvasPixels;

void ViewShowPixels(HWND hWnd, int x, int y, int width, int height, const uint32_t* pixels, int pitchPixels)
{
    CWnd* wnd = CWnd::FromHandle(hWnd);
    if (!wnd || !wnd->m_pImpl || !wnd->m_pImpl->visible || width <= 0 || height <= 0)
        return;
    g_canvasPixels.resize((size_t)width * (size_t)height);
    uint32_t* out = g_canvasPixels.data();
    for (int row = 0; row < height; row++) {
        const uint32_t* in = pixels + (ptrdiff_t)row * pitchPixels;
        for (int col = 0; col < width; col++) {
            const uint32_t p = in[col];
            *out++ = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
        }
    }
    web_show_pixels(x, y, width, height, g_canvasPixels.data());
}

// The canvas is the whole screen the board knows.
bool ScreenSize(int* width, int* height)
{
    *width = kBoardWidth;
    *height = kBoardHeight;
    return true;
}

void FirstFrameShown()
{
    web_first_frame();
}

} // namespace

// --- the frame ----------------------------------------------------------------------

namespace afx {

// The frame and its view; the board's size is the view's client area, whatever the
// outer size the shell asks for (the page lays the canvas out).
CFrameWnd* CreateFrame(const CRuntimeClass* frameClass, const CRuntimeClass* viewClass, CDocument* doc,
                       UINT nIDResource)
{
    CREATESTRUCT cs, viewCs;
    CFrameWnd* frame;
    CView* view;
    if (!NewFrameWithView(frameClass, viewClass, doc, &frame, &view, &cs, &viewCs))
        return nullptr;

    Register(frame);
    frame->m_pImpl->style = (DWORD)cs.style;
    frame->m_pImpl->width = cs.cx == CW_USEDEFAULT ? kDefaultWidth : cs.cx;
    frame->m_pImpl->height = cs.cy == CW_USEDEFAULT ? kDefaultHeight : cs.cy;
    Register(view);
    view->m_pImpl->style = (DWORD)viewCs.style;
    view->m_pImpl->isView = true;
    view->m_pImpl->width = kBoardWidth;
    view->m_pImpl->height = kBoardHeight;
    MINMAXINFO mmi{};
    mmi.ptMinTrackSize = POINT{112, 27};
    mmi.ptMaxTrackSize = POINT{0x7FFF, 0x7FFF};
    frame->DispatchWindowMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));

    g_frameResource = nIDResource;
    if (const AFX_MENU* menu = AfxFindMenu(nIDResource))
        web_set_menu(MenuJson(*menu).c_str());
    frame->SetWindowText(cs.lpszName ? cs.lpszName : "");
    return frame;
}

// The page's title stays the game's name, whatever the document is called.
void UpdateFrameTitle(CFrameWnd*, CDocument*) {}

} // namespace afx

// --- documents: the page keeps no files of its own ----------------------------------

namespace afx {

void DocumentRenamed(CDocument*) {}

std::string PathToGbk(const std::string& path)
{
    return path;
}

void ReportFileError(const char* whatGbk, const char* path)
{
    AfxMessageBox((std::string(whatGbk) + path).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// The game's document is empty and never saved: the page saves recordings itself.
std::string AskSaveFileName(const char*, const char*)
{
    return std::string();
}

} // namespace afx

// --- dialogs --------------------------------------------------------------------------

namespace {

const unsigned char* IconPng(UINT nID, size_t* size)
{
    const AFX_RESOURCES* res = AfxGetResources();
    const AFX_BINARY* best = nullptr;
    for (int i = 0; res && i < res->iconCount; ++i)
        if (res->icons[i].nID == nID && (!best || res->icons[i].size > best->size))
            best = &res->icons[i];
    *size = best ? best->size : 0;
    return best ? best->data : nullptr;
}

std::string DialogJson(const AFX_DIALOG& tmpl, const DialogState& state, UINT* iconID)
{
    std::string out = "{\"caption\":" + JsonGbk(tmpl.caption) + ",\"cx\":" + std::to_string(tmpl.cx) +
                      ",\"cy\":" + std::to_string(tmpl.cy) + ",\"items\":[";
    for (int i = 0; i < tmpl.count; ++i) {
        const AFX_DIALOG_ITEM& item = tmpl.items[i];
        if (i)
            out += ",";
        out += "{\"cls\":" + Json(item.className ? item.className : "") + ",\"text\":" + JsonGbk(item.text) +
               ",\"id\":" + std::to_string(item.nID) + ",\"x\":" + std::to_string(item.x) +
               ",\"y\":" + std::to_string(item.y) + ",\"cx\":" + std::to_string(item.cx) +
               ",\"cy\":" + std::to_string(item.cy) + ",\"style\":" + std::to_string(item.style) + "}";
        if (item.iconID)
            *iconID = item.iconID;
    }
    out += "],\"checked\":[";
    bool first = true;
    for (const DialogControl& c : state.controls)
        if (c.radio && c.checked) {
            out += (first ? "" : ",") + std::to_string(c.nID);
            first = false;
        }
    out += "],\"lines\":[";
    first = true;
    for (const platform::PaintedText& t : state.texts) {
        out += (first ? "" : ",") + std::string("{\"x\":") + std::to_string(t.x) + ",\"y\":" + std::to_string(t.y) +
               ",\"text\":" + Json(t.utf8) + "}";
        first = false;
    }
    return out + "]}";
}

} // namespace

int CDialog::DoModal()
{
    const AFX_DIALOG* tmpl = AfxFindDialog(m_nIDTemplate);
    if (!tmpl)
        return -1;
    Register(this);
    m_pImpl->style = tmpl->style;
    m_pImpl->dialog = std::make_unique<DialogState>();
    DialogState& state = *m_pImpl->dialog;
    for (int i = 0; i < tmpl->count; ++i) {
        const AFX_DIALOG_ITEM& item = tmpl->items[i];
        const bool button = item.className && strcmp(item.className, "BUTTON") == 0;
        state.controls.push_back({item.nID, item.style, button && (item.style & 0xF) == BS_AUTORADIOBUTTON});
    }
    OnInitDialog();
    if (!state.ended) {
        state.texts.clear();
        DispatchWindowMessage(WM_PAINT, 0, 0);
        UINT iconID = 0;
        const std::string json = DialogJson(*tmpl, state, &iconID);
        size_t iconSize = 0;
        const unsigned char* icon = iconID ? IconPng(iconID, &iconSize) : nullptr;
        // The game waits here, as it waits for a modal dialog on the desktop.
        const int answer = web_run_dialog(json.c_str(), icon, (int)iconSize);
        for (DialogControl& c : state.controls)
            if (c.radio)
                c.checked = web_dialog_checked(c.nID) != 0;
        OnCmdMsg(answer == IDOK ? IDOK : IDCANCEL, CN_COMMAND, nullptr);
        if (!state.ended)
            EndDialog(IDCANCEL);
    }
    const int result = state.modalResult;
    Unregister(this);
    m_pImpl.reset();
    return result;
}

void CDialog::EndDialog(int nResult)
{
    if (!m_pImpl || !m_pImpl->dialog)
        return;
    m_pImpl->dialog->ended = true;
    m_pImpl->dialog->modalResult = nResult;
}

namespace afx {

std::vector<DialogControlInfo> DialogControls(CWnd* dlg)
{
    std::vector<DialogControlInfo> controls;
    if (dlg && dlg->m_pImpl && dlg->m_pImpl->dialog)
        for (const DialogControl& c : dlg->m_pImpl->dialog->controls)
            controls.push_back({c.nID, c.style, c.radio});
    return controls;
}

bool DialogControlChecked(CWnd* dlg, size_t index)
{
    if (!dlg || !dlg->m_pImpl || !dlg->m_pImpl->dialog || index >= dlg->m_pImpl->dialog->controls.size())
        return false;
    return dlg->m_pImpl->dialog->controls[index].checked;
}

void SetDialogControlChecked(CWnd* dlg, size_t index, bool checked)
{
    if (dlg && dlg->m_pImpl && dlg->m_pImpl->dialog && index < dlg->m_pImpl->dialog->controls.size())
        dlg->m_pImpl->dialog->controls[index].checked = checked;
}

} // namespace afx

// --- message boxes ------------------------------------------------------------------

int MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    const std::string caption = platform::GbkToUtf8(lpCaption ? lpCaption : afx::AppTitleGbk());
    const std::string text = platform::GbkToUtf8(lpText ? lpText : "");
    if (!web::HavePage()) {
        fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return IDOK;
    }
    return web_message_box(text.c_str(), caption.c_str(), uType);
}

int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    return MessageBoxA(m_hWnd, lpszText, lpszCaption, nType);
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT)
{
    return MessageBoxA(GetActiveWindow(), lpszText, afx::AppTitleGbk(), nType);
}

// --- the application ----------------------------------------------------------------

int CWinApp::ExitInstance()
{
    return afx::ExitCode();
}

// The page keeps no settings store or recent-file list of the framework's.
void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey)
{
    m_pszRegistryKey = lpszRegistryKey;
}

void CWinApp::LoadStdProfileSettings(UINT) {}

HICON CWinApp::LoadIcon(UINT) const
{
    return nullptr;
}

// The page opens recordings itself (its file button and drops).
void CWinApp::OnFileOpen() {}

// Exit closes the program as closing the window does; the page then starts it afresh.
void CWinApp::OnAppExit()
{
    web::Quit();
}

namespace afx {

void StartWindowSystem(int*, char**)
{
    platform::SetWindowBridge(ViewClientArea, ViewShowPixels);
    platform::SetScreenSizeHook(ScreenSize); // the primary surface: the board's size, not a desktop's
    platform::WhenFirstFrameShown(FirstFrameShown);
    web_listen_for_keys();
}

int RunEventLoop()
{
    return web::RunMessageLoop();
}

void StopWindowSystem() {}

} // namespace afx

// --- what the page calls ------------------------------------------------------------

extern "C" {

EMSCRIPTEN_KEEPALIVE void tessvan_command(int id)
{
    if (CFrameWnd* frame = MainFrame())
        web::Post(frame->m_hWnd, WM_COMMAND, (WPARAM)id, 0);
}

EMSCRIPTEN_KEEPALIVE int tessvan_command_enabled(int id)
{
    CFrameWnd* frame = MainFrame();
    return frame && afx::CommandEnabled(frame, (UINT)id, true) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void tessvan_keydown(int vk, int modifiers, int repeat)
{
    g_queue.push_back({nullptr, kKeyFromPage, (WPARAM)vk, (LPARAM)((modifiers & 0xFF) | ((repeat ? 1 : 0) << 8))});
    web_wake();
}

// Keys of the touch and controller input: a press only counts.
EMSCRIPTEN_KEEPALIVE void tessvan_key(int vk, int down)
{
    if (down)
        tessvan_keydown(vk, 0, 0);
}

EMSCRIPTEN_KEEPALIVE void tessvan_focus(int has)
{
    if (!has) {
        g_queue.push_back({nullptr, kFocusLost, 0, 0});
        web_wake();
    }
}

} // extern "C"

namespace web {

void QueueTask(void (*fn)(void*), void* arg)
{
    g_queue.push_back({nullptr, kTask, (WPARAM)arg, (LPARAM)fn});
    web_wake();
}

} // namespace web

namespace platform {

void CloseMainWindow()
{
    if (g_closeHandler)
        g_closeHandler();
    else
        web::Quit();
}

} // namespace platform
