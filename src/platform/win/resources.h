// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The resource script as data: menus, accelerators, dialog templates, strings, bitmaps
// and icons, registered once before the framework starts, and the one lookup by
// identifier that every kind of resource goes through.
#pragma once

#include "platform/win/win.h"

#include <cstddef>

// Standard command identifiers.
#define ID_FILE_NEW 0xE100
#define ID_FILE_OPEN 0xE101
#define ID_FILE_SAVE 0xE103
#define ID_EDIT_COPY 0xE122
#define ID_EDIT_CUT 0xE123
#define ID_EDIT_PASTE 0xE125
#define ID_EDIT_UNDO 0xE12B
#define ID_NEXT_PANE 0xE150
#define ID_PREV_PANE 0xE151
#define ID_APP_ABOUT 0xE140
#define ID_APP_EXIT 0xE141
#define AFX_IDS_APP_TITLE 0xE000

// Accelerator flags.
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

// Dialog and control styles of the templates.
#define DS_MODALFRAME 0x00000080u
#define DS_SETFONT 0x00000040u
#define BS_PUSHBUTTON 0x00000000u
#define BS_DEFPUSHBUTTON 0x00000001u
#define BS_AUTORADIOBUTTON 0x00000009u
#define BS_GROUPBOX 0x00000007u
#define SS_ICON 0x00000003u

enum AFX_MENU_KIND { AFX_MENU_POPUP, AFX_MENU_ITEM, AFX_MENU_SEPARATOR, AFX_MENU_END };
struct AFX_MENU_ENTRY {
    AFX_MENU_KIND kind;
    UINT nID;     // command of an item
    LPCSTR text;  // GBK; "&" marks the mnemonic, "\t" starts the shortcut text
};
struct AFX_MENU {
    UINT nID;
    const AFX_MENU_ENTRY* entries; // popups open with AFX_MENU_POPUP and close with AFX_MENU_END
    int count;
};

struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};
struct AFX_ACCEL_TABLE {
    UINT nID;
    const ACCEL* entries;
    int count;
};

struct AFX_DIALOG_ITEM {
    LPCSTR className; // "BUTTON", "STATIC"
    LPCSTR text;      // GBK
    int nID;          // -1 for none
    int x, y, cx, cy; // dialog units
    DWORD style;
    UINT iconID;      // for an SS_ICON static
};
struct AFX_DIALOG {
    UINT nID;
    LPCSTR caption; // GBK
    int x, y, cx, cy;
    DWORD style;
    LPCSTR fontName; // GBK
    int pointSize;
    const AFX_DIALOG_ITEM* items;
    int count;
};

struct AFX_STRING {
    UINT nID;
    LPCSTR text; // GBK
};

struct AFX_BINARY {
    UINT nID;
    const unsigned char* data; // a BMP file (bitmaps) or a PNG file (icon sizes)
    size_t size;
};

struct AFX_RESOURCES {
    const AFX_MENU* menus;
    int menuCount;
    const AFX_ACCEL_TABLE* accels;
    int accelCount;
    const AFX_DIALOG* dialogs;
    int dialogCount;
    const AFX_STRING* strings;
    int stringCount;
    const AFX_BINARY* bitmaps; // 24-bit BMP files
    int bitmapCount;
    const AFX_BINARY* icons;   // one entry per size of an icon; several entries share an ID
    int iconCount;
};

void AfxSetResources(const AFX_RESOURCES* resources);
const AFX_RESOURCES* AfxGetResources();

// The resource of that identifier in the registered table, or null. Icons are not
// looked up this way: every entry of an icon's identifier is one of its sizes.
const AFX_MENU* AfxFindMenu(UINT nID);
const AFX_ACCEL_TABLE* AfxFindAccelerators(UINT nID);
const AFX_DIALOG* AfxFindDialog(UINT nID);
const char* AfxFindString(UINT nID); // GBK
const AFX_BINARY* AfxFindBitmap(UINT nID);
