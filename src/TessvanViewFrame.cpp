// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The view's picture: one composed frame of the game, and the start screen on paint.
#include "Board.h"
#include "Directions.h"
#include "GameTexts.h"
#include "Scoring.h"
#include "TessvanView.h"

#include <cstdio>
#include <cstring>
#include <vector>

static const COLORREF kTextColor = RGB(255, 255, 0);

// Balls are the blits that must survive a lost composition surface.
static void BltBallRestoring(LPDIRECTDRAWSURFACE pBack, LPDIRECTDRAWSURFACE pBall, const POINT& pt)
{
    RECT rcDest;
    SetRectLTRB(&rcDest, pt.x - 5, pt.y - 5, pt.x + 5, pt.y + 5);
    if (pBack->Blt(&rcDest, pBall, NULL, DDBLT_WAIT | DDBLT_KEYSRC, NULL) == DDERR_SURFACELOST)
        pBack->Restore();
}

// The body's balls in one batch, each as BltBallRestoring draws it: a ball that fails
// is left out, and a lost surface is restored before the next.
static void BltBallsRestoring(LPDIRECTDRAWSURFACE pBack, const std::vector<SPRITEBLT>& balls)
{
    const int count = (int)balls.size();
    for (int from = 0; from < count;) {
        int done = 0;
        const HRESULT hr = pBack->BltSprites(balls.data() + from, count - from, &done);
        if (hr == DD_OK)
            return;
        if (hr == DDERR_SURFACELOST)
            pBack->Restore();
        from += done + 1;
    }
}

static void BltKeyed(LPDIRECTDRAWSURFACE pBack, LONG l, LONG t, LONG r, LONG b, LPDIRECTDRAWSURFACE pSprite,
                     LPRECT pSrc)
{
    RECT rcDest;
    SetRectLTRB(&rcDest, l, t, r, b);
    pBack->Blt(&rcDest, pSprite, pSrc, DDBLT_WAIT | DDBLT_KEYSRC, NULL);
}

static void BltPlain(LPDIRECTDRAWSURFACE pBack, LONG l, LONG t, LONG r, LONG b, LPDIRECTDRAWSURFACE pSprite,
                     LONG sl, LONG st, LONG sr, LONG sb)
{
    RECT rcDest, rcSrc;
    SetRectLTRB(&rcDest, l, t, r, b);
    SetRectLTRB(&rcSrc, sl, st, sr, sb);
    pBack->Blt(&rcDest, pSprite, &rcSrc, DDBLT_WAIT, NULL);
}

static void TextOutNumber(HDC hdc, int x, int y, int nValue)
{
    char szText[16];
    snprintf(szText, sizeof(szText), "%3d", nValue);
    TextOutA(hdc, x, y, szText, (int)strlen(szText));
}

static void TextOutString(HDC hdc, int x, int y, const char* pszText)
{
    TextOutA(hdc, x, y, pszText, (int)strlen(pszText));
}

