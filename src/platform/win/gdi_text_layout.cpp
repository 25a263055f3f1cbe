// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// GDI text whatever rasterises it: the text attributes of a context, the cell a text
// takes, coverage masks kept per text and stamped onto pixels, texts through a painter,
// and the test log of drawn texts. The glyphs themselves are the backend's (TextShown,
// TextRaster ... in gdi_internal.h).
#include "platform/win/gdi.h"

#include "platform/win/gdi_hooks.h"
#include "platform/win/gdi_internal.h"
#include "platform/win/pixels.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

namespace {

bool g_logTexts = false;
std::vector<test::DrawnText> g_textLog;

const int kCharExtraError = (int)0x80000000u;

// The panel redraws the same few texts every step, so each text is rasterised once into
// a coverage mask (the glyphs are fixed and never antialiased) and then only stamped.
const TextMask& MaskOf(const std::string& shown, int charExtra)
{
    // One table per character spacing in use (0 for the panel, 2 for the closing texts).
    static std::unordered_map<int, std::unordered_map<std::string, TextMask>> s_masks;
    if (s_masks.size() >= 8 && !s_masks.count(charExtra))
        s_masks.clear();
    auto& masks = s_masks[charExtra];
    auto found = masks.find(shown);
    if (found != masks.end())
        return found->second;
    if (masks.size() >= 512)
        masks.clear();
    return masks.emplace(shown, TextRaster(shown, charExtra)).first->second;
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
    // Glyphs exist only once the backend's text is up.
    if (!platform::TextReady())
        return FALSE;
    const std::string shown = platform::TextShown(lpString, c);
    if (platform::g_logTexts)
        platform::g_textLog.push_back({x, y, platform::TextCellWidth(shown, dc->charExtra), platform::TextCellHeight(),
                                       platform::TextShownUtf8(shown)});
    if (dc->kind == DcKind::Painter)
        return platform::PaintText(dc->painter, *dc, x, y, shown);
    platform::PixelTarget target;
    if (!platform::TargetOf(*dc, &target))
        return FALSE;
    platform::StampText(target, *dc, x, y, platform::MaskOf(shown, dc->charExtra));
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, SIZE* psizl)
{
    DeviceContext* dc = platform::ToDC(hdc);
    if (!dc || !psizl || c < 0 || (c > 0 && !lpString) || !platform::TextReady())
        return FALSE;
    const std::string shown = platform::TextShown(lpString, c);
    psizl->cx = platform::TextCellWidth(shown, dc->charExtra);
    psizl->cy = platform::TextCellHeight();
    return TRUE;
}

namespace platform::test {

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
