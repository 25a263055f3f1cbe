// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: a BMP file's bytes as a built-in bitmap through the sprite loader
// (LoadBitmap, GetObject, a memory context, BitBlt into a surface), and its picture
// header and pixel rows through StretchDIBits into a small surface.
#include "TessvanView.h"
#include "platform/afx/afx.h"
#include "platform/win/ddraw.h"
#include "platform/win/gdi.h"
#include "platform/hooks/test_hooks.h"
#include "support/Surfaces.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const UINT kBitmapId = 130;
const size_t kMaxRowsBytes = 64u << 20; // larger pictures than this are not drawn here

// The view is made without a window: the sprite loader needs only DirectDraw.
struct SpriteView : CTessvanView {
};

SpriteView* g_pView = nullptr;
AFX_BINARY g_bitmap = {kBitmapId, nullptr, 0};
AFX_RESOURCES g_resources = {};
int g_nMessages = 0;

int CountMessage(HWND, const char*, const char*, UINT)
{
    ++g_nMessages;
    return IDOK;
}

uint32_t Le32(const uint8_t* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

void LoadAsSprite(const std::vector<uint8_t>& file)
{
    g_bitmap.data = file.data();
    g_bitmap.size = file.size();
    g_nMessages = 0;
    LPDIRECTDRAWSURFACE pSurface = nullptr;
    g_pView->LoadSpriteSurface(g_pView->m_pDD, &pSurface, kBitmapId);
    if (!pSurface) {
        if (g_nMessages == 0) // a bitmap that cannot be loaded is reported
            abort();
        return;
    }
    if (g_nMessages != 0)
        abort();
    // The surface shows the picture's top-left pixel at its top left.
    const int32_t nHeight = (int32_t)Le32(&file[22]);
    const size_t nRowBytes = ((size_t)pSurface->Width() * 24 + 31) / 32 * 4;
    const size_t nTopRow = nHeight > 0 ? (size_t)nHeight - 1 : 0;
    const uint8_t* p = &file[Le32(&file[10]) + nTopRow * nRowBytes];
    const uint32_t expected = (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16);
    if ((pSurface->Pixels()[0] & 0x00FFFFFF) != expected)
        abort();
    pSurface->Release();
}

// The picture header and rows as a caller of StretchDIBits passes them: the rows in a
// buffer of exactly the size the header describes. The header's unused fields give
// the source rectangle and the file header's reserved bytes the destination, so the
// fuzzer reaches every clipping case.
void DrawStretched(const std::vector<uint8_t>& file)
{
    if (file.size() < 14 + sizeof(BITMAPINFOHEADER))
        return;
    BITMAPINFO bmi;
    memcpy(&bmi.bmiHeader, &file[14], sizeof(BITMAPINFOHEADER));
    const BITMAPINFOHEADER& h = bmi.bmiHeader;
    const size_t nOffBits = Le32(&file[10]);
    const size_t nHeld = nOffBits < file.size() ? file.size() - nOffBits : 0;
    size_t nBits = nHeld; // a header describing no picture: whatever follows it
    if (h.biWidth > 0 && h.biHeight != 0) {
        const uint64_t nRowBytes = ((uint64_t)h.biWidth * h.biBitCount + 31) / 32 * 4;
        const uint64_t nRows = h.biHeight < 0 ? -(int64_t)h.biHeight : h.biHeight;
        if (nRowBytes > kMaxRowsBytes || nRows > kMaxRowsBytes || nRowBytes * nRows > kMaxRowsBytes)
            return; // more than a caller here could hand over
        nBits = (size_t)(nRowBytes * nRows);
    }
    std::vector<uint8_t> bits(nBits > 0 ? nBits : 1, 0);
    if (nHeld)
        memcpy(bits.data(), &file[nOffBits], std::min(nHeld, nBits));

    int xSrc = 0, ySrc = 0, nSrcWidth = h.biWidth, nSrcHeight = h.biHeight;
    if (h.biClrUsed || h.biClrImportant) {
        xSrc = h.biXPelsPerMeter;
        ySrc = h.biYPelsPerMeter;
        nSrcWidth = (int)h.biClrUsed;
        nSrcHeight = (int)h.biClrImportant;
    }
    IDirectDrawSurface* pSurface = nullptr;
    if (FAILED(CreateOffscreen(g_pView->m_pDD, 37, 23, &pSurface)))
        abort();
    const int xDest = (int8_t)file[6], yDest = (int8_t)file[7];
    const int nDestWidth = file[8] ? file[8] : 37, nDestHeight = file[9] ? file[9] : 23;
    HDC hdc = nullptr;
    if (FAILED(pSurface->GetDC(&hdc)))
        abort();
    const int nLines = StretchDIBits(hdc, xDest, yDest, nDestWidth, nDestHeight, xSrc, ySrc, nSrcWidth, nSrcHeight,
                                     bits.data(), &bmi, DIB_RGB_COLORS, SRCCOPY);
    pSurface->ReleaseDC(hdc);
    if (nLines != 0 && nLines != nSrcHeight)
        abort();
    pSurface->Release();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_resources.bitmaps = &g_bitmap;
    g_resources.bitmapCount = 1;
    AfxSetResources(&g_resources);
    platform::test::SetMessageBoxHook(CountMessage);
    g_pView = new SpriteView;
    if (FAILED(DirectDrawCreate(nullptr, &g_pView->m_pDD, nullptr)))
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    // A copy of exactly the input's size, so a read past the end is reported.
    const std::vector<uint8_t> file(pData, pData + nSize);
    LoadAsSprite(file);
    DrawStretched(file);
    return 0;
}
