// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: GBK text decoded and drawn with TextOutA on a surface's device
// context, measured with GetTextExtentPoint32A. The first four bytes set the drawing
// (background mode, character spacing, position); the rest is the text.
#include "platform/win/ddraw.h"
#include "platform/win/gdi.h"
#include "platform/hooks/test_hooks.h"
#include "support/Surfaces.h"

#include <cstdlib>
#include <vector>

namespace {

const int kWidth = 48, kHeight = 20;
const uint32_t kFill = 0x00102030;
const COLORREF kText = RGB(255, 255, 0); // the game's yellow
const COLORREF kBack = RGB(0, 0, 128);

IDirectDraw* g_pDD = nullptr;
IDirectDrawSurface* g_pSurface = nullptr;

uint32_t PixelOf(COLORREF colour)
{
    return ((uint32_t)GetRValue(colour) << 16) | ((uint32_t)GetGValue(colour) << 8) | GetBValue(colour);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::test::EnsureApplication(); // fonts need the window system
    if (FAILED(DirectDrawCreate(nullptr, &g_pDD, nullptr)) ||
        FAILED(CreateOffscreen(g_pDD, kWidth, kHeight, &g_pSurface)))
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 4)
        return 0;
    const bool bOpaque = pData[0] & 1;
    const int nExtra = (int8_t)pData[1];
    const int x = (int8_t)pData[2], y = (int8_t)pData[3];
    // The text in a buffer of exactly its length, without a terminating zero.
    const std::vector<char> text(pData + 4, pData + nSize);
    const int nLength = (int)text.size();

    uint32_t* pPixels = g_pSurface->Pixels();
    for (int row = 0; row < kHeight; row++)
        for (int col = 0; col < kWidth; col++)
            pPixels[row * g_pSurface->PitchPixels() + col] = kFill;

    HDC hdc = nullptr;
    if (FAILED(g_pSurface->GetDC(&hdc)))
        abort();
    SetBkMode(hdc, bOpaque ? OPAQUE : TRANSPARENT);
    SetBkColor(hdc, kBack);
    SetTextColor(hdc, kText);
    SetTextCharacterExtra(hdc, nExtra);
    if (!TextOutA(hdc, x, y, text.data(), nLength))
        abort();
    SIZE size = {-1, -1};
    if (!GetTextExtentPoint32A(hdc, text.data(), nLength, &size) || size.cy <= 0 || (nLength == 0 && size.cx != 0))
        abort();
    g_pSurface->ReleaseDC(hdc);

    // Glyphs are drawn without antialiasing: only the text colour, the background
    // colour (opaque mode) and the untouched fill can appear.
    for (int row = 0; row < kHeight; row++) {
        for (int col = 0; col < kWidth; col++) {
            const uint32_t pixel = pPixels[row * g_pSurface->PitchPixels() + col] & 0x00FFFFFF;
            if (pixel != kFill && pixel != PixelOf(kText) && !(bOpaque && pixel == PixelOf(kBack)))
                abort();
        }
    }

    return 0;
}
