// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// GDI device contexts: contexts on surface pixels, on bitmaps and on painters;
// memory contexts and bitmap selection; BitBlt and StretchDIBits.
#include "platform/win/gdi.h"

#include "platform/win/gdi_internal.h"
#include "platform/win/pixels.h"
#include "platform/win/gdi_hooks.h"

#include <algorithm>
#include <cstring>

namespace platform {

// Holds every context made by NewDC until FreeDC. ToDC accepts a handle only if its pointer is in
// here, so a deleted or made-up handle yields null instead of being dereferenced.
std::unordered_set<DeviceContext*> g_dcs;
// Holds the bitmaps handed out as handles until they are deleted, and ToBitmap checks handles
// against it. The stock bitmap is never put in here; it is recognised by its address.
std::unordered_set<Bitmap*> g_bitmaps;
// Every new memory context starts with this 1 x 1 bitmap. It is shared, is never marked as
// selected and cannot be deleted.
Bitmap g_stockBitmap{1, 1, std::vector<uint32_t>(1, 0), nullptr};

namespace {

// Set through test::FailCreateCompatibleDC and kept until changed.
bool g_failCreateCompatibleDC = false;

HDC ToHandle(DeviceContext* dc)
{
    return reinterpret_cast<HDC>(dc);
}

// --- pixel loops ------------------------------------------------------------------

// Rows may overlap when source and destination are the same pixels.
void CopyBlock(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int width, int height)
{
    const size_t rowBytes = (size_t)width * sizeof(uint32_t);
    // When the destination starts after the source, rows are copied last to first so a row is read
    // before it is overwritten. For example, moving a block one row down within the same pixels
    // top first would copy row 0 over row 1 before row 1 was read. memmove covers overlap within a
    // row.
    if (dst > src) {
        for (int y = height - 1; y >= 0; --y)
            memmove(dst + (size_t)y * dstPitch, src + (size_t)y * srcPitch, rowBytes);
    } else {
        for (int y = 0; y < height; ++y)
            memmove(dst + (size_t)y * dstPitch, src + (size_t)y * srcPitch, rowBytes);
    }
}

// Draws a blue-green-red bottom-up block scaled onto the target, nearest neighbour.
// (srcLeft, srcTop) is the top-left of the source rectangle in top-down terms.
void StretchBgrRows(const unsigned char* bits, size_t rowBytes, int dibHeight, int srcLeft, int srcTop, int srcWidth,
                    int srcHeight, const PixelTarget& target, int destX, int destY, int destWidth, int destHeight)
{
    // The destination rectangle is clipped to the target, and the sums are formed in 64 bits so
    // that destX + destWidth cannot overflow int.
    const int x0 = std::max(0, destX), x1 = (int)std::min<int64_t>(target.width, (int64_t)destX + destWidth);
    const int y0 = std::max(0, destY), y1 = (int)std::min<int64_t>(target.height, (int64_t)destY + destHeight);
    for (int y = y0; y < y1; ++y) {
        // sy is a top-down source row, but the picture is stored bottom-up, so its stored row is
        // dibHeight - 1 - sy. With dibHeight 10, the top row (sy 0) is stored last, at index 9.
        const int64_t sy = srcTop + NearestSource(y - destY, srcHeight, destHeight);
        const unsigned char* row = bits + (size_t)(dibHeight - 1 - sy) * rowBytes;
        uint32_t* out = target.pixels + (size_t)y * target.pitch;
        for (int x = x0; x < x1; ++x) {
            // Each pixel takes three bytes, blue first.
            const unsigned char* p = row + (size_t)(srcLeft + NearestSource(x - destX, srcWidth, destWidth)) * 3;
            out[x] = PixelFromBgr(p);
        }
    }
}

// Registers the context so that ToDC accepts its handle; FreeDC is what ends it.
DeviceContext* NewDC(DcKind kind)
{
    DeviceContext* dc = new DeviceContext;
    dc->kind = kind;
    g_dcs.insert(dc);
    return dc;
}

void FreeDC(DeviceContext* dc)
{
    // Unmarks the bitmap so that DeleteObject can delete it or another memory context can select
    // it.
    if (dc->bitmap)
        dc->bitmap->selectedInto = nullptr;
    g_dcs.erase(dc);
    delete dc;
}

} // namespace

DeviceContext* ToDC(HDC hdc)
{
    DeviceContext* dc = reinterpret_cast<DeviceContext*>(hdc);
    return dc && g_dcs.count(dc) ? dc : nullptr;
}

Bitmap* ToBitmap(HGDIOBJ h)
{
    Bitmap* bitmap = reinterpret_cast<Bitmap*>(h);
    // The stock bitmap is checked first because it is never in g_bitmaps.
    if (bitmap == &g_stockBitmap)
        return bitmap;
    return bitmap && g_bitmaps.count(bitmap) ? bitmap : nullptr;
}

bool TargetOf(const DeviceContext& dc, PixelTarget* target)
{
    if (dc.kind == DcKind::Pixels) {
        *target = PixelTarget{dc.pixels, dc.width, dc.height, dc.pitch};
        return true;
    }
    // A bitmap's rows are packed, so the pitch equals the width. A painter context has no pixels
    // and yields false.
    if (dc.kind == DcKind::Memory && dc.bitmap) {
        *target = PixelTarget{dc.bitmap->pixels.data(), dc.bitmap->width, dc.bitmap->height, dc.bitmap->width};
        return true;
    }
    return false;
}

HDC CreatePixelDC(uint32_t* pixels, int width, int height, int pitchPixels)
{
    // The pitch is checked because one smaller than the width would make rows overlap.
    if (!pixels || width <= 0 || height <= 0 || pitchPixels < width)
        return nullptr;
    DeviceContext* dc = NewDC(DcKind::Pixels);
    dc->pixels = pixels;
    dc->width = width;
    dc->height = height;
    dc->pitch = pitchPixels;
    return ToHandle(dc);
}

void NoteDrawn(DeviceContext& dc, int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    PixelTarget target;
    // Painter contexts have no pixels, so nothing is noted for them.
    if (!TargetOf(dc, &target))
        return;
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    right = std::min<int64_t>(right, target.width);
    bottom = std::min<int64_t>(bottom, target.height);
    if (right <= left || bottom <= top)
        return;
    // Right not past left marks an empty record, so the first rectangle replaces it instead of
    // being joined to (0,0). On a 100 x 50 target with (5,5,10,10) noted, a call with (-3,2,4,20)
    // is clipped to (0,2,4,20), and the record becomes (0,2,10,20).
    if (dc.drawnRight <= dc.drawnLeft) {
        dc.drawnLeft = (int)left;
        dc.drawnTop = (int)top;
        dc.drawnRight = (int)right;
        dc.drawnBottom = (int)bottom;
        return;
    }
    dc.drawnLeft = std::min(dc.drawnLeft, (int)left);
    dc.drawnTop = std::min(dc.drawnTop, (int)top);
    dc.drawnRight = std::max(dc.drawnRight, (int)right);
    dc.drawnBottom = std::max(dc.drawnBottom, (int)bottom);
}

void DeletePixelDC(HDC hdc, RECT* drawn)
{
    DeviceContext* dc = ToDC(hdc);
    // The rectangle is emptied before any check, so the caller gets a defined value even for a bad
    // handle or a context of another kind.
    if (drawn)
        *drawn = RECT{0, 0, 0, 0};
    if (!dc || dc->kind != DcKind::Pixels)
        return;
    if (drawn && dc->drawnRight > dc->drawnLeft)
        *drawn = RECT{dc->drawnLeft, dc->drawnTop, dc->drawnRight, dc->drawnBottom};
    FreeDC(dc);
}

HDC CreatePainterDC(void* painter)
{
    if (!painter)
        return nullptr;
    DeviceContext* dc = NewDC(DcKind::Painter);
    dc->painter = painter;
    return ToHandle(dc);
}

void DeletePainterDC(HDC hdc)
{
    DeviceContext* dc = ToDC(hdc);
    if (dc && dc->kind == DcKind::Painter)
        FreeDC(dc);
}

} // namespace platform

