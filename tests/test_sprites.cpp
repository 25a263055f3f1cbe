// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's pictures as the game loads them: every sprite bitmap at its size,
// transparent black only where it is meant, each colour index in its colour, the cell
// layouts the drawing code indexes into, and the icon in its three sizes.
#include "platform/afx/afx.h"
#include "platform/win/ddraw.h"
#include "platform/win/gdi.h"
#include "platform/hooks/test_hooks.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

enum Hue { kRed, kBlue, kYellow, kGreen, kGrey, kNoHue };
const char* const kHueNames[] = {"red", "blue", "yellow", "green", "grey", "none"};

struct Rgb {
    int r, g, b;
};

// Mean colour of a set of pixels, sorted into the game's colours.
Hue HueOf(double r, double g, double b)
{
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    if (hi - lo < 30)
        return kGrey;
    if (r > 150 && g > 110 && b < 0.6 * g)
        return kYellow;
    if (r > 1.4 * g && r > 1.2 * b)
        return kRed;
    if (b > r && b > g)
        return kBlue;
    if (g > r && g > b)
        return kGreen;
    return kNoHue;
}

// A sprite's pixels, copied out of the surface the game's loading path fills.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> px;

    Rgb At(int x, int y) const
    {
        const uint32_t p = px[(size_t)y * w + x];
        return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
    }
    bool Key(int x, int y) const { return (px[(size_t)y * w + x] & 0xFFFFFF) == 0; }
    int Lit(int x0, int y0, int cw, int ch) const
    {
        int n = 0;
        for (int y = y0; y < y0 + ch; ++y)
            for (int x = x0; x < x0 + cw; ++x)
                n += !Key(x, y);
        return n;
    }
    Hue HueIn(int x0, int y0, int cw, int ch) const
    {
        double r = 0, g = 0, b = 0;
        int n = 0;
        for (int y = y0; y < y0 + ch; ++y)
            for (int x = x0; x < x0 + cw; ++x)
                if (!Key(x, y)) {
                    const Rgb c = At(x, y);
                    r += c.r, g += c.g, b += c.b, ++n;
                }
        return n ? HueOf(r / n, g / n, b / n) : kNoHue;
    }
    // Pixels that differ between two cells of the same size.
    int Differing(int ax, int ay, int bx, int by, int cw, int ch) const
    {
        int n = 0;
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x)
                n += px[(size_t)(ay + y) * w + ax + x] != px[(size_t)(by + y) * w + bx + x];
        return n;
    }
};

class SpriteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::test::EnsureApplication(); }
    void SetUp() override { ASSERT_EQ(DirectDrawCreate(nullptr, &m_dd, nullptr), DD_OK); }
    void TearDown() override { m_dd->Release(); }

    // Bitmap resource -> memory context -> surface of the bitmap's size, as the
    // display loads its sprites. An empty picture when any step fails.
    Picture Load(UINT id)
    {
        Picture pic;
        HBITMAP bitmap = LoadBitmapA(nullptr, MAKEINTRESOURCE(id));
        if (!bitmap)
            return pic;
        BITMAP info{};
        if (GetObjectA((HGDIOBJ)bitmap, sizeof(info), &info) == (int)sizeof(info) && info.bmBitsPixel == 24) {
            DDSURFACEDESC desc;
            memset(&desc, 0, sizeof(desc));
            desc.dwSize = sizeof(desc);
            desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
            desc.dwWidth = (DWORD)info.bmWidth;
            desc.dwHeight = (DWORD)info.bmHeight;
            desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
            IDirectDrawSurface* surface = nullptr;
            HDC memory = CreateCompatibleDC(nullptr);
            HDC hdc = nullptr;
            if (m_dd->CreateSurface(&desc, &surface, nullptr) == DD_OK && memory &&
                SelectObject(memory, (HGDIOBJ)bitmap) && surface->GetDC(&hdc) == DD_OK) {
                const BOOL copied = BitBlt(hdc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
                surface->ReleaseDC(hdc);
                if (copied) {
                    pic.w = info.bmWidth;
                    pic.h = info.bmHeight;
                    for (int y = 0; y < pic.h; ++y)
                        for (int x = 0; x < pic.w; ++x)
                            pic.px.push_back(surface->Pixels()[y * surface->PitchPixels() + x] & 0xFFFFFF);
                }
            }
            if (memory)
                DeleteDC(memory);
            if (surface)
                surface->Release();
        }
        DeleteObject((HGDIOBJ)bitmap);
        return pic;
    }

    IDirectDraw* m_dd = nullptr;
};

