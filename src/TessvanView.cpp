// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The view: construction and destruction, the message map and the framework overrides.
#include "TessvanView.h"

#include "Colours.h"
#include "StepTimer.h"
#include "TessvanDoc.h"
#include "resource.h"

#include <cstdlib>

IMPLEMENT_DYNCREATE(CTessvanView, CView)

BEGIN_MESSAGE_MAP(CTessvanView, CView)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_WM_TIMER()
    ON_WM_KEYDOWN()
    ON_WM_PAINT()
    ON_COMMAND(ID_GAME_SETTINGS, OnGameSettings)
    ON_UPDATE_COMMAND_UI(ID_GAME_SETTINGS, OnUpdateGameSettings)
    ON_COMMAND(ID_GAME_END, OnGameEnd)
    ON_MESSAGE(MM_MCINOTIFY, OnMciNotify)
END_MESSAGE_MAP()

CTessvanView::CTessvanView()
{
    m_pDD = NULL;
    m_pPrimary = NULL;
    m_pBack = NULL;
    m_pBackup = NULL;
    for (int i = 0; i < 4; i++)
        m_pBall[i] = NULL;
    m_pClipper = NULL;
    m_pBackground = NULL;
    m_pLifeBarSprite = NULL;
    m_pLevelBarSprite = NULL;
    m_pLifeIcon = NULL;
    m_pComets = NULL;
    m_pBallRows = NULL;
    m_pArrows = NULL;
    for (int i = 0; i < 4; i++)
        m_pHeadSheet[i] = NULL;
    m_pFaceSheet = NULL;
    m_pBigHeads = NULL;
    for (int i = 0; i < 6; i++)
        m_pWallTile[i] = NULL;

    // Not read before the first step or the first ball sets them; zero keeps them defined.
    m_bTurnAllowed = 0;
    m_pTail = NULL;
    m_ptFood.x = 0;
    m_ptFood.y = 0;
    m_nFoodKind = 0;

    m_pHead = NULL;
    m_pWalls = NULL;
    ResetGame();
    m_nSnakeColor = kColorYellow;
    m_nTimerInterval = kDefaultStepInterval;
    srand((unsigned)GetCalendarTime());
    m_nWallTile = rand() % 6;
}

CTessvanView::~CTessvanView()
{
    ReleaseDisplay();
    m_midi.Close();
    // The lists die with the view, so nothing is left behind when the window closes.
    FreeSnake();
    FreeWalls();
}

CTessvanDoc* CTessvanView::GetDocument()
{
    return static_cast<CTessvanDoc*>(m_pDocument);
}

void CTessvanView::OnDraw(CDC* pDC)
{
    // Everything is drawn through the surfaces (OnPaint); printing is not offered.
    (void)pDC;
    CTessvanDoc* pDoc = GetDocument();
    (void)pDoc;
}

BOOL CTessvanView::PreCreateWindow(CREATESTRUCT& cs)
{
    return CView::PreCreateWindow(cs);
}

LRESULT CTessvanView::OnMciNotify(WPARAM wParam, LPARAM lParam)
{
    // Every notification means the music stopped, whatever its code: start it over.
    (void)wParam;
    (void)lParam;
    m_midi.Replay();
    return 0;
}
