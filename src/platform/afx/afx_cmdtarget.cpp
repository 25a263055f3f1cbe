// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Run-time classes, message maps and their dispatch by handler signature.
#include "platform/afx/afx.h"
#include "platform/win/message_hooks.h"

// CObject's run-time class has no creation function and no base, so CreateObject on it returns
// null and a walk up the base classes stops here.
const CRuntimeClass CObject::classCObject = {"CObject", nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

// --- message maps -------------------------------------------------------------------

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // A map made of the terminating entry alone, so the inner loop of AfxFindMessageEntry ends at
    // once and CCmdTarget handles nothing by itself.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
    // A null base-map function ends the search of any map chain that reaches this map.
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    // Classes that declare a message map override this virtual, so a search starts from the map of
    // the object's own class.
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* map, UINT nMessage, UINT nCode, UINT nID)
{
    // The most derived class's entries win; its base classes' maps follow.
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->nSig != AfxSig_end; ++e) {
            // Message and code must match exactly, and the ID must lie in the inclusive range. An
            // ON_COMMAND entry stores nID equal to nLastID, so only that one ID matches.
            // Window-message entries store 0 to 0 and are looked up with ID 0.
            if (e->nMessage == nMessage && e->nCode == nCode && nID >= e->nID && nID <= e->nLastID)
                return e;
        }
    }
    // No map in the chain has a matching entry.
    return nullptr;
}

// Handlers were stored as one member pointer type; each is called back with the
// signature its entry records.
typedef void (CCmdTarget::*AFX_PMSG_CMDUI)(CCmdUI*);
typedef void (CCmdTarget::*AFX_PMSG_TIMER)(UINT_PTR);
typedef void (CCmdTarget::*AFX_PMSG_KEY)(UINT, UINT, UINT);
typedef void (CCmdTarget::*AFX_PMSG_MINMAX)(MINMAXINFO*);
typedef LRESULT (CCmdTarget::*AFX_PMSG_LWL)(WPARAM, LPARAM);

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcast-function-type"
template <class F> static F HandlerAs(AFX_PMSG pfn)
{
    // Casts back to the type the entry's handler was stored from by AfxPmsg. Each caller picks F
    // from the entry's nSig.
    return reinterpret_cast<F>(pfn);
}
#pragma GCC diagnostic pop

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra)
{
    const UINT code = (UINT)nCode;
    // Commands are looked up only among WM_COMMAND entries, keyed by code and ID.
    const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(GetMessageMap(), WM_COMMAND, code, nID);
    if (!entry)
        return FALSE;
    if (code == CN_COMMAND && pExtra) {
        // Only asked whether a handler exists.
        auto* info = static_cast<AFX_CMDHANDLERINFO*>(pExtra);
        info->pTarget = this;
        // Only the handler info is filled and the handler is not called, so a caller can learn
        // whether a command is handled without running it.
        info->pmf = entry->pfn;
        return TRUE;
    }
    switch (entry->nSig) {
    case AfxSig_vv:
        (this->*entry->pfn)();
        return TRUE;
    case AfxSig_cmdui:
        // An update handler needs the CCmdUI in pExtra. Without one the request counts as
        // unhandled.
        if (!pExtra)
            return FALSE;
        (this->*HandlerAs<AFX_PMSG_CMDUI>(entry->pfn))(static_cast<CCmdUI*>(pExtra));
        return TRUE;
    default:
        return FALSE;
    }
}

namespace {

// Tells the boundary hooks that a tick or key was handled, however the handler returned.
struct AfterMessage {
    // Null for messages other than WM_TIMER and WM_KEYDOWN, so those get no after-call.
    const platform::MessageHooks* hooks;
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Runs on every return below its construction, including the early returns and the one that
    // passes a handler's result back.
    ~AfterMessage()
    {
        if (hooks && hooks->after)
            hooks->after(hooks->ctx, hWnd, message, wParam, lParam);
    }
};

} // namespace

LRESULT CWnd::DispatchWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const platform::MessageHooks* hooks = nullptr;
    // Only timer ticks and key-downs pass through the hooks. A false answer from before swallows
    // the message with result 0.
    if (message == WM_TIMER || message == WM_KEYDOWN) {
        hooks = &platform::GetMessageHooks();
        if (hooks->before && !hooks->before(hooks->ctx, m_hWnd, message, wParam, lParam))
            return 0;
    }
    // Built after the before-check, so a vetoed message gets no after-call.
    const AfterMessage after{hooks, m_hWnd, message, wParam, lParam};
    if (message == WM_COMMAND) {
        // The command ID is the low word of wParam. For example, wParam 0x0001E101 gives nID
        // 0xE101.
        const UINT nID = (UINT)(wParam & 0xFFFF);
        // A frame goes through OnCommand, which checks that the command is enabled and runs the
        // command hooks. Other windows route straight through their own maps.
        if (auto* frame = dynamic_cast<CFrameWnd*>(this))
            return frame->OnCommand(nID);
        return OnCmdMsg(nID, CN_COMMAND, nullptr);
    }
    if (message == WM_SETICON)
        return (LRESULT)SetIcon((HICON)lParam, wParam == ICON_BIG);

    // Window messages are looked up with code 0 and ID 0, as the ON_WM_ and ON_MESSAGE entries
    // store them.
    const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(GetMessageMap(), message, 0, 0);
    if (!entry)
        return 0;
    switch (entry->nSig) {
    case AfxSig_vv:
    case AfxSig_paint:
        (this->*entry->pfn)();
        return 0;
    case AfxSig_timer:
        (this->*HandlerAs<AFX_PMSG_TIMER>(entry->pfn))((UINT_PTR)wParam);
        return 0;
    case AfxSig_key:
        (this->*HandlerAs<AFX_PMSG_KEY>(entry->pfn))((UINT)wParam, (UINT)(lParam & 0xFFFF),
                                                      (UINT)(((uintptr_t)lParam >> 16) & 0xFFFF));
        return 0;
    case AfxSig_minmax:
        (this->*HandlerAs<AFX_PMSG_MINMAX>(entry->pfn))(reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    case AfxSig_lwl:
        // The only signature whose result is passed back to the sender.
        return (this->*HandlerAs<AFX_PMSG_LWL>(entry->pfn))(wParam, lParam);
    default:
        return 0;
    }
}

// --- the framework's default handlers: what the window system does unasked ----------

void CWnd::OnTimer(UINT_PTR) {}
void CWnd::OnKeyDown(UINT, UINT, UINT) {}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) {}

void CWnd::OnPaint()
{
    CPaintDC dc(this); // begins and ends the paint cycle, drawing nothing
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&)
{
    return TRUE;
}

// Sent, not posted: the window handles it before the call returns.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DispatchWindowMessage(message, wParam, lParam);
}

const AFX_MSGMAP* CWnd::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
    // CWnd's map chains to CCmdTarget's, whose null base ends the search.
    static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const
{
    return GetThisMessageMap();
}

// --- bitmaps ------------------------------------------------------------------------

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    // Frees any bitmap already held before loading another.
    DeleteObject();
    m_hObject = ::LoadBitmapA(AfxGetInstanceHandle(), MAKEINTRESOURCE(nIDResource));
    return m_hObject != nullptr;
}

BOOL CBitmap::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    BOOL ok = ::DeleteObject((HGDIOBJ)m_hObject);
    // Cleared so that a later call or the destructor does not delete the same handle again.
    m_hObject = nullptr;
    return ok;
}
