// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Platform-internal side of GDI in Qt terms: device contexts on a QPainter (a window's
// paint cycle), the GBK text decoding and the default font.
#pragma once

#include "platform/win/gdi.h"
#include "platform/win/gdi_internal.h"

#include <QFont>
#include <QString>
#include <QStringList>

class QImage;
class QPainter;

namespace platform {

// The width x height block at pixels (pitch in pixels) as an RGB32 picture for a window,
// every top byte set: the window takes that byte as opacity. *image is reused when it
// already has that size.
void OpaqueImage(const uint32_t* pixels, int pitchPixels, int width, int height, QImage* image);

// GBK (code page 936) bytes to text; len < 0 means up to the terminating zero.
QString DecodeGbk(const char* gbk, int len = -1);

// The text face by fontconfig family name: WenQuanYi Micro Hei, else another face with
// the Chinese glyphs, else whatever sans-serif face the system has.
QStringList TextFontFamilies();

// Every device context's default font: the text face at system-font size, without
// antialiasing. Needs a QGuiApplication.
QFont DefaultDCFont();

} // namespace platform
