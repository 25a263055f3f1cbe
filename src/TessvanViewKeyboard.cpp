// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The view's keys: Enter pauses and resumes, the arrows steer the creature.
#include "Board.h"
#include "Directions.h"
#include "TessvanView.h"

#include "StepTimer.h"

void CTessvanView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // One turn per step, never straight back; up and down stay refused while the head
    // still sits in the start column, where they would lead straight off the board.
    BOOL bCanTurn = m_bPlaying && m_bTurnAllowed && m_pHead != NULL;
    switch (nChar) {
    case VK_RETURN:
        // Once every level is passed (level 0) the game is won and over: resuming the
        // step timer would carry on at level 0, so the pause key is refused there.
        if (m_bPlaying && m_nLevel != 0) {
            if (!m_bPaused) {
                m_bPaused = 1;
                KillTimer(kStepTimerID);
            } else {
                m_bPaused = 0;
                SetTimer(kStepTimerID, m_nTimerInterval, NULL);
            }
        }
        break;
    case VK_LEFT:
        if (bCanTurn && m_pHead->nDirection != kDirRight) {
            m_bTurnAllowed = 0;
            m_pHead->nDirection = kDirLeft;
        }
        break;
    case VK_UP:
        if (bCanTurn && m_pHead->nDirection != kDirDown && m_pHead->ptPos.x != kStartX) {
            m_bTurnAllowed = 0;
            m_pHead->nDirection = kDirUp;
        }
        break;
    case VK_RIGHT:
        if (bCanTurn && m_pHead->nDirection != kDirLeft) {
            m_bTurnAllowed = 0;
            m_pHead->nDirection = kDirRight;
        }
        break;
    case VK_DOWN:
        if (bCanTurn && m_pHead->nDirection != kDirUp && m_pHead->ptPos.x != kStartX) {
            m_bTurnAllowed = 0;
            m_pHead->nDirection = kDirDown;
        }
        break;
    }
    CView::OnKeyDown(nChar, nRepCnt, nFlags);
}
