// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Platform-internal side of GDI shared by its sources: the device contexts and bitmaps
// that handles name, and the pixels a context draws on.
#pragma once

#include "platform/win/gdi.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

class QPainter;

namespace platform {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0x00RRGGBB, top row first
    struct DeviceContext* selectedInto = nullptr;
};

enum class DcKind { Pixels, Memory, Painter };

struct DeviceContext {
    DcKind kind = DcKind::Memory;
    uint32_t* pixels = nullptr; // Pixels: the surface's
    int width = 0;
    int height = 0;
    int pitch = 0;
    Bitmap* bitmap = nullptr;    // Memory: the selected bitmap (the stock one at first)
    QPainter* painter = nullptr; // Painter
    int bkMode = OPAQUE;
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
    int charExtra = 0;
    // Pixels: the bounds of every pixel drawn since the context was made (empty while
    // right <= left), so that its surface knows what changed.
    int drawnLeft = 0, drawnTop = 0, drawnRight = 0, drawnBottom = 0;
};

// Pixels a context draws on (surface pixels or its selected bitmap).
struct PixelTarget {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

// Handles are checked against the live objects so a stale or foreign one fails cleanly.
extern std::unordered_set<DeviceContext*> g_dcs;
extern std::unordered_set<Bitmap*> g_bitmaps;
// A new memory context holds a 1 x 1 stock bitmap, as on Windows.
extern Bitmap g_stockBitmap;

// The live context or bitmap a handle names; null for anything else.
DeviceContext* ToDC(HDC hdc);
Bitmap* ToBitmap(HGDIOBJ h);
// The pixels a context draws on; false for a context that draws through a painter.
bool TargetOf(const DeviceContext& dc, PixelTarget* target);
// Every drawing call that writes a context's pixels reports the rectangle it may have
// written (clipped here to the context's pixels).
void NoteDrawn(DeviceContext& dc, int64_t left, int64_t top, int64_t right, int64_t bottom);

// A device context painting through a window's active painter (e.g. CPaintDC on a
// dialog). TextOutA, SetBkMode, SetBkColor, SetTextColor, SetTextCharacterExtra and
// BitBlt (as destination) work on it. The painter must outlive the context.
HDC CreatePainterDC(QPainter* painter);
void DeletePainterDC(HDC hdc);

// The backend's: draws a width x height block of 0x00RRGGBB pixels (pitch in pixels)
// opaque through the painter with its top-left corner at (x, y).
void PaintPixels(QPainter* painter, int x, int y, const uint32_t* pixels, int pitchPixels, int width, int height);

} // namespace platform
