// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The glyph atlas the web build draws its text from gives the desktop's pixels: the
// game's own texts (the panel's, the closing texts with their spacing, broken GBK)
// stamped from the atlas equal the desktop's TextOutA, pixel for pixel, and measure
// the same; damaged atlases are refused.
#include "platform/win/gdi.h"
#include "platform/hooks/test_hooks.h"
#include "platform/web/text_atlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const int kW = 420, kH = 40;

std::vector<uint8_t> MakeAtlas()
{
    // One file per test process: ctest runs the two tests of this file side by side.
    const std::string path = ::testing::TempDir() + "glyphs-" + std::to_string(getpid()) + ".bin";
    const std::string command = std::string(GLYPH_ATLAS_PATH) + " " + path + " > /dev/null";
    EXPECT_EQ(system(command.c_str()), 0);
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

const std::vector<uint8_t>& AtlasBytes()
{
    static const std::vector<uint8_t> bytes = MakeAtlas();
    return bytes;
}

// The desktop's text: white on black, at (x, y), spaced by `extra`.
std::vector<uint32_t> Desktop(const std::string& text, int x, int y, int extra)
{
    std::vector<uint32_t> pixels((size_t)kW * kH, 0);
    HDC hdc = platform::CreatePixelDC(pixels.data(), kW, kH, kW);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(255, 255, 255));
    SetTextCharacterExtra(hdc, extra);
    TextOutA(hdc, x, y, text.data(), (int)text.size());
    platform::DeletePixelDC(hdc);
    return pixels;
}

std::vector<uint32_t> FromAtlas(const platform::GlyphAtlas& atlas, const std::string& text, int x, int y, int extra)
{
    std::vector<uint32_t> pixels((size_t)kW * kH, 0);
    const platform::TextMask mask = atlas.Mask(text.data(), (int)text.size(), extra);
    for (int my = 0; my < mask.height; my++)
        for (int mx = 0; mx < mask.width; mx++) {
            const int px = x + mx, py = y + my;
            if (px >= 0 && py >= 0 && px < kW && py < kH && mask.covered[(size_t)my * mask.width + mx])
                pixels[(size_t)py * kW + px] = 0xFFFFFF;
        }
    return pixels;
}

struct TextCase {
    const char* what;
    std::string text;
    int x, y, extra;
};

} // namespace

TEST(TextAtlas, GameTextsStampTheDesktopsPixels)
{
    platform::test::EnsureApplication();
    platform::GlyphAtlas atlas;
    std::string error;
    {
        // Glyphs are unpacked when first used, long after the loaded bytes are gone.
        std::vector<uint8_t> bytes = AtlasBytes();
        ASSERT_TRUE(atlas.Load(bytes.data(), bytes.size(), error)) << error;
        std::fill(bytes.begin(), bytes.end(), 0xEE);
    }

    const TextCase cases[] = {
        {"panel label", "Scores", 3, 2, 0},
        {"panel counts", "0123456789 30 / 10", 0, 0, 0},
        {"ASCII", "!\"#$%&'()*+,-./:;<=>?@AZaz[\\]^_`{|}~", 1, 4, 0},
        {"welcome", "\xbb\xb6\xd3\xad\xbd\xf8\xc8\xeb\xb5\xda  2\xb9\xd8", 10, 5, 2},
        {"level passed", "\xb9\xa7\xcf\xb2\xc4\xe3\xcd\xa8\xb9\xfd\xb5\xda  1\xb9\xd8\xa3\xac\xc4\xfa\xb5\xc4"
                         "\xd7\xdc\xb7\xd6\xca\xc7 10\xbf\xc5", 4, 8, 2},
        {"try harder", "\xc4\xe3\xbf\xc9\xd2\xd4\xb3\xa2\xca\xd4\xb8\xfc\xb8\xdf\xb5\xc4\xc4\xd1\xb6\xc8\xa3"
                       "\xac\xc8\xe7\xd0\xe8\xd2\xaa", 0, 0, 2},
        {"about box", "Linux \xb0\xe6\xa3\xbaTessvan \xd0\xa1\xd7\xe9\xd2\xc6\xd6\xb2", 2, 3, 0},
        {"negative spacing", "Scores 12", 2, 2, -3},
        {"clipped at the left and top", "\xb9\xa7\xcf\xb2 88", -5, -4, 0},
        {"lone lead byte at the end", "ab\xb9", 3, 3, 0},
        {"broken pair", "a\xb9\x20z", 3, 3, 0},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FromAtlas(atlas, c.text, c.x, c.y, c.extra), Desktop(c.text, c.x, c.y, c.extra));
        std::vector<uint32_t> unused(1);
        HDC hdc = platform::CreatePixelDC(unused.data(), 1, 1, 1);
        SetTextCharacterExtra(hdc, c.extra);
        SIZE size{};
        ASSERT_TRUE(GetTextExtentPoint32A(hdc, c.text.data(), (int)c.text.size(), &size));
        platform::DeletePixelDC(hdc);
        EXPECT_EQ(atlas.TextWidth(c.text.data(), (int)c.text.size(), c.extra), size.cx);
        EXPECT_EQ(atlas.Height(), size.cy);
    }
    EXPECT_EQ(atlas.ToUtf8("Tessvan 1.0 \xb0\xe6", 14), "Tessvan 1.0 \xe7\x89\x88");
}

TEST(TextAtlas, DamagedAtlasesAreRefused)
{
    const std::vector<uint8_t>& whole = AtlasBytes();
    ASSERT_GT(whole.size(), 100u);
    platform::GlyphAtlas atlas;
    std::string error;
    for (size_t cut : {(size_t)0, (size_t)5, (size_t)12, whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        // A good atlas with a glyph in use before: nothing of it is left afterwards.
        ASSERT_TRUE(atlas.Load(whole.data(), whole.size(), error)) << error;
        ASSERT_NE(atlas.Find('A'), nullptr);
        EXPECT_FALSE(atlas.Load(whole.data(), cut, error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(atlas.Loaded());
        EXPECT_EQ(atlas.Find('A'), nullptr);
    }
    std::vector<uint8_t> otherVersion = whole;
    otherVersion[4] = 2;
    EXPECT_FALSE(atlas.Load(otherVersion.data(), otherVersion.size(), error));
}
