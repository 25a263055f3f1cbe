// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the display layer needs from the window layer: where a window's client area is
// on the screen and a way to put pixels into it. Implemented by the window layer.
#pragma once

#include "platform/win/win.h"

namespace platform {

// Screen position of the client area's top-left corner and the client size.
// False when the handle names no live window.
bool WindowClientArea(HWND hWnd, POINT* screenOrigin, SIZE* clientSize);

// Copies a block of 0x00RRGGBB pixels into the window's client area with its top-left
// corner at client position (x, y). The caller clips the block to the client area
// WindowClientArea reports; the window does not clip again. It shows them at once.
void WindowShowPixels(HWND hWnd, int x, int y, int width, int height, const uint32_t* pixels, int pitchPixels);

// What the display knows of a block it shows: a number for the picture no other
// picture shown has (0: none), and, when the block differs from an earlier one only
// inside some rectangles (in the block's own coordinates), that picture's number and
// the rectangles. A window still showing that picture need only show those again.
struct ShownChanges {
    uint64_t picture = 0;
    uint64_t since = 0; // 0: anything may have changed
    const RECT* rects = nullptr;
    int count = 0;
};

// As WindowShowPixels, told what changed.
void WindowShowChangedPixels(HWND hWnd, int x, int y, int width, int height, const uint32_t* pixels,
                             int pitchPixels, const ShownChanges& changes);

// The window layer registers its implementations of the calls above at start-up
// (tests register fakes). Until then no window is known and pixels are dropped. A
// window layer without the changed-pixels call is given every block whole.
typedef bool (*WindowClientAreaFn)(HWND hWnd, POINT* screenOrigin, SIZE* clientSize);
typedef void (*WindowShowPixelsFn)(HWND hWnd, int x, int y, int width, int height, const uint32_t* pixels,
                                   int pitchPixels);
typedef void (*WindowShowChangedPixelsFn)(HWND hWnd, int x, int y, int width, int height, const uint32_t* pixels,
                                          int pitchPixels, const ShownChanges& changes);
void SetWindowBridge(WindowClientAreaFn clientArea, WindowShowPixelsFn showPixels,
                     WindowShowChangedPixelsFn showChangedPixels = nullptr);

// Runs fn once, right after the first pixels have reached a window: work the first
// frame need not wait for starts there.
void WhenFirstFrameShown(void (*fn)());

} // namespace platform
