// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// GDI bitmaps: 24-bit BMP resources built into the program decoded into bitmaps that
// memory contexts select; their description and their end.
#include "platform/win/gdi.h"

#include "platform/win/resources.h"
#include "platform/win/gdi_internal.h"
#include "platform/win/pixels.h"

#include <cstring>

namespace platform {

namespace {

const int kMaxBitmapSide = 16384;

uint32_t ReadLe32(const unsigned char* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

uint16_t ReadLe16(const unsigned char* p)
{
    return (uint16_t)(p[0] | (p[1] << 8));
}

// A 24-bit uncompressed BMP file (bottom-up or top-down); null for anything else or
// for a file shorter than its header claims.
Bitmap* DecodeBmp(const unsigned char* data, size_t size)
{
    const size_t kFileHeader = 14;
    if (!data || size < kFileHeader + 40 || data[0] != 'B' || data[1] != 'M')
        return nullptr;
    const uint32_t offBits = ReadLe32(data + 10);
    const uint32_t headerSize = ReadLe32(data + 14);
    if (headerSize < 40 || headerSize > 124 || kFileHeader + headerSize > size)
        return nullptr;
    const int32_t width = (int32_t)ReadLe32(data + 18);
    const int32_t height = (int32_t)ReadLe32(data + 22);
    if (ReadLe16(data + 26) != 1 || ReadLe16(data + 28) != 24 || ReadLe32(data + 30) != BI_RGB)
        return nullptr;
    if (width <= 0 || width > kMaxBitmapSide || height == 0 || height < -kMaxBitmapSide || height > kMaxBitmapSide)
        return nullptr;
    const int rows = height < 0 ? -height : height;
    const size_t rowBytes = ((size_t)width * 24 + 31) / 32 * 4;
    if (offBits < kFileHeader + headerSize || offBits > size || (size - offBits) / rowBytes < (size_t)rows)
        return nullptr;

    Bitmap* bitmap = new Bitmap;
    bitmap->width = width;
    bitmap->height = rows;
    bitmap->pixels.resize((size_t)width * rows);
    for (int y = 0; y < rows; ++y) {
        const int fileRow = height > 0 ? rows - 1 - y : y;
        const unsigned char* p = data + offBits + (size_t)fileRow * rowBytes;
        uint32_t* out = bitmap->pixels.data() + (size_t)y * width;
        for (int x = 0; x < width; ++x, p += 3)
            out[x] = PixelFromBgr(p);
    }
    return bitmap;
}

} // namespace

HDC ToHandle(DeviceContext* dc)
{
    return reinterpret_cast<HDC>(dc);
}


} // namespace platform

using platform::DeviceContext;

BOOL DeleteObject(HGDIOBJ ho)
{
    platform::Bitmap* bitmap = platform::ToBitmap(ho);
    // As on Windows, a bitmap still selected into a context cannot be deleted.
    if (!bitmap || bitmap == &platform::g_stockBitmap || bitmap->selectedInto)
        return FALSE;
    platform::g_bitmaps.erase(bitmap);
    delete bitmap;
    return TRUE;
}

int GetObjectA(HGDIOBJ h, int c, LPVOID pv)
{
    platform::Bitmap* bitmap = platform::ToBitmap(h);
    if (!bitmap)
        return 0;
    if (!pv)
        return (int)sizeof(BITMAP);
    if (c < (int)sizeof(BITMAP))
        return 0;
    BITMAP info{};
    info.bmType = 0;
    info.bmWidth = bitmap->width;
    info.bmHeight = bitmap->height;
    info.bmWidthBytes = (bitmap->width * 3 + 1) / 2 * 2; // device bitmaps pad rows to words
    info.bmPlanes = 1;
    info.bmBitsPixel = 24;
    info.bmBits = nullptr; // a device bitmap's bits are not for the caller
    memcpy(pv, &info, sizeof(info));
    return (int)sizeof(BITMAP);
}

HBITMAP LoadBitmapA(HINSTANCE, LPCSTR lpBitmapName)
{
    // Only numbered resources exist in this program.
    const uintptr_t id = reinterpret_cast<uintptr_t>(lpBitmapName);
    if (id == 0 || id > 0xFFFF)
        return nullptr;
    const AFX_BINARY* resource = AfxFindBitmap((UINT)id);
    if (!resource)
        return nullptr;
    platform::Bitmap* bitmap = platform::DecodeBmp(resource->data, resource->size);
    if (!bitmap)
        return nullptr;
    platform::g_bitmaps.insert(bitmap);
    return reinterpret_cast<HBITMAP>(bitmap);
}