using platform::DcKind;
using platform::DeviceContext;

HDC CreateCompatibleDC(HDC hdc)
{
    if (platform::g_failCreateCompatibleDC)
        return nullptr;
    // A null hdc is accepted; a non-null one must name a live context of any kind.
    if (hdc && !platform::ToDC(hdc))
        return nullptr;
    DeviceContext* dc = platform::NewDC(DcKind::Memory);
    dc->bitmap = &platform::g_stockBitmap;
    return platform::ToHandle(dc);
}

BOOL DeleteDC(HDC hdc)
{
    DeviceContext* dc = platform::ToDC(hdc);
    // Surface and paint contexts belong to their owners, who end them.
    if (!dc || dc->kind != DcKind::Memory)
        return FALSE;
    platform::FreeDC(dc);
    return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h)
{
    DeviceContext* dc = platform::ToDC(hdc);
    platform::Bitmap* bitmap = platform::ToBitmap(h);
    if (!dc || dc->kind != DcKind::Memory || !bitmap)
        return nullptr;
    // A bitmap lives in one memory context at a time (the stock one is shared).
    if (bitmap != &platform::g_stockBitmap && bitmap->selectedInto && bitmap->selectedInto != dc)
        return nullptr;
    platform::Bitmap* old = dc->bitmap;
    // The old bitmap is unmarked before the new one is marked. Selecting the bitmap this context
    // already holds passes the check above, and this order leaves it marked. The old handle is
    // returned so the caller can select it back.
    old->selectedInto = nullptr;
    dc->bitmap = bitmap;
    if (bitmap != &platform::g_stockBitmap)
        bitmap->selectedInto = dc;
    return reinterpret_cast<HGDIOBJ>(old);
}

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop)
{
    DeviceContext* dst = platform::ToDC(hdc);
    DeviceContext* src = platform::ToDC(hdcSrc);
    // Only plain copies are done. A negative size fails, while a zero size reaches the clip below
    // and succeeds with nothing copied.
    if (!dst || !src || rop != SRCCOPY || cx < 0 || cy < 0)
        return FALSE;
    platform::PixelTarget from;
    // A painter context has no pixels to read, so as a source it fails.
    if (!platform::TargetOf(*src, &from))
        return FALSE;
    platform::PixelTarget to;
    const bool toPixels = platform::TargetOf(*dst, &to);
    if (!toPixels && dst->kind != DcKind::Painter)
        return FALSE;

    // Clip to the source and, for pixel targets, to the destination.
    int64_t left = std::max<int64_t>({0, -(int64_t)x1, toPixels ? -(int64_t)x : INT32_MIN});
    int64_t top = std::max<int64_t>({0, -(int64_t)y1, toPixels ? -(int64_t)y : INT32_MIN});
    int64_t right = std::min<int64_t>({cx, (int64_t)from.width - x1, toPixels ? (int64_t)to.width - x : INT32_MAX});
    int64_t bottom = std::min<int64_t>({cy, (int64_t)from.height - y1, toPixels ? (int64_t)to.height - y : INT32_MAX});
    if (right <= left || bottom <= top)
        return TRUE; // nothing of it lies on both
    // left to right and top to bottom are offsets into the requested block that satisfy every
    // limit; the 32-bit extremes make the destination limits neutral for painters. With x = -5, x1
    // = 2, cx = 20, source width 10 and destination width 100: left = max(0, -2, 5) = 5 and right
    // = min(20, 8, 105) = 8, so 3 columns go from source column 7 to destination column 0.
    const int width = (int)(right - left), height = (int)(bottom - top);
    const int sx = (int)(x1 + left), sy = (int)(y1 + top);
    const int dx = (int)(x + left), dy = (int)(y + top);

    // For a painter destination the painter's result is returned and no drawn bounds are noted.
    if (!toPixels)
        return platform::PaintPixels(dst->painter, dx, dy, from.pixels + (size_t)sy * from.pitch + sx, from.pitch,
                                     width, height);
    // Source and destination may be the same context, and CopyBlock's row order handles the
    // overlap.
    platform::CopyBlock(from.pixels + (size_t)sy * from.pitch + sx, from.pitch, to.pixels + (size_t)dy * to.pitch + dx,
                        to.pitch, width, height);
    platform::NoteDrawn(*dst, dx, dy, (int64_t)dx + width, (int64_t)dy + height);
    return TRUE;
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc, int SrcWidth,
                  int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage, DWORD rop)
{
    DeviceContext* dc = platform::ToDC(hdc);
    platform::PixelTarget target;
    if (!dc || !platform::TargetOf(*dc, &target) || !lpBits || !lpbmi || iUsage != DIB_RGB_COLORS || rop != SRCCOPY)
        return 0;
    const BITMAPINFOHEADER& header = lpbmi->bmiHeader;
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > 124 || header.biPlanes != 1 ||
        header.biBitCount != 24 || header.biCompression != BI_RGB)
        return 0;
    // Only bottom-up pictures are drawn; mirrored rectangles are not supported.
    if (header.biWidth <= 0 || header.biHeight <= 0 || DestWidth <= 0 || DestHeight <= 0 || SrcWidth <= 0 ||
        SrcHeight <= 0)
        return 0;
    // Rows are padded to 4 bytes: width 5 gives (120 + 31) / 32 * 4 = 16 bytes, of which 15 hold
    // pixels.
    const size_t rowBytes = ((size_t)header.biWidth * 24 + 31) / 32 * 4;
    // A stated image size must hold every row the header describes.
    if (header.biSizeImage != 0 && header.biSizeImage / rowBytes < (size_t)header.biHeight)
        return 0;
    // The source rectangle counts rows from the picture's bottom edge, as GDI does for
    // bottom-up pictures; it must lie inside the picture.
    if (xSrc < 0 || ySrc < 0 || (int64_t)xSrc + SrcWidth > header.biWidth ||
        (int64_t)ySrc + SrcHeight > header.biHeight)
        return 0;
    // Turns the bottom-based rectangle into a top-down first row. biHeight 100, ySrc 10 and
    // SrcHeight 20 give srcTop 70, so top-down rows 70 to 89 are drawn, which are rows 10 to 29
    // counted from the bottom.
    const int srcTop = header.biHeight - ySrc - SrcHeight;
    platform::StretchBgrRows(static_cast<const unsigned char*>(lpBits), rowBytes, header.biHeight, xSrc, srcTop,
                             SrcWidth, SrcHeight, target, xDest, yDest, DestWidth, DestHeight);
    // The unclipped destination is noted, and NoteDrawn clips it to the context's pixels.
    platform::NoteDrawn(*dc, xDest, yDest, (int64_t)xDest + DestWidth, (int64_t)yDest + DestHeight);
    // Returns the number of source rows, however much of the destination was clipped away.
    return SrcHeight;
}

namespace platform::test {

void FailCreateCompatibleDC(bool fail)
{
    g_failCreateCompatibleDC = fail;
}

} // namespace platform::test
