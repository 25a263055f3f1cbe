// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: ReadRgb and the bitmap rearrangements on arbitrary file contents.
#include "jpeg/JpegFile.h"
#include "platform/afx/afx.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Built without the window layer: these stand in for the platform calls the reader
// makes. Every name opens the current input, read from memory; an empty input stands
// for a file that cannot be opened.
static const uint8_t* g_pInput = nullptr;
static size_t g_nInputSize = 0;
static int g_nBoxes = 0;
static int g_nFatalBoxes = 0;

// The library is not instrumented, so its messages serve as coverage: each distinct
// message text (digits left out) lights one counter.
__attribute__((used, section("__libfuzzer_extra_counters"))) static uint8_t g_messageSeen[512];

static void CountMessage(const char* pszText)
{
    uint32_t nHash = 2166136261u;
    for (; *pszText; ++pszText) {
        if (*pszText < '0' || *pszText > '9')
            nHash = (nHash ^ (uint8_t)*pszText) * 16777619u;
    }
    g_messageSeen[nHash % sizeof(g_messageSeen)] = 1;
}

FILE* OpenDataFile(const char*, const char* pszMode)
{
    if (g_nInputSize == 0)
        return nullptr;
    return fmemopen(const_cast<uint8_t*>(g_pInput), g_nInputSize, pszMode);
}

int AfxMessageBox(LPCSTR lpszText, UINT, UINT)
{
    ++g_nBoxes;
    ++g_nFatalBoxes;
    if (strlen(lpszText) == 0)
        abort();
    return IDOK;
}

int MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT)
{
    ++g_nBoxes;
    CountMessage(lpText);
    if (strcmp(lpCaption, "JPEG Fatal Error") == 0)
        ++g_nFatalBoxes;
    if (strlen(lpText) >= 200) // the library's messages fit its 200-character buffer
        abort();
    return IDOK;
}

HWND GetActiveWindow() { return nullptr; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    g_pInput = pData;
    g_nInputSize = nSize;
    g_nBoxes = 0;
    g_nFatalBoxes = 0;

    UINT nWidth = 1, nHeight = 1;
    BYTE* pRgb = JpegFile::ReadRgb("backmap\\1.jpg", &nWidth, &nHeight);
    if (!pRgb) {
        // A refusal is always explained, exactly once.
        if (g_nFatalBoxes != 1 || nWidth != 0 || nHeight != 0)
            abort();
        return 0;
    }
    if (g_nFatalBoxes != 0 || g_nBoxes > 1 || nWidth == 0 || nHeight == 0 ||
        (uint64_t)nWidth * nHeight * 3 > JpegFile::MAX_RGB_BYTES)
        abort();

    // The loader's sequence; every byte of the result is touched, so a short buffer
    // shows up as an out-of-bounds access.
    JpegFile::SwapRedBlue(pRgb, nWidth, nHeight);
    UINT nRowBytes = 0;
    BYTE* pPadded = JpegFile::PadRows(pRgb, nWidth, nHeight, &nRowBytes);
    if (!pPadded || nRowBytes % 4 != 0 || nRowBytes < nWidth * 3 || nRowBytes > nWidth * 3 + 3)
        abort();
    if (!JpegFile::FlipRows(pPadded, nRowBytes, nHeight))
        abort();
    free(pPadded);
    free(pRgb);
    return 0;
}
