// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The seam between the platform's own logic and a window system.
//
// The core (win/, afx/, port/, replay/) does most of the work itself and is built with
// no window system's headers: surfaces and blits, device-context state, text laid out
// and stamped, the MCI sequencer and the MIDI reader, message maps and command routing,
// the document, dialog data and the application's run, options, files, recording and
// pictures. What only a window system can do is left to a backend: the desktop's on Qt
// in qt/ (its sound output on SDL in sdl/), the page's in web/, which links the core
// less what cmake/Sources.cmake keeps to the desktop (the multimedia services over the
// sound module, the GIF and PNG writer) and provides those itself. A backend provides:
//
// - The plain calls below (the event loop's thread hop, the end of the loop, picture
//   codecs), where it links the core files that call them: the desktop's do; the
//   page's links none.
// - Presenting a frame: it registers WindowClientArea and WindowShowPixels, and may
//   register WindowShowChangedPixels to be told which parts of a step changed (without
//   it every block comes whole; the page's backend does without) (win/window_bridge.h),
//   and the screen size (SetScreenSizeHook, win/win.h).
// - Windows, menus, dialogs, message boxes, the event loop and the window timers: the
//   members of the framework's classes declared in afx/afx.h that the neutral afx/*.cpp
//   leave out (CWnd's, CPaintDC's, CDialog's DoModal and EndDialog, CWinApp's settings
//   store, icons, Open and Exit), the calls of afx/afx_backend.h (the window system's
//   start, loop and end, making a frame with its view, file dialogs and file errors, a
//   dialog's controls) and the window functions of win/winuser.h (MessageBox,
//   PostMessage, SetTimer ...), with CloseMainWindow.
// - Glyphs: the text calls of win/gdi_internal.h (TextReady, TextShown, TextRaster,
//   PaintText ...) that the core's TextOutA and GetTextExtentPoint32A lay out and stamp,
//   and PaintPixels there for a window's painter.
// - Input devices beyond the keyboard: port/gamepad.h.
// - Audio output: the sound module's table (port/sound_module.h); the page instead
//   provides the multimedia calls of win/mmsystem.h.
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
