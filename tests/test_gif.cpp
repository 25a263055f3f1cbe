// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The GIF writer, read back by giflib and composed frame by frame as a viewer shows it:
// pictures that hold still come out exact, moving ones within the tolerance, and frames
// with more colours than a palette holds use the screen's palette once it has one.
#include "platform/replay/picture_output.h"

#include <gtest/gtest.h>
#include <gif_lib.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Decoded {
    std::vector<std::vector<uint32_t>> frames; // the canvas after each image
    std::vector<int> delays;
    bool globalPalette = false;
    int lastLocalPalette = -1; // the last image with a palette of its own
};

Decoded Decode(const std::string& path)
{
    Decoded d;
    int code = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
    EXPECT_NE(gif, nullptr) << GifErrorString(code);
    if (!gif)
        return d;
    EXPECT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
    d.globalPalette = gif->SColorMap != nullptr;
    std::vector<uint32_t> canvas((size_t)gif->SWidth * gif->SHeight, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        GraphicsControlBlock gcb{};
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &gcb);
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        if (image.ImageDesc.ColorMap)
            d.lastLocalPalette = i;
        const GifImageDesc& r = image.ImageDesc;
        for (int y = 0; y < r.Height; ++y)
            for (int x = 0; x < r.Width; ++x) {
                const int k = image.RasterBits[(size_t)y * r.Width + x];
                if (k == gcb.TransparentColor)
                    continue;
                EXPECT_LT(k, map->ColorCount);
                const GifColorType c = map->Colors[k];
                canvas[(size_t)(r.Top + y) * gif->SWidth + r.Left + x] =
                    (uint32_t)c.Red << 16 | (uint32_t)c.Green << 8 | c.Blue;
            }
        d.frames.push_back(canvas);
        d.delays.push_back(gcb.DelayTime);
    }
    DGifCloseFile(gif, &code);
    return d;
}

// The largest difference in one channel between two pictures, and the mean.
std::pair<int, double> Error(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    int most = 0;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int s : {16, 8, 0}) {
            const int d = std::abs((int)((a[i] >> s) & 0xFF) - (int)((b[i] >> s) & 0xFF));
            most = std::max(most, d);
            sum += d;
        }
    return {most, sum / (double)(a.size() * 3)};
}

struct Gif {
    Gif() : path((fs::temp_directory_path() / ("tessvan-test-gif-" + std::to_string(getpid()) + ".gif")).string()) {}
    ~Gif() { fs::remove(path); }
    // Writes the frames, each shown for its delay, and reads them back.
    Decoded Write(int w, int h, const std::vector<std::vector<uint32_t>>& frames, const std::vector<int>& delays)
    {
        platform::GifWriter writer;
        std::string error;
        EXPECT_TRUE(writer.Open(path, w, h, error)) << error;
        for (size_t i = 0; i < frames.size(); ++i)
            EXPECT_TRUE(writer.AddFrame(frames[i].data(), delays[i], error)) << error;
        EXPECT_TRUE(writer.Close(error)) << error;
        return Decode(path);
    }
    std::string path;
};

const int kW = 40, kH = 30;

std::vector<uint32_t> Fill(std::function<uint32_t(int, int)> colour)
{
    std::vector<uint32_t> p((size_t)kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            p[(size_t)y * kW + x] = colour(x, y);
    return p;
}

} // namespace

TEST(GifWriter, PicturesThatHoldStillComeOutExactWithTheirDelays)
{
    // A board, then changes that each touch pixels untouched for a while: one pixel in a
    // far corner, nothing at all, a block, the board again over the block, a new board.
    std::vector<std::vector<uint32_t>> frames;
    std::vector<int> delays;
    auto add = [&](const std::vector<uint32_t>& p, int delay) {
        frames.push_back(p);
        delays.push_back(delay);
    };
    auto holdStill = [&] {
        for (int i = 0; i < 4; ++i)
            add(frames.back(), 2);
    };
    const auto board = Fill([](int x, int y) { return (uint32_t)(x * 6) << 16 | (uint32_t)(y % 6 * 40) << 8 | 0x40; });
    add(board, 20);
    auto next = board;
    next[(size_t)kH * kW - 1] = 0xFFFFFF;
    add(next, 3);
    add(next, 150);
    for (int y = 5; y < 12; ++y)
        for (int x = 3; x < 20; ++x)
            next[(size_t)y * kW + x] = 0x102030 + (uint32_t)x;
    add(next, 0);
    holdStill();
    add(board, 7);
    holdStill();
    add(Fill([](int x, int y) { return (uint32_t)((x + y) % 7) * 0x252525u; }), 300);

    Gif gif;
    const Decoded d = gif.Write(kW, kH, frames, delays);
    ASSERT_EQ(d.frames.size(), frames.size());
    EXPECT_EQ(d.delays, delays);
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(Error(d.frames[i], frames[i]).first, 0) << "frame " << i;
}

TEST(GifWriter, MovingPicturesWithManyColoursStayNearTheirsAndShareTheScreensPalette)
{
    // A smooth picture of some thousand colours sliding by a pixel per frame, as the
    // meters do, over a still board; enough frames that the screen gets its palette.
    std::vector<std::vector<uint32_t>> frames;
    for (int f = 0; f < 260; ++f)
        frames.push_back(Fill([f](int x, int y) {
            if (x < 8)
                return 0x0A0A30u;
            const int v = (y + f) % 60;
            return (uint32_t)(120 + v * 2) << 16 | (uint32_t)(x * 6) << 8 | (uint32_t)(255 - v * 3);
        }));
    Gif gif;
    const Decoded d = gif.Write(kW, kH, frames, std::vector<int>(frames.size(), 15));
    ASSERT_EQ(d.frames.size(), frames.size());
    double meanSum = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const auto [most, mean] = Error(d.frames[i], frames[i]);
        EXPECT_LE(most, 24) << "frame " << i;
        meanSum += mean;
        // The still board is exact throughout.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(d.frames[i][(size_t)y * kW + x], 0x0A0A30u) << "frame " << i;
    }
    EXPECT_LE(meanSum / (double)frames.size(), 6.0);
    EXPECT_TRUE(d.globalPalette);
    EXPECT_LT(d.lastLocalPalette, (int)frames.size() - 50) << "the later frames use the screen's palette";
}

TEST(GifWriter, TooLargeAPictureIsRefusedAndNothingIsWritten)
{
    Gif gif;
    platform::GifWriter writer;
    std::string error;
    EXPECT_FALSE(writer.Open(gif.path, 70000, 10, error));
    EXPECT_NE(error.find(gif.path), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(gif.path));
}
