// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Text of the web build: the glyphs from the atlas (the desktop's own glyphs) for the
// core's text layout, GBK to UTF-8 for the page, and the texts a dialog paints collected
// for the page.
#include "platform/win/gdi.h"

#include "platform/win/gdi_internal.h"
#include "platform/web/web_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {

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

// --- the glyphs the core's text layout asks for (win/gdi_internal.h) ----------------
// A shown text is its GBK bytes: the atlas is kept by GBK code.

bool TextReady()
{
    return Glyphs().Loaded();
}

std::string TextShown(const char* gbk, int len)
{
    return len > 0 ? std::string(gbk, (size_t)len) : std::string();
}

std::string TextShownUtf8(const std::string& shown)
{
    return GbkToUtf8(shown.data(), (int)shown.size());
}

int TextCellWidth(const std::string& shown, int extra)
{
    return Glyphs().TextWidth(shown.data(), (int)shown.size(), extra);
}

int TextCellHeight()
{
    return Glyphs().Height();
}

TextMask TextRaster(const std::string& shown, int extra)
{
    return Glyphs().Mask(shown.data(), (int)shown.size(), extra);
}

// The page's painter collects a dialog's texts; the page draws them and its pictures.
bool PaintText(void* painter, const DeviceContext&, int x, int y, const std::string& shown)
{
    static_cast<PaintedTexts*>(painter)->push_back({x, y, GbkToUtf8(shown.data(), (int)shown.size())});
    return true;
}

bool PaintPixels(void*, int, int, const uint32_t*, int, int, int)
{
    return false;
}

} // namespace platform
