// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// GDI text of the web build: GBK text stamped from the glyph atlas (the desktop's own
// glyphs), the text attributes of a context, and texts a dialog paints collected for
// the page.
#include "platform/win/gdi.h"

#include "platform/win/gdi_internal.h"
#include "platform/win/pixels.h"
#include "platform/web/web_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace platform {

namespace {

const int kCharExtraError = (int)0x80000000u;

// The panel redraws the same few texts every step: each is laid out once.
const TextMask& MaskOf(const char* gbk, int len, int charExtra)
{
    static std::unordered_map<int, std::unordered_map<std::string, TextMask>> s_masks;
    if (s_masks.size() >= 8 && !s_masks.count(charExtra))
        s_masks.clear();
    auto& masks = s_masks[charExtra];
    std::string key(gbk, (size_t)len);
    auto found = masks.find(key);
    if (found != masks.end())
        return found->second;
    if (masks.size() >= 512)
        masks.clear();
    return masks.emplace(std::move(key), Glyphs().Mask(gbk, len, charExtra)).first->second;
}

void FillPixels(const PixelTarget& target, int left, int top, int right, int bottom, uint32_t value)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, target.width);
    bottom = std::min(bottom, target.height);
    if (right <= left)
        return;
    for (int y = top; y < bottom; ++y)
        std::fill(target.pixels + (size_t)y * target.pitch + left, target.pixels + (size_t)y * target.pitch + right,
                  value);
}

void StampText(const PixelTarget& target, DeviceContext& dc, int x, int y, const TextMask& mask)
{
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

} // namespace

const GlyphAtlas& Glyphs()
{
    static GlyphAtlas s_atlas;
    static bool s_tried = false;
    if (!s_tried) {
        s_tried = true;
        std::vector<uint8_t> bytes;
        std::string error = "the file is missing";
        if (!web::ReadFile("/glyphs.bin", bytes) || !s_atlas.Load(bytes.data(), bytes.size(), error))
            fprintf(stderr, "tessvan: no text: glyphs.bin: %s\n", error.c_str());
    }
    return s_atlas;
}

std::string GbkToUtf8(const char* gbk, int len)
{
    if (!gbk)
        return std::string();
    if (len < 0)
        len = (int)strlen(gbk);
    if (std::all_of(gbk, gbk + len, [](char ch) { return (unsigned char)ch < 0x80; }))
        return std::string(gbk, (size_t)len);
    return Glyphs().ToUtf8(gbk, len);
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
    if (dc->kind == DcKind::Painter) {
        std::vector<platform::PaintedText>* texts = platform::PaintedTextsOf(*dc);
        if (!texts)
            return FALSE;
        texts->push_back({x, y, platform::GbkToUtf8(lpString, c)});
        return TRUE;
    }
    if (!platform::Glyphs().Loaded())
        return FALSE;
    platform::PixelTarget target;
    if (!platform::TargetOf(*dc, &target))
        return FALSE;
    platform::StampText(target, *dc, x, y, platform::MaskOf(lpString, c, dc->charExtra));
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, SIZE* psizl)
{
    DeviceContext* dc = platform::ToDC(hdc);
    if (!dc || !psizl || c < 0 || (c > 0 && !lpString) || !platform::Glyphs().Loaded())
        return FALSE;
    psizl->cx = platform::Glyphs().TextWidth(lpString, c, dc->charExtra);
    psizl->cy = platform::Glyphs().Height();
    return TRUE;
}
