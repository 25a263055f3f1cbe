// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Decodes a JPEG picture and lets GDI stretch it into a new off-screen surface; the
// picture is decoded once, straight into the layout GDI takes, and never copied.
#include "jpeg/JpegSurface.h"

#include "jpeg/JpegFile.h"
#include "platform/win/gdi.h"

#include <cstdlib>
#include <cstring>

// The lowest capability bit alone: any off-screen surface in the display's format.
static const DWORD JPEG_SURFACE_CAPS = 0x00000001u;

// Describes the padded, flipped blue-green-red block as a bottom-up 24-bit bitmap.
static void FillBitmapHeader(BITMAPINFO* pInfo, UINT nWidth, UINT nHeight)
{
    memset(pInfo, 0, sizeof(*pInfo));
    BITMAPINFOHEADER& header = pInfo->bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = (LONG)nWidth;
    header.biHeight = (LONG)nHeight; // positive: the bottom row comes first
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
}

LPDIRECTDRAWSURFACE LoadJpegSurface(LPDIRECTDRAW pDD, const char* pszFileName, int nWidth, int nHeight)
{
    // GDI wants blue-green-red, rows padded to 4 bytes, bottom row first.
    UINT nPicWidth = 0, nPicHeight = 0, nRowBytes = 0;
    BYTE* pPadded = JpegFile::ReadBottomUpBgr(pszFileName, &nPicWidth, &nPicHeight, &nRowBytes);
    if (!pPadded)
        return nullptr;

    DDSURFACEDESC ddsd;
    memset(&ddsd, 0, sizeof(ddsd));
    ddsd.dwSize = sizeof(ddsd);
    ddsd.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    ddsd.dwHeight = (DWORD)nHeight;
    ddsd.dwWidth = (DWORD)nWidth;
    ddsd.ddsCaps.dwCaps = JPEG_SURFACE_CAPS;
    LPDIRECTDRAWSURFACE pSurface = nullptr;
    if (FAILED(pDD->CreateSurface(&ddsd, &pSurface, nullptr)))
        pSurface = nullptr;

    HDC hdc = nullptr;
    if (pSurface && SUCCEEDED(pSurface->GetDC(&hdc)) && hdc) {
        DDSURFACEDESC desc;
        memset(&desc, 0, sizeof(desc));
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_HEIGHT | DDSD_WIDTH;
        pSurface->GetSurfaceDesc(&desc);
        if (pPadded) {
            BITMAPINFO bmi;
            FillBitmapHeader(&bmi, nPicWidth, nPicHeight);
            StretchDIBits(hdc, 0, 0, (int)desc.dwWidth, (int)desc.dwHeight, 0, 0, (int)nPicWidth, (int)nPicHeight,
                          pPadded, &bmi, DIB_RGB_COLORS, SRCCOPY);
        }
        pSurface->ReleaseDC(hdc);
    }

    free(pPadded);
    return pSurface;
}
