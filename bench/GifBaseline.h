// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The GIF the program wrote before frames got palettes of their own, kept as the
// benchmark's baseline: one palette quantised from the first frame (240 colours by
// giflib's median cut, plus 16 fixed ones) for every frame, a 15-bit lookup table, and
// the changed rectangle of each frame without transparency.
#pragma once

#include <gif_lib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace bench {

// Open must come first. The first AddFrame builds one palette from its picture and writes it as
// the global colour map, and every frame, the first included, is encoded through the 15-bit lookup
// table that palette produced. Each frame writes only the rectangle of indices that differ from
// the picture left by the one before. Close ends the file, and the destructor calls it.
class BaselineGifWriter {
public:
    ~BaselineGifWriter() { Close(); }

    bool Open(const std::string& path, int width, int height)
    {
        int code = 0;
        m_gif = EGifOpenFileName(path.c_str(), false, &code);
        m_width = width;
        m_height = height;
        // m_first is set again, so a reopened writer builds a new palette from its own first
        // frame.
        m_shown.assign((size_t)width * height, 0);
        m_next.resize((size_t)width * height);
        m_first = true;
        // When giflib cannot open the file, m_gif stays null, and each later AddFrame returns
        // false without writing.
        return m_gif != nullptr;
    }

    bool AddFrame(const uint32_t* pixels, int delayCs)
    {
        if (!m_gif)
            return false;
        if (m_first) {
            BuildPalette(pixels);
            // GIF89 is needed because every frame carries a graphics control extension.
            EGifSetGifVersion(m_gif, true);
            ColorMapObject* map = GifMakeMapObject(256, m_palette.data());
            const int put = EGifPutScreenDesc(m_gif, m_width, m_height, 8, 0, map);
            GifFreeMapObject(map);
            if (put != GIF_OK)
                return false;
        }
        const int w = m_width, h = m_height;
        // The box starts empty, with left past the right edge and right at -1, and each changed
        // pixel widens it. If only (5, 7) changed, the image written is 1 x 1 at left 5, top 7.
        int left = w, top = h, right = -1, bottom = -1;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const size_t i = (size_t)y * w + x;
                m_next[i] = m_lookup[(size_t)Index15(pixels[i])];
                // On the first frame every pixel counts as changed, so the first image covers the
                // whole screen.
                if (m_first || m_next[i] != m_shown[i]) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        // With nothing changed, a 1 x 1 image at the origin is still written, so the frame keeps
        // its delay. Its index equals the one already shown there.
        if (right < 0)
            left = right = top = bottom = 0;
        m_first = false;
        GraphicsControlBlock gcb{};
        // The previous frame stays on screen, so everything outside the rectangle keeps showing
        // it.
        gcb.DisposalMode = DISPOSE_DO_NOT;
        // The delay is in hundredths of a second and must fit the extension's 16-bit field.
        gcb.DelayTime = std::clamp(delayCs, 0, 65535);
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        if (EGifPutExtension(m_gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_OK ||
            EGifPutImageDesc(m_gif, left, top, right - left + 1, bottom - top + 1, false, nullptr) != GIF_OK)
            return false;
        for (int y = top; y <= bottom; ++y)
            if (EGifPutLine(m_gif, &m_next[(size_t)y * w + left], right - left + 1) != GIF_OK)
                return false;
        // m_next becomes the picture now shown. The old buffer is fully rewritten in the loop
        // before any of its entries is read again.
        std::swap(m_shown, m_next);
        return true;
    }

    bool Close()
    {
        if (!m_gif)
            return true;
        int code = 0;
        const bool ok = EGifCloseFile(m_gif, &code) == GIF_OK;
        m_gif = nullptr;
        return ok;
    }

private:
    // Keeps the top five bits of each channel of 0xRRGGBB, with red highest. For example, 0xFF8040
    // gives 31 << 10 | 16 << 5 | 8 = 32264.
    static int Index15(uint32_t rgb)
    {
        return (int)(((rgb >> 19) & 0x1F) << 10 | ((rgb >> 11) & 0x1F) << 5 | ((rgb >> 3) & 0x1F));
    }

    uint8_t Nearest(int r, int g, int b) const
    {
        int best = 0, bestDistance = INT_MAX;
        for (size_t i = 0; i < m_palette.size(); ++i) {
            const int dr = r - m_palette[i].Red, dg = g - m_palette[i].Green, db = b - m_palette[i].Blue;
            // The squared channel differences are weighted 2, 4 and 3. A strict less-than keeps
            // the lowest index on a tie. At most 9 * 255 * 255 = 585225, so the sum fits in an
            // int.
            const int d = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = (int)i;
            }
        }
        return (uint8_t)best;
    }

    void BuildPalette(const uint32_t* frame)
    {
        static const uint32_t kFixed[] = {0x000000, 0xFFFFFF, 0xFFFF00, 0xFF0000, 0x00FF00, 0x0000FF,
                                          0x00FFFF, 0xFF00FF, 0x808080, 0xC0C0C0, 0x800000, 0x008000,
                                          0x000080, 0x808000, 0x800080, 0x008080};
        const size_t n = (size_t)m_width * m_height;
        std::vector<GifByteType> r(n), g(n), b(n), out(n);
        for (size_t i = 0; i < n; ++i) {
            r[i] = (GifByteType)(frame[i] >> 16);
            g[i] = (GifByteType)(frame[i] >> 8);
            b[i] = (GifByteType)frame[i];
        }
        // giflib's median cut is asked for 240 colours and reports in size how many it made. On
        // failure the palette keeps only the fixed colours.
        int size = 240;
        m_palette.assign(256, GifColorType{0, 0, 0});
        if (GifQuantizeBuffer((unsigned)m_width, (unsigned)m_height, &size, r.data(), g.data(), b.data(), out.data(),
                              m_palette.data()) != GIF_OK)
            size = 0;
        m_palette.resize((size_t)size);
        for (uint32_t c : kFixed)
            m_palette.push_back(GifColorType{(GifByteType)(c >> 16), (GifByteType)(c >> 8), (GifByteType)c});
        // Unused entries are padded with black up to the 256 the screen descriptor declares.
        m_palette.resize(256, GifColorType{0, 0, 0});
        m_lookup.resize(1 << 15);
        for (int i = 0; i < (1 << 15); ++i) {
            const int r5 = (i >> 10) & 0x1F, g5 = (i >> 5) & 0x1F, b5 = i & 0x1F;
            // Each 5-bit channel is widened to 8 bits by repeating its top bits: 31 gives 255, 16
            // gives 132 and 0 gives 0.
            m_lookup[(size_t)i] = Nearest(r5 << 3 | r5 >> 2, g5 << 3 | g5 >> 2, b5 << 3 | b5 >> 2);
        }
        // The cells of the 16 fixed colours are pointed at entries 240 + i, overriding whatever
        // the nearest search chose there.
        for (size_t i = 0; i < std::size(kFixed); ++i)
            m_lookup[(size_t)Index15(kFixed[i])] = (uint8_t)(240 + i);
    }

    GifFileType* m_gif = nullptr;
    int m_width = 0, m_height = 0;
    bool m_first = true;
    std::vector<GifColorType> m_palette;
    std::vector<uint8_t> m_lookup;
    std::vector<uint8_t> m_shown, m_next;
};

} // namespace bench
