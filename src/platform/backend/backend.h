// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The seam between the platform's own logic and a window system.
//
// The core (win/, afx/, port/, replay/) does most of the work itself and is built with
// no window system's headers: surfaces and blits, device-context state, the MCI
// sequencer and the MIDI reader, message maps and command routing, options, files,
// recording and pictures. What only a window system can do is left to a backend (the
// desktop's on Qt in qt/; the sound output on SDL in sdl/). A backend provides:
//
// - The plain calls below: the event loop's thread hop, the end of the loop, picture
//   codecs.
// - Presenting a frame: it registers WindowClientArea and WindowShowPixels
//   (win/window_bridge.h) and the screen size (SetScreenSizeHook, win/win.h).
// - Windows, menus, dialogs, message boxes, the event loop and the window timers: the
//   members of the framework's window classes declared in afx/afx.h (CWnd, CFrameWnd,
//   CView, CDialog, CWinApp, CDocument's file dialogs) and the window functions of
//   win/winuser.h (MessageBox, PostMessage, SetTimer ...), with CloseMainWindow.
// - Text: the text calls of win/gdi.h (TextOutA, GetTextExtentPoint32A ...) on the
//   contexts of win/gdi_internal.h, and PaintPixels there for a window's painter.
// - Input devices beyond the keyboard: port/gamepad.h.
// - Audio output: the sound module's table (port/sound_module.h).
//
// Every call is made on the window thread unless its comment says otherwise; pixels
// cross the seam as 0x00RRGGBB, row by row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::backend {

// From any thread: runs fn on the window thread once its event loop gets to it, in the
// order posted. Does nothing while there is no event loop.
void PostToWindowThread(void (*fn)());

// Runs fn once when the event loop is about to end for good, before the window system
// goes. Does nothing while there is no event loop.
void AtLoopEnd(void (*fn)());

// A width x height picture as the bytes of a PNG file; false when it cannot be made.
bool EncodePng(const uint32_t* pixels, int width, int height, std::vector<unsigned char>* png);

// A picture file's bytes (PNG, BMP, JPEG ...) as its pixels; false for bytes that are no
// picture the backend reads.
bool DecodePicture(const unsigned char* bytes, size_t size, std::vector<uint32_t>* pixels, int* width, int* height);

} // namespace platform::backend
