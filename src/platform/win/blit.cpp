// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The blit loops that need no row kernel of their own: copies and scaling.
#include "platform/win/blit.h"

#include "platform/win/pixels.h"

#include <cstddef>
#include <cstring>

namespace platform::blit {

void Copy(const Rows& rows)
{
    const Rows r = rows; // a copy: stores through r.dst cannot change it
    const size_t rowBytes = (size_t)r.width * sizeof(uint32_t);
    if (r.srcPitch == r.width && r.dstPitch == r.width) {
        memcpy(r.dst, r.src, rowBytes * (size_t)r.height); // whole rows back to back: one copy
        return;
    }
    for (int y = 0; y < r.height; ++y)
        memcpy(r.dst + (ptrdiff_t)y * r.dstPitch, r.src + (ptrdiff_t)y * r.srcPitch, rowBytes);
}

namespace {

// Rows are picked per destination row, columns from the table.
void Stretch(const Scaling& scaling, int width, int height, const int* xTable, const uint32_t* key)
{
    const Scaling s = scaling; // a copy: stores through s.out cannot change it
    const uint32_t* first = s.src + s.from.top * s.srcPitch + s.from.left;
    for (int y = 0; y < height; ++y) {
        uint32_t* dst = s.out + (ptrdiff_t)y * s.outPitch;
        const uint32_t* srcRow =
            first + NearestSource(s.visible.top - s.to.top + y, s.from.Height(), s.to.Height()) * s.srcPitch;
        if (key) {
            for (int x = 0; x < width; ++x) {
                const uint32_t pixel = srcRow[xTable[x]];
                if (!IsKey(pixel, *key))
                    dst[x] = pixel;
            }
        } else {
            for (int x = 0; x < width; ++x)
                dst[x] = srcRow[xTable[x]];
        }
    }
}

} // namespace

void DrawScaled(const Scaling& s, const uint32_t* key, std::vector<int>& xTable)
{
    const int width = (int)s.visible.Width();
    const int height = (int)s.visible.Height();
    xTable.resize((size_t)width);
    for (int x = 0; x < width; ++x)
        xTable[x] = (int)NearestSource(s.visible.left - s.to.left + x, s.from.Width(), s.to.Width());
    Stretch(s, width, height, xTable.data(), key);
}

} // namespace platform::blit
