// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The keyed row kernels four pixels at a time (SSE2, or WebAssembly SIMD through its
// SSE2 header). Sprites are narrow, so rows go by four, then two, then one, without a
// branch per pixel. Included by blit.h where SSE2 is: a sprite's blit is mostly the cost
// of its calls, so these are inline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <emmintrin.h>

namespace platform::blit::simd {

namespace kernel {

inline __m128i KeepMask(__m128i pixels, __m128i key, __m128i colour)
{
    return _mm_cmpeq_epi32(_mm_and_si128(_mm_xor_si128(pixels, key), colour), _mm_setzero_si128());
}

inline __m128i Blend(__m128i source, __m128i dest, __m128i keep)
{
    return _mm_or_si128(_mm_and_si128(keep, dest), _mm_andnot_si128(keep, source));
}

// Width is a template argument for the size a body segment's cell is drawn at, so its
// rows come out as straight-line code.
template <int kWidth, int kHeight = 0>
TESSVAN_BLIT_INLINE void MaskedRows(const Rows& rows, const uint32_t* keepRows)
{
    const Rows r = rows; // a copy: stores through r.dst cannot change it
    const int width = kWidth > 0 ? kWidth : r.width;
    const int height = kHeight > 0 ? kHeight : r.height;
    for (int y = 0; y < height; ++y) {
        const uint32_t* opaque = r.src + (ptrdiff_t)y * r.srcPitch;
        const uint32_t* keep = keepRows + (ptrdiff_t)y * r.srcPitch;
        uint32_t* dst = r.dst + (ptrdiff_t)y * r.dstPitch;
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            const __m128i d = _mm_loadu_si128((const __m128i*)(dst + x));
            const __m128i k = _mm_loadu_si128((const __m128i*)(keep + x));
            const __m128i s = _mm_loadu_si128((const __m128i*)(opaque + x));
            _mm_storeu_si128((__m128i*)(dst + x), _mm_or_si128(_mm_and_si128(k, d), s));
        }
        if (x + 2 <= width) {
            const __m128i d = _mm_loadl_epi64((const __m128i*)(dst + x));
            const __m128i k = _mm_loadl_epi64((const __m128i*)(keep + x));
            const __m128i s = _mm_loadl_epi64((const __m128i*)(opaque + x));
            _mm_storel_epi64((__m128i*)(dst + x), _mm_or_si128(_mm_and_si128(k, d), s));
            x += 2;
        }
        if (x < width)
            dst[x] = (dst[x] & keep[x]) | opaque[x];
    }
}

} // namespace kernel

inline void CopyKeyed(const Rows& rows, uint32_t key)
{
    const Rows r = rows; // a copy: stores through r.dst cannot change it
    const __m128i keyQuad = _mm_set1_epi32((int)key);
    const __m128i colour = _mm_set1_epi32((int)kColourMask);
    for (int y = 0; y < r.height; ++y) {
        const uint32_t* src = r.src + (ptrdiff_t)y * r.srcPitch;
        uint32_t* dst = r.dst + (ptrdiff_t)y * r.dstPitch;
        int x = 0;
        for (; x + 4 <= r.width; x += 4) {
            const __m128i s = _mm_loadu_si128((const __m128i*)(src + x));
            const __m128i d = _mm_loadu_si128((const __m128i*)(dst + x));
            _mm_storeu_si128((__m128i*)(dst + x), kernel::Blend(s, d, kernel::KeepMask(s, keyQuad, colour)));
        }
        if (x + 2 <= r.width) {
            const __m128i s = _mm_loadl_epi64((const __m128i*)(src + x));
            const __m128i d = _mm_loadl_epi64((const __m128i*)(dst + x));
            _mm_storel_epi64((__m128i*)(dst + x), kernel::Blend(s, d, kernel::KeepMask(s, keyQuad, colour)));
            x += 2;
        }
        if (x < r.width && !IsKey(src[x], key))
            dst[x] = src[x];
    }
}

TESSVAN_BLIT_INLINE void CopyMasked(const Rows& rows, const uint32_t* keep)
{
    if (rows.width == 10 && rows.height == 10) // a body segment's cell
        kernel::MaskedRows<10, 10>(rows, keep);
    else if (rows.width == 10)
        kernel::MaskedRows<10>(rows, keep);
    else
        kernel::MaskedRows<0>(rows, keep);
}

} // namespace platform::blit::simd
