// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The view's sequences inside the step: a level completed, and a death or the end of the game.
#include "Board.h"
#include "Directions.h"
#include "GameTexts.h"
#include "TessvanView.h"

#include "StepTimer.h"
#include "platform/win/gdi.h"
#include "platform/win/mmsystem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>


// The closing texts: yellow, a little spread out, over whatever the picture shows.
static void DrawTwoTexts(LPDIRECTDRAWSURFACE pBack, int x1, int y1, const char* pszText1, int x2, int y2,
                         const char* pszText2)
{
    HDC hdc;
    if (pBack->GetDC(&hdc) != DD_OK)
        return;
    SetBkMode(hdc, TRANSPARENT);
    SetTextCharacterExtra(hdc, 2);
    SetTextColor(hdc, RGB(255, 255, 0));
    TextOutA(hdc, x1, y1, pszText1, (int)strlen(pszText1));
    TextOutA(hdc, x2, y2, pszText2, (int)strlen(pszText2));
    pBack->ReleaseDC(hdc);
}

// The whole snake goes back onto the start cell, heading right, so the next step
// carries the head into the play area and the body unfolds behind it.
static void PutSnakeOnStartCell(SnakeNode* pHead)
{
    pHead->ptPos.x = kStartX;
    pHead->ptPos.y = kStartY;
    pHead->nDirection = kDirRight;
    for (SnakeNode* pNode = pHead->pNext; pNode != NULL; pNode = pNode->pNext) {
        pNode->ptPos.x = kStartX;
        pNode->ptPos.y = kStartY;
    }
}

// Five faces over the cell the head left; the head itself has already gone from the picture.
static void PlayDeathAnimation(CTessvanView* pView)
{
    const SnakeNode* pFirst = pView->m_pHead->pNext;
    const int nColor = pView->m_pHead->nColor;
    RECT rcFace;
    SetRectLTRB(&rcFace, pFirst->ptPos.x - 10, pFirst->ptPos.y - 10, pFirst->ptPos.x + 10, pFirst->ptPos.y + 10);
    for (int j = 0; j < 5; j++) {
        pView->m_pBack->Blt(&rcFace, pView->m_pBackup, &rcFace, DDBLT_WAIT, NULL);
        for (const SnakeNode* pNode = pFirst; pNode != NULL; pNode = pNode->pNext) {
            RECT rcBall;
            SetRectLTRB(&rcBall, pNode->ptPos.x - 5, pNode->ptPos.y - 5, pNode->ptPos.x + 5, pNode->ptPos.y + 5);
            pView->m_pBack->Blt(&rcBall, pView->m_pBall[pNode->nColor], NULL, DDBLT_WAIT | DDBLT_KEYSRC, NULL);
        }
        RECT rcSrc;
        SetRectLTRB(&rcSrc, 20 * j, 20 * nColor, 20 * j + 20, 20 * nColor + 20);
        pView->m_pBack->Blt(&rcFace, pView->m_pFaceSheet, &rcSrc, DDBLT_WAIT | DDBLT_KEYSRC, NULL);
        pView->Present();
        Sleep(500);
    }
}

// The big head grows only where its 32 x 32 square keeps clear of the board's edges.
static void BigHeadRect(RECT* pRect, const POINT& ptHead, int k)
{
    const int x = ptHead.x;
    const int y = ptHead.y;
    if (k >= 2 && x - 16 > 0 && y - 16 > 0 && y + 16 < kBoardHeight)
        SetRectLTRB(pRect, x - 16, y - 16, x + 16, y + 16);
    else
        SetRectLTRB(pRect, x - 10, y - 10, x + 10, y + 10);
}

void CTessvanView::GameOver()
{
    sndPlaySoundA("sound\\death.wav", SND_ASYNC);
    Sleep(500);

    if (m_nLives > 1) {
        m_nLives -= 1;
        PlayDeathAnimation(this);
        m_pBack->Blt(NULL, m_pBackup, NULL, DDBLT_WAIT, NULL);
        // The step timer keeps running: the next tick carries the snake out again.
        PutSnakeOnStartCell(m_pHead);
        Present();
        Sleep(1000);
        return;
    }

    m_midi.Close();
    sndPlaySoundA("sound\\gameover.wav", SND_ASYNC);
    KillTimer(kStepTimerID);
    m_bPlaying = 0;
    PlayDeathAnimation(this);
    ComposeFrame(); // no game any more: the bare board
    FreeSnake();
    FreeWalls();

    char szScore[128];
    snprintf(szScore, sizeof(szScore), kszGameOverScore, m_nLevel - 1, m_nEaten);
    DrawTwoTexts(m_pBack, 100, 125, szScore, 170, 155, kszGameOver);
    Present();
}

void CTessvanView::LevelPassed()
{
    sndPlaySoundA("sound\\pass.wav", SND_ASYNC | SND_LOOP);
    srand((unsigned)GetCalendarTime());
    m_nWallTile = rand() % 6;
    m_nLevel += 1;
    KillTimer(kStepTimerID);
    Sleep(500);

    // The big head over the cell of the ball just eaten, drawn over the last frame.
    const POINT ptHead = m_pHead->ptPos;
    const int nColor = m_pHead->nColor;
    for (int k = 0; k < 5; k++) {
        RECT rcDest;
        BigHeadRect(&rcDest, ptHead, k);
        const int nCol = (k % 2 == 0) ? 1 : 3;
        RECT rcSrc;
        SetRectLTRB(&rcSrc, 32 * nCol, 32 * nColor, 32 * nCol + 32, 32 * nColor + 32);
        m_pBack->Blt(&rcDest, m_pBigHeads, &rcSrc, DDBLT_WAIT | DDBLT_KEYSRC, NULL);
        Present();
        Sleep(500);
    }

    FreeWalls();
    m_pBack->Blt(NULL, m_pBackup, NULL, DDBLT_WAIT, NULL);
    PutSnakeOnStartCell(m_pHead);
    m_nLevelBar = 0;
    sndPlaySoundA(NULL, 0);
    BuildBoard(); // a missing file for the new level sets m_nLevel to 0

    char szLine1[128];
    char szLine2[128];
    if (m_nLevel != 0) {
        snprintf(szLine1, sizeof(szLine1), kszLevelPassed, m_nLevel - 1, m_nEaten);
        snprintf(szLine2, sizeof(szLine2), kszWelcomeLevel, m_nLevel);
        DrawTwoTexts(m_pBack, 100, 125, szLine1, 100, 155, szLine2);
    } else {
        snprintf(szLine1, sizeof(szLine1), kszAllPassed, m_nEaten);
        DrawTwoTexts(m_pBack, 80, 125, szLine1, 80, 155, kszTryHarder);
    }
    Present();
    Sleep(1000);

    // After the last level the closing words stay and the step timer stays stopped.
    if (m_nLevel != 0) {
        PlayTransition();
        SetTimer(kStepTimerID, m_nTimerInterval, NULL);
    }
}
