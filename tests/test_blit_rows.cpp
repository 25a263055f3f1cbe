// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The keyed row kernels, each way they are built, on the same cases: the scalar ones
// (what a machine without SSE2 runs) against a pixel-by-pixel reading of the rule, and
// the SIMD ones against the scalar ones, pixel for pixel, the margins around the
// written block included.
#include "platform/win/blit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using platform::blit::Rows;

const uint32_t kKey = 0x00FF00FFu;
const uint32_t kBorder = 0xDEADBEEFu;

struct Case {
    int width, height;
    int srcPitch, dstPitch; // words per row, at least width
};

// Every width up to 13 (four at a time, then two, then one: each tail; 10 is a body
// segment's cell and has a kernel of its own), a sprite-sized block, pitches wider
// than the rows.
std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (int width = 1; width <= 13; ++width)
        cases.push_back({width, 3, width, width + 5});
    cases.push_back({10, 10, 10, 590});
    cases.push_back({10, 10, 17, 23});
    cases.push_back({37, 4, 40, 41});
    return cases;
}

// The source: key pixels (with and without a top byte, which does not count) among
// colours one bit away from the key.
std::vector<uint32_t> Source(const Case& c)
{
    std::vector<uint32_t> src((size_t)c.srcPitch * c.height);
    for (size_t i = 0; i < src.size(); ++i) {
        switch ((i * 7 + i / 3) % 5) {
        case 0: src[i] = kKey; break;
        case 1: src[i] = kKey | 0xAB000000u; break;
        case 2: src[i] = kKey ^ 0x00000100u; break;
        case 3: src[i] = kKey ^ 0x00800000u; break;
        default: src[i] = 0x00102030u + (uint32_t)i; break;
        }
    }
    return src;
}

std::vector<uint32_t> Destination(const Case& c)
{
    // One row of border before and after, and the pitch's slack, must stay untouched.
    std::vector<uint32_t> dst((size_t)c.dstPitch * (c.height + 2), kBorder);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            dst[(size_t)(y + 1) * c.dstPitch + x] = 0x00400000u + (uint32_t)(y * 64 + x);
    return dst;
}

typedef void (*KeyedKernel)(const Rows&, uint32_t);
typedef void (*MaskedKernel)(const Rows&, const uint32_t*);

std::vector<uint32_t> RunKeyed(KeyedKernel kernel, const Case& c)
{
    const std::vector<uint32_t> src = Source(c);
    std::vector<uint32_t> dst = Destination(c);
    kernel(Rows{src.data(), c.srcPitch, dst.data() + c.dstPitch, c.dstPitch, c.width, c.height}, kKey);
    return dst;
}

std::vector<uint32_t> RunMasked(MaskedKernel kernel, const Case& c)
{
    const std::vector<uint32_t> src = Source(c);
    std::vector<uint32_t> opaque(src.size()), keep(src.size());
    for (size_t i = 0; i < src.size(); ++i) {
        const bool key = platform::blit::IsKey(src[i], kKey);
        opaque[i] = key ? 0 : src[i];
        keep[i] = key ? ~0u : 0;
    }
    std::vector<uint32_t> dst = Destination(c);
    kernel(Rows{opaque.data(), c.srcPitch, dst.data() + c.dstPitch, c.dstPitch, c.width, c.height}, keep.data());
    return dst;
}

// The rule itself: a source pixel whose colour is the key leaves the destination.
std::vector<uint32_t> Expected(const Case& c)
{
    const std::vector<uint32_t> src = Source(c);
    std::vector<uint32_t> dst = Destination(c);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const uint32_t pixel = src[(size_t)y * c.srcPitch + x];
            if ((pixel & 0x00FFFFFFu) != kKey)
                dst[(size_t)(y + 1) * c.dstPitch + x] = pixel;
        }
    return dst;
}

TEST(BlitRowsTest, ScalarKernelsFollowTheKeyRule)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " pitches " << c.srcPitch << "/" << c.dstPitch);
        const std::vector<uint32_t> expected = Expected(c);
        EXPECT_EQ(RunKeyed(platform::blit::scalar::CopyKeyed, c), expected);
        EXPECT_EQ(RunMasked(platform::blit::scalar::CopyMasked, c), expected);
    }
}

#ifdef TESSVAN_BLIT_SIMD
TEST(BlitRowsTest, SimdKernelsDrawWhatTheScalarOnesDraw)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " pitches " << c.srcPitch << "/" << c.dstPitch);
        EXPECT_EQ(RunKeyed(platform::blit::simd::CopyKeyed, c), RunKeyed(platform::blit::scalar::CopyKeyed, c));
        EXPECT_EQ(RunMasked(platform::blit::simd::CopyMasked, c), RunMasked(platform::blit::scalar::CopyMasked, c));
    }
}
#endif

} // namespace
