// Enlarging a block of 32-bit pixels by a whole factor, nearest neighbour: every pixel
// becomes a k x k square, so a scaled picture stays as crisp as the original.
#pragma once

#include <cstdint>

namespace platform {

// Writes the width x height block at src (pitches in pixels) as a (width * k) x
// (height * k) block at dst. k >= 1; the blocks must not overlap.
void ScaleUpNearest(const uint32_t* src, int srcPitch, int width, int height, int k, uint32_t* dst, int dstPitch);

} // namespace platform
