// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The boundary hooks: where they are kept.
#include "platform/win/message_hooks.h"

namespace platform {

namespace {
// Held by value: SetMessageHooks copies into it, and GetMessageHooks returns a reference to this
// copy, which reflects any later set.
MessageHooks g_hooks;
int (*g_appStarted)() = nullptr;
ShowPixelsObserver g_showPixels = nullptr;
void* g_showPixelsCtx = nullptr;
} // namespace

void SetMessageHooks(const MessageHooks& hooks)
{
    g_hooks = hooks;
}

const MessageHooks& GetMessageHooks()
{
    return g_hooks;
}

void SetAppStartedHook(int (*hook)())
{
    g_appStarted = hook;
}

int RunAppStartedHook()
{
    // -1 stands for no hook being set.
    return g_appStarted ? g_appStarted() : -1;
}

void SetShowPixelsObserver(ShowPixelsObserver observer, void* ctx)
{
    g_showPixels = observer;
    // The context is kept with the observer and handed back unchanged as the first argument of
    // each call.
    g_showPixelsCtx = ctx;
}

void NotifyShowPixels(HWND hWnd, int x, int y, int width, int height, const uint32_t* pixels, int pitchPixels)
{
    // With no observer set, notifying does nothing.
    if (g_showPixels)
        g_showPixels(g_showPixelsCtx, hWnd, x, y, width, height, pixels, pitchPixels);
}

} // namespace platform
