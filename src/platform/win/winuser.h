// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window system's vocabulary below the framework: window messages, styles, message
// boxes and posted messages. Services that only report an error or post a notification
// include this instead of the framework header.
#pragma once

#include "platform/win/win.h"

// --- window messages and command codes ------------------------------------------
#define WM_PAINT 0x000F
#define WM_GETMINMAXINFO 0x0024
#define WM_SETICON 0x0080
#define WM_KEYDOWN 0x0100
#define WM_COMMAND 0x0111
#define WM_TIMER 0x0113
#define WM_USER 0x0400

#define ICON_SMALL 0
#define ICON_BIG 1

#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5

// Message box types and results.
#define MB_OK 0x00000000u
#define MB_ICONERROR 0x00000010u
#define MB_ICONHAND 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONINFORMATION 0x00000040u
#define IDOK 1
#define IDCANCEL 2

// Window styles the shell sets.
#define WS_OVERLAPPED 0x00000000u
#define WS_OVERLAPPEDWINDOW 0x00CF0000u
#define WS_MAXIMIZEBOX 0x00010000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_THICKFRAME 0x00040000u
#define WS_SYSMENU 0x00080000u
#define WS_BORDER 0x00800000u
#define WS_DLGFRAME 0x00400000u
#define WS_CAPTION 0x00C00000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
#define WS_POPUP 0x80000000u
#define WS_EX_CLIENTEDGE 0x00000200u
#define FWS_ADDTOTITLE 0x00008000u
#define CW_USEDEFAULT ((int)0x80000000)

struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    void* hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// Queues a message for a window's thread; safe from any thread (the audio thread posts
// the end of a song). FALSE when there is no live window of that handle to take it.
BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
HWND GetActiveWindow();
// Modal box with GBK text; without a window system it writes to stderr instead.
int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
// The framework's box: the application's title as caption, owned by the main window.
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
