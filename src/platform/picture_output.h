// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Writing rendered pictures: an animated GIF frame by frame (giflib) and a PNG.
#pragma once

#include "platform/file_io.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// An animated GIF with one palette, made from the first frame, for every frame. Each
// frame after the first stores only the rectangle that changed. The file is written
// whole or not at all: it appears at its name when Close succeeds.
class GifWriter {
public:
    GifWriter();
    ~GifWriter();

    // Checks the target and opens the file (platform/file_io.h).
    bool Open(const std::string& path, int width, int height, std::string& error);
    // Adds a frame shown for delayCs hundredths of a second; the first one makes the
    // palette. Pixels are 0x00RRGGBB rows of `width`.
    bool AddFrame(const uint32_t* pixels, int delayCs, std::string& error);
    // Ends the animation and puts the file in place.
    bool Close(std::string& error);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// A PNG of one picture, written whole or not at all; the second form into a file opened
// already, which it commits.
bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height, std::string& error);
bool WritePng(FileWriter& file, const uint32_t* pixels, int width, int height, std::string& error);
// Reads a picture file as 0x00RRGGBB rows; false when it cannot be read.
bool ReadPicture(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height);

} // namespace platform