enum Ground { kOnBlack, kSolid };

struct SpriteCase {
    UINT id;
    int w, h;       // the bitmap
    int cellW, cellH; // one picture of it
    Ground ground;
};

// Every bitmap, with the cells the game cuts it into.
const SpriteCase kSprites[] = {
    {IDB_BALL_RED, 20, 20, 20, 20, kOnBlack},   {IDB_BALL_BLUE, 20, 20, 20, 20, kOnBlack},
    {IDB_BALL_YELLOW, 20, 20, 20, 20, kOnBlack}, {IDB_BALL_GREEN, 20, 20, 20, 20, kOnBlack},
    {IDB_WALL_MARBLE, 32, 32, 32, 32, kSolid},   {IDB_WALL_CRATE, 20, 20, 20, 20, kSolid},
    {IDB_WALL_STAR5, 20, 20, 20, 20, kOnBlack},  {IDB_WALL_STAR6, 30, 30, 30, 30, kOnBlack},
    {IDB_WALL_MOON, 30, 30, 30, 30, kOnBlack},   {IDB_WALL_SMILE, 32, 32, 32, 32, kOnBlack},
    {IDB_FLAME, 20, 290, 20, 290, kOnBlack},     {IDB_LIFEICON, 26, 26, 26, 26, kOnBlack},
    {IDB_ARROWS, 80, 20, 20, 20, kOnBlack},      {IDB_BALLROWS, 80, 20, 40, 20, kOnBlack},
    {IDB_COMETS, 80, 20, 40, 20, kOnBlack},      {IDB_HEAD_RED, 80, 80, 20, 20, kOnBlack},
    {IDB_HEAD_BLUE, 80, 80, 20, 20, kOnBlack},   {IDB_HEAD_YELLOW, 80, 80, 20, 20, kOnBlack},
    {IDB_HEAD_GREEN, 80, 80, 20, 20, kOnBlack},  {IDB_FACES, 100, 80, 20, 20, kOnBlack},
    {IDB_BIGHEADS, 128, 128, 32, 32, kOnBlack},
};

TEST_F(SpriteTest, EveryBitmapLoadsAtItsSizeAndEveryCellHoldsAPicture)
{
    for (const SpriteCase& s : kSprites) {
        SCOPED_TRACE(s.id);
        const Picture pic = Load(s.id);
        ASSERT_EQ(pic.w, s.w);
        ASSERT_EQ(pic.h, s.h);
        for (int y = 0; y < s.h; y += s.cellH)
            for (int x = 0; x < s.w; x += s.cellW) {
                SCOPED_TRACE("cell at " + std::to_string(x) + "," + std::to_string(y));
                const int lit = pic.Lit(x, y, s.cellW, s.cellH);
                if (s.ground == kSolid) {
                    // Tiles that fill their square: not one pixel may turn transparent.
                    EXPECT_EQ(lit, s.cellW * s.cellH);
                    continue;
                }
                // Black around the picture (its corners), so it stands free on the board...
                EXPECT_TRUE(pic.Key(x, y) && pic.Key(x + s.cellW - 1, y) && pic.Key(x, y + s.cellH - 1) &&
                            pic.Key(x + s.cellW - 1, y + s.cellH - 1));
                // ...and a picture to show; even the last, smallest frame of the dying face.
                EXPECT_GE(lit, s.cellW * s.cellH / 40);
            }
    }
}

