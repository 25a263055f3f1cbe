// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The view's wipe that reveals a new level's board: strips or a growing picture, by level.
#include "Board.h"
#include "TessvanView.h"

// The growing wipes start fast and slow down past the half: 0..50 by ones, then 51..99 by
// twos. 100 is never reached, so the last picture stays a few pixels short of the board.
static const int kGrowSteps = 76;

static int GrowPercent(int nStep)
{
    return nStep <= 50 ? nStep : 51 + 2 * (nStep - 51);
}

// Each step shows at once and holds the picture for 20 ms.
static void ShowStep(CTessvanView* pView)
{
    pView->Present();
    Sleep(20);
}

// One strip of the new board over the same strip of the old picture.
static void BltStrip(CTessvanView* pView, LONG left, LONG top, LONG right, LONG bottom)
{
    RECT rc = {left, top, right, bottom};
    pView->m_pBack->Blt(&rc, pView->m_pBackup, &rc, DDBLT_WAIT, NULL);
    ShowStep(pView);
}

// The whole new board scaled into a rectangle that grows from one corner.
static void BltShrunkBoard(CTessvanView* pView, LONG left, LONG top, LONG right, LONG bottom)
{
    RECT rcDest = {left, top, right, bottom};
    RECT rcSrc = {0, 0, kBoardWidth, kBoardHeight};
    pView->m_pBack->Blt(&rcDest, pView->m_pBackup, &rcSrc, DDBLT_WAIT, NULL);
    ShowStep(pView);
}

static void WipeStripsLeftToRight(CTessvanView* pView)
{
    for (int x = 0; x <= kBoardWidth - 2; x += 2)
        BltStrip(pView, x, 0, x + 2, kBoardHeight);
}

static void WipeStripsRightToLeft(CTessvanView* pView)
{
    for (int x = kBoardWidth - 2; x >= 0; x -= 2)
        BltStrip(pView, x, 0, x + 2, kBoardHeight);
}

static void WipeStripsTopToBottom(CTessvanView* pView)
{
    for (int y = 0; y <= kBoardHeight - 2; y += 2)
        BltStrip(pView, 0, y, kBoardWidth, y + 2);
}

static void WipeStripsBottomToTop(CTessvanView* pView)
{
    for (int y = kBoardHeight - 2; y >= 0; y -= 2)
        BltStrip(pView, 0, y, kBoardWidth, y + 2);
}

// bRight / bBottom name the corner the board grows out of.
static void WipeGrowing(CTessvanView* pView, bool bRight, bool bBottom)
{
    for (int i = 0; i < kGrowSteps; i++) {
        const int p = GrowPercent(i);
        const LONG cx = p * kBoardWidth / 100;
        const LONG cy = p * kBoardHeight / 100;
        const LONG left = bRight ? kBoardWidth - cx : 0;
        const LONG top = bBottom ? kBoardHeight - cy : 0;
        BltShrunkBoard(pView, left, top, left + cx, top + cy);
    }
}

void CTessvanView::PlayTransition()
{
    Sleep(100);
    switch (m_nLevel % 8) {
    case 0: WipeStripsLeftToRight(this); break;
    case 1: WipeGrowing(this, false, false); break;
    case 2: WipeStripsTopToBottom(this); break;
    case 3: WipeGrowing(this, true, false); break;
    case 4: WipeStripsRightToLeft(this); break;
    case 5: WipeGrowing(this, false, true); break;
    case 6: WipeStripsBottomToTop(this); break;
    case 7: WipeGrowing(this, true, true); break;
    }
    Sleep(100);
}
