// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Glyph atlas: reading it, laying out GBK text from it, stamping masks.
#include "platform/web/text_atlas.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Reads four bytes as a little-endian value, the byte order of the atlas file: the bytes 01 02 00
// 00 give 0x0201, which is 513.
uint32_t Read32(const uint8_t* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

// Encodes a code point as one to four UTF-8 bytes chosen by its range: 0x4E2D is at least 0x800
// and below 0x10000, so it takes three bytes, E4 B8 AD.
void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += (char)c;
    } else if (c < 0x800) {
        out += (char)(0xC0 | (c >> 6));
        out += (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += (char)(0xE0 | (c >> 12));
        out += (char)(0x80 | ((c >> 6) & 0x3F));
        out += (char)(0x80 | (c & 0x3F));
    } else {
        out += (char)(0xF0 | (c >> 18));
        out += (char)(0x80 | ((c >> 12) & 0x3F));
        out += (char)(0x80 | ((c >> 6) & 0x3F));
        out += (char)(0x80 | (c & 0x3F));
    }
}

} // namespace

// Resets the atlas first, so a failed load leaves it empty and Loaded() false. It checks that
// every entry fits in the data without unpacking any, records where each code's entry starts, and
// keeps only the bytes up to the last entry.
bool GlyphAtlas::Load(const uint8_t* data, size_t size, std::string& error)
{
    *this = GlyphAtlas();
    if (size < 12 || memcmp(data, "TVGL", 4) != 0 || data[4] != 1) {
        error = "not a glyph atlas of version 1";
        return false;
    }
    const int height = data[5], ascent = data[6], maxWidth = data[7];
    const uint32_t count = Read32(data + 8);
    std::vector<uint32_t> entry(0x10000, 0);
    size_t at = 12;
    for (uint32_t i = 0; i < count; i++) {
        // `at` never passes `size`, so this subtraction cannot wrap below zero.
        if (size - at < 11) {
            error = "the glyph atlas is cut off";
            return false;
        }
        const uint8_t* p = data + at;
        const uint16_t code = (uint16_t)(p[0] | (p[1] << 8));
        // Packed pixel bytes, rounded up to a whole byte: a 12 by 14 glyph has 168 bits, which
        // take 21 bytes.
        const size_t bytes = ((size_t)p[9] * (size_t)p[10] + 7) / 8;
        if (size - at - 11 < bytes) {
            error = "the glyph atlas is cut off";
            return false;
        }
        // The offset is stored plus one so that 0 can mean no glyph for this code.
        entry[code] = (uint32_t)at + 1; // a code given twice: the later entry counts
        at += 11 + bytes;
    }
    // Find falls back on the replacement glyph, so an atlas without one is refused.
    if (height == 0 || entry[kReplacementCode] == 0) {
        error = "the glyph atlas has no cell height or no replacement character";
        return false;
    }
    m_height = height;
    m_ascent = ascent;
    m_maxWidth = maxWidth;
    m_bytes.assign(data, data + at);
    m_entry = std::move(entry);
    return true;
}

// Returns a pointer into the cache. The pointer stays valid because inserting into an
// unordered_map keeps existing elements in place. Before a load, m_entry is empty and every code
// gives null.
const Glyph* GlyphAtlas::Unpacked(uint16_t code) const
{
    if (m_entry.empty() || m_entry[code] == 0)
        return nullptr;
    auto it = m_unpacked.find(code);
    if (it != m_unpacked.end())
        return &it->second;
    const uint8_t* p = m_bytes.data() + (m_entry[code] - 1);
    Glyph g;
    g.character = Read32(p + 2);
    g.advance = p[6];
    g.left = (int8_t)p[7];
    g.top = (int8_t)p[8];
    g.width = p[9];
    g.height = p[10];
    const uint8_t* packed = p + 11;
    const size_t bits = (size_t)g.width * (size_t)g.height;
    g.covered.resize(bits);
    for (size_t b = 0; b < bits; b++)
        g.covered[b] = (packed[b / 8] >> (b % 8)) & 1;
    return &m_unpacked.emplace(code, std::move(g)).first->second;
}

const Glyph* GlyphAtlas::Find(uint16_t code) const
{
    const Glyph* g = Unpacked(code);
    return g ? g : Unpacked(kReplacementCode);
}

