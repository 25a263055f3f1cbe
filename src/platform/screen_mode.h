// How the view's window shows the board on the screen: a whole scaling factor, the
// switch to fullscreen and back, and the pause when the window loses the focus.
#pragma once

#include "platform/win.h"

#include <cstdint>
#include <vector>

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

namespace test {
// Device pixels per board pixel the view shows now, and where the board's top-left
// corner lies in the view's device pixels.
int ViewScale(const CWnd* view);
POINT ViewPictureOrigin(const CWnd* view);
// Makes the window of `wnd` the active one with the focus on `wnd`, as clicking it would;
// DeactivateWindows takes the activation away from every window, as switching to
// another program would.
void ActivateWindow(CWnd* wnd);
void DeactivateWindows();
// Whether the frame's menu bar is on the screen.
bool MenuBarShown(CFrameWnd* frame);
// What the screen shows in the window's area now (0x00RRGGBB in device pixels, row by
// row), without painting it afresh.
bool GrabScreen(CWnd* wnd, std::vector<uint32_t>* pixels, int* width, int* height);
// Holds back (false) or lets through the window system's repaints of a window.
void SetWindowUpdates(CWnd* wnd, bool on);
} // namespace test

} // namespace platform
