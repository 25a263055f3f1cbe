// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Hooks of the framework for tests and benchmarks: answers in place of modal boxes and
// dialogs, events, keys, and views of what the window system shows of a window. The
// program itself never calls them.
#pragma once

#include "platform/afx/afx.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::test {

// Message boxes in tests: the hook answers instead of a modal box (return IDOK etc.).
typedef int (*MessageBoxHook)(HWND owner, const char* textGbk, const char* captionGbk, UINT type);
void SetMessageBoxHook(MessageBoxHook hook);
// Modal dialogs in tests: called once the dialog is shown; it may click controls
// (ClickDialogControl) and must end the dialog (EndDialog).
typedef void (*DialogHook)(CDialog* dlg);
void SetDialogHook(DialogHook hook);
void ClickDialogControl(CDialog* dlg, int nID);
BOOL IsDialogControlChecked(CDialog* dlg, int nID);
// The open dialog's caption (widths 0), then each control's text (UTF-8) with the width
// it asks for and the width it has.
struct DialogText {
    std::string text;
    int needed, width;
};
std::vector<DialogText> DialogTexts(CDialog* dlg);
// Period of a running window timer, 0 when it is not running.
UINT TimerPeriod(const CWnd* wnd, UINT_PTR nIDEvent);
// Creates the window system for tests (offscreen) if none exists.
void EnsureApplication();
// Processes pending window-system events (posted messages, keys) once.
void ProcessEvents();
// The enabled state the menu would show for a command right now.
BOOL IsCommandEnabled(CFrameWnd* frame, UINT nID);
// File name that the save dialog answers with ("" cancels).
void SetSaveFileNameAnswer(const char* path);
// The hook in force (to put it back after replacing it).
MessageBoxHook GetMessageBoxHook();
// Types a key on the window's top-level window as the window system would deliver it:
// accelerators first, then the focused window. Modifiers are FCONTROL, FSHIFT, FALT.
// The window is shown and activated first.
void PressKey(CWnd* wnd, UINT vk, UINT modifiers = 0);
// Queues a key press and release (shortcuts included), or a request to close, on the
// window's top-level the way the window system does: handled by the message loop
// later, not now. Nothing is dispatched by the call itself.
void QueueKey(CWnd* wnd, UINT vk, UINT modifiers = 0);
void QueueClose(CWnd* wnd);
// Counts from now on the repaints of the window that Qt posts for later (as it does for a
// repaint asked for during a paint); LaterRepaints says how many so far.
void WatchLaterRepaints(CWnd* wnd);
int LaterRepaints();
// Queues a new place and size for the window's top-level, given by the window system the
// way a window manager answers a request (to go fullscreen, say) some time after it.
void QueueWindowGeometry(CWnd* wnd, int x, int y, int width, int height);
// What the window system shows of a window (its native top-level for a frame).
struct WindowInfo {
    int x, y;          // position of the window on the screen
    int width, height; // size of the window without the window manager's decorations
    bool visible;
    bool resizable;    // false when its minimum and maximum sizes are equal
    bool minimizeButton, maximizeButton, closeButton;
    std::string title; // UTF-8
    std::vector<int> iconSizes; // the square sizes of the window's icon
    bool inputMethod;  // whether an input method may compose text in it
};
WindowInfo GetWindowInfo(const CWnd* wnd);
// The menu bar of a frame: each menu's title and items in UTF-8, "-" for a separator.
struct MenuInfo {
    std::string title;
    std::vector<std::string> items;
};
std::vector<MenuInfo> GetMenuBar(CFrameWnd* frame);
// The window's current picture (0x00RRGGBB, row by row), painted afresh.
bool GrabWindow(CWnd* wnd, std::vector<uint32_t>* pixels, int* width, int* height);
// How many pixels of the window, painted afresh into a picture with an alpha channel
// (as a compositing window system keeps a window), are not wholly opaque; -1 without a
// window.
int SeeThroughPixels(CWnd* wnd);

// Screen: the view's scale, activation, what the window shows.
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
// The pixels the window's top-level window keeps for the window system in the window's
// area (0x00RRGGBB in device pixels, row by row), as the presents and paints left them:
// neither painted afresh nor read back through the screen. False when the window keeps
// no such picture.
bool GrabStored(CWnd* wnd, std::vector<uint32_t>* pixels, int* width, int* height);
// Holds back (false) or lets through the window system's repaints of a window.
void SetWindowUpdates(CWnd* wnd, bool on);

} // namespace platform::test
