// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Writing rendered pictures: an animated GIF frame by frame (giflib) and a PNG.
#pragma once

#include "platform/port/file_io.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// An animated GIF made for sharing: each frame stores only the rectangle that changed,
// with the pixels that stayed the same left transparent. Pixels that rarely change (the
// board, a level's picture) keep their exact colours where a frame has at most 255; the
// lively ones (the creature, the meters) may be a few steps off in a channel where that
// codes shorter, never drifting further; a frame held for seconds is sent exact again. Frames with more colours take the screen's
// palette, fitted to the colours of such frames, or 255 of their own fitted to them. The
// file is written whole or not at all: it appears at its name when Close succeeds.
class GifWriter {
public:
    GifWriter();
    ~GifWriter();

    // Checks the target and opens the file (platform/port/file_io.h).
    bool Open(const std::string& path, int width, int height, std::string& error);
    // Adds a frame shown for delayCs hundredths of a second. Pixels are 0x00RRGGBB rows
    // of `width`.
    bool AddFrame(const uint32_t* pixels, int delayCs, std::string& error);
    // Ends the animation and puts the file in place.
    bool Close(std::string& error);


private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// Fits `count` colours to a set of colours given with their weights (median cut, wide
// boxes first so no colour ends far off, then a few rounds of moving every palette colour
// to the mean of the colours nearest it while that brings no colour farther).
std::vector<uint32_t> FitPalette(const std::vector<uint32_t>& colours, const std::vector<uint32_t>& weights,
                                 size_t count);

// A PNG of one picture, written whole or not at all; the second form into a file opened
// already, which it commits.
bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height, std::string& error);
bool WritePng(FileWriter& file, const uint32_t* pixels, int width, int height, std::string& error);
// Reads a picture file as 0x00RRGGBB rows; false when it cannot be read.
bool ReadPicture(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height);

} // namespace platform
