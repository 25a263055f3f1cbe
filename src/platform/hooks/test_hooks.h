// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Hooks of the platform layer for tests and benchmarks: answers in place of modal boxes
// and dialogs, fault injection, logs, and views of what the window system shows. The
// program itself never calls them.
#pragma once

#include "platform/afx/afx.h"
#include "platform/win/ddraw.h"
#include "platform/win/gdi.h"
#include "platform/win/mmsystem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::test {

// --- framework: boxes, dialogs, events, keys, windows --------------------------------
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

// --- DirectDraw ------------------------------------------------------------------------
// Fault injection for tests. Each setting stays until changed.
// DirectDrawCreate fails while set.
void FailDirectDrawCreate(bool fail);
// CreateSurface call number n (1-based, counted from this call) fails; 0 switches off.
void FailSurfaceCreation(int nth);
// Makes a surface report DDERR_SURFACELOST on Blt/GetDC until Restore.
void LoseSurface(IDirectDrawSurface* surface);
// Number of DirectDraw objects (DD objects, surfaces, clippers) alive.
int LiveObjects();

// --- GDI -------------------------------------------------------------------------------
// CreateCompatibleDC fails while set.
void FailCreateCompatibleDC(bool fail);
// BitBlt of the cx x cy block at (x1, y1) of hdcSrc to (x, y) of a window's context, on
// a width x height window picture with an alpha channel, transparent before: the
// picture afterwards, 0xAARRGGBB row by row (empty if BitBlt failed).
std::vector<uint32_t> BitBltOntoWindow(int width, int height, int x, int y, int cx, int cy, HDC hdcSrc, int x1,
                                       int y1);
// The GBK bytes decoded to UTF-8, as TextOutA would show them.
std::string GbkToUtf8(const char* gbk, int len = -1);
// Every text TextOutA draws from StartTextLog on, as shown (translated, UTF-8), with its
// top-left corner and the size of its cell.
struct DrawnText {
    int x, y;
    int width, height;
    std::string text;
};
void StartTextLog();
std::vector<DrawnText> TakeTextLog();
// The text a message box (context platform::kMessageContext) or another place shows for
// the game's GBK text, in the language in use, UTF-8.
std::string ShownText(const char* context, const char* gbk);

// --- sound and music -------------------------------------------------------------------
// One line per MCI command and per sndPlaySoundA call, for tests ("open ...", "play ...").
struct AudioCall {
    std::string what;   // "sndPlaySound", "MCI_OPEN", "MCI_STATUS", "MCI_PLAY", "MCI_SEEK", "MCI_CLOSE"
    std::string name;   // file or device name where one is given
    DWORD flags = 0;
    MCIDEVICEID device = 0; // the device addressed; for MCI_OPEN the one opened (0 on failure)
    DWORD result = 0;       // the MCI error code, or sndPlaySoundA's BOOL
};
void StartAudioLog();
std::vector<AudioCall> TakeAudioLog();
// Pretends the music of a device has played to its end (posts MM_MCINOTIFY).
void FinishMusic(MCIDEVICEID device);
// Closes the audio device and releases everything (end of a test). The next call
// opens the audio device again, with the SDL_AUDIODRIVER then in force; device
// identifiers start again at 1.
void ShutdownAudio();
// The next command uMsg fails with error before doing anything.
void FailNextMciCommand(UINT uMsg, MCIERROR error);
// The device whose music is playing and not yet at its end; 0 for none.
MCIDEVICEID PlayingMusicDevice();
// How many sequencer devices are open.
int OpenMusicDeviceCount();
// Whether an effect sound is sounding now.
bool IsEffectPlaying();
// Waits until the sound stack's thread (StartSoundStack) has nothing left to do, or is
// held, and takes the songs it made.
void WaitForSoundStack();
// While held, the sound stack's thread starts nothing new: the stack "still loads".
void HoldSoundStack(bool held);

// --- screen: the view's scale, activation, what the window shows -------------------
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

// --- game controllers ---------------------------------------------------------------
// Handles the controllers' pending events now, as the polling timer would.
void PollGamepads();
// How many controllers are open.
int OpenGamepadCount();

// --- the sound module ---------------------------------------------------------------
// Makes SoundModule() open the module at `path` instead (null: the usual places again);
// what it answered before is forgotten.
void UseSoundModuleAt(const char* path);

} // namespace platform::test
