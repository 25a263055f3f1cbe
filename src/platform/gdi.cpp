// GDI on Qt: device contexts on surface pixels, bitmaps and painters; GBK text in the
// default font; memory contexts with bitmaps from the program's resources; BitBlt and
// StretchDIBits.
#include "platform/gdi.h"

#include "platform/afx.h"
#include "platform/gdi_qt.h"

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
#include <unordered_set>
#include <vector>

namespace platform {

namespace {

// A Windows system font cell is 16 pixels high; at 14 pixels this face gives 16.
const int kSystemFontPixels = 14;
const int kMaxBitmapSide = 16384;
const int kBlackOnWhite = 1; // the stretch mode a new context starts with
const int kCharExtraError = (int)0x80000000u;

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
    int stretchMode = kBlackOnWhite;
};

// Pixels a context draws on (surface pixels or its selected bitmap).
struct PixelTarget {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

// Handles are checked against the live objects so a stale or foreign one fails cleanly.
std::unordered_set<DeviceContext*> g_dcs;
std::unordered_set<Bitmap*> g_bitmaps;
// A new memory context holds a 1 x 1 stock bitmap, as on Windows.
Bitmap g_stockBitmap{1, 1, std::vector<uint32_t>(1, 0), nullptr};
bool g_failCreateCompatibleDC = false;

DeviceContext* ToDC(HDC hdc)
{
    DeviceContext* dc = reinterpret_cast<DeviceContext*>(hdc);
    return dc && g_dcs.count(dc) ? dc : nullptr;
}

HDC ToHandle(DeviceContext* dc)
{
    return reinterpret_cast<HDC>(dc);
}

Bitmap* ToBitmap(HGDIOBJ h)
{
    Bitmap* bitmap = reinterpret_cast<Bitmap*>(h);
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
    if (dc.kind == DcKind::Memory && dc.bitmap) {
        *target = PixelTarget{dc.bitmap->pixels.data(), dc.bitmap->width, dc.bitmap->height, dc.bitmap->width};
        return true;
    }
    return false;
}

QImage WrapPixels(const PixelTarget& target)
{
    return QImage(reinterpret_cast<uchar*>(target.pixels), target.width, target.height,
                  (qsizetype)target.pitch * (qsizetype)sizeof(uint32_t), QImage::Format_RGB32);
}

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

uint32_t PixelOf(COLORREF color)
{
    return ((uint32_t)GetRValue(color) << 16) | ((uint32_t)GetGValue(color) << 8) | (uint32_t)GetBValue(color);
}

void FillPixels(const PixelTarget& target, int left, int top, int right, int bottom, uint32_t value)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, target.width);
    bottom = std::min(bottom, target.height);
    for (int y = top; y < bottom; ++y)
        std::fill(target.pixels + (size_t)y * target.pitch + left, target.pixels + (size_t)y * target.pitch + right,
                  value);
}

void StampText(const PixelTarget& target, const DeviceContext& dc, int x, int y, const QString& text)
{
    const TextMask& mask = MaskOf(text, dc.charExtra);
    if (dc.bkMode == OPAQUE)
        FillPixels(target, x, y, x + mask.advance, y + mask.height, PixelOf(dc.bkColor));
    const uint32_t colour = PixelOf(dc.textColor);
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

// --- bitmaps ------------------------------------------------------------------------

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
            out[x] = (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16);
    }
    return bitmap;
}

// --- pixel loops ------------------------------------------------------------------

// Rows may overlap when source and destination are the same pixels.
void CopyBlock(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int width, int height)
{
    const size_t rowBytes = (size_t)width * sizeof(uint32_t);
    if (dst > src) {
        for (int y = height - 1; y >= 0; --y)
            memmove(dst + (size_t)y * dstPitch, src + (size_t)y * srcPitch, rowBytes);
    } else {
        for (int y = 0; y < height; ++y)
            memmove(dst + (size_t)y * dstPitch, src + (size_t)y * srcPitch, rowBytes);
    }
}

inline int64_t NearestSource(int64_t d, int64_t srcLen, int64_t dstLen)
{
    return ((2 * d + 1) * srcLen) / (2 * dstLen);
}

// Draws a blue-green-red bottom-up block scaled onto the target, nearest neighbour.
// (srcLeft, srcTop) is the top-left of the source rectangle in top-down terms.
void StretchBgrRows(const unsigned char* bits, size_t rowBytes, int dibHeight, int srcLeft, int srcTop, int srcWidth,
                    int srcHeight, const PixelTarget& target, int destX, int destY, int destWidth, int destHeight)
{
    const int x0 = std::max(0, destX), x1 = (int)std::min<int64_t>(target.width, (int64_t)destX + destWidth);
    const int y0 = std::max(0, destY), y1 = (int)std::min<int64_t>(target.height, (int64_t)destY + destHeight);
    for (int y = y0; y < y1; ++y) {
        const int64_t sy = srcTop + NearestSource(y - destY, srcHeight, destHeight);
        const unsigned char* row = bits + (size_t)(dibHeight - 1 - sy) * rowBytes;
        uint32_t* out = target.pixels + (size_t)y * target.pitch;
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = row + (size_t)(srcLeft + NearestSource(x - destX, srcWidth, destWidth)) * 3;
            out[x] = (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16);
        }
    }
}

