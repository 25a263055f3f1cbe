// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The view's display: DirectDraw objects, sprite surfaces, presenting a frame, release.
#include "Board.h"
#include "GameTexts.h"
#include "TessvanView.h"

#include "jpeg/JpegSurface.h"
#include "resource.h"

#include <cstring>

// Black is transparent in every keyed sprite.
static void SetBlackColorKey(LPDIRECTDRAWSURFACE pSurface)
{
    // LoadSpriteSurface leaves a sprite null when its surface could not be made, so such a sprite
    // gets no key.
    if (pSurface == NULL)
        return;
    // With both ends of the range at zero, the key is the single value 0. Blits that pass
    // DDBLT_KEYSRC, as BltTile does, skip only the pixels that are exactly black.
    DDCOLORKEY ddck;
    ddck.dwColorSpaceLowValue = 0;
    ddck.dwColorSpaceHighValue = 0;
    pSurface->SetColorKey(DDCKEY_SRCBLT, &ddck);
}

// Setting the pointer to null after Release makes a second call a no-op. Entries left null by a
// failed creation are skipped.
template <class T> static void ReleaseObject(T*& pObject)
{
    if (pObject != NULL) {
        pObject->Release();
        pObject = NULL;
    }
}

// The memset matters because InitDisplay reuses the description that asked for the primary
// surface. Without it, that surface's leftover fields would go along with the off-screen request.
void OffscreenDesc(DDSURFACEDESC* pDesc, DWORD dwWidth, DWORD dwHeight)
{
    memset(pDesc, 0, sizeof(*pDesc));
    pDesc->dwSize = sizeof(*pDesc);
    pDesc->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    pDesc->ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    pDesc->dwWidth = dwWidth;
    pDesc->dwHeight = dwHeight;
}

void CTessvanView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    // Only the first call creates the display. Any later call finds m_bStartScreen set and keeps
    // the existing objects.
    if (!m_bStartScreen) {
        InitDisplay();
        m_bStartScreen = 1;
    }
}

