// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Hooks on the boundary between the window system and the program: the step ticks,
// keys and commands the windows receive, the start of the application and the pixels
// handed to a window. Recording and replaying a game sit here.
#pragma once

#include "platform/win/win.h"

namespace platform {

// Around every timer tick, key press and command a window receives. `before` may
// withhold the message by returning false; `after` runs once its handler returned.
// Commands arrive as WM_COMMAND to the frame with the command's identifier in wParam.
struct MessageHooks {
    bool (*before)(void* ctx, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
    void (*after)(void* ctx, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
    void* ctx = nullptr;
};
void SetMessageHooks(const MessageHooks& hooks);
const MessageHooks& GetMessageHooks();

// Runs once the application has started and its main window exists, before the message
// loop. It returns -1 to run the loop, or the exit status to end with at once.
void SetAppStartedHook(int (*hook)());
int RunAppStartedHook();

// Sees the pixels handed to a window before the window shows them.
typedef void (*ShowPixelsObserver)(void* ctx, HWND hWnd, int x, int y, int width, int height,
                                   const uint32_t* pixels, int pitchPixels);
void SetShowPixelsObserver(ShowPixelsObserver observer, void* ctx);
void NotifyShowPixels(HWND hWnd, int x, int y, int width, int height, const uint32_t* pixels, int pitchPixels);

} // namespace platform
