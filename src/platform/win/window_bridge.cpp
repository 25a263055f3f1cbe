// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Forwards the display layer's window requests to whatever the window layer registered.
#include "platform/win/window_bridge.h"

#include "platform/win/message_hooks.h"

namespace platform {

namespace {
// The window layer's registered calls, all null until SetWindowBridge runs; while null,
// WindowClientArea answers false and blocks handed to WindowShowPixels are dropped after the
// notification.
WindowClientAreaFn g_clientArea = nullptr;
WindowShowPixelsFn g_showPixels = nullptr;
WindowShowChangedPixelsFn g_showChangedPixels = nullptr;
// One-shot callback stored by WhenFirstFrameShown; null when nothing is waiting.
void (*g_firstFrameShown)() = nullptr;

void FirstFrameShown()
{
    // The pointer is cleared before the call, so the callback runs at most once even if it shows
    // pixels itself, and a callback it registers from inside survives for the next frame.
    if (void (*fn)() = g_firstFrameShown) {
        g_firstFrameShown = nullptr;
        fn();
    }
}
} // namespace

void SetWindowBridge(WindowClientAreaFn clientArea, WindowShowPixelsFn showPixels,
                     WindowShowChangedPixelsFn showChangedPixels)
{
    g_clientArea = clientArea;
    g_showPixels = showPixels;
    g_showChangedPixels = showChangedPixels;
}

bool WindowClientArea(HWND hWnd, POINT* screenOrigin, SIZE* clientSize)
{
    // Missing outputs or a zero handle fail here, so the registered call never sees null pointers.
    if (!g_clientArea || !hWnd || !screenOrigin || !clientSize)
        return false;
    return g_clientArea(hWnd, screenOrigin, clientSize);
}

void WindowShowPixels(HWND hWnd, int x, int y, int width, int height, const uint32_t* pixels, int pitchPixels)
{
    if (!hWnd || !pixels || width <= 0 || height <= 0)
        return;
    // The message-hook notification comes before the check for a registered show call, so it is
    // made even when no window layer is present.
    NotifyShowPixels(hWnd, x, y, width, height, pixels, pitchPixels);
    if (!g_showPixels)
        return;
    g_showPixels(hWnd, x, y, width, height, pixels, pitchPixels);
    // Fires only after a registered call has really shown pixels, never for dropped blocks.
    FirstFrameShown();
}

void WindowShowChangedPixels(HWND hWnd, int x, int y, int width, int height, const uint32_t* pixels,
                             int pitchPixels, const ShownChanges& changes)
{
    // Without a changed-pixels call the block goes whole through WindowShowPixels, which does its
    // own checks, and the change list is ignored.
    if (!g_showChangedPixels) {
        WindowShowPixels(hWnd, x, y, width, height, pixels, pitchPixels);
        return;
    }
    if (!hWnd || !pixels || width <= 0 || height <= 0)
        return;
    NotifyShowPixels(hWnd, x, y, width, height, pixels, pitchPixels);
    g_showChangedPixels(hWnd, x, y, width, height, pixels, pitchPixels, changes);
    FirstFrameShown();
}

void WhenFirstFrameShown(void (*fn)())
{
    // Replaces any callback still waiting; passing null cancels it.
    g_firstFrameShown = fn;
}

} // namespace platform