void CTessvanView::InitDisplay()
{
    // Each failure is reported and returns at once, leaving the remaining objects null. Present
    // and OnFileNew test m_pPrimary, m_pBack and m_pBackup, so a half-made display is never drawn
    // to or played on.
    if (FAILED(DirectDrawCreate(NULL, &m_pDD, NULL))) {
        m_pDD = NULL;
        MessageBox(kszNoDirectDraw);
        return;
    }
    // Normal cooperation keeps the game windowed on the shared desktop. The primary surface is the
    // whole screen, which is why Present works in screen coordinates.
    m_pDD->SetCooperativeLevel(GetSafeHwnd(), DDSCL_NORMAL);

    DDSURFACEDESC ddsd;
    memset(&ddsd, 0, sizeof(ddsd));
    ddsd.dwSize = sizeof(ddsd);
    ddsd.dwFlags = DDSD_CAPS;
    ddsd.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (FAILED(m_pDD->CreateSurface(&ddsd, &m_pPrimary, NULL))) {
        m_pPrimary = NULL;
        MessageBox(kszNoPrimarySurface);
        return;
    }

    RECT rcClient;
    GetClientRect(&rcClient);
    // The board and the back buffer take the client area's size at this moment.
    OffscreenDesc(&ddsd, rcClient.right - rcClient.left, rcClient.bottom - rcClient.top);
    // m_pBackup is the board surface: BuildBoard draws the level onto it, and OnGameEnd copies it
    // back to the back buffer.
    if (FAILED(m_pDD->CreateSurface(&ddsd, &m_pBackup, NULL))) {
        m_pBackup = NULL;
        MessageBox(kszNoBoardSurface);
        return;
    }
    if (FAILED(m_pDD->CreateSurface(&ddsd, &m_pBack, NULL))) {
        m_pBack = NULL;
        MessageBox(kszNoBackSurface);
        return;
    }

    // The four ball colours fill indexes 0 to 3 in this order.
    LoadSpriteSurface(m_pDD, &m_pBall[0], IDB_BALL_RED);
    LoadSpriteSurface(m_pDD, &m_pBall[1], IDB_BALL_BLUE);
    LoadSpriteSurface(m_pDD, &m_pBall[2], IDB_BALL_YELLOW);
    LoadSpriteSurface(m_pDD, &m_pBall[3], IDB_BALL_GREEN);
    for (int i = 0; i < 4; i++)
        SetBlackColorKey(m_pBall[i]);

    m_pBackground = LoadJpegSurface(m_pDD, "backmap\\1.jpg", kBoardWidth, kBoardHeight);

    // The rest of the sprites, in loading order; keyed ones get their key at once.
    const struct {
        // Sprites without a key keep their black when drawn. The two flame entries make two
        // separate surfaces from one bitmap.
        LPDIRECTDRAWSURFACE* ppSurface;
        UINT nID;
        BOOL bKeyed;
    } sprites[] = {
        {&m_pWallTile[0], IDB_WALL_MARBLE, TRUE},
        {&m_pWallTile[1], IDB_WALL_CRATE, TRUE},
        {&m_pWallTile[2], IDB_WALL_STAR5, TRUE},
        {&m_pWallTile[3], IDB_WALL_STAR6, TRUE},
        {&m_pWallTile[4], IDB_WALL_MOON, TRUE},
        {&m_pWallTile[5], IDB_WALL_SMILE, TRUE},
        {&m_pLifeBarSprite, IDB_FLAME, TRUE},
        {&m_pLevelBarSprite, IDB_FLAME, TRUE},
        {&m_pLifeIcon, IDB_LIFEICON, TRUE},
        {&m_pArrows, IDB_ARROWS, FALSE},
        {&m_pBallRows, IDB_BALLROWS, FALSE},
        {&m_pComets, IDB_COMETS, FALSE},
        {&m_pHeadSheet[0], IDB_HEAD_RED, TRUE},
        {&m_pHeadSheet[1], IDB_HEAD_BLUE, TRUE},
        {&m_pHeadSheet[2], IDB_HEAD_YELLOW, TRUE},
        {&m_pHeadSheet[3], IDB_HEAD_GREEN, TRUE},
        {&m_pFaceSheet, IDB_FACES, TRUE},
        {&m_pBigHeads, IDB_BIGHEADS, TRUE},
    };
    for (const auto& sprite : sprites) {
        LoadSpriteSurface(m_pDD, sprite.ppSurface, sprite.nID);
        if (sprite.bKeyed)
            SetBlackColorKey(*sprite.ppSurface);
    }

    // Tied to the window, the clipper keeps Present's blit inside the window's visible part. If it
    // cannot be made, Present blits unclipped.
    if (SUCCEEDED(m_pDD->CreateClipper(0, &m_pClipper, NULL)) && m_pClipper != NULL) {
        m_pClipper->SetHWnd(0, GetSafeHwnd());
        m_pPrimary->SetClipper(m_pClipper);
    } else {
        m_pClipper = NULL;
    }

    // The back buffer starts as the background, stretched from whole to whole, so the first
    // Present shows it rather than the new surface's contents.
    m_pBack->Blt(NULL, m_pBackground, NULL, DDBLT_WAIT, NULL);
}

void CTessvanView::LoadSpriteSurface(LPDIRECTDRAW pDD, LPDIRECTDRAWSURFACE* ppSurface, UINT nIDBitmap)
{
    CBitmap bitmap;
    // A bitmap that fails to load leaves bm zeroed, so the surface is then requested at size 0.
    bitmap.LoadBitmap(nIDBitmap);

    BITMAP bm;
    memset(&bm, 0, sizeof(bm));
    bitmap.GetBitmap(&bm);

    DDSURFACEDESC ddsd;
    OffscreenDesc(&ddsd, bm.bmWidth, bm.bmHeight);
    // On failure the null is still passed on, and DDBmapToSurf reports its own message as well.
    if (FAILED(pDD->CreateSurface(&ddsd, ppSurface, NULL))) {
        *ppSurface = NULL;
        MessageBox(kszNoBitmapSurface);
    }
    DDBmapToSurf(*ppSurface, bitmap);
    bitmap.DeleteObject();
}

