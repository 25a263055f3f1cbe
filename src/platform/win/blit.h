// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The pixel loops under the surfaces. Each takes one record that says where to read,
// where to write and how much, already clipped: the loops check nothing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// For the calls every sprite's blit makes: inlined whatever the compiler's estimate of
// their size, as a sprite's blit is mostly the cost of its calls.
#define TESSVAN_BLIT_INLINE [[gnu::always_inline]] inline

namespace platform::blit {

// Only the low 24 bits of a pixel are colour; the top byte is ignored everywhere.
const uint32_t kColourMask = 0x00FFFFFFu;

inline bool IsKey(uint32_t pixel, uint32_t key)
{
    return ((pixel ^ key) & kColourMask) == 0;
}

// Signed 64-bit geometry, so that no rectangle a caller passes can overflow.
struct Box {
    int64_t left, top, right, bottom;
    int64_t Width() const { return right - left; }
    int64_t Height() const { return bottom - top; }
    bool Empty() const { return right <= left || bottom <= top; }
    bool operator==(const Box&) const = default;
};

inline Box Intersect(const Box& a, const Box& b)
{
    return Box{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
}

inline bool Contains(const Box& outer, const Box& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// A block of rows: the first pixel to read and to write, the words from one row to the
// next on each side, and the block's size.
struct Rows {
    const uint32_t* src;
    int srcPitch;
    uint32_t* dst;
    int dstPitch;
    int width, height;
};

// Straight copy.
void Copy(const Rows& rows);
// Source pixels equal to the key leave the destination as it was (CopyKeyed, below).
// The keyed copy with the test made in advance (CopyMasked, below): `rows.src` holds the
// source with the key's pixels zero, `keep` (same pitch) all ones where the source was
// the key.

// A scaled blit: the rectangle `from` of the source scaled onto `to`, of which only
// `visible` is drawn, written at `out` (the pixel of visible's top-left corner).
struct Scaling {
    const uint32_t* src; // the source's pixel (0, 0)
    int srcPitch;
    Box from, to, visible;
    uint32_t* out;
    int outPitch;
};
// Nearest neighbour, as NearestSource picks; `key` null draws every pixel. `xTable` is
// scratch room kept by the caller, so that steady drawing allocates nothing. (Draw,
// below, takes the one-to-one case itself.)
void DrawScaled(const Scaling& scaling, const uint32_t* key, std::vector<int>& xTable);

// The row kernels behind CopyKeyed and CopyMasked, each way they are built: the scalar
// ones on every machine, the SIMD ones where the compiler targets SSE2 (or its
// WebAssembly stand-in). CopyKeyed and CopyMasked take the SIMD ones when they exist.
namespace scalar {
void CopyKeyed(const Rows& rows, uint32_t key);
void CopyMasked(const Rows& rows, const uint32_t* keep);
} // namespace scalar

} // namespace platform::blit

#ifdef __SSE2__
#define TESSVAN_BLIT_SIMD 1
#include "platform/win/blit_sse2.h" // platform::blit::simd: CopyKeyed, CopyMasked
#endif

namespace platform::blit {

// A sprite's blit is mostly these calls' own cost: they go straight to the kernels.
TESSVAN_BLIT_INLINE void CopyKeyed(const Rows& rows, uint32_t key)
{
#ifdef TESSVAN_BLIT_SIMD
    simd::CopyKeyed(rows, key);
#else
    scalar::CopyKeyed(rows, key);
#endif
}

TESSVAN_BLIT_INLINE void CopyMasked(const Rows& rows, const uint32_t* keep)
{
#ifdef TESSVAN_BLIT_SIMD
    simd::CopyMasked(rows, keep);
#else
    scalar::CopyMasked(rows, keep);
#endif
}

inline void Draw(const Scaling& s, const uint32_t* key, std::vector<int>& xTable)
{
    if (s.to.Width() != s.from.Width() || s.to.Height() != s.from.Height()) {
        DrawScaled(s, key, xTable);
        return;
    }
    const Rows rows{s.src + (s.from.top + s.visible.top - s.to.top) * s.srcPitch +
                        (s.from.left + s.visible.left - s.to.left),
                    s.srcPitch, s.out, s.outPitch, (int)s.visible.Width(), (int)s.visible.Height()};
    if (key)
        CopyKeyed(rows, *key);
    else
        Copy(rows);
}

} // namespace platform::blit
