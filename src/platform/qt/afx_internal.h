// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Platform-internal side of the application framework on Qt: the Qt half of a window and
// the helpers the Qt sources share (the calls the neutral half makes are in
// afx/afx_backend.h).
#pragma once

#include "platform/afx/afx.h"
#include "platform/afx/afx_backend.h"
#include "platform/afx/afx_hooks.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <map>

class QPainter;
class QMenuBar;
class QMenu;
class QAction;

namespace afx {

// Turns a window's Qt timers into WM_TIMER messages of that window. As with the
// window timers the game was written for, a tick is made only when nothing else waits:
// a timer that falls due only marks itself, and its WM_TIMER is dispatched once posted
// messages, input and close requests queued before it have been handled.
class TimerHost : public QObject {
public:
    explicit TimerHost(CWnd* wnd) : m_wnd(wnd) {}

protected:
    void timerEvent(QTimerEvent* event) override;
    bool event(QEvent* event) override;

private:
    void PostTick();

    CWnd* m_wnd;
    bool m_tickPosted = false;
};

struct WindowTimer {
    int qtId;
    UINT period;
    bool due = false; // at most one tick waits for each timer, so missed ones are not made up
};

} // namespace afx

class QButtonGroup;

// A control of a dialog, in the template's order.
struct AfxDialogControl {
    int nID;
    DWORD style;
    bool radio;
    QPointer<QWidget> widget;
    QButtonGroup* group = nullptr; // the radio group it belongs to
};

// What only a frame has: its menu bar and the menus in it.
struct AfxFrameState {
    QMenuBar* menuBar = nullptr;
    std::vector<QMenu*> menus;
};

// What only a dialog has: its controls and how the modal run ended.
struct AfxDialogState {
    std::vector<AfxDialogControl> controls;
    bool ended = false;
    int modalResult = -1;
};

// The native side of a CWnd: what every window has, and the state of its kind (a view's
// lives in its widget).
struct AfxWindowImpl {
    explicit AfxWindowImpl(CWnd* owner) : timerHost(owner) {}

    QPointer<QWidget> widget; // the window itself
    afx::TimerHost timerHost;
    std::map<UINT_PTR, afx::WindowTimer> timers;

    // The paint cycle in progress on the window (CPaintDC draws through it).
    QPainter* painter = nullptr;

    // Views: the board the program sees as its client area, and how the window shows
    // it: device pixels per board pixel, the board's top-left corner in device pixels,
    // and the scaled copy (kept from frame to frame, so presenting allocates nothing).
    QSize boardSize;
    int boardScale = 1;
    QPoint boardOrigin;
    qreal boardDpr = 1;       // the device pixel ratio the two above were worked out for
    QImage scaledBoard;
    int scaledGeneration = 0; // counts the scaled copies made: a new one holds nothing yet
    int zoom = 1;            // the window's factor in device-independent pixels
    bool fitToWidget = false; // fullscreen: the largest factor the widget holds

    DWORD style = 0; // the window style it was created with
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;

    std::unique_ptr<AfxFrameState> frame;   // frames only
    std::unique_ptr<AfxDialogState> dialog; // dialogs while they run
};

namespace afx {

// Handles: every live window has one; PostMessage may look them up from any thread.
HWND RegisterWindow(CWnd* wnd);
void UnregisterWindow(HWND hWnd);
bool IsLiveWindow(HWND hWnd);

// Gives a CWnd its native window (a widget it owns) and a handle.
void AttachWidget(CWnd* wnd, QWidget* widget);
// Deletes the native window, stops its timers, drops its handle.
void DestroyNative(CWnd* wnd);

QWidget* WidgetOf(const CWnd* wnd);
CWnd* WindowOfWidget(const QWidget* widget);

// A widget that is the client area of a view: shows the display's pixels, routes
// keys and paint messages to the view.
QWidget* CreateViewWidget(CView* view, QWidget* parent, int width, int height);
// Fullscreen on F11 and Alt+Enter (Esc leaves), the pause when the window loses the
// focus, and the zoom the program was started with: hooked onto a frame's view.
void InstallScreenModes(CFrameWnd* frame, CView* view);
// Works out the view's scale and the board's place from the widget's size now.
void LayOutBoard(QWidget* viewWidget, AfxWindowImpl* impl);
// Lets the display find views on the screen and put pixels into them.
void RegisterWindowBridge();

// Translates between Qt's key codes and Windows virtual-key codes (0 for none).
UINT VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);
int QtKeyFromVirtualKey(UINT vk);

// Text of the application's title (AppTitleGbk), decoded.
QString AppTitle();

// An icon built from every size of an icon resource; null when there is none.
HICON LoadIconResource(UINT nID);
QIcon IconFromHandle(HICON hIcon);

// Asks the update handlers for the menu's items and enables or greys them.
void UpdateMenu(CFrameWnd* frame, QMenu* menu);

// Connects the window system to the rest of the platform: posted messages, the
// window bridge, the screen size. RemoveWindowHooks undoes it before Qt goes away.
void InstallWindowHooks();
void RemoveWindowHooks();

// Text to GBK (characters GBK lacks become '?'), for paths shown in messages.
std::string EncodeGbk(const QString& text);
// AfxMessageBox with the text as the user reads it (in the language shown); a test's
// message hook sees `textGbk`.
int MessageBoxShown(const char* textGbk, const QString& shown, UINT type);
// The recent-file list the settings store keeps.
void AddToRecentFileList(const std::string& path);

// The window to own a box or a dialog: the given one, else the main window.
QWidget* OwnerWidget(CWnd* wnd);

// A grabbed picture as the test hooks hand it out: its size and its pixels row by row,
// 0x00RRGGBB each.
void PixelsOfImage(const QImage& image, std::vector<uint32_t>* pixels, int* width, int* height);

} // namespace afx
