// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Hooks of GDI for tests: fault injection, a copy onto a window's picture, the text
// decoding.
#pragma once

#include "platform/win/gdi.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::test {

// CreateCompatibleDC fails while set.
void FailCreateCompatibleDC(bool fail);
// BitBlt of the cx x cy block at (x1, y1) of hdcSrc to (x, y) of a window's context, on
// a width x height window picture with an alpha channel, transparent before: the
// picture afterwards, 0xAARRGGBB row by row (empty if BitBlt failed).
std::vector<uint32_t> BitBltOntoWindow(int width, int height, int x, int y, int cx, int cy, HDC hdcSrc, int x1,
                                       int y1);
// The GBK bytes decoded to UTF-8, as TextOutA would show them.
std::string GbkToUtf8(const char* gbk, int len = -1);
// Every text TextOutA draws from StartTextLog on, as shown (translated, UTF-8), with its
// top-left corner and the size of its cell.
struct DrawnText {
    int x, y;
    int width, height;
    std::string text;
};
void StartTextLog();
std::vector<DrawnText> TakeTextLog();
// The text a message box (context platform::kMessageContext) or another place shows for
// the game's GBK text, in the language in use, UTF-8.
std::string ShownText(const char* context, const char* gbk);

} // namespace platform::test
