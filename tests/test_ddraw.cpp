// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Software DirectDraw: blits on tiny surfaces checked pixel by pixel, the primary
// surface reaching a window, surface creation, loss and restore, fault injection.
#include "Board.h"
#include "platform/win/ddraw.h"
#include "platform/win/gdi.h"
#include "platform/hooks/test_hooks.h"
#include "platform/win/window_bridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

const uint32_t E = 0x0000EE; // what the destination holds before a blit
const uint32_t K = 0xFF000000; // black with a stray top byte: still the key colour

// 4 x 4 source; black at (1,1) and (2,2) is transparent for keyed blits.
const std::array<uint32_t, 16> kSource = {
    0x01, 0x02, 0x03, 0x04, //
    0x11, 0x00, 0x13, 0x14, //
    0x21, 0x22, K,    0x24, //
    0x31, 0x32, 0x33, 0x34, //
};

// Row-major: the pixel at (x, y) sits at index y * 4 + x.
typedef std::array<uint32_t, 16> Grid;

// Zeroing the whole record leaves every field and flag it does not set at zero. dwSize has to be
// the record's own size, since a wrong size is refused (see CreateSurfaceRefusesBadDescriptions).
DDSURFACEDESC OffscreenDesc(DWORD width, DWORD height)
{
    DDSURFACEDESC desc;
    memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    return desc;
}

// Gives no width or height. The primary takes its size from the screen, as PrimaryHasTheScreenSize
// checks.
DDSURFACEDESC PrimaryDesc()
{
    DDSURFACEDESC desc;
    memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    return desc;
}

// Copies one row at a time because the surface's pitch may be wider than its width, while pixels
// is packed at width words per row.
void Fill(IDirectDrawSurface* surface, const uint32_t* pixels)
{
    for (int y = 0; y < surface->Height(); ++y)
        memcpy(surface->Pixels() + y * surface->PitchPixels(), pixels + y * surface->Width(),
               surface->Width() * sizeof(uint32_t));
}

void FillWith(IDirectDrawSurface* surface, uint32_t value)
{
    for (int y = 0; y < surface->Height(); ++y)
        for (int x = 0; x < surface->Width(); ++x)
            surface->Pixels()[y * surface->PitchPixels() + x] = value;
}

// Reads only the top-left 4 x 4 pixels, so it expects a surface at least that large.
Grid Read4x4(IDirectDrawSurface* surface)
{
    Grid grid{};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            grid[y * 4 + x] = surface->Pixels()[y * surface->PitchPixels() + x];
    return grid;
}

// Every test built on this fixture records the live object count before it creates the DirectDraw
// object. TearDown releases each tracked surface and then the object, and requires the count to
// come back to where it started. A surface made outside Offscreen or ClippedPrimary must be pushed
// onto m_surfaces or released by the test itself, or TearDown fails.
class DirectDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_liveAtStart = platform::test::LiveObjects();
        ASSERT_EQ(DirectDrawCreate(nullptr, &m_dd, nullptr), DD_OK);
    }
    void TearDown() override
    {
        for (IDirectDrawSurface* surface : m_surfaces)
            surface->Release();
        if (m_dd)
            m_dd->Release();
        // Clears any surface-creation failure a test injected, so it cannot reach the tests that
        // run after it.
        platform::test::FailSurfaceCreation(0);
        EXPECT_EQ(platform::test::LiveObjects(), m_liveAtStart);
    }
    IDirectDrawSurface* Offscreen(DWORD width, DWORD height)
    {
        DDSURFACEDESC desc = OffscreenDesc(width, height);
        IDirectDrawSurface* surface = nullptr;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void. On failure a null pointer is returned and nothing is tracked.
        EXPECT_EQ(m_dd->CreateSurface(&desc, &surface, nullptr), DD_OK);
        if (surface)
            m_surfaces.push_back(surface);
        return surface;
    }
    IDirectDrawSurface* KeyedSource()
    {
        IDirectDrawSurface* src = Offscreen(4, 4);
        Fill(src, kSource.data());
        // Low and high key both 0: black is the key, and kSource holds it at (1,1) and, with its
        // top byte set, at (2,2).
        DDCOLORKEY key{0, 0};
        EXPECT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
        return src;
    }
    // The primary surface, clipped to the window: what a present goes through.
    IDirectDrawSurface* ClippedPrimary(HWND hwnd)
    {
        DDSURFACEDESC desc = PrimaryDesc();
        IDirectDrawSurface* primary = nullptr;
        EXPECT_EQ(m_dd->CreateSurface(&desc, &primary, nullptr), DD_OK);
        if (!primary)
            return nullptr;
        m_surfaces.push_back(primary);
        IDirectDrawClipper* clipper = nullptr;
        EXPECT_EQ(m_dd->CreateClipper(0, &clipper, nullptr), DD_OK);
        if (clipper) {
            EXPECT_EQ(clipper->SetHWnd(0, hwnd), DD_OK);
            EXPECT_EQ(primary->SetClipper(clipper), DD_OK);
            // Only this reference is dropped. TearDown's live-object check would then catch it if
            // the primary had not taken a reference of its own.
            clipper->Release(); // the primary holds it now
        }
        return primary;
    }

    IDirectDraw* m_dd = nullptr;
    std::vector<IDirectDrawSurface*> m_surfaces;
    int m_liveAtStart = 0;
};

// A RECT cannot mark itself as absent, so each rectangle comes with a flag. A false flag passes a
// null pointer, which means the whole surface.
struct BltCase {
    const char* name;
    bool hasSrcRect;
    RECT srcRect;
    bool hasDstRect;
    RECT dstRect;
    DWORD flags;
    HRESULT result;
    Grid expected;
};

// Expected for every refused or empty blit. A destination of no width answers DD_OK, while an
// empty source answers DDERR_INVALIDRECT; both draw nothing.
const Grid kUnchanged = {E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E};

