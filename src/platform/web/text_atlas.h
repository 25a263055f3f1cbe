// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Text from a glyph atlas: the desktop's glyphs, rasterised once by the desktop's own
// font and rasteriser, kept per GBK code with the character each stands for. Texts are
// laid out and stamped exactly the way the desktop lays out and stamps its text, so the
// same bytes give the same pixels without the desktop's font machinery.
#pragma once

#include "platform/win/gdi_internal.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// The atlas file (little-endian):
//   "TVGL", version (1), cell height, ascent, widest advance (one byte each), glyph count (4)
//   per glyph: GBK code (2: a single byte as itself, a pair as lead * 256 + trail,
//   0xFFFF the replacement character), its character (4), advance (1), left and top of
//   its pixels in the cell (1 each, signed), width and height (1 each), then the
//   pixels, one bit each, row by row, first pixel in the low bit, padded to a byte.
inline constexpr uint16_t kReplacementCode = 0xFFFF;

struct Glyph {
    uint32_t character = 0xFFFD;
    int advance = 0;
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> covered; // width * height bytes, 1 where the glyph is
};

class GlyphAtlas {
public:
    // False (with the reason) when the bytes are not a whole atlas.
    bool Load(const uint8_t* data, size_t size, std::string& error);
    bool Loaded() const { return m_height > 0; }

    int Height() const { return m_height; }
    int Ascent() const { return m_ascent; }

    // GBK bytes split into the characters that advance the pen, each as its atlas code
    // (a broken or unknown sequence becomes the replacement character).
    std::vector<uint16_t> Codes(const char* gbk, int len) const;
    // The text's cell width with `extra` pixels after every character.
    int TextWidth(const char* gbk, int len, int extra) const;
    // The text's pixels (TextMask of win/gdi_internal.h), laid out with `extra` pixels
    // after every character.
    TextMask Mask(const char* gbk, int len, int extra) const;
    // The text in UTF-8 (for what the page shows: menus, boxes, dialogs).
    std::string ToUtf8(const char* gbk, int len) const;

    // The glyph of a code, or the replacement character's when the atlas has none.
    const Glyph* Find(uint16_t code) const;

private:
    // The glyph of exactly this code, unpacked the first time it is asked for.
    const Glyph* Unpacked(uint16_t code) const;

    int m_height = 0;
    int m_ascent = 0;
    int m_maxWidth = 0;
    // The atlas as loaded, and where each code's entry starts in it (plus one; 0: no
    // glyph). Loading only checks the entries: a page shows a few dozen characters of
    // the thousands in the atlas, so each is unpacked when first drawn or measured.
    std::vector<uint8_t> m_bytes;
    std::vector<uint32_t> m_entry;
    mutable std::unordered_map<uint16_t, Glyph> m_unpacked;
};

// Appends the atlas bytes of one glyph (used by the tool that makes the atlas).
void AppendGlyph(std::vector<uint8_t>& out, uint16_t code, const Glyph& glyph);

} // namespace platform
