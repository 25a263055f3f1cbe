// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Enlarging a block of 32-bit pixels by a whole factor, nearest neighbour: every pixel
// becomes a k x k square, so a scaled picture stays as crisp as the original.
#pragma once

#include <cstdint>

namespace platform {

// Writes the width x height block at src (pitches in pixels) as a (width * k) x
// (height * k) block at dst. k >= 1 (1 copies the block); the blocks must not overlap.
// Pixels elsewhere ignore their top byte; here it is set in every pixel written, since
// the images the window is painted from take it as opacity, and a compositor shows a
// pixel whose top byte is 0 as a hole in the window.
void ScaleUpNearest(const uint32_t* src, int srcPitch, int width, int height, int k, uint32_t* dst, int dstPitch);

} // namespace platform