// Expected pixels worked out by hand; scaling takes the source pixel under each
// destination pixel's centre.
const BltCase kBltCases[] = {
    {"whole onto whole copies every pixel", false, {}, false, {}, DDBLT_WAIT, DD_OK,
     {0x01, 0x02, 0x03, 0x04, 0x11, 0x00, 0x13, 0x14, 0x21, 0x22, K, 0x24, 0x31, 0x32, 0x33, 0x34}},
    {"keyed whole onto whole skips black, whatever its top byte", false, {}, false, {}, DDBLT_WAIT | DDBLT_KEYSRC,
     DD_OK, {0x01, 0x02, 0x03, 0x04, 0x11, E, 0x13, 0x14, 0x21, 0x22, E, 0x24, 0x31, 0x32, 0x33, 0x34}},
    {"part of the source onto part of the destination", true, {1, 1, 3, 3}, true, {2, 0, 4, 2}, DDBLT_WAIT, DD_OK,
     {E, E, 0x00, 0x13, E, E, 0x22, K, E, E, E, E, E, E, E, E}},
    {"two by two scaled up to four by four", true, {0, 0, 2, 2}, false, {}, DDBLT_WAIT, DD_OK,
     {0x01, 0x01, 0x02, 0x02, 0x01, 0x01, 0x02, 0x02, 0x11, 0x11, 0x00, 0x00, 0x11, 0x11, 0x00, 0x00}},
    {"scaled up and keyed", true, {0, 0, 2, 2}, false, {}, DDBLT_WAIT | DDBLT_KEYSRC, DD_OK,
     {0x01, 0x01, 0x02, 0x02, 0x01, 0x01, 0x02, 0x02, 0x11, 0x11, E, E, 0x11, 0x11, E, E}},
    {"four by four scaled down to two by two", false, {}, true, {1, 1, 3, 3}, DDBLT_WAIT, DD_OK,
     {E, E, E, E, E, 0x00, 0x14, E, E, 0x32, 0x34, E, E, E, E, E}},
    {"scaled down and keyed", false, {}, true, {1, 1, 3, 3}, DDBLT_WAIT | DDBLT_KEYSRC, DD_OK,
     {E, E, E, E, E, E, 0x14, E, E, 0x32, 0x34, E, E, E, E, E}},
    {"each direction scaled on its own", true, {0, 0, 1, 4}, true, {0, 0, 4, 1}, DDBLT_WAIT, DD_OK,
     {0x21, 0x21, 0x21, 0x21, E, E, E, E, E, E, E, E, E, E, E, E}},
    {"destination partly left of the surface draws nothing", false, {}, true, {-1, 0, 3, 4}, DDBLT_WAIT,
     DDERR_INVALIDRECT, kUnchanged},
    {"destination partly below the surface draws nothing", false, {}, true, {0, 2, 4, 5}, DDBLT_WAIT,
     DDERR_INVALIDRECT, kUnchanged},
    {"destination without width draws nothing", false, {}, true, {1, 1, 1, 3}, DDBLT_WAIT, DD_OK, kUnchanged},
    {"inverted destination draws nothing", false, {}, true, {3, 3, 1, 1}, DDBLT_WAIT, DDERR_INVALIDRECT,
     kUnchanged},
    {"source partly outside its surface draws nothing", true, {2, 2, 5, 4}, false, {}, DDBLT_WAIT,
     DDERR_INVALIDRECT, kUnchanged},
    {"empty source draws nothing", true, {1, 1, 3, 1}, false, {}, DDBLT_WAIT, DDERR_INVALIDRECT, kUnchanged},
};

// Worked scaling from the table: four by four down to two by two places destination pixel (0,0) of
// the rectangle at centre 0.5, which is 1.0 in the source, giving source (1,1) = 0x00. Destination
// (1,0) gives source (3,1) = 0x14. Going up from two by two, destination columns 0 to 3 map to
// source columns 0, 0, 1, 1.
TEST_F(DirectDrawTest, BltScalesKeysAndRejectsRectanglesAsTheTableSays)
{
    IDirectDrawSurface* src = KeyedSource();
    IDirectDrawSurface* dst = Offscreen(4, 4);
    for (const BltCase& c : kBltCases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same all-E destination, so no case's output can carry over
        // into the next.
        FillWith(dst, E);
        // Copied because Blt takes non-const RECT pointers.
        RECT srcRect = c.srcRect;
        RECT dstRect = c.dstRect;
        EXPECT_EQ(dst->Blt(c.hasDstRect ? &dstRect : nullptr, src, c.hasSrcRect ? &srcRect : nullptr, c.flags,
                           nullptr),
                  c.result);
        EXPECT_EQ(Read4x4(dst), c.expected);
    }
}

// DDBLT_KEYSRC on a surface that never had SetColorKey: every pixel is copied, including 0x00 and
// K.
TEST_F(DirectDrawTest, KeyedBltFromASurfaceWithoutKeyCopiesEverything)
{
    IDirectDrawSurface* src = Offscreen(4, 4);
    Fill(src, kSource.data());
    IDirectDrawSurface* dst = Offscreen(4, 4);
    FillWith(dst, E);
    EXPECT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
    EXPECT_EQ(Read4x4(dst), Read4x4(src));
}