TEST_F(SpriteTest, FlameIsBlackAboveRowThirteenThenUnbrokenFromAYellowTipToADarkBlueFoot)
{
    const Picture flame = Load(IDB_FLAME);
    ASSERT_EQ(flame.h, 290);
    for (int y = 0; y < 13; ++y)
        EXPECT_EQ(flame.Lit(0, y, 20, 1), 0) << "row " << y;
    // The meters show the picture from row 11 or 12 down to any length: a row without
    // flame would show as a gap in the meter.
    for (int y = 13; y < 290; ++y)
        EXPECT_GT(flame.Lit(0, y, 20, 1), 0) << "row " << y;

    Rgb tip{0, 0, 0}, foot{0, 0, 0};
    for (int x = 0; x < 20; ++x) {
        const Rgb t = flame.At(x, 13), f = flame.At(x, 289);
        if (t.r + t.g > tip.r + tip.g)
            tip = t;
        if (f.b > foot.b)
            foot = f;
    }
    EXPECT_EQ(HueOf(tip.r, tip.g, tip.b), kYellow);
    EXPECT_GT(foot.b, foot.r);
    EXPECT_GT(foot.b, foot.g);
    EXPECT_LT(foot.b, 90) << "the foot of the flame is very dark";
}

struct HueCase {
    UINT id;
    int x, y, w, h;
    Hue hue;
};

TEST_F(SpriteTest, EachPictureIsInItsColourAndSheetRowsFollowTheColourIndex)
{
    const HueCase cases[] = {
        {IDB_BALL_RED, 0, 0, 20, 20, kRed},       {IDB_BALL_BLUE, 0, 0, 20, 20, kBlue},
        {IDB_BALL_YELLOW, 0, 0, 20, 20, kYellow}, {IDB_BALL_GREEN, 0, 0, 20, 20, kGreen},
        // Head sheets are looked up by colour index, so their numbers are out of order.
        {IDB_HEAD_RED, 0, 0, 80, 80, kRed},       {IDB_HEAD_BLUE, 0, 0, 80, 80, kBlue},
        {IDB_HEAD_YELLOW, 0, 0, 80, 80, kYellow}, {IDB_HEAD_GREEN, 0, 0, 80, 80, kGreen},
        {IDB_FACES, 0, 0, 20, 20, kRed},          {IDB_FACES, 0, 20, 20, 20, kBlue},
        {IDB_FACES, 0, 40, 20, 20, kYellow},      {IDB_FACES, 0, 60, 20, 20, kGreen},
        {IDB_BIGHEADS, 0, 0, 128, 32, kRed},      {IDB_BIGHEADS, 0, 32, 128, 32, kBlue},
        {IDB_BIGHEADS, 0, 64, 128, 32, kYellow},  {IDB_BIGHEADS, 0, 96, 128, 32, kGreen},
        {IDB_LIFEICON, 0, 0, 26, 26, kYellow},    {IDB_WALL_MARBLE, 0, 0, 32, 32, kRed},
        {IDB_WALL_CRATE, 0, 0, 20, 20, kGrey},    {IDB_WALL_STAR5, 0, 0, 20, 20, kBlue},
        {IDB_WALL_STAR6, 0, 0, 30, 30, kGreen},   {IDB_WALL_MOON, 0, 0, 30, 30, kYellow},
        {IDB_WALL_SMILE, 0, 0, 32, 32, kBlue},    {IDB_BALLROWS, 0, 0, 40, 20, kGrey},
        {IDB_BALLROWS, 40, 0, 40, 20, kBlue},     {IDB_COMETS, 0, 0, 40, 20, kGrey},
        {IDB_COMETS, 40, 0, 40, 20, kBlue},       {IDB_ARROWS, 0, 0, 40, 20, kGrey},
        {IDB_ARROWS, 40, 0, 20, 20, kRed},        {IDB_ARROWS, 60, 0, 20, 20, kBlue},
    };
    for (const HueCase& c : cases) {
        const Picture pic = Load(c.id);
        ASSERT_GT(pic.w, 0) << c.id;
        EXPECT_STREQ(kHueNames[pic.HueIn(c.x, c.y, c.w, c.h)], kHueNames[c.hue])
            << "bitmap " << c.id << " at " << c.x << "," << c.y;
    }
}