// A byte below 0x80 is its own code, and a lead with a valid trail gives lead * 256 + trail. With
// D6 D0 the code is 0xD6D0. With 81 30 the lead becomes the replacement code and 0x30 is read
// again as its own character.
std::vector<uint16_t> GlyphAtlas::Codes(const char* gbk, int len) const
{
    std::vector<uint16_t> codes;
    for (int i = 0; i < len;) {
        const unsigned char lead = (unsigned char)gbk[i];
        if (lead < 0x80) {
            codes.push_back(lead);
            i++;
        } else if (lead >= 0x81 && lead <= 0xFE && i + 1 < len) {
            const unsigned char trail = (unsigned char)gbk[i + 1];
            const bool pair = trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
            codes.push_back(pair ? (uint16_t)(lead << 8 | trail) : kReplacementCode);
            i += pair ? 2 : 1;
        } else {
            // A lone lead byte at the end, or a byte that starts nothing.
            codes.push_back(kReplacementCode);
            i++;
        }
    }
    return codes;
}

// Adds `extra` after every character, the last one included: two glyphs with an advance of 6 each
// and an extra of 1 give 14. A glyph is null only when no atlas is loaded.
int GlyphAtlas::TextWidth(const char* gbk, int len, int extra) const
{
    int width = 0;
    for (uint16_t code : Codes(gbk, len)) {
        const Glyph* g = Find(code);
        width += (g ? g->advance : 0) + extra;
    }
    return width;
}

TextMask GlyphAtlas::Mask(const char* gbk, int len, int extra) const
{
    TextMask mask;
    const std::vector<uint16_t> codes = Codes(gbk, len);
    mask.advance = TextWidth(gbk, len, extra);
    // Adds the widest advance so the last glyph's pixels past the pen still fit. The mask is at
    // least 1 by 1.
    mask.width = std::max(1, mask.advance + m_maxWidth);
    mask.height = std::max(1, m_height);
    mask.covered.assign((size_t)mask.width * (size_t)mask.height, 0);
    int pen = 0;
    for (uint16_t code : codes) {
        const Glyph* g = Find(code);
        if (!g)
            continue;
        for (int gy = 0; gy < g->height; gy++) {
            const int y = g->top + gy;
            if (y < 0 || y >= mask.height)
                continue;
            for (int gx = 0; gx < g->width; gx++) {
                const int x = pen + g->left + gx;
                if (x >= 0 && x < mask.width && g->covered[(size_t)gy * g->width + gx])
                    mask.covered[(size_t)y * mask.width + x] = 1;
            }
        }
        // The pen moves exactly as TextWidth counts, so mask.advance matches where the pen ends.
        pen += g->advance + extra;
    }
    return mask;
}

// ASCII passes through unchanged. Any other code takes its glyph's character, and an unknown code
// takes the replacement glyph's character.
std::string GlyphAtlas::ToUtf8(const char* gbk, int len) const
{
    std::string out;
    for (uint16_t code : Codes(gbk, len)) {
        if (code < 0x80) {
            out += (char)code;
            continue;
        }
        const Glyph* g = Find(code);
        AppendUtf8(out, g ? g->character : 0xFFFD);
    }
    return out;
}

// Writes the same 11-byte head and low-bit-first packed pixels that Load and Unpacked read back,
// with each field cut to one byte.
void AppendGlyph(std::vector<uint8_t>& out, uint16_t code, const Glyph& glyph)
{
    const uint8_t head[] = {(uint8_t)(code & 0xFF), (uint8_t)(code >> 8),
                            (uint8_t)(glyph.character & 0xFF), (uint8_t)(glyph.character >> 8),
                            (uint8_t)(glyph.character >> 16), (uint8_t)(glyph.character >> 24),
                            (uint8_t)glyph.advance, (uint8_t)(int8_t)glyph.left, (uint8_t)(int8_t)glyph.top,
                            (uint8_t)glyph.width, (uint8_t)glyph.height};
    out.insert(out.end(), head, head + sizeof head);
    const size_t bits = (size_t)glyph.width * (size_t)glyph.height;
    std::vector<uint8_t> packed((bits + 7) / 8, 0);
    for (size_t b = 0; b < bits; b++)
        if (glyph.covered[b])
            packed[b / 8] |= (uint8_t)(1u << (b % 8));
    out.insert(out.end(), packed.begin(), packed.end());
}

} // namespace platform