TEST_F(DirectDrawTest, KeyedCopiesOfEveryRowWidthSkipExactlyTheKeyedPixels)
{
    // Rows are blended four pixels at a time with a ragged end; widths 1 to 13 cover
    // every remainder, with and without whole quads.
    const int kWide = 13;
    IDirectDrawSurface* src = Offscreen(kWide, 2);
    IDirectDrawSurface* dst = Offscreen(kWide, 2);
    for (int i = 0; i < kWide * 2; ++i)
        src->Pixels()[i] = i % 3 == 1 ? K : 0x100 + i;
    DDCOLORKEY key{0, 0};
    ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    for (int width = 1; width <= kWide; ++width) {
        SCOPED_TRACE(width);
        FillWith(dst, E);
        // The same rectangle for source and destination keeps the copy one to one, and it covers
        // only the first width columns.
        RECT r{0, 0, width, 2};
        ASSERT_EQ(dst->Blt(&r, src, &r, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < kWide; ++x) {
                uint32_t from = src->Pixels()[y * kWide + x];
                // Columns at or beyond width must keep E, which catches a kernel writing past the
                // row's end.
                uint32_t want = x >= width || from == K ? E : from;
                EXPECT_EQ(dst->Pixels()[y * kWide + x], want) << x << "," << y;
            }
    }
}

// The same for sprites shrunk to half their size, whose keyed rows come from the kept
// scaled copy: every width, drawn whole and drawn clipped by the destination's edges
// (half of it left of the surface, its top row above it).
TEST_F(DirectDrawTest, ShrunkKeyedSpritesOfEveryWidthSkipExactlyTheKeyedPixels)
{
    const int kWide = 13;
    // The source is exactly twice the destination in each direction, so drawing all of it into the
    // destination halves it.
    IDirectDrawSurface* src = Offscreen(2 * kWide, 4);
    IDirectDrawSurface* dst = Offscreen(kWide, 2);
    IDirectDrawClipper* clipper = nullptr;
    ASSERT_EQ(m_dd->CreateClipper(0, &clipper, nullptr), DD_OK);
    for (int i = 0; i < 2 * kWide * 4; ++i)
        src->Pixels()[i] = i % 3 == 1 ? K : 0x100 + i;
    DDCOLORKEY key{0, 0};
    ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    // Shrinking by two takes the source pixel at (2x + 1, 2y + 1).
    auto shrunk = [&](int x, int y) {
        // Worked: shrunk(0, 0) reads source (1, 1), index 1 * 26 + 1 = 27. Since 27 % 3 is 0, that
        // is the colour 0x100 + 27, not the key.
        uint32_t from = src->ReadPixels()[(2 * y + 1) * 2 * kWide + 2 * x + 1];
        return from == K ? E : from;
    };
    for (int width = 1; width <= kWide; ++width) {
        SCOPED_TRACE(width);
        RECT from{0, 0, 2 * width, 4};
        FillWith(dst, E);
        RECT whole{0, 0, width, 2};
        ASSERT_EQ(dst->Blt(&whole, src, &from, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < kWide; ++x)
                EXPECT_EQ(dst->ReadPixels()[y * kWide + x], x < width ? shrunk(x, y) : E) << x << "," << y;

        // Without a clipper, a rectangle reaching past the surface is refused (see the table).
        // With one attached, the part inside is drawn. Only destination row 0 is covered, and it
        // shows sprite row 1. Destination column x shows sprite column x + left. For width 5, left
        // is 2 and the rectangle is {-2, -1, 3, 1}, so columns 0 to 2 show shrunk(2..4, 1).
        const int left = width / 2;
        ASSERT_EQ(dst->SetClipper(clipper), DD_OK);
        FillWith(dst, E);
        RECT clipped{-left, -1, width - left, 1};
        ASSERT_EQ(dst->Blt(&clipped, src, &from, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
        // Detached again so the next width's whole blit runs without a clipper.
        ASSERT_EQ(dst->SetClipper(nullptr), DD_OK);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < kWide; ++x)
                EXPECT_EQ(dst->ReadPixels()[y * kWide + x], y == 0 && x < width - left ? shrunk(x + left, 1) : E)
                    << "clipped " << x << "," << y;
    }
    clipper->Release();
}

// A scaled blit keeps the scaled picture for next time; any change of the source must
// show in the next blit.
struct SpriteChange {
    const char* name;
    void (*change)(IDirectDrawSurface* sprite, IDirectDrawSurface* other);
};

const SpriteChange kSpriteChanges[] = {
    {"written through its pixels", [](IDirectDrawSurface* sprite, IDirectDrawSurface*) { FillWith(sprite, 0x55); }},
    {"a blit into it",
     [](IDirectDrawSurface* sprite, IDirectDrawSurface* other) {
         FillWith(other, 0x55);
         // The result of this Blt is not checked; the test only checks what the next scaled blit
         // shows.
         sprite->Blt(nullptr, other, nullptr, DDBLT_WAIT, nullptr);
     }},
    {"drawn on through its device context",
     [](IDirectDrawSurface* sprite, IDirectDrawSurface*) {
         HDC hdc = nullptr;
         ASSERT_EQ(sprite->GetDC(&hdc), DD_OK);
         // A 24-bit DIB row is padded to four bytes. The bytes are blue, green, red, so the pixel
         // is blue 0x55, which the check reads as 0x55 in the low byte.
         const uint8_t bits[4] = {0x55, 0, 0, 0}; // one blue-green-red pixel, padded
         BITMAPINFO info{};
         // Header size 40, 1 x 1 pixels, one plane, 24 bits, no compression. StretchDIBits then
         // spreads that one pixel over the whole 4 x 4 sprite.
         info.bmiHeader = {40, 1, 1, 1, 24, 0, 0, 0, 0, 0, 0};
         StretchDIBits(hdc, 0, 0, 4, 4, 0, 0, 1, 1, bits, &info, 0, 0x00CC0020 /* SRCCOPY */);
         sprite->ReleaseDC(hdc);
     }},
};

// Each change paints the whole sprite 0x55. That is not black, so none of it is keyed. Drawing the
// 4 x 4 sprite into the 2 x 2 cell is a scaled blit. If a kept copy from before the change were
// used, the cell would show kSource pixels instead of 0x55.
TEST_F(DirectDrawTest, AScaledBltShowsEveryChangeOfItsSource)
{
    for (const SpriteChange& c : kSpriteChanges) {
        SCOPED_TRACE(c.name);
        IDirectDrawSurface* sprite = KeyedSource();
        IDirectDrawSurface* other = Offscreen(4, 4);
        IDirectDrawSurface* dst = Offscreen(4, 4);
        RECT cell{1, 1, 3, 3};
        for (int pass = 0; pass < 2; ++pass) // the second blit takes the kept copy
            ASSERT_EQ(dst->Blt(&cell, sprite, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
        c.change(sprite, other);
        ASSERT_EQ(dst->Blt(&cell, sprite, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
        for (int y = 1; y < 3; ++y)
            for (int x = 1; x < 3; ++x)
                EXPECT_EQ(dst->Pixels()[y * 4 + x] & 0xFFFFFF, 0x55u) << x << "," << y;
    }
}

// Four by four into two by two samples source columns 1 and 3, so destination column 0 gets A and
// column 1 gets B. With A as the key that gives {E, B, E, B}, and with B as the key it gives {A,
// E, A, E}.
TEST_F(DirectDrawTest, AScaledKeyedBltFollowsANewColourKey)
{
    // Left half one colour, right half another; each is the key in turn.
    const uint32_t A = 0x112233, B = 0x445566;
    IDirectDrawSurface* sprite = Offscreen(4, 4);
    IDirectDrawSurface* dst = Offscreen(2, 2);
    // An offscreen surface's pitch equals its width (see
    // OffscreenSurfaceHasExactlyTheRequestedSize), so the 2 x 2 destination is four contiguous
    // words.
    auto pixels = [&] { return std::vector<uint32_t>(dst->ReadPixels(), dst->ReadPixels() + 4); };
    for (int i = 0; i < 16; ++i)
        sprite->Pixels()[i] = i % 4 < 2 ? A : B;
    DDCOLORKEY keyA{A, A}, keyB{B, B};
    ASSERT_EQ(sprite->SetColorKey(DDCKEY_SRCBLT, &keyA), DD_OK);
    for (int pass = 0; pass < 2; ++pass) { // the second blit takes the kept copy
        FillWith(dst, E);
        ASSERT_EQ(dst->Blt(nullptr, sprite, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
        EXPECT_EQ(pixels(), (std::vector<uint32_t>{E, B, E, B}));
    }
    ASSERT_EQ(sprite->SetColorKey(DDCKEY_SRCBLT, &keyB), DD_OK);
    FillWith(dst, E);
    ASSERT_EQ(dst->Blt(nullptr, sprite, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
    EXPECT_EQ(pixels(), (std::vector<uint32_t>{A, E, A, E}));
}

// A null source is refused with DDERR_INVALIDPARAMS, and the destination keeps every pixel.
TEST_F(DirectDrawTest, BltWithoutSourceDrawsNothing)
{
    IDirectDrawSurface* dst = Offscreen(4, 4);
    FillWith(dst, E);
    EXPECT_EQ(dst->Blt(nullptr, nullptr, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(Read4x4(dst), kUnchanged);
}

// A batch of sprites draws and answers exactly as its keyed blits one by one, stopping
// where one of them fails: compared with those blits made on a twin of the target.
struct SpriteBatch {
    const char* name;
    // Each sprite: its destination and its source, an index into the sources below
    // (kSelf: the target itself, kNone: no surface).
    std::vector<std::pair<RECT, int>> sprites;
};
// Negative so that they can never clash with the source indices 0 to 6.
const int kSelf = -1, kNone = -2;
const int kLostSource = 6;

TEST_F(DirectDrawTest, ABatchOfSpritesDrawsAndAnswersAsItsBlitsOneByOne)
{
    const int kW = 40, kH = 24;
    // 0..4: keyed, of sizes that are drawn one to one and scaled; 5: without a key;
    // 6: keyed but lost.
    const SIZE sizes[] = {{20, 20}, {4, 4}, {10, 10}, {7, 3}, {12, 9}, {4, 4}, {10, 10}};
    std::vector<IDirectDrawSurface*> sources;
    for (int i = 0; i < 7; ++i) {
        IDirectDrawSurface* src = Offscreen(sizes[i].cx, sizes[i].cy);
        for (int p = 0; p < sizes[i].cx * sizes[i].cy; ++p)
            src->Pixels()[p] = (p + i) % 3 == 0 ? K : 0x010101u * (uint32_t)(16 * i + p % 16) + 0x100000u * i;
        DDCOLORKEY key{0, 0};
        if (i != 5) {
            ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
        }
        sources.push_back(src);
    }
    // Never restored: only the two targets are restored below, so source 6 stays lost for every
    // batch and every target.
    platform::test::LoseSurface(sources[kLostSource]);

    const std::vector<SpriteBatch> batches = {
        {"two sources taking turns, scaled and overlapping",
         {{{0, 0, 10, 10}, 0}, {{5, 3, 15, 13}, 1}, {{12, 4, 22, 14}, 0}, {{8, 8, 18, 18}, 1}, {{30, 14, 40, 24}, 0}}},
        {"one source at several sizes in turn",
         {{{0, 0, 10, 10}, 0}, {{3, 2, 8, 9}, 0}, {{10, 0, 20, 10}, 0}, {{20, 4, 40, 24}, 0}, {{1, 1, 6, 8}, 0}}},
        {"more sources than a batch keeps at once",
         {{{0, 0, 10, 10}, 0}, {{4, 4, 8, 8}, 1}, {{9, 2, 19, 12}, 2}, {{20, 1, 27, 4}, 3}, {{25, 10, 37, 19}, 4},
          {{2, 12, 12, 22}, 0}, {{14, 14, 18, 18}, 1}, {{28, 0, 38, 10}, 2}, {{20, 20, 27, 23}, 3}}},
        {"a source without key, the target itself, sprites of no size",
         {{{0, 0, 10, 10}, 0}, {{11, 1, 15, 5}, 5}, {{16, 2, 26, 12}, kSelf}, {{3, 3, 3, 9}, 1}, {{5, 5, 9, 5}, 1},
          {{20, 12, 30, 22}, 2}}},
        {"no source stops the batch", {{{0, 0, 10, 10}, 0}, {{10, 0, 20, 10}, kNone}, {{20, 0, 30, 10}, 0}}},
        {"a sprite partly outside stops the batch",
         {{{0, 0, 10, 10}, 2}, {{35, 20, 45, 30}, 2}, {{20, 0, 30, 10}, 2}}},
        {"an inverted sprite stops the batch", {{{0, 0, 10, 10}, 2}, {{9, 9, 1, 1}, 2}, {{20, 0, 30, 10}, 2}}},
        {"a lost source stops the batch", {{{0, 0, 10, 10}, 0}, {{10, 0, 20, 10}, kLostSource}, {{2, 2, 6, 6}, 1}}},
    };

    // Twin targets filled alike. batched gets the whole list through BltSprites, and single gets
    // the same sprites as separate keyed blits.
    IDirectDrawSurface* batched = Offscreen(kW, kH);
    IDirectDrawSurface* single = Offscreen(kW, kH);
    auto fill = [&](IDirectDrawSurface* s) {
        for (int p = 0; p < kW * kH; ++p)
            s->Pixels()[p] = 0x203040u + (uint32_t)p;
    };
    IDirectDrawClipper* clipper = nullptr;
    ASSERT_EQ(m_dd->CreateClipper(0, &clipper, nullptr), DD_OK);
    // Each batch on a plain target, a lost one and one with a clipper (which draws the
    // part of a sprite inside it).
    for (const char* target : {"plain", "lost", "clipped"}) {
        for (const SpriteBatch& batch : batches) {
            SCOPED_TRACE(std::string(target) + ": " + batch.name);
            fill(batched);
            fill(single);
            std::vector<SPRITEBLT> list;
            for (const auto& [rect, index] : batch.sprites)
                list.push_back(SPRITEBLT{rect, index == kSelf ? batched : index == kNone ? nullptr : sources[index]});
            // In the lost case both twins are lost before drawing, so the first blit on each is
            // expected to fail.
            if (target == std::string("lost")) {
                platform::test::LoseSurface(batched);
                platform::test::LoseSurface(single);
            } else if (target == std::string("clipped")) {
                ASSERT_EQ(batched->SetClipper(clipper), DD_OK);
                ASSERT_EQ(single->SetClipper(clipper), DD_OK);
            }
            // Replays the list one by one on single and stops at the first failure. expected ends
            // as that failure or DD_OK, and expectedDone counts the blits that succeeded before
            // it.
            int expectedDone = 0;
            HRESULT expected = DD_OK;
            for (const SPRITEBLT& sprite : list) {
                RECT dest = sprite.dest;
                // The target-as-source sprite is pointed at single here, so the twin draws from
                // itself just as batched does.
                expected = single->Blt(&dest, sprite.src == batched ? single : sprite.src, nullptr,
                                       DDBLT_WAIT | DDBLT_KEYSRC, nullptr);
                if (expected != DD_OK)
                    break;
                ++expectedDone;
            }
            // Starts at -1 so that a BltSprites that never writes done is caught.
            int done = -1;
            EXPECT_EQ(batched->BltSprites(list.data(), (int)list.size(), &done), expected);
            EXPECT_EQ(done, expectedDone);
            // Both twins are restored and stripped of their clipper before the comparison, so the
            // next batch and target start from the same state. Restore on a surface that was not
            // lost must also answer DD_OK.
            ASSERT_EQ(batched->Restore(), DD_OK);
            ASSERT_EQ(single->Restore(), DD_OK);
            ASSERT_EQ(batched->SetClipper(nullptr), DD_OK);
            ASSERT_EQ(single->SetClipper(nullptr), DD_OK);
            EXPECT_TRUE(std::equal(batched->ReadPixels(), batched->ReadPixels() + kW * kH, single->ReadPixels()));
        }
    }
    clipper->Release();

    // Nothing to draw, and a list that is not there.
    int done = -1;
    // No list with a count of zero is fine and reports zero done. No list with a count of three,
    // or a negative count, is refused. done may also be left out.
    EXPECT_EQ(batched->BltSprites(nullptr, 0, &done), DD_OK);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(batched->BltSprites(nullptr, 3, &done), DDERR_INVALIDPARAMS);
    EXPECT_EQ(done, 0);
    SPRITEBLT one{{0, 0, 10, 10}, sources[0]};
    EXPECT_EQ(batched->BltSprites(&one, -1, &done), DDERR_INVALIDPARAMS);
    EXPECT_EQ(batched->BltSprites(&one, 1, nullptr), DD_OK);
}

// Columns 0 to 2 are copied onto columns 1 to 3 of the same surface. Read and written left to
// right in place, row 0 would become 01 01 01 01. Reading first gives 01 01 02 03, with column 0
// untouched.
TEST_F(DirectDrawTest, BltWithinOneSurfaceReadsTheSourceBeforeWriting)
{
    IDirectDrawSurface* surface = Offscreen(4, 4);
    Fill(surface, kSource.data());
    RECT srcRect{0, 0, 3, 4};
    RECT dstRect{1, 0, 4, 4};
    EXPECT_EQ(surface->Blt(&dstRect, surface, &srcRect, DDBLT_WAIT, nullptr), DD_OK);
    const Grid shifted = {0x01, 0x01, 0x02, 0x03, 0x11, 0x11, 0x00, 0x13,
                          0x21, 0x21, 0x22, K,    0x31, 0x31, 0x32, 0x33};
    EXPECT_EQ(Read4x4(surface), shifted);
}

TEST_F(DirectDrawTest, LostSurfaceFailsAsDestinationSourceAndContextUntilRestored)
{
    IDirectDrawSurface* src = KeyedSource();
    IDirectDrawSurface* dst = Offscreen(4, 4);
    FillWith(dst, E);
    HDC hdc = nullptr;

    // While lost, the surface fails as a destination, as a source and for GetDC. hdc stays null,
    // and neither surface's pixels change.
    platform::test::LoseSurface(dst);
    EXPECT_EQ(dst->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(src->Blt(nullptr, dst, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(dst->GetDC(&hdc), DDERR_SURFACELOST);
    EXPECT_EQ(hdc, nullptr);
    EXPECT_EQ(Read4x4(dst), kUnchanged);
    EXPECT_EQ(Read4x4(src), Grid(kSource));

    // After Restore the plain blit, with no key flag, copies kSource whole, K included, and a
    // device context can be taken and given back.
    EXPECT_EQ(dst->Restore(), DD_OK);
    EXPECT_EQ(dst->IsLost(), DD_OK);
    EXPECT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Read4x4(dst), Grid(kSource));
    ASSERT_EQ(dst->GetDC(&hdc), DD_OK);
    EXPECT_EQ(dst->ReleaseDC(hdc), DD_OK);
}

TEST_F(DirectDrawTest, OffscreenSurfaceHasExactlyTheRequestedSize)
{
    IDirectDrawSurface* board = Offscreen(kBoardWidth, kBoardHeight);
    ASSERT_NE(board, nullptr);
    DDSURFACEDESC desc;
    memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_HEIGHT | DDSD_WIDTH;
    ASSERT_EQ(board->GetSurfaceDesc(&desc), DD_OK);
    EXPECT_EQ(desc.dwWidth, (DWORD)kBoardWidth);
    EXPECT_EQ(desc.dwHeight, (DWORD)kBoardHeight);
    // lPitch is in bytes and equals width * 4, so rows carry no padding. The flags returned
    // include pitch and caps even though the request asked only for width and height.
    EXPECT_EQ(desc.lPitch, kBoardWidth * 4);
    EXPECT_EQ(desc.ddsCaps.dwCaps, DDSCAPS_OFFSCREENPLAIN);
    EXPECT_EQ(desc.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_CAPS),
              DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_CAPS);

    // The same call with a wrong record size is refused.
    desc.dwSize = 100; // not the record's size
    EXPECT_EQ(board->GetSurfaceDesc(&desc), DDERR_INVALIDPARAMS);
}

TEST_F(DirectDrawTest, CreateSurfaceRefusesBadDescriptions)
{
    struct Case {
        const char* name;
        DWORD width, height;
        DWORD size;
        DWORD flags;
    } cases[] = {
        {"zero width", 0, 10, sizeof(DDSURFACEDESC), DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT},
        {"zero height", 10, 0, sizeof(DDSURFACEDESC), DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT},
        {"absurd width", 100000, 10, sizeof(DDSURFACEDESC), DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT},
        {"negative-looking height", 10, 0xFFFFFFF0u, sizeof(DDSURFACEDESC), DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT},
        {"wrong record size", 10, 10, 100, DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT},
        {"size not given", 10, 10, sizeof(DDSURFACEDESC), DDSD_CAPS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DDSURFACEDESC desc = OffscreenDesc(c.width, c.height);
        desc.dwSize = c.size;
        desc.dwFlags = c.flags;
        // Preset to a non-null value so the test sees that a refused creation still writes null
        // into the output.
        IDirectDrawSurface* surface = reinterpret_cast<IDirectDrawSurface*>(1);
        EXPECT_EQ(m_dd->CreateSurface(&desc, &surface, nullptr), DDERR_INVALIDPARAMS);
        EXPECT_EQ(surface, nullptr);
    }
}

TEST_F(DirectDrawTest, NthSurfaceCreationFailsOnceWhenInjected)
{
    // Injects a failure into the second creation only. The first and third succeed, which shows
    // the failure happens once.
    platform::test::FailSurfaceCreation(2);
    DDSURFACEDESC desc = OffscreenDesc(8, 8);
    IDirectDrawSurface* first = nullptr;
    IDirectDrawSurface* second = nullptr;
    IDirectDrawSurface* third = nullptr;
    EXPECT_EQ(m_dd->CreateSurface(&desc, &first, nullptr), DD_OK);
    EXPECT_TRUE(FAILED(m_dd->CreateSurface(&desc, &second, nullptr)));
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(m_dd->CreateSurface(&desc, &third, nullptr), DD_OK);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    // Only the two surfaces that were made are tracked, so TearDown releases them and the live
    // count comes back.
    m_surfaces.push_back(first);
    m_surfaces.push_back(third);
}

// Uses no fixture, so it creates and releases its own object. dd is preset non-null so the test
// sees the failed call write null.
TEST(DirectDrawCreateTest, FailsWhileInjectedAndWorksAgainAfterwards)
{
    IDirectDraw* dd = reinterpret_cast<IDirectDraw*>(1);
    platform::test::FailDirectDrawCreate(true);
    EXPECT_TRUE(FAILED(DirectDrawCreate(nullptr, &dd, nullptr)));
    EXPECT_EQ(dd, nullptr);
    // The injection is turned off before the next create, so it cannot reach later tests.
    platform::test::FailDirectDrawCreate(false);
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
    ASSERT_NE(dd, nullptr);
    dd->Release();
}

TEST(DirectDrawCreateTest, LiveObjectsReturnToTheStartWhenEverythingIsReleasedInTheProgramsOrder)
{
    const int start = platform::test::LiveObjects();
    IDirectDraw* dd = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
    DDSURFACEDESC primaryDesc = PrimaryDesc();
    DDSURFACEDESC backDesc = OffscreenDesc(16, 16);
    IDirectDrawSurface* primary = nullptr;
    IDirectDrawSurface* back = nullptr;
    IDirectDrawClipper* clipper = nullptr;
    ASSERT_EQ(dd->CreateSurface(&primaryDesc, &primary, nullptr), DD_OK);
    ASSERT_EQ(dd->CreateSurface(&backDesc, &back, nullptr), DD_OK);
    ASSERT_EQ(dd->CreateClipper(0, &clipper, nullptr), DD_OK);
    EXPECT_EQ(primary->SetClipper(clipper), DD_OK);
    HDC hdc = nullptr;
    // This context is never released. The count below must still return to start once everything
    // else is released.
    ASSERT_EQ(back->GetDC(&hdc), DD_OK); // a context still out when the surface goes
    EXPECT_EQ(platform::test::LiveObjects(), start + 4);

    // The primary goes before the clipper it holds, the object last of all.
    primary->Release();
    back->Release();
    clipper->Release();
    dd->Release();
    EXPECT_EQ(platform::test::LiveObjects(), start);
}

// --- the primary surface and the window ---------------------------------------------

struct FakeWindow {
    HWND hwnd = reinterpret_cast<HWND>(0x1234);
    bool exists = true;
    POINT origin{100, 50};
    SIZE size{4, 3};
    uint32_t client[3][4];
    int shows = 0;
};
// Global because the bridge takes plain function pointers that carry no context.
FakeWindow g_window;

// Answers false for any other handle or once the window is gone. The display then shows nothing
// (see NothingIsShownWhenTheWindowIsGoneOrTheRectangleMissesIt).
bool FakeClientArea(HWND hwnd, POINT* origin, SIZE* size)
{
    if (hwnd != g_window.hwnd || !g_window.exists)
        return false;
    *origin = g_window.origin;
    *size = g_window.size;
    return true;
}

// x and y are client coordinates, and pitch is in pixels. Each call is checked to lie inside the
// client area before it is copied.
void FakeShowPixels(HWND hwnd, int x, int y, int width, int height, const uint32_t* pixels, int pitch)
{
    ASSERT_EQ(hwnd, g_window.hwnd);
    ++g_window.shows;
    // The window layer drops what falls outside; the display must not send it.
    ASSERT_GE(x, 0);
    ASSERT_GE(y, 0);
    ASSERT_LE(x + width, g_window.size.cx);
    ASSERT_LE(y + height, g_window.size.cy);
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            g_window.client[y + row][x + col] = pixels[row * pitch + col];
}

// The primary takes this as its size (see PrimaryHasTheScreenSize).
bool ScreenOf800x600(int* width, int* height)
{
    *width = 800;
    *height = 600;
    return true;
}

// SetUp installs the window bridge and the screen hook before the primary is created, since the
// primary's size comes from the hook. TearDown removes both before the base class checks the live
// objects.
class PrimarySurfaceTest : public DirectDrawTest {
protected:
    void SetUp() override
    {
        DirectDrawTest::SetUp();
        g_window = FakeWindow();
        platform::SetWindowBridge(FakeClientArea, FakeShowPixels);
        platform::SetScreenSizeHook(ScreenOf800x600);
        m_primary = ClippedPrimary(g_window.hwnd);
        ASSERT_NE(m_primary, nullptr);
        m_frame = Offscreen(4, 3);
        const uint32_t frame[12] = {0xA0, 0xA1, 0xA2, 0xA3, 0xB0, 0xB1, 0xB2, 0xB3, 0xC0, 0xC1, 0xC2, 0xC3};
        Fill(m_frame, frame);
        ClearClient();
    }
    void TearDown() override
    {
        platform::SetWindowBridge(nullptr, nullptr);
        platform::SetScreenSizeHook(nullptr);
        DirectDrawTest::TearDown();
    }
    static void ClearClient()
    {
        for (auto& row : g_window.client)
            for (uint32_t& pixel : row)
                pixel = E;
    }
    static std::vector<uint32_t> Client()
    {
        return std::vector<uint32_t>(&g_window.client[0][0], &g_window.client[0][0] + 12);
    }
    // No source rectangle: the whole 4 x 3 frame goes into screenRect, in screen coordinates.
    HRESULT Present(RECT screenRect) { return m_primary->Blt(&screenRect, m_frame, nullptr, DDBLT_WAIT, nullptr); }

    IDirectDrawSurface* m_primary = nullptr;
    IDirectDrawSurface* m_frame = nullptr;
};

TEST_F(PrimarySurfaceTest, PrimaryHasTheScreenSize)
{
    EXPECT_EQ(m_primary->Width(), 800);
    EXPECT_EQ(m_primary->Height(), 600);
}

TEST_F(PrimarySurfaceTest, FrameAtTheClientRectangleFillsTheClientAreaOneToOne)
{
    // The client area starts at (100, 50) and is 4 x 3, so this rectangle covers it exactly.
    EXPECT_EQ(Present(RECT{100, 50, 104, 53}), DD_OK);
    EXPECT_EQ(Client(), (std::vector<uint32_t>{0xA0, 0xA1, 0xA2, 0xA3, 0xB0, 0xB1, 0xB2, 0xB3, 0xC0, 0xC1, 0xC2,
                                               0xC3}));
}

TEST_F(PrimarySurfaceTest, OnlyThePartInsideTheClientAreaIsShownAtItsPlace)
{
    // The frame's rectangle starts 2 pixels left of and 1 above the client area.
    EXPECT_EQ(Present(RECT{98, 49, 102, 52}), DD_OK);
    // Worked: client pixel (0,0) is screen (100, 50), which is frame (2, 1) = 0xB2. Only frame
    // columns 2 and 3 of rows 1 and 2 fall inside, and the rest keeps E.
    EXPECT_EQ(Client(), (std::vector<uint32_t>{0xB2, 0xB3, E, E, 0xC2, 0xC3, E, E, E, E, E, E}));
}

TEST_F(PrimarySurfaceTest, FrameIsScaledIntoALargerScreenRectangle)
{
    // A 2 x 1 part of the frame stretched over the whole client area.
    RECT part{1, 1, 3, 2};
    RECT screen{100, 50, 104, 53};
    // The part holds 0xB1 and 0xB2. Stretched over 4 x 3, each pixel is doubled across and
    // repeated on every row.
    EXPECT_EQ(m_primary->Blt(&screen, m_frame, &part, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Client(), (std::vector<uint32_t>{0xB1, 0xB1, 0xB2, 0xB2, 0xB1, 0xB1, 0xB2, 0xB2, 0xB1, 0xB1, 0xB2,
                                               0xB2}));
}

TEST_F(PrimarySurfaceTest, NothingIsShownWhenTheWindowIsGoneOrTheRectangleMissesIt)
{
    // {0, 0, 4, 3} lies nowhere near the client area, and then the window is gone. Both presents
    // answer DD_OK, and neither sends any pixels.
    EXPECT_EQ(Present(RECT{0, 0, 4, 3}), DD_OK);
    g_window.exists = false;
    EXPECT_EQ(Present(RECT{100, 50, 104, 53}), DD_OK);
    EXPECT_EQ(g_window.shows, 0);
    EXPECT_EQ(Client(), std::vector<uint32_t>(12, E));
}

TEST_F(PrimarySurfaceTest, LostPrimaryShowsNothingUntilRestored)
{
    // A lost primary refuses the present and sends nothing. After Restore the next present reaches
    // the window once.
    platform::test::LoseSurface(m_primary);
    EXPECT_EQ(Present(RECT{100, 50, 104, 53}), DDERR_SURFACELOST);
    EXPECT_EQ(g_window.shows, 0);
    EXPECT_EQ(m_primary->Restore(), DD_OK);
    EXPECT_EQ(Present(RECT{100, 50, 104, 53}), DD_OK);
    EXPECT_EQ(g_window.shows, 1);
}


// A frame composed the game's way (the whole of a kept picture copied, then sprites) is
// presented with what changed since the frame before it: the tiles written since (the
// last frame's sprites undone, the new ones), in the coordinates of the block shown.
struct ChangesWindow {
    // The rectangles are copied into rects and last.rects is cleared, so nothing keeps the
    // caller's pointer after the call.
    HWND hwnd = reinterpret_cast<HWND>(0x5678);
    int shows = 0;
    platform::ShownChanges last;
    std::vector<RECT> rects;
};
ChangesWindow g_changes;

// The 40 x 24 client area matches the back surface, so a present at (100, 50) is one to one.
bool ChangesClientArea(HWND hwnd, POINT* origin, SIZE* size)
{
    if (hwnd != g_changes.hwnd)
        return false;
    *origin = POINT{100, 50};
    *size = SIZE{40, 24};
    return true;
}

// Fails the test if a one-to-one present arrives without its changes. Every present here has to
// come through ChangesShowChangedPixels.
void ChangesShowPixels(HWND, int, int, int, int, const uint32_t*, int)
{
    ADD_FAILURE() << "a one-to-one present went without what changed";
}

void ChangesShowChangedPixels(HWND, int, int, int, int, const uint32_t*, int, const platform::ShownChanges& changes)
{
    ++g_changes.shows;
    g_changes.last = changes;
    g_changes.rects.assign(changes.rects, changes.rects + changes.count);
    g_changes.last.rects = nullptr;
}

class ChangedPresentTest : public DirectDrawTest {
protected:
    void SetUp() override
    {
        DirectDrawTest::SetUp();
        g_changes = ChangesWindow();
        platform::SetWindowBridge(ChangesClientArea, ChangesShowPixels, ChangesShowChangedPixels);
        platform::SetScreenSizeHook(ScreenOf800x600);
        m_primary = ClippedPrimary(g_changes.hwnd);
        ASSERT_NE(m_primary, nullptr);
        m_kept = Offscreen(40, 24);
        FillWith(m_kept, 0x123456);
        m_back = Offscreen(40, 24);
        m_sprite = Offscreen(4, 4);
        FillWith(m_sprite, 0xABCDEF);
    }
    void TearDown() override
    {
        platform::SetWindowBridge(nullptr, nullptr);
        platform::SetScreenSizeHook(nullptr);
        DirectDrawTest::TearDown();
    }
    // The kept picture, then the sprite with its top-left corner at (x, y); shown with
    // the back surface's top-left corner at screen position `at`.
    void Frame(int x, int y, POINT at = POINT{100, 50})
    {
        ASSERT_EQ(m_back->Blt(nullptr, m_kept, nullptr, DDBLT_WAIT, nullptr), DD_OK);
        RECT box{x, y, x + 4, y + 4};
        ASSERT_EQ(m_back->Blt(&box, m_sprite, nullptr, DDBLT_WAIT, nullptr), DD_OK);
        Show(at);
    }
    void Show(POINT at = POINT{100, 50})
    {
        RECT screen{at.x, at.y, at.x + 40, at.y + 24};
        ASSERT_EQ(m_primary->Blt(&screen, m_back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    }
    static std::vector<std::array<LONG, 4>> Rects()
    {
        std::vector<std::array<LONG, 4>> out;
        for (const RECT& r : g_changes.rects)
            out.push_back({r.left, r.top, r.right, r.bottom});
        return out;
    }

    IDirectDrawSurface* m_primary = nullptr;
    IDirectDrawSurface* m_kept = nullptr;
    IDirectDrawSurface* m_back = nullptr;
    IDirectDrawSurface* m_sprite = nullptr;
};

// Worked with 8 x 8 tiles: the sprite at (9, 9) covers x and y 9 to 12, tile [8, 16). At (25, 9)
// it covers tile [24, 32) on the same tile row. At (26, 14) it spans y 14 to 17, so tile rows 8
// and 16 at x 24. The old sprite's tile is that same x 24, y 8 one, so the runs join into {24, 8,
// 32, 24}.
TEST_F(ChangedPresentTest, AFrameTellsTheTilesChangedSinceTheFrameBefore)
{
    using List = std::vector<std::array<LONG, 4>>;
    Frame(9, 9);
    // since of 0 marks a frame shown whole. picture names this frame, so the next frame's since
    // can be compared with it.
    EXPECT_EQ(g_changes.last.since, 0u) << "the first frame is shown whole";
    uint64_t before = g_changes.last.picture;
    EXPECT_NE(before, 0u);

    // The sprite moved: where it was and where it is, one 8 x 8 tile each here.
    Frame(25, 9);
    EXPECT_EQ(g_changes.last.since, before);
    EXPECT_EQ(Rects(), (List{{8, 8, 16, 16}, {24, 8, 32, 16}}));
    before = g_changes.last.picture;

    // Across a tile row: the runs right under one another join.
    Frame(26, 14);
    EXPECT_EQ(Rects(), (List{{24, 8, 32, 24}}));

    // The same pixels again: nothing changed.
    before = g_changes.last.picture;
    Show();
    EXPECT_EQ(g_changes.last.since, before);
    EXPECT_TRUE(Rects().empty());

    // The kept picture itself changed: anything may have, the frame goes whole.
    RECT corner{0, 0, 2, 2};
    ASSERT_EQ(m_kept->Blt(&corner, m_sprite, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    Frame(26, 14);
    EXPECT_EQ(g_changes.last.since, 0u);

    // A strip of it drawn over the frame, as a wipe does: that strip alone.
    RECT strip{10, 0, 12, 24};
    // Columns 10 and 11 lie in tile column [8, 16), and the strip covers every row, so one
    // rectangle spans the full height.
    ASSERT_EQ(m_back->Blt(&strip, m_kept, &strip, DDBLT_WAIT, nullptr), DD_OK);
    Show();
    EXPECT_EQ(Rects(), (List{{8, 0, 16, 24}}));

    Frame(26, 14);
    // Shown elsewhere: whole again.
    Frame(26, 14, POINT{96, 50});
    EXPECT_EQ(g_changes.last.since, 0u);
}

// Sprites drawn as one batch are told as they are drawn one by one.
TEST_F(ChangedPresentTest, ABatchOfSpritesTellsTheTilesItDrew)
{
    using List = std::vector<std::array<LONG, 4>>;
    // The key makes the batch a keyed one. The sprite's colour 0xABCDEF is not black, so every
    // sprite pixel is still drawn.
    DDCOLORKEY key{0, 0};
    ASSERT_EQ(m_sprite->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    Frame(9, 9);
    ASSERT_EQ(m_back->Blt(nullptr, m_kept, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    const SPRITEBLT sprites[] = {{{25, 9, 29, 13}, m_sprite}, {{1, 17, 5, 21}, m_sprite}};
    int done = 0;
    ASSERT_EQ(m_back->BltSprites(sprites, 2, &done), DD_OK);
    Show();
    // Worked: the old sprite at (9, 9) is tile (8, 8). The batch sprites at (25, 9) and (1, 17)
    // fall in tiles (24, 8) and (0, 16).
    EXPECT_EQ(Rects(), (List{{8, 8, 16, 16}, {24, 8, 32, 16}, {0, 16, 8, 24}}));
}

// Part of the frame lies left of the client area: the rectangles are in the block shown.
TEST_F(ChangedPresentTest, TheChangesOfAFramePartlyOutsideAreInTheShownBlock)
{
    using List = std::vector<std::array<LONG, 4>>;
    const POINT at{94, 50}; // 6 pixels left of the client area
    // The first frame is shown whole. Only the second frame's rectangles are checked: the old
    // sprite at (9, 9) and the new one at (1, 1).
    Frame(9, 9, at);
    Frame(1, 1, at);
    // Tiles [8, 16) and [0, 8) of the frame: shown from frame x 6 on.
    EXPECT_EQ(Rects(), (List{{0, 0, 2, 8}, {2, 8, 10, 16}}));
}

} // namespace
