// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a surface remembers to draw less: the tiles written since it was a whole copy of
// another surface's state, and its rectangles already scaled to the sizes they are
// drawn at. Neither knows about surfaces; the surface says when they go stale.
#pragma once

#include "platform/win/blit.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::blit {

// Every state of a surface's pixels gets a stamp no other state of any surface has.
// Inline, as every blit takes one.
inline uint64_t g_lastStamp = 0;
inline uint64_t NewStamp()
{
    return ++g_lastStamp;
}

// Tiles of 8 x 8 pixels of a width x height surface, one bit each.
class ChangedTiles {
public:
    static const int kShift = 3;
    static const int kSide = 1 << kShift;

    ChangedTiles(int width, int height);
    // Clears every mark.
    void Clear();
    // Marks the tiles under `box` (inside the surface, not empty). Inline, as every
    // blit marks its tiles.
    TESSVAN_BLIT_INLINE void Mark(const Box& box) { Mark(Span(box)); }
    // Marks the tiles under `box` in `a` and in `b`, two sets of the same surface: the
    // span is worked out once, and a sprite's words of both are ORed side by side.
    TESSVAN_BLIT_INLINE static void MarkBoth(ChangedTiles& a, ChangedTiles& b, const Box& box)
    {
        const TileSpan span = Span(box);
        if (span.w0 == span.w1 && a.m_words == b.m_words) [[likely]] {
            const uint64_t bits = BitRange(span.c0 & 63, span.c1 & 63);
            uint64_t* wa = a.m_bits.data() + (size_t)span.r0 * a.m_words + span.w0;
            uint64_t* wb = b.m_bits.data() + (size_t)span.r0 * b.m_words + span.w0;
            for (int r = span.r0; r <= span.r1; ++r, wa += a.m_words, wb += b.m_words) {
                *wa |= bits;
                *wb |= bits;
            }
            return;
        }
        a.Mark(span);
        b.Mark(span);
    }
    // Past half the tiles, one whole copy costs less than copying them tile row by row.
    bool MostMarked() const;
    // Copies the marked tiles from src to dst (both width x height, pitch width), each
    // run of marked tiles in a row as one block, and clears the marks; the tiles copied
    // are marked in `copied` as well.
    void CopyMarked(const uint32_t* src, uint32_t* dst, ChangedTiles& copied);
    // Calls f(box) for each run of marked tiles in a row, top row first, left to right;
    // the box is in pixels and ends at the surface's edges.
    template <class F> void ForEachRun(F f) const
    {
        for (int r = 0; r < m_rows; ++r)
            for (int w = 0; w < m_words; ++w)
                ForEachRunInWord(r, w, f);
    }

private:
    // The tile columns c0..c1 (in words w0..w1) and rows r0..r1 a box covers.
    struct TileSpan {
        int c0, c1, r0, r1, w0, w1;
    };
    static TileSpan Span(const Box& box)
    {
        const int c0 = (int)(box.left >> kShift), c1 = (int)((box.right - 1) >> kShift);
        return TileSpan{c0, c1, (int)(box.top >> kShift), (int)((box.bottom - 1) >> kShift), c0 >> 6, c1 >> 6};
    }
    TESSVAN_BLIT_INLINE void Mark(const TileSpan& span)
    {
        if (span.w0 == span.w1) { // a sprite: the same bits in a row or two of tiles
            const uint64_t bits = BitRange(span.c0 & 63, span.c1 & 63);
            uint64_t* word = m_bits.data() + (size_t)span.r0 * m_words + span.w0;
            for (int r = span.r0; r <= span.r1; ++r, word += m_words)
                *word |= bits;
            return;
        }
        for (int r = span.r0; r <= span.r1; ++r) {
            uint64_t* words = &m_bits[(size_t)r * m_words];
            for (int w = span.w0; w <= span.w1; ++w)
                words[w] |= BitRange(w == span.w0 ? span.c0 & 63 : 0, w == span.w1 ? span.c1 & 63 : 63);
        }
    }
    // Bits first..last (0..63) of a word.
    static uint64_t BitRange(int first, int last) { return (~0ull >> (63 - last)) & (~0ull << first); }
    template <class F> void ForEachRunInWord(int r, int w, F& f) const
    {
        uint64_t bits = m_bits[(size_t)r * m_words + w];
        const int64_t top = (int64_t)r << kShift, bottom = std::min<int64_t>(top + kSide, m_height);
        while (bits) {
            const int first = __builtin_ctzll(bits);
            const uint64_t from = bits >> first;
            const int count = ~from == 0 ? 64 - first : __builtin_ctzll(~from);
            bits = first + count >= 64 ? 0 : bits & ~(((1ull << count) - 1) << first);
            const int64_t left = (int64_t)(w * 64 + first) << kShift;
            const int64_t right = std::min<int64_t>((int64_t)(w * 64 + first + count) << kShift, m_width);
            f(Box{left, top, right, bottom});
        }
    }

    int m_width, m_height;
    int m_columns, m_rows;
    int m_words; // words per row of tiles
    std::vector<uint64_t> m_bits;
};

// A surface's rectangles already scaled to one destination size each, pixel for pixel
// what a scaled blit draws. Only sprite-sized ones are kept, and only so many, so that
// no pattern of blits can make them grow.
class ScaledCopies {
public:
    struct Copy {
        Box from;
        int64_t width, height;
        std::vector<uint32_t> pixels;
        // For keyed blits, made with the key the surface had: the key's pixels as zero
        // in `opaque`, as all ones in `keep`.
        std::vector<uint32_t> opaque, keep;
    };

    // Larger sizes are never kept.
    static const int64_t kMaxPixels = 64 * 64;

    // `from` of the pixels (pitch `pitch`) scaled to width x height, made on first use
    // (with its keyed forms when `key` is not null); null when too large to keep. The
    // copy used last is tried first, inline: a sprite is mostly drawn at one size many
    // times in a row.
    TESSVAN_BLIT_INLINE const Copy* Get(const uint32_t* pixels, int pitch, const Box& from, int64_t width,
                                        int64_t height, const uint32_t* key)
    {
        if (m_last < m_copies.size()) {
            const Copy& last = m_copies[m_last];
            if (last.width == width && last.height == height && last.from == from)
                return &last;
        }
        return Find(pixels, pitch, from, width, height, key);
    }
    // Forgets them all: the pixels or the key changed.
    void Clear() { m_copies.clear(); }
    bool Empty() const { return m_copies.empty(); }

private:
    const Copy* Find(const uint32_t* pixels, int pitch, const Box& from, int64_t width, int64_t height,
                     const uint32_t* key);

    std::vector<Copy> m_copies;
    size_t m_nextSlot = 0;
    size_t m_last = 0;
    std::vector<int> m_xTable;
};

} // namespace platform::blit
