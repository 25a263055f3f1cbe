// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-factor nearest-neighbour enlargement: each source row is widened once and the
// widened row copied to the k - 1 rows under it.
#include "platform/port/pixel_scale.h"

#include <cstddef>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// The top byte OR'd into every pixel written, so the images the window is painted from read each
// pixel as fully opaque.
const uint32_t kOpaque = 0xFF000000u;

// The rows go four source pixels at a time, then one by one.
void CopyRow(const uint32_t* src, int width, uint32_t* out)
{
    int x = 0;
#ifdef __SSE2__
    const __m128i opaque = _mm_set1_epi32((int)kOpaque);
    // Four pixels per unaligned load and store; the scalar loop below then takes what is left,
    // e.g. width 10 goes x = 0 and 4 here, then 8 and 9 one by one.
    for (; x + 4 <= width; x += 4)
        _mm_storeu_si128((__m128i*)(out + x), _mm_or_si128(_mm_loadu_si128((const __m128i*)(src + x)), opaque));
#endif
    for (; x < width; ++x)
        out[x] = src[x] | kOpaque;
}

void WidenRow2(const uint32_t* src, int width, uint32_t* out)
{
    int x = 0;
#ifdef __SSE2__
    const __m128i opaque = _mm_set1_epi32((int)kOpaque);
    for (; x + 4 <= width; x += 4, out += 8) {
        const __m128i p = _mm_or_si128(_mm_loadu_si128((const __m128i*)(src + x)), opaque);
        // Unpacking p with itself gives p0 p0 p1 p1 from the low half and p2 p2 p3 p3 from the
        // high half, so four source pixels fill eight output pixels.
        _mm_storeu_si128((__m128i*)out, _mm_unpacklo_epi32(p, p));
        _mm_storeu_si128((__m128i*)(out + 4), _mm_unpackhi_epi32(p, p));
    }
#endif
    for (; x < width; ++x, out += 2)
        out[0] = out[1] = src[x] | kOpaque;
}

void WidenRow3(const uint32_t* src, int width, uint32_t* out)
{
    int x = 0;
#ifdef __SSE2__
    const __m128i opaque = _mm_set1_epi32((int)kOpaque);
    for (; x + 4 <= width; x += 4, out += 12) {
        const __m128i p = _mm_or_si128(_mm_loadu_si128((const __m128i*)(src + x)), opaque);
        // The three shuffles give p0 p0 p0 p1, then p1 p1 p2 p2, then p2 p3 p3 p3: twelve outputs,
        // each source pixel three times in order.
        _mm_storeu_si128((__m128i*)out, _mm_shuffle_epi32(p, _MM_SHUFFLE(1, 0, 0, 0)));
        _mm_storeu_si128((__m128i*)(out + 4), _mm_shuffle_epi32(p, _MM_SHUFFLE(2, 2, 1, 1)));
        _mm_storeu_si128((__m128i*)(out + 8), _mm_shuffle_epi32(p, _MM_SHUFFLE(3, 3, 3, 2)));
    }
#endif
    for (; x < width; ++x, out += 3)
        out[0] = out[1] = out[2] = src[x] | kOpaque;
}

// Any other factor, one write per output pixel; the switch below sends only k >= 4 here.
void WidenRow(const uint32_t* src, int width, int k, uint32_t* out)
{
    for (int x = 0; x < width; ++x)
        for (int i = 0; i < k; ++i)
            *out++ = src[x] | kOpaque;
}

} // namespace

void ScaleUpNearest(const uint32_t* src, int srcPitch, int width, int height, int k, uint32_t* dst, int dstPitch)
{
    if (!src || !dst || width <= 0 || height <= 0 || k < 1)
        return;
    // The byte length of one widened row, computed in size_t so width * k * 4 cannot overflow an
    // int.
    const size_t rowBytes = (size_t)width * (size_t)k * sizeof(uint32_t);
    for (int y = 0; y < height; ++y) {
        const uint32_t* in = src + (std::ptrdiff_t)y * srcPitch;
        // Source row y lands on destination row y * k, since each source row becomes k rows.
        uint32_t* out = dst + (std::ptrdiff_t)y * k * dstPitch;
        switch (k) {
        case 1: CopyRow(in, width, out); break;
        case 2: WidenRow2(in, width, out); break;
        case 3: WidenRow3(in, width, out); break;
        default: WidenRow(in, width, k, out); break;
        }
        // Each row under the first is a copy of the first widened row, e.g. k = 3 copies it to
        // rows 1 and 2; this needs dstPitch >= width * k so the rows do not overlap.
        for (int i = 1; i < k; ++i)
            memcpy(out + (std::ptrdiff_t)i * dstPitch, out, rowBytes);
    }
}

} // namespace platform
