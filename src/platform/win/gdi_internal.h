// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Platform-internal side of GDI shared by its sources: the device contexts and bitmaps
// that handles name, and the pixels a context draws on.
#pragma once

#include "platform/win/gdi.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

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
    void* painter = nullptr;     // Painter: the backend's painter, passed through as it is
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
// dialog); the painter is the backend's own (a QPainter on the desktop, the texts a
// dialog shows in the page) and only the backend looks inside it. TextOutA, SetBkMode,
// SetBkColor, SetTextColor, SetTextCharacterExtra and BitBlt (as destination) work on
// it. The painter must outlive the context.
HDC CreatePainterDC(void* painter);
void DeletePainterDC(HDC hdc);

// The backend's: draws a width x height block of 0x00RRGGBB pixels (pitch in pixels)
// opaque through the painter with its top-left corner at (x, y); false when its
// painters take no pixels.
bool PaintPixels(void* painter, int x, int y, const uint32_t* pixels, int pitchPixels, int width, int height);

// --- text: what the backend's glyphs provide ---------------------------------------
// The core lays out and stamps text (win/gdi_text_layout.cpp); a backend turns GBK bytes
// into the text it shows and rasterises that in its font.

// The pixels a text covers: `advance` is the width of its cell, the mask is as wide as
// the cell and the widest glyph; one byte per pixel, 1 where the glyphs are.
struct TextMask {
    int width = 0;
    int height = 0;
    int advance = 0;
    std::vector<uint8_t> covered;
};

// Whether there are glyphs to draw with now (a font, an atlas).
bool TextReady();
// The text shown for len (>= 0) GBK bytes, in the backend's own form (decoded and in the
// player's language on the desktop): the key its masks are kept by.
std::string TextShown(const char* gbk, int len);
// A shown text in UTF-8 (for the test log of drawn texts).
std::string TextShownUtf8(const std::string& shown);
// The cell of a shown text: every character advances by its width plus `extra`.
int TextCellWidth(const std::string& shown, int extra);
int TextCellHeight();
// The shown text's glyphs laid out with `extra` pixels after every character.
TextMask TextRaster(const std::string& shown, int extra);
// Draws the shown text through a painter context's painter in the context's colours,
// mode and spacing; false when it cannot.
bool PaintText(void* painter, const DeviceContext& dc, int x, int y, const std::string& shown);

} // namespace platform
