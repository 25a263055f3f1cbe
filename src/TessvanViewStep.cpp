// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The view's game step on the step timer: place a ball, eat, move, collide, show.
#include "Board.h"
#include "Colours.h"
#include "Directions.h"
#include "Scoring.h"
#include "TessvanView.h"

#include "StepTimer.h"
#include "platform/win/mmsystem.h"

#include <cstdlib>

static BOOL SamePoint(const POINT& a, const POINT& b)
{
    return a.x == b.x && a.y == b.y;
}

// A ball may not lie under the creature (head included) or on a wall cell.
static BOOL IsCellTaken(const SnakeNode* pSnake, const WallNode* pWalls, const POINT& pt)
{
    for (const SnakeNode* p = pSnake; p != NULL; p = p->pNext)
        if (SamePoint(p->ptPos, pt))
            return TRUE;
    for (const WallNode* w = pWalls; w != NULL; w = w->pNext)
        if (SamePoint(w->ptPos, pt))
            return TRUE;
    return FALSE;
}

static BOOL IsOutsidePlayArea(const POINT& pt)
{
    return pt.x - kHalfCell < kPlayLeft || pt.x + kHalfCell > kPlayRight || pt.y - kHalfCell < kPlayTop ||
           pt.y + kHalfCell > kPlayBottom;
}

void CTessvanView::OnTimer(UINT_PTR nIDEvent)
{
    // A tick that was already on its way when the creature was freed has nothing to move.
    if (nIDEvent == kStepTimerID && m_pHead != NULL) {
        if (!m_bFoodPlaced) {
            // Reseeding every attempt from whole seconds means a taken cell comes back
            // for the rest of that second; the next step tries again.
            for (int nAttempt = 0; nAttempt < 4; nAttempt++) {
                srand((unsigned)GetCalendarTime());
                int r1 = rand();
                int r2 = rand();
                int r3 = rand();
                m_ptFood.x = (r2 % kPlayCols + 1) * kCellSize + kHalfCell;
                m_ptFood.y = (r1 % kPlayRows + 1) * kCellSize + kHalfCell;
                m_nFoodKind = r3 % kColorCount;
                if (!IsCellTaken(m_pHead, m_pWalls, m_ptFood)) {
                    m_bFoodPlaced = 1;
                    break;
                }
            }
        }

        if (m_bFoodPlaced && SamePoint(m_pHead->ptPos, m_ptFood)) {
            sndPlaySoundA("sound\\Eat.wav", SND_ASYNC);
            SnakeNode* pNode = new SnakeNode();
            pNode->ptPos = m_pTail->ptPrev;
            pNode->pNext = NULL;
            pNode->nColor = m_nFoodKind;
            m_pTail->pNext = pNode;
            m_pTail = pNode;
            m_bFoodPlaced = 0;
            m_nEaten++;
            if (m_nEaten % kBallsPerLife == 0)
                m_nLives++;
            if (m_nEaten % kBallsPerLevel == 0) {
                LevelPassed();
                if (m_nLevel == 0)
                    return; // every level passed: the game stands still on its closing words
            }
        }

        SnakeNode* pFront = m_pHead;
        pFront->ptTarget = pFront->ptPos;
        switch (pFront->nDirection) {
        case kDirLeft: pFront->ptTarget.x -= kCellSize; break;
        case kDirUp: pFront->ptTarget.y -= kCellSize; break;
        case kDirRight: pFront->ptTarget.x += kCellSize; break;
        case kDirDown: pFront->ptTarget.y += kCellSize; break;
        }
        pFront->ptPrev = pFront->ptPos;
        pFront->ptPos = pFront->ptTarget;
        for (SnakeNode* pNode = pFront->pNext; pNode != NULL; pFront = pNode, pNode = pNode->pNext) {
            pNode->ptTarget = pFront->ptPrev;
            pNode->ptPrev = pNode->ptPos;
            pNode->ptPos = pNode->ptTarget;
        }

        const POINT ptHead = m_pHead->ptPos;
        BOOL bHit = IsCellTaken(m_pHead->pNext, NULL, ptHead) || IsOutsidePlayArea(ptHead) ||
                    IsCellTaken(NULL, m_pWalls, ptHead);
        if (bHit) {
            GameOver();
        } else {
            m_bTurnAllowed = 1;
            ComposeFrame();
        }
    }
    CView::OnTimer(nIDEvent);
}
