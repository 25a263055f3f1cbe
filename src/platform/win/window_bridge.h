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

// The window layer registers its implementations of the two calls above at start-up
// (tests register fakes). Until then no window is known and pixels are dropped.
typedef bool (*WindowClientAreaFn)(HWND hWnd, POINT* screenOrigin, SIZE* clientSize);
typedef void (*WindowShowPixelsFn)(HWND hWnd, int x, int y, int width, int height, const uint32_t* pixels,
                                   int pitchPixels);
void SetWindowBridge(WindowClientAreaFn clientArea, WindowShowPixelsFn showPixels);

// Runs fn once, right after the first pixels have reached a window: work the first
// frame need not wait for starts there.
void WhenFirstFrameShown(void (*fn)());

} // namespace platform
