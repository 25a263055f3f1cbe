// Whole-factor nearest-neighbour enlargement: each source row is widened once and the
// widened row copied to the k - 1 rows under it.
#include "platform/pixel_scale.h"

#include <cstddef>
#include <cstring>

namespace platform {

namespace {

// Writes each source pixel twice side by side, so out needs room for 2 * width pixels.
void WidenRow2(const uint32_t* src, int width, uint32_t* out)
{
    for (int x = 0; x < width; ++x) {
        out[0] = out[1] = src[x];
        out += 2;
    }
}

void WidenRow3(const uint32_t* src, int width, uint32_t* out)
{
    for (int x = 0; x < width; ++x) {
        out[0] = out[1] = out[2] = src[x];
        out += 3;
    }
}

// The general factor: width 2 and k 4 turn the pixels a b into aaaabbbb, width * k pixels in all.
void WidenRow(const uint32_t* src, int width, int k, uint32_t* out)
{
    for (int x = 0; x < width; ++x)
        for (int i = 0; i < k; ++i)
            *out++ = src[x];
}

} // namespace

void ScaleUpNearest(const uint32_t* src, int srcPitch, int width, int height, int k, uint32_t* dst, int dstPitch)
{
    if (!src || !dst || width <= 0 || height <= 0 || k < 1)
        return;
    // The size of one widened row in bytes, counted in size_t so that width times k cannot
    // overflow an int.
    const size_t rowBytes = (size_t)width * (size_t)k * sizeof(uint32_t);
    for (int y = 0; y < height; ++y) {
        const uint32_t* in = src + (std::ptrdiff_t)y * srcPitch;
        // Source row y becomes output row y * k, the top of its band of k rows.
        uint32_t* out = dst + (std::ptrdiff_t)y * k * dstPitch;
        switch (k) {
        case 1: memcpy(out, in, rowBytes); break;
        case 2: WidenRow2(in, width, out); break;
        case 3: WidenRow3(in, width, out); break;
        default: WidenRow(in, width, k, out); break;
        }
        // The other k - 1 rows of the band are copies of the first, so each row is widened only
        // once; with k 1 this loop does nothing.
        for (int i = 1; i < k; ++i)
            memcpy(out + (std::ptrdiff_t)i * dstPitch, out, rowBytes);
    }
}

} // namespace platform
