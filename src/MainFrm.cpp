// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The frame window: 602 x 360, centred on the screen, no minimise or maximise box,
// and the same smallest and largest size so it cannot be resized.
#include "MainFrm.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

static const int kFrameWidth = 602;
static const int kFrameHeight = 360;

CMainFrame::CMainFrame() {}

CMainFrame::~CMainFrame() {}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.cx = kFrameWidth;
    cs.cy = kFrameHeight;
    cs.x = (GetSystemMetrics(SM_CXSCREEN) - kFrameWidth) / 2;
    cs.y = (GetSystemMetrics(SM_CYSCREEN) - kFrameHeight) / 2;
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.style = (LONG)(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | FWS_ADDTOTITLE); // 0x00CC8000
    return TRUE;
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    lpMMI->ptMinTrackSize.x = kFrameWidth;
    lpMMI->ptMinTrackSize.y = kFrameHeight;
    lpMMI->ptMaxTrackSize.x = kFrameWidth;
    lpMMI->ptMaxTrackSize.y = kFrameHeight;
    CFrameWnd::OnGetMinMaxInfo(lpMMI);
}