DeviceContext* NewDC(DcKind kind)
{
    DeviceContext* dc = new DeviceContext;
    dc->kind = kind;
    g_dcs.insert(dc);
    return dc;
}

void FreeDC(DeviceContext* dc)
{
    if (dc->bitmap)
        dc->bitmap->selectedInto = nullptr;
    g_dcs.erase(dc);
    delete dc;
}

} // namespace

HDC CreatePixelDC(uint32_t* pixels, int width, int height, int pitchPixels)
{
    if (!pixels || width <= 0 || height <= 0 || pitchPixels < width)
        return nullptr;
    DeviceContext* dc = NewDC(DcKind::Pixels);
    dc->pixels = pixels;
    dc->width = width;
    dc->height = height;
    dc->pitch = pitchPixels;
    return ToHandle(dc);
}

void DeletePixelDC(HDC hdc)
{
    DeviceContext* dc = ToDC(hdc);
    if (dc && dc->kind == DcKind::Pixels)
        FreeDC(dc);
}

HDC CreatePainterDC(QPainter* painter)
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

COLORREF SetBkColor(HDC hdc, COLORREF color)
{
    DeviceContext* dc = platform::ToDC(hdc);
    if (!dc)
        return CLR_INVALID;
    COLORREF old = dc->bkColor;
    dc->bkColor = color & 0x00FFFFFFu;
    return old;
}

COLORREF SetTextColor(HDC hdc, COLORREF color)
{
    DeviceContext* dc = platform::ToDC(hdc);
    if (!dc)
        return CLR_INVALID;
    COLORREF old = dc->textColor;
    dc->textColor = color & 0x00FFFFFFu;
    return old;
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

int SetStretchBltMode(HDC hdc, int mode)
{
    DeviceContext* dc = platform::ToDC(hdc);
    if (!dc || mode < 1 || mode > HALFTONE)
        return 0;
    int old = dc->stretchMode;
    dc->stretchMode = mode;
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
    const QString text = platform::DecodeGbk(lpString, c);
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
    psizl->cx = platform::TextWidth(platform::TextPieces(platform::DecodeGbk(lpString, c)), metrics, dc->charExtra);
    psizl->cy = metrics.height();
    return TRUE;
}

HDC CreateCompatibleDC(HDC hdc)
{
    if (platform::g_failCreateCompatibleDC)
        return nullptr;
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
    old->selectedInto = nullptr;
    dc->bitmap = bitmap;
    if (bitmap != &platform::g_stockBitmap)
        bitmap->selectedInto = dc;
    return reinterpret_cast<HGDIOBJ>(old);
}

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

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop)
{
    DeviceContext* dst = platform::ToDC(hdc);
    DeviceContext* src = platform::ToDC(hdcSrc);
    if (!dst || !src || rop != SRCCOPY || cx < 0 || cy < 0)
        return FALSE;
    platform::PixelTarget from;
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
    const int width = (int)(right - left), height = (int)(bottom - top);
    const int sx = (int)(x1 + left), sy = (int)(y1 + top);
    const int dx = (int)(x + left), dy = (int)(y + top);

    if (toPixels) {
        platform::CopyBlock(from.pixels + (size_t)sy * from.pitch + sx, from.pitch,
                            to.pixels + (size_t)dy * to.pitch + dx, to.pitch, width, height);
    } else {
        const QImage image = platform::WrapPixels(from);
        dst->painter->drawImage(QPoint(dx, dy), image, QRect(sx, sy, width, height));
    }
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
    const size_t rowBytes = ((size_t)header.biWidth * 24 + 31) / 32 * 4;
    // A stated image size must hold every row the header describes.
    if (header.biSizeImage != 0 && header.biSizeImage / rowBytes < (size_t)header.biHeight)
        return 0;
    // The source rectangle counts rows from the picture's bottom edge, as GDI does for
    // bottom-up pictures; it must lie inside the picture.
    if (xSrc < 0 || ySrc < 0 || (int64_t)xSrc + SrcWidth > header.biWidth ||
        (int64_t)ySrc + SrcHeight > header.biHeight)
        return 0;
    const int srcTop = header.biHeight - ySrc - SrcHeight;
    platform::StretchBgrRows(static_cast<const unsigned char*>(lpBits), rowBytes, header.biHeight, xSrc, srcTop,
                             SrcWidth, SrcHeight, target, xDest, yDest, DestWidth, DestHeight);
    return SrcHeight;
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

namespace platform::test {

void FailCreateCompatibleDC(bool fail)
{
    g_failCreateCompatibleDC = fail;
}

std::string GbkToUtf8(const char* gbk, int len)
{
    return DecodeGbk(gbk, len).toUtf8().toStdString();
}

} // namespace platform::test
