// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the sources of the web backend share: the texts a dialog paints, the glyphs,
// GBK to UTF-8 for the page, the message queue and the page's own calls.
#pragma once

#include "platform/win/gdi_internal.h"
#include "platform/web/text_atlas.h"
#include "platform/win/win.h"

#include <string>
#include <vector>

namespace platform {

// A text a dialog paints in its paint message: the page draws it into the dialog.
struct PaintedText {
    int x, y;
    std::string utf8;
};

// The page's painter: a painter context (CreatePainterDC, CPaintDC of a dialog) collects
// the texts painted through it; pixels the page draws itself.
using PaintedTexts = std::vector<PaintedText>;

// The glyph atlas in the packaged files (loaded on first use; empty when it cannot be).
const GlyphAtlas& Glyphs();
// GBK text as the page shows it.
std::string GbkToUtf8(const char* gbk, int len = -1);

} // namespace platform

namespace web {

// Queues a message for a window; it is handled by the message loop in its turn.
void Post(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Wakes the message loop early: something was queued from the page.
void Wake();
// Runs the message loop until the main window closes.
int RunMessageLoop();
// Reads a whole packaged file ("" path or a missing file: false).
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes);
// Runs fn(arg) from the message loop in its turn (work the page asks for that may wait).
void QueueTask(void (*fn)(void*), void* arg);
// Whether a handler of the game is running (or waiting inside) now.
bool HandlerRunning();
// Called after every message the loop delivers.
void SetAfterDispatch(void (*fn)());
// What closing the main window means (CloseMainWindow); without it the loop ends.
void SetCloseHandler(void (*fn)());
// Ends the message loop.
void Quit();
// While silent, no sound reaches the page (a replay rendered without the window).
void SetSilent(bool silent);
// The page's script is there (false in a page without it, e.g. a bare test page).
bool HavePage();

} // namespace web
