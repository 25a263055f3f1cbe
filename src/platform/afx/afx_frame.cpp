// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Frames and views whatever window system shows them: a command's route (the view, its
// document, the frame, the application), whether a command may run, the frame's end
// with its view, the view's window style, and the frame and view objects a backend
// gives windows.
#include "platform/afx/afx_backend.h"
#include "platform/win/message_hooks.h"

namespace afx {

bool CommandEnabled(CFrameWnd* frame, UINT nID, bool current)
{
    CCmdUI state;
    state.m_nID = nID;
    if (frame->OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &state))
        return state.m_bEnableChanged ? state.m_bEnabled != FALSE : current;
    // Without an update handler an item is enabled exactly when something handles it.
    AFX_CMDHANDLERINFO info{};
    return frame->OnCmdMsg(nID, CN_COMMAND, &info) != FALSE;
}

bool NewFrameWithView(const CRuntimeClass* frameClass, const CRuntimeClass* viewClass, CDocument* doc,
                      CFrameWnd** frameOut, CView** viewOut, CREATESTRUCT* cs, CREATESTRUCT* viewCs)
{
    *frameOut = nullptr;
    *viewOut = nullptr;
    CObject* frameObject = frameClass ? frameClass->CreateObject() : nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(frameObject);
    if (!frame) {
        delete frameObject;
        return false;
    }
    *cs = CREATESTRUCT{};
    cs->style = (LONG)(WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE);
    cs->x = cs->y = cs->cx = cs->cy = CW_USEDEFAULT;
    cs->lpszName = AppTitleGbk();
    if (!frame->PreCreateWindow(*cs)) {
        delete frame;
        return false;
    }
    CObject* viewObject = viewClass ? viewClass->CreateObject() : nullptr;
    auto* view = dynamic_cast<CView*>(viewObject);
    *viewCs = CREATESTRUCT{};
    viewCs->style = (LONG)(WS_CHILD | WS_VISIBLE | WS_BORDER);
    if (!view || !view->PreCreateWindow(*viewCs)) {
        delete viewObject;
        delete frame;
        return false;
    }
    view->m_pDocument = doc;
    if (doc)
        doc->m_pView = view;
    frame->m_pViewActive = view;
    *frameOut = frame;
    *viewOut = view;
    return true;
}

} // namespace afx

// --- CFrameWnd ----------------------------------------------------------------------

const CRuntimeClass CFrameWnd::classCFrameWnd = {"CFrameWnd", nullptr, &CObject::classCObject};

CFrameWnd::~CFrameWnd()
{
    // The view goes first: its destructor still finds its window.
    CView* view = m_pViewActive;
    m_pViewActive = nullptr;
    if (view) {
        if (CDocument* doc = view->GetDocument(); doc && doc->m_pView == view)
            doc->m_pView = nullptr;
        delete view;
    }
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return CWnd::PreCreateWindow(cs);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra)
{
    if (CView* view = m_pViewActive) {
        if (view->OnCmdMsg(nID, nCode, pExtra))
            return TRUE;
        if (CDocument* doc = view->GetDocument(); doc && doc->OnCmdMsg(nID, nCode, pExtra))
            return TRUE;
    }
    if (CWnd::OnCmdMsg(nID, nCode, pExtra))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra);
}

BOOL CFrameWnd::OnCommand(UINT nID)
{
    if (!afx::CommandEnabled(this, nID, true))
        return FALSE;
    const platform::MessageHooks hooks = platform::GetMessageHooks();
    const HWND hWnd = m_hWnd;
    if (hooks.before && !hooks.before(hooks.ctx, hWnd, WM_COMMAND, nID, 0))
        return FALSE;
    const BOOL handled = OnCmdMsg(nID, CN_COMMAND, nullptr);
    if (hooks.after)
        hooks.after(hooks.ctx, hWnd, WM_COMMAND, nID, 0);
    return handled;
}

const AFX_MSGMAP* CFrameWnd::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
    static const AFX_MSGMAP map = {&CWnd::GetThisMessageMap, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CFrameWnd::GetMessageMap() const
{
    return GetThisMessageMap();
}

// --- CView --------------------------------------------------------------------------

const CRuntimeClass CView::classCView = {"CView", nullptr, &CObject::classCObject};

void CView::OnInitialUpdate()
{
    Invalidate(TRUE);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    // The view's border becomes the sunken client edge; the frame drops its own.
    if (cs.style & WS_BORDER) {
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
        cs.style &= ~WS_BORDER;
    }
    return CWnd::PreCreateWindow(cs);
}

const AFX_MSGMAP* CView::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
    static const AFX_MSGMAP map = {&CWnd::GetThisMessageMap, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CView::GetMessageMap() const
{
    return GetThisMessageMap();
}
