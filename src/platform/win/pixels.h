// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Pixel helpers shared by the surfaces and the device contexts: 0x00RRGGBB pixels made
// from the forms the game hands over, and the nearest-neighbour rule of every scaled copy.
#pragma once

#include "platform/win/win.h"

#include <cstdint>

namespace platform {

// Source coordinate of destination offset d when srcLen pixels are spread over dstLen:
// the source pixel under the destination pixel's centre.
inline int64_t NearestSource(int64_t d, int64_t srcLen, int64_t dstLen)
{
    return ((2 * d + 1) * srcLen) / (2 * dstLen);
}

// A pixel of a 24-bit bitmap row (blue, green, red bytes).
inline uint32_t PixelFromBgr(const unsigned char* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16);
}

inline uint32_t PixelFromColorRef(COLORREF color)
{
    return ((uint32_t)GetRValue(color) << 16) | ((uint32_t)GetGValue(color) << 8) | (uint32_t)GetBValue(color);
}

} // namespace platform