void CTessvanView::DDBmapToSurf(LPDIRECTDRAWSURFACE pSurface, HBITMAP hBitmap)
{
    if (hBitmap == NULL || pSurface == NULL) {
        MessageBox(kszBadBitmapCopy);
        return;
    }
    HDC hdcImage = CreateCompatibleDC(NULL);
    if (hdcImage == NULL) {
        MessageBox(kszBitmapNoDC);
        return;
    }
    SelectObject(hdcImage, (HGDIOBJ)hBitmap);

    DDSURFACEDESC ddsd;
    memset(&ddsd, 0, sizeof(ddsd));
    ddsd.dwSize = sizeof(ddsd);
    ddsd.dwFlags = DDSD_HEIGHT | DDSD_WIDTH;
    // The size is read back from the surface, which was made at the bitmap's size, so the copy
    // covers the whole bitmap.
    pSurface->GetSurfaceDesc(&ddsd);

    HDC hdc;
    if (FAILED(pSurface->GetDC(&hdc))) {
        MessageBox(kszSurfaceNoDC);
        DeleteDC(hdcImage);
        return;
    }
    // GetDC locks the surface, so the DC is released before the result is checked.
    BOOL bCopied = BitBlt(hdc, 0, 0, (int)ddsd.dwWidth, (int)ddsd.dwHeight, hdcImage, 0, 0, SRCCOPY);
    pSurface->ReleaseDC(hdc);
    if (!bCopied) {
        MessageBox(kszBitmapNotCopied);
        DeleteDC(hdcImage);
        return;
    }
    DeleteDC(hdcImage);
}

void CTessvanView::Present()
{
    // Without a display there is nothing to copy (its creation failed and was reported).
    if (m_pPrimary == NULL || m_pBack == NULL)
        return;
    // GetClientRect starts at (0,0). Shifting by the client origin on screen places the rectangle
    // on the primary: a 590 x 310 client area at (100,50) gives (100,50)-(690,360).
    RECT rcDest;
    GetClientRect(&rcDest);
    POINT ptOrigin = {0, 0};
    ClientToScreen(&ptOrigin);
    rcDest.left += ptOrigin.x;
    rcDest.right += ptOrigin.x;
    rcDest.top += ptOrigin.y;
    rcDest.bottom += ptOrigin.y;
    // A lost primary is restored and this frame is skipped; the next Present draws again.
    if (m_pPrimary->Blt(&rcDest, m_pBack, NULL, DDBLT_WAIT, NULL) == DDERR_SURFACELOST)
        m_pPrimary->Restore();
}

void CTessvanView::ReleaseDisplay()
{
    // A null m_pDD means DirectDrawCreate failed, so nothing else was created.
    if (m_pDD == NULL)
        return;
    ReleaseObject(m_pPrimary);
    ReleaseObject(m_pBack);
    for (int i = 0; i < 4; i++)
        ReleaseObject(m_pBall[i]);
    ReleaseObject(m_pClipper);
    ReleaseObject(m_pBackground);
    for (int i = 0; i < 6; i++)
        ReleaseObject(m_pWallTile[i]);
    ReleaseObject(m_pLifeBarSprite);
    ReleaseObject(m_pLevelBarSprite);
    ReleaseObject(m_pLifeIcon);
    ReleaseObject(m_pBackup);
    ReleaseObject(m_pComets);
    ReleaseObject(m_pBallRows);
    ReleaseObject(m_pArrows);
    for (int i = 0; i < 4; i++)
        ReleaseObject(m_pHeadSheet[i]);
    ReleaseObject(m_pFaceSheet);
    ReleaseObject(m_pBigHeads);
    // The DirectDraw object goes last, after every surface and the clipper made from it.
    ReleaseObject(m_pDD);
}