TEST_F(SpriteTest, HeadRowsOpenTheirMouthsTowardsTheirDirectionAndTheFramesChomp)
{
    // Row d-1 faces direction d; a point 8 pixels ahead of the centre, then behind it.
    struct Way {
        int d, aheadX, aheadY, behindX, behindY;
    };
    const Way ways[] = {{1, 2, 10, 18, 10}, {2, 10, 2, 10, 18}, {3, 18, 10, 2, 10}, {4, 10, 18, 10, 2}};
    for (UINT id : {IDB_HEAD_RED, IDB_HEAD_BLUE, IDB_HEAD_YELLOW, IDB_HEAD_GREEN}) {
        const Picture sheet = Load(id);
        ASSERT_EQ(sheet.w, 80) << id;
        for (const Way& w : ways) {
            SCOPED_TRACE("bitmap " + std::to_string(id) + " direction " + std::to_string(w.d));
            const int top = 20 * (w.d - 1);
            // Frame 0 is shut; frame 2, the widest, shows the board through the mouth.
            EXPECT_FALSE(sheet.Key(w.aheadX, top + w.aheadY));
            EXPECT_TRUE(sheet.Key(40 + w.aheadX, top + w.aheadY));
            EXPECT_FALSE(sheet.Key(40 + w.behindX, top + w.behindY));
            // Every step of the cycle changes the picture.
            for (int f = 0; f < 4; ++f)
                EXPECT_GT(sheet.Differing(20 * f, top, 20 * ((f + 1) % 4), top, 20, 20), 8) << "frame " << f;
        }
    }
}

TEST_F(SpriteTest, DyingFaceShrinksColumnByColumnAndBigHeadsAlternateTwoDifferentPictures)
{
    const Picture faces = Load(IDB_FACES);
    const Picture big = Load(IDB_BIGHEADS);
    ASSERT_EQ(faces.w, 100);
    ASSERT_EQ(big.w, 128);
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        for (int col = 1; col < 5; ++col)
            EXPECT_LT(faces.Lit(20 * col, 20 * row, 20, 20), faces.Lit(20 * (col - 1), 20 * row, 20, 20))
                << "column " << col;
        // The last frame is a glowing dot: bright in the middle.
        const Rgb dot = faces.At(90, 20 * row + 10);
        EXPECT_GT(dot.r + dot.g + dot.b, 500);
        // The level-completion animation swaps columns 1 and 3: they must not look alike.
        EXPECT_GT(big.Differing(32, 32 * row, 96, 32 * row, 32, 32), 32 * 32 / 6);
    }
}

TEST(IconTest, IconComesAsRgbaPngsOfSixteenThirtyTwoAndFortyEightPixels)
{
    const AFX_RESOURCES* res = AfxGetResources();
    ASSERT_NE(res, nullptr);
    std::set<int> sizes;
    for (int i = 0; i < res->iconCount; ++i) {
        const AFX_BINARY& icon = res->icons[i];
        if (icon.nID != IDR_MAINFRAME)
            continue;
        ASSERT_GE(icon.size, 33u);
        ASSERT_EQ(memcmp(icon.data, "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16), 0);
        auto be32 = [&](size_t at) {
            return (int)((icon.data[at] << 24) | (icon.data[at + 1] << 16) | (icon.data[at + 2] << 8) | icon.data[at + 3]);
        };
        EXPECT_EQ(be32(16), be32(20)) << "square";
        EXPECT_EQ(icon.data[24], 8) << "bits per channel";
        EXPECT_EQ(icon.data[25], 6) << "RGBA";
        sizes.insert(be32(16));
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 32, 48}));
}

} // namespace
