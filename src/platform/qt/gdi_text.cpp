// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// GDI text on Qt: GBK bytes decoded (Qt's decoder, else iconv) and drawn in the default
// font, stamped from a cached coverage mask on pixels or drawn through a painter; the
// text attributes of a context.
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

bool g_logTexts = false;
std::vector<test::DrawnText> g_textLog;

// A Windows system font cell is 16 pixels high; at 14 pixels this face gives 16.
const int kSystemFontPixels = 14;
const int kCharExtraError = (int)0x80000000u;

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

// The panel redraws the same few texts every step, so each text is rasterised once into
// a coverage mask (the font is fixed and never antialiased) and then only stamped.
struct TextMask {
    int width = 0;
    int height = 0;
    int advance = 0; // width of the text cell
    std::vector<uint8_t> covered; // one byte per pixel, 1 where the glyphs are
};

const TextMask& MaskOf(const QString& text, int charExtra)
{
    // One table per character spacing in use (0 for the panel, 2 for the closing texts).
    static std::unordered_map<int, std::unordered_map<QString, TextMask>> s_masks;
    if (s_masks.size() >= 8 && !s_masks.count(charExtra))
        s_masks.clear();
    auto& masks = s_masks[charExtra];
    auto found = masks.find(text);
    if (found != masks.end())
        return found->second;
    if (masks.size() >= 512)
        masks.clear();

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
    return masks.emplace(text, std::move(mask)).first->second;
}


void FillPixels(const PixelTarget& target, int left, int top, int right, int bottom, uint32_t value)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, target.width);
    bottom = std::min(bottom, target.height);
    if (right <= left) // a cell narrowed to nothing by negative spacing, or off the target
        return;
    for (int y = top; y < bottom; ++y)
        std::fill(target.pixels + (size_t)y * target.pitch + left, target.pixels + (size_t)y * target.pitch + right,
                  value);
}

void StampText(const PixelTarget& target, DeviceContext& dc, int x, int y, const QString& text)
{
    const TextMask& mask = MaskOf(text, dc.charExtra);
    if (dc.bkMode == OPAQUE) {
        FillPixels(target, x, y, x + mask.advance, y + mask.height, PixelFromColorRef(dc.bkColor));
        NoteDrawn(dc, x, y, (int64_t)x + mask.advance, (int64_t)y + mask.height);
    }
    NoteDrawn(dc, x, y, (int64_t)x + mask.width, (int64_t)y + mask.height);
    const uint32_t colour = PixelFromColorRef(dc.textColor);
    const int x0 = std::max(0, -x);
    const int y0 = std::max(0, -y);
    const int x1 = std::min(mask.width, target.width - x);
    const int y1 = std::min(mask.height, target.height - y);
    for (int my = y0; my < y1; ++my) {
        const uint8_t* covered = mask.covered.data() + (size_t)my * mask.width;
        uint32_t* out = target.pixels + (size_t)(y + my) * target.pitch + x;
        for (int mx = x0; mx < x1; ++mx)
            if (covered[mx])
                out[mx] = colour;
    }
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

} // namespace platform

using platform::DcKind;
using platform::DeviceContext;

int SetBkMode(HDC hdc, int mode)
{
    DeviceContext* dc = platform::ToDC(hdc);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    int old = dc->bkMode;
    dc->bkMode = mode;
    return old;
}

// Sets one of the context's colours (the reserved top byte dropped) and returns the old one.
static COLORREF SwapColor(HDC hdc, COLORREF DeviceContext::*which, COLORREF color)
{
    DeviceContext* dc = platform::ToDC(hdc);
    if (!dc)
        return CLR_INVALID;
    COLORREF old = dc->*which;
    dc->*which = color & 0x00FFFFFFu;
    return old;
}

COLORREF SetBkColor(HDC hdc, COLORREF color)
{
    return SwapColor(hdc, &DeviceContext::bkColor, color);
}

COLORREF SetTextColor(HDC hdc, COLORREF color)
{
    return SwapColor(hdc, &DeviceContext::textColor, color);
}

int SetTextCharacterExtra(HDC hdc, int extra)
{
    DeviceContext* dc = platform::ToDC(hdc);
    if (!dc)
        return platform::kCharExtraError;
    int old = dc->charExtra;
    dc->charExtra = extra;
    return old;
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c)
{
    DeviceContext* dc = platform::ToDC(hdc);
    if (!dc || c < 0 || (c > 0 && !lpString))
        return FALSE;
    if (c == 0)
        return TRUE;
    // Fonts exist only once the window system is up.
    if (!platform::HaveGuiApplication())
        return FALSE;
    const QString text = platform::TranslatedGbk(platform::kTextContext, lpString, c);
    if (platform::g_logTexts) {
        const QFontMetrics metrics(platform::DefaultDCFont());
        platform::g_textLog.push_back({x, y, platform::TextWidth(platform::TextPieces(text), metrics, dc->charExtra),
                                       metrics.height(), text.toStdString()});
    }
    if (dc->kind == DcKind::Painter) {
        dc->painter->save();
        platform::DrawText(*dc->painter, *dc, x, y, text);
        dc->painter->restore();
        return TRUE;
    }
    platform::PixelTarget target;
    if (!platform::TargetOf(*dc, &target))
        return FALSE;
    platform::StampText(target, *dc, x, y, text);
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, SIZE* psizl)
{
    DeviceContext* dc = platform::ToDC(hdc);
    if (!dc || !psizl || c < 0 || (c > 0 && !lpString) || !platform::HaveGuiApplication())
        return FALSE;
    const QFontMetrics metrics(platform::DefaultDCFont());
    const QString text = platform::TranslatedGbk(platform::kTextContext, lpString, c);
    psizl->cx = platform::TextWidth(platform::TextPieces(text), metrics, dc->charExtra);
    psizl->cy = metrics.height();
    return TRUE;
}

namespace platform::test {

std::string GbkToUtf8(const char* gbk, int len)
{
    return DecodeGbk(gbk, len).toUtf8().toStdString();
}

void StartTextLog()
{
    g_textLog.clear();
    g_logTexts = true;
}

std::vector<DrawnText> TakeTextLog()
{
    g_logTexts = false;
    return std::move(g_textLog);
}

} // namespace platform::test