void CTessvanView::ComposeFrame()
{
    if (m_pBack == NULL || m_pBackup == NULL)
        return; // no display: its creation failed and was reported
    // The body's balls are listed first: walking the creature is then done while its
    // nodes are still in the cache, not after the board's copy has pushed them out.
    m_bodyBalls.clear();
    if (m_bPlaying) {
        for (const SnakeNode* pNode = m_pHead->pNext; pNode != NULL; pNode = pNode->pNext) {
            SPRITEBLT ball;
            SetRectLTRB(&ball.dest, pNode->ptPos.x - 5, pNode->ptPos.y - 5, pNode->ptPos.x + 5, pNode->ptPos.y + 5);
            ball.src = m_pBall[pNode->nColor];
            m_bodyBalls.push_back(ball);
        }
    }
    m_pBack->Blt(NULL, m_pBackup, NULL, DDBLT_WAIT, NULL);
    if (!m_bPlaying) {
        Present();
        return;
    }

    if (m_bFoodPlaced)
        BltBallRestoring(m_pBack, m_pBall[m_nFoodKind], m_ptFood);

    // The head reaches 9 pixels ahead of its cell centre and 5 behind it.
    const int d = m_pHead->nDirection;
    const int f = m_nHeadFrame;
    const LONG x = m_pHead->ptPos.x;
    const LONG y = m_pHead->ptPos.y;
    RECT rcHead;
    SetRectLTRB(&rcHead, 20 * f, 20 * (d - 1), 20 * f + 20, 20 * d);
    switch (d) {
    case kDirLeft: BltKeyed(m_pBack, x - 9, y - 7, x + 5, y + 7, m_pHeadSheet[m_pHead->nColor], &rcHead); break;
    case kDirUp: BltKeyed(m_pBack, x - 7, y - 9, x + 7, y + 5, m_pHeadSheet[m_pHead->nColor], &rcHead); break;
    case kDirRight: BltKeyed(m_pBack, x - 5, y - 7, x + 9, y + 7, m_pHeadSheet[m_pHead->nColor], &rcHead); break;
    case kDirDown: BltKeyed(m_pBack, x - 7, y - 5, x + 7, y + 9, m_pHeadSheet[m_pHead->nColor], &rcHead); break;
    }
    m_nHeadFrame = (m_nHeadFrame + 1) % 4;

    BltBallsRestoring(m_pBack, m_bodyBalls);

    // The meters climb a pixel per frame towards their share; one ball short of a life
    // or a level they fill up.
    int e = m_nEaten % kBallsPerLife;
    if (e == 0)
        m_nLifeBar = 0;
    if ((m_nLifeBar < e * kBarScale / kBallsPerLife || e == kBallsPerLife - 1) && m_nLifeBar < kBarFull)
        m_nLifeBar++;
    RECT rcSrc;
    SetRectLTRB(&rcSrc, 0, kLifeBarSourceTop, kBarWidth, m_nLifeBar + kLifeBarSourceTop - 1);
    BltKeyed(m_pBack, kLifeBarLeft, kBarBottom + 1 - m_nLifeBar, kLifeBarLeft + kBarWidth, kBarBottom,
             m_pLifeBarSprite, &rcSrc);

    e = m_nEaten % kBallsPerLevel;
    if ((m_nLevelBar < e * kBarScale / kBallsPerLevel || e == kBallsPerLevel - 1) && m_nLevelBar < kBarFull)
        m_nLevelBar++;
    SetRectLTRB(&rcSrc, 0, kLevelBarSourceTop, kBarWidth, m_nLevelBar + kLevelBarSourceTop);
    BltKeyed(m_pBack, kLevelBarLeft, kBarBottom - m_nLevelBar, kLevelBarLeft + kBarWidth, kBarBottom,
             m_pLevelBarSprite, &rcSrc);

    // Many lives squeeze their icons together so the row always ends by the panel's edge.
    const int nRowSpan = kLifeIconsRight - kLifeIconsLeft - kLifeIconSize; // 40
    for (int i = 0; i < m_nLives; i++) {
        int nLeft = (m_nLives <= 2) ? kLifeIconsLeft + kLifeIconSize * i
                                    : kLifeIconsLeft + (nRowSpan / (m_nLives - 1)) * i;
        BltKeyed(m_pBack, nLeft, kLifeIconsTop, nLeft + kLifeIconSize, kLifeIconsTop + kLifeIconSize, m_pLifeIcon,
                 NULL);
    }

    HDC hdc;
    if (m_pBack->GetDC(&hdc) == DD_OK) {
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, kTextColor);
        TextOutNumber(hdc, kLifeCountX, kCountY, m_nEaten % kBallsPerLife);
        TextOutNumber(hdc, kLevelCountX, kCountY, m_nEaten % kBallsPerLevel);
        TextOutString(hdc, kScoresX, kScoresY, kszScores);
        TextOutNumber(hdc, kTotalX, kTotalY, m_nEaten);
        m_pBack->ReleaseDC(hdc);
    }

    Present();
}

void CTessvanView::OnPaint()
{
    CPaintDC dc(this);
    if (m_pBack == NULL || m_pBackup == NULL)
        return; // no display to draw with: its creation failed and was reported
    if (m_bStartScreen) {
        FreeWalls();
        BuildBoard();
        ComposeFrame();
        if (!m_bPlaying) {
            RECT rcSrc;
            SetRectLTRB(&rcSrc, 0, kFullBarSourceTop, kBarWidth, kFlameHeight);
            BltKeyed(m_pBack, kLifeBarLeft, kFullBarTop, kLifeBarLeft + kBarWidth, kBarBottom, m_pLifeBarSprite, &rcSrc);
            BltKeyed(m_pBack, kLevelBarLeft, kFullBarTop, kLevelBarLeft + kBarWidth, kBarBottom, m_pLevelBarSprite,
                     &rcSrc);

            HDC hdc;
            if (m_pBack->GetDC(&hdc) == DD_OK) {
                SetTextColor(hdc, kTextColor);
                SetBkColor(hdc, RGB(0, 0, 0));
                TextOutString(hdc, kLevelCountX, kCountY, "10");
                TextOutString(hdc, kLifeCountX, kCountY, "30");
                TextOutString(hdc, kScoresX, kScoresY, kszScores);
                TextOutString(hdc, kTotalX, kTotalY, "0");
                m_pBack->ReleaseDC(hdc);
            }

            for (int i = 0; i < 3; i++)
                BltKeyed(m_pBack, kLifeIconsLeft + kLifeIconSize * i, kLifeIconsTop,
                         kLifeIconsLeft + kLifeIconSize * (i + 1), kLifeIconsTop + kLifeIconSize, m_pLifeIcon, NULL);

            // Each row: a 40 x 20 picture, then an arrow; the sources are cells of the sprites.
            const int nRow2 = kPictureRowsTop + kPictureRowHeight;
            BltPlain(m_pBack, kPictureRowsLeft, kPictureRowsTop, kArrowsLeft, nRow2, m_pBallRows, 0, 0, 40, 20);
            BltPlain(m_pBack, kArrowsLeft, kPictureRowsTop, kPictureRowsRight, nRow2, m_pArrows, 20, 0, 40, 20);
            BltPlain(m_pBack, kPictureRowsLeft, nRow2, kArrowsLeft, kPictureRowsBottom, m_pComets, 0, 0, 40, 20);
            BltPlain(m_pBack, kArrowsLeft, nRow2, kPictureRowsRight, kPictureRowsBottom, m_pArrows, 0, 0, 20, 20);
        }
        Present();
    }
    Present();
}
