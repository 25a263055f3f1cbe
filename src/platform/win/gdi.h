// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// GDI as the game uses it: device contexts on surfaces and windows, text in GBK,
// memory device contexts with bitmaps, BitBlt and StretchDIBits.
#pragma once

#include "platform/win/win.h"

#define TRANSPARENT 1
#define OPAQUE 2

#define SRCCOPY 0x00CC0020u
#define DIB_RGB_COLORS 0u
#define BI_RGB 0u

#define CLR_INVALID 0xFFFFFFFFu

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

// Resource identifiers passed where Windows takes a name.
inline LPCSTR MAKEINTRESOURCE(UINT id) { return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id)); }

int SetBkMode(HDC hdc, int mode);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF SetTextColor(HDC hdc, COLORREF color);
int SetTextCharacterExtra(HDC hdc, int extra);
// Text in GBK (code page 936) bytes, drawn by its top-left corner in the context's
// default font (WenQuanYi Micro Hei, system-font size).
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c);
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, SIZE* psizl);

HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
BOOL DeleteObject(HGDIOBJ ho);
int GetObjectA(HGDIOBJ h, int c, LPVOID pv);

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc, int SrcWidth,
                  int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage, DWORD rop);

// A bitmap built into the program (resource identifier given by MAKEINTRESOURCE).
HBITMAP LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName);

namespace platform {
// A device context drawing straight into 0x00RRGGBB pixels that the caller owns and
// keeps alive until DeletePixelDC. Used by surfaces for GetDC/ReleaseDC.
HDC CreatePixelDC(uint32_t* pixels, int width, int height, int pitchPixels);
// Ends the context; `drawn`, when given, receives the bounds of every pixel drawn
// through it (an empty rectangle when none was).
void DeletePixelDC(HDC hdc, RECT* drawn = nullptr);
} // namespace platform
