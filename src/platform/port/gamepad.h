// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Game controllers as one more source of the view's key presses: the d-pad and the left
// stick press the arrow keys, Start and A press Enter.
#pragma once

#include "platform/win/win.h"

namespace platform {

// Opens every game controller SDL knows, now and when one is plugged in later, and
// polls them on the window thread. A press goes where a key press would go: to the view
// that has the keyboard focus in the active window; elsewhere it is dropped.
// Needs the sound module, which it loads if nothing has yet: the program calls it once
// the sound stack has (WhenSoundModuleLoaded), so that the window never waits for it.
// False when the module or the controller subsystem cannot start (the game then runs
// without).
bool StartGamepads();
// Closes the controllers and stops polling.
void StopGamepads();

// How far (of 32767) the left stick must lean before it counts as a direction.
constexpr int kStickDeadZone = 16000;

// The arrow key a stick position stands for (the axis leaning furthest wins), or 0 while
// it rests inside the dead zone. y grows downwards, as SDL reports it.
UINT StickDirectionKey(int x, int y);

} // namespace platform
