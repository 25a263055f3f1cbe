// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Device contexts on a Qt painter: pixels drawn through it opaque, and the test hook
// that copies onto a window's picture.
#include "platform/qt/gdi_qt.h"
#include "platform/port/pixel_scale.h"
#include "platform/win/gdi_hooks.h"

#include <QImage>
#include <QPainter>

namespace platform {

// Reallocates only on a size or format change, then copies with ScaleUpNearest at scale 1. The
// destination pitch is the picture's row length in pixels; for example, 1280 bytes per line gives
// 320.
void OpaqueImage(const uint32_t* pixels, int pitchPixels, int width, int height, QImage* image)
{
    if (image->size() != QSize(width, height) || image->format() != QImage::Format_RGB32)
        *image = QImage(width, height, QImage::Format_RGB32);
    ScaleUpNearest(pixels, pitchPixels, width, height, 1, reinterpret_cast<uint32_t*>(image->bits()),
                   (int)(image->bytesPerLine() / (qsizetype)sizeof(uint32_t)));
}

// Builds a fresh picture on each call and draws it with its top-left corner at (x, y); always
// returns true.
bool PaintPixels(void* painter, int x, int y, const uint32_t* pixels, int pitchPixels, int width, int height)
{
    QImage image;
    OpaqueImage(pixels, pitchPixels, width, height, &image);
    static_cast<QPainter*>(painter)->drawImage(QPoint(x, y), image);
    return true;
}

} // namespace platform

namespace platform::test {

// Blits from hdcSrc onto a transparent width by height picture through a painter device context.
// It then returns width times height pixels row by row, or an empty vector when BitBlt fails. The
// painter's scope closes before the read so its drawing is finished.
std::vector<uint32_t> BitBltOntoWindow(int width, int height, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1)
{
    QImage window(width, height, QImage::Format_ARGB32_Premultiplied);
    window.fill(Qt::transparent);
    bool copied;
    {
        QPainter painter(&window);
        HDC hdc = CreatePainterDC(&painter);
        copied = BitBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, SRCCOPY);
        DeletePainterDC(hdc);
    }
    std::vector<uint32_t> pixels;
    if (!copied)
        return pixels;
    for (int row = 0; row < height; ++row) {
        const auto* line = reinterpret_cast<const uint32_t*>(window.constScanLine(row));
        pixels.insert(pixels.end(), line, line + width);
    }
    return pixels;
}

} // namespace platform::test
