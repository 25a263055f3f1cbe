// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How the view's window shows the board on the screen: a whole scaling factor, the
// switch to fullscreen and back, and the pause when the window loses the focus.
#pragma once

#include "platform/win/win.h"

#include <cstdint>

class CWnd;
class CFrameWnd;

namespace platform {

// Device pixels per board pixel for a window zoom (1 when not asked for) on a screen
// of the given device pixel ratio: the zoom in device pixels, rounded up to a whole
// number so every board pixel becomes an even square (1.5 gives 2).
int WindowScale(int zoom, double devicePixelRatio);

// The largest whole factor at which a board of boardW x boardH device pixels fits a
// screen of screenW x screenH device pixels; at least 1.
int FitScale(int screenW, int screenH, int boardW, int boardH);

// Sets the factor (1 to 8) at which the frame's window shows the board; the window takes
// the size that fits it. --zoom sets it at start-up.
void SetWindowZoom(CFrameWnd* frame, int zoom);

// Fullscreen for the frame's window: the menu bar hidden, the board scaled by the largest
// whole factor that fits and centred on black. Leaving puts the window back as it was.
void SetFullScreen(CFrameWnd* frame, bool on);
bool IsFullScreen(const CFrameWnd* frame);

} // namespace platform
