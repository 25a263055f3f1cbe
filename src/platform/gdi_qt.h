// Platform-internal side of GDI in Qt terms: device contexts on a QPainter (a window's
// paint cycle), the GBK text decoding and the default font.
#pragma once

#include "platform/gdi.h"

#include <QFont>
#include <QString>
#include <QStringList>

class QPainter;

namespace platform {

// A device context painting through an active QPainter (e.g. CPaintDC on a dialog).
// TextOutA, SetBkMode, SetBkColor, SetTextColor, SetTextCharacterExtra and BitBlt
// (as destination) work on it. The painter must outlive the context.
HDC CreatePainterDC(QPainter* painter);
void DeletePainterDC(HDC hdc);

// GBK (code page 936) bytes to text; len < 0 means up to the terminating zero.
QString DecodeGbk(const char* gbk, int len = -1);

// The text face by fontconfig family name: WenQuanYi Micro Hei, else another face with
// the Chinese glyphs, else whatever sans-serif face the system has.
QStringList TextFontFamilies();

// Every device context's default font: the text face at system-font size, without
// antialiasing. Needs a QGuiApplication.
QFont DefaultDCFont();

} // namespace platform
