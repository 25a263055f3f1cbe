// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// GDI text on Qt: GBK bytes decoded (Qt's decoder, else iconv) and translated, drawn in
// the default font through a painter or rasterised into the coverage masks the core's
// text layout stamps.
#include "platform/win/gdi.h"

#include "platform/win/gdi_internal.h"
#include "platform/qt/gdi_qt.h"
#include "platform/win/pixels.h"
#include "platform/win/gdi_hooks.h"
#include "platform/port/translation.h"
#include "platform/qt/translation_qt.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringDecoder>

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

// A Windows system font cell is 16 pixels high; at 14 pixels this face gives 16.
const int kSystemFontPixels = 14;

QColor ToQColor(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

bool HaveGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// --- text ---------------------------------------------------------------------------

// Splits text into the pieces that advance the pen (a surrogate pair stays together).
std::vector<QString> TextPieces(const QString& text)
{
    std::vector<QString> pieces;
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        pieces.push_back(text.mid(i, len));
        i += len - 1;
    }
    return pieces;
}

// Width of the text cell: every character advances by its own width plus the extra.
int TextWidth(const std::vector<QString>& pieces, const QFontMetrics& metrics, int extra)
{
    int width = 0;
    for (const QString& piece : pieces)
        width += metrics.horizontalAdvance(piece) + extra;
    return width;
}

void DrawText(QPainter& painter, const DeviceContext& dc, int x, int y, const QString& text)
{
    const QFont font = DefaultDCFont();
    const QFontMetrics metrics(font);
    const std::vector<QString> pieces = TextPieces(text);
    painter.setFont(font);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    if (dc.bkMode == OPAQUE)
        painter.fillRect(QRect(x, y, TextWidth(pieces, metrics, dc.charExtra), metrics.height()),
                         ToQColor(dc.bkColor));
    painter.setPen(ToQColor(dc.textColor));
    int pen = x;
    const int baseline = y + metrics.ascent();
    for (const QString& piece : pieces) {
        painter.drawText(QPoint(pen, baseline), piece);
        pen += metrics.horizontalAdvance(piece) + dc.charExtra;
    }
}

// A text's coverage mask: drawn once into a picture (the font is fixed and never
// antialiased) and read back, a pixel covered where it is at least half opaque.
TextMask RasterOf(const QString& text, int charExtra)
{
    DeviceContext probe;
    probe.bkMode = TRANSPARENT;
    probe.textColor = RGB(255, 255, 255);
    probe.charExtra = charExtra;
    const QFontMetrics metrics(DefaultDCFont());
    TextMask mask;
    mask.advance = TextWidth(TextPieces(text), metrics, charExtra);
    mask.width = std::max(1, mask.advance + metrics.maxWidth());
    mask.height = std::max(1, metrics.height());
    QImage image(mask.width, mask.height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        DrawText(painter, probe, 0, 0, text);
    }
    mask.covered.resize((size_t)mask.width * (size_t)mask.height);
    for (int y = 0; y < mask.height; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < mask.width; ++x)
            mask.covered[(size_t)y * mask.width + x] = qAlpha(row[x]) >= 128 ? 1 : 0;
    }
    return mask;
}

QString DecodeWithIconv(const char* gbk, int len)
{
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == (iconv_t)-1)
        return QString::fromLatin1(gbk, len);
    // Every input byte yields at most one replacement character (3 bytes).
    std::vector<char> out((size_t)len * 3 + 4);
    char* in = const_cast<char*>(gbk);
    size_t inLeft = (size_t)len;
    char* outPtr = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != (size_t)-1)
            break;
        if (errno == E2BIG || outLeft < 3)
            break;
        // An invalid or cut-off sequence: show a replacement character and go on.
        memcpy(outPtr, "\xEF\xBF\xBD", 3);
        outPtr += 3;
        outLeft -= 3;
        ++in;
        --inLeft;
    }
    iconv_close(cd);
    return QString::fromUtf8(out.data(), (qsizetype)(outPtr - out.data()));
}

// True when the last character of the text is a double-byte lead without its trail.
bool EndsInLoneLeadByte(const char* gbk, int len)
{
    int i = 0;
    while (i < len) {
        const unsigned char byte = (unsigned char)gbk[i];
        if (byte >= 0x81 && byte <= 0xFE) {
            if (i + 1 == len)
                return true;
            i += 2;
        } else {
            ++i;
        }
    }
    return false;
}

} // namespace

QString DecodeGbk(const char* gbk, int len)
{
    if (!gbk)
        return QString();
    if (len < 0)
        len = (int)strlen(gbk);
    // Plain ASCII (the panel's counts) needs no decoder.
    if (std::all_of(gbk, gbk + len, [](char ch) { return (unsigned char)ch < 0x80; }))
        return QString::fromLatin1(gbk, len);
    // A lead byte cut off at the end would be swallowed silently; show it as a
    // replacement character the way any other broken sequence is shown.
    const bool cutOff = EndsInLoneLeadByte(gbk, len);
    if (cutOff)
        --len;
    QStringDecoder decoder("GBK");
    QString text = decoder.isValid() ? QString(decoder.decode(QByteArrayView(gbk, len))) : DecodeWithIconv(gbk, len);
    if (cutOff)
        text += QChar(QChar::ReplacementCharacter);
    return text;
}

QStringList TextFontFamilies()
{
    return {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei"),
            QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Droid Sans Fallback"),
            QStringLiteral("AR PL UMing CN"), QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")};
}

QFont DefaultDCFont()
{
    QFont font;
    font.setFamilies(TextFontFamilies());
    font.setPixelSize(kSystemFontPixels);
    // Crisp one-colour glyphs: text keeps exactly its colour, and never turns into
    // the black that keyed blits treat as transparent.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// --- the glyphs the core's text layout asks for (win/gdi_internal.h) ----------------
// A shown text is the decoded, translated text in UTF-8.

bool TextReady()
{
    // Fonts exist only once the window system is up.
    return HaveGuiApplication();
}

std::string TextShown(const char* gbk, int len)
{
    if (len <= 0)
        return std::string();
    return TranslatedGbk(kTextContext, gbk, len).toStdString();
}

std::string TextShownUtf8(const std::string& shown)
{
    return shown;
}

int TextCellWidth(const std::string& shown, int extra)
{
    return TextWidth(TextPieces(QString::fromStdString(shown)), QFontMetrics(DefaultDCFont()), extra);
}

int TextCellHeight()
{
    return QFontMetrics(DefaultDCFont()).height();
}

TextMask TextRaster(const std::string& shown, int extra)
{
    return RasterOf(QString::fromStdString(shown), extra);
}

bool PaintText(void* painter, const DeviceContext& dc, int x, int y, const std::string& shown)
{
    auto* qpainter = static_cast<QPainter*>(painter);
    qpainter->save();
    DrawText(*qpainter, dc, x, y, QString::fromStdString(shown));
    qpainter->restore();
    return true;
}

} // namespace platform

namespace platform::test {

std::string GbkToUtf8(const char* gbk, int len)
{
    return DecodeGbk(gbk, len).toUtf8().toStdString();
}

} // namespace platform::test
