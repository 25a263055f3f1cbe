// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The keyed row kernels a pixel at a time: what every machine without SSE2 runs, and
// what the SIMD kernels are held against.
#include "platform/win/blit.h"

#include <cstddef>

namespace platform::blit::scalar {

void CopyKeyed(const Rows& rows, uint32_t key)
{
    const Rows r = rows; // a copy: stores through r.dst cannot change it
    for (int y = 0; y < r.height; ++y) {
        const uint32_t* src = r.src + (ptrdiff_t)y * r.srcPitch;
        uint32_t* dst = r.dst + (ptrdiff_t)y * r.dstPitch;
        for (int x = 0; x < r.width; ++x)
            if (!IsKey(src[x], key))
                dst[x] = src[x];
    }
}

void CopyMasked(const Rows& rows, const uint32_t* keepRows)
{
    const Rows r = rows; // a copy: stores through r.dst cannot change it
    for (int y = 0; y < r.height; ++y) {
        const uint32_t* opaque = r.src + (ptrdiff_t)y * r.srcPitch;
        const uint32_t* keep = keepRows + (ptrdiff_t)y * r.srcPitch;
        uint32_t* dst = r.dst + (ptrdiff_t)y * r.dstPitch;
        for (int x = 0; x < r.width; ++x)
            dst[x] = (dst[x] & keep[x]) | opaque[x];
    }
}

} // namespace platform::blit::scalar
