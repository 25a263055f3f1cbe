// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The resource script: menu, accelerators, dialogs and strings (GBK), plus the bitmaps
// and icon that the build embeds from src/res.
#include "Tessvan_rc.h"

#include "platform/afx/afx.h"
#include "resource.h"

// Defined in another translation unit, so their sizes are unknown here and the counts come from
// separate variables.
extern const AFX_BINARY g_embeddedBitmaps[];
extern const int g_embeddedBitmapCount;
extern const AFX_BINARY g_embeddedIcons[];
extern const int g_embeddedIconCount;

namespace {

// A flat list: each AFX_MENU_POPUP opens a popup whose items follow until AFX_MENU_END closes it,
// giving three popups. Text is GBK, '&' marks the mnemonic letter and the text after '\t' is only
// shown, so the Ctrl+N and Ctrl+O labels must be kept in step with kMainAccel by hand.
const AFX_MENU_ENTRY kMainMenu[] = {
    {AFX_MENU_POPUP, 0, "\xd3\xce\xcf\xb7(&G)"},                          // 游戏(&G)
    {AFX_MENU_ITEM, ID_FILE_NEW, "\xd0\xc2\xd3\xce\xcf\xb7(&N)\tCtrl+N"},   // 新游戏(&N)\tCtrl+N
    {AFX_MENU_ITEM, ID_GAME_END, "\xbd\xe1\xca\xf8\xd3\xce\xcf\xb7(&O)\tCtrl+O"}, // 结束游戏(&O)\tCtrl+O
    {AFX_MENU_SEPARATOR, 0, nullptr},
    {AFX_MENU_ITEM, ID_APP_EXIT, "\xcd\xcb\xb3\xf6(&X)"},                 // 退出(&X)
    {AFX_MENU_END, 0, nullptr},
    {AFX_MENU_POPUP, 0, "\xc9\xe8\xb6\xa8(&O)"},                          // 设定(&O)
    {AFX_MENU_ITEM, ID_GAME_SETTINGS, "\xd3\xce\xcf\xb7\xc9\xe8\xb6\xa8"}, // 游戏设定
    {AFX_MENU_END, 0, nullptr},
    {AFX_MENU_POPUP, 0, "\xb0\xef\xd6\xfa(&H)"},                          // 帮助(&H)
    {AFX_MENU_ITEM, ID_APP_ABOUT, "\xb9\xd8\xd3\xda Tessvan(&A)..."},     // 关于 Tessvan(&A)...
    {AFX_MENU_END, 0, nullptr},
};

// Counts use sizeof, so adding an entry to kMainMenu needs no count edit; the menu is found by
// IDR_MAINFRAME, the same id as the accelerators, the main string and the about-box icon.
const AFX_MENU kMenus[] = {
    {IDR_MAINFRAME, kMainMenu, (int)(sizeof(kMainMenu) / sizeof(kMainMenu[0]))},
};

// With FVIRTKEY the key field is a virtual-key code, so letters are written uppercase ('C' equals
// its key code). Some commands have two keys: copy on Ctrl+C and Ctrl+Insert, paste on Ctrl+V and
// Shift+Insert, cut on Ctrl+X and Shift+Delete, undo on Ctrl+Z and Alt+Backspace.
const ACCEL kMainAccel[] = {
    {FVIRTKEY | FCONTROL | FNOINVERT, 'C', ID_EDIT_COPY},
    {FVIRTKEY | FCONTROL | FNOINVERT, 'N', ID_FILE_NEW},
    {FVIRTKEY | FCONTROL | FNOINVERT, 'O', ID_GAME_END},
    {FVIRTKEY | FCONTROL | FNOINVERT, 'S', ID_FILE_SAVE},
    {FVIRTKEY | FCONTROL | FNOINVERT, 'V', ID_EDIT_PASTE},
    {FVIRTKEY | FALT | FNOINVERT, VK_BACK, ID_EDIT_UNDO},
    {FVIRTKEY | FSHIFT | FNOINVERT, VK_DELETE, ID_EDIT_CUT},
    {FVIRTKEY | FNOINVERT, VK_F6, ID_NEXT_PANE},
    {FVIRTKEY | FSHIFT | FNOINVERT, VK_F6, ID_PREV_PANE},
    {FVIRTKEY | FCONTROL | FNOINVERT, VK_INSERT, ID_EDIT_COPY},
    {FVIRTKEY | FSHIFT | FNOINVERT, VK_INSERT, ID_EDIT_PASTE},
    {FVIRTKEY | FCONTROL | FNOINVERT, 'X', ID_EDIT_CUT},
    {FVIRTKEY | FCONTROL | FNOINVERT, 'Z', ID_EDIT_UNDO},
};

const AFX_ACCEL_TABLE kAccels[] = {
    {IDR_MAINFRAME, kMainAccel, (int)(sizeof(kMainAccel) / sizeof(kMainAccel[0]))},
};

// The static with SS_ICON takes IDR_MAINFRAME in its last field, which names the icon it shows; -1
// is the id of controls the code never addresses.
const AFX_DIALOG_ITEM kAboutItems[] = {
    {"STATIC", nullptr, -1, 11, 17, 20, 20, WS_CHILD | WS_VISIBLE | SS_ICON, IDR_MAINFRAME},
    {"BUTTON", "\xc8\xb7\xb6\xa8", IDOK, 178, 2, 50, 14, // 确定
     WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 0},
};

// WS_GROUP on the first radio of each set starts a new group, so a colour and a difficulty are
// checked independently; dropping it from Very Easy would merge all eight buttons into one
// exclusive set.
const AFX_DIALOG_ITEM kOptionItems[] = {
    {"BUTTON", "\xb3\xf5\xca\xbc\xd1\xd5\xc9\xab", -1, 7, 7, 42, 63, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0}, // 初始颜色
    {"BUTTON", "Red", IDC_RED, 13, 18, 29, 10, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP, 0},
    {"BUTTON", "Blue", IDC_BLUE, 13, 30, 31, 10, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0},
    {"BUTTON", "Yellow", IDC_YELLOW, 13, 42, 35, 10, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0},
    {"BUTTON", "Green", IDC_GREEN, 13, 55, 30, 10, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0},
    {"BUTTON", "\xc4\xd1\xb6\xc8\xcf\xb5\xca\xfd", -1, 53, 7, 55, 63, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0}, // 难度系数
    {"BUTTON", "Very Easy", IDC_VERYEASY, 58, 17, 49, 10, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP, 0},
    {"BUTTON", "Easy", IDC_EASY, 58, 29, 33, 10, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0},
    {"BUTTON", "Normal", IDC_NORMAL, 58, 42, 40, 10, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0},
    {"BUTTON", "Hard", IDC_HARD, 58, 55, 32, 10, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0},
    {"BUTTON", "\xc8\xb7\xb6\xa8", IDOK, 7, 79, 40, 15, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 0}, // 确定
    {"BUTTON", "\xc8\xa1\xcf\xfb", IDCANCEL, 55, 79, 40, 15, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0}, // 取消
};

// DS_SETFONT makes the face and point size that follow take effect. Only the about box carries
// WS_SYSMENU, so only it gets a close box.
const AFX_DIALOG kDialogs[] = {
    {IDD_ABOUTBOX, "\xb9\xd8\xd3\xda Tessvan", 0, 0, 235, 55, // 关于 Tessvan
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, "\xcb\xce\xcc\xe5", 9, // 宋体
     kAboutItems, (int)(sizeof(kAboutItems) / sizeof(kAboutItems[0]))},
    {IDD_OPTION, "\xd3\xce\xcf\xb7\xc9\xe8\xb6\xa8", 0, 0, 115, 101, // 游戏设定
     WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, "System", 6, kOptionItems,
     (int)(sizeof(kOptionItems) / sizeof(kOptionItems[0]))},
};

// The IDR_MAINFRAME string holds several fields separated by '\n', some left empty;
// AFX_IDS_APP_TITLE is the application title that AfxMessageBox uses as its caption.
const AFX_STRING kStrings[] = {
    {IDR_MAINFRAME, "Tessvan\n\nTessva\n\n\nTessvan.Document\nTessva Document"},
    {AFX_IDS_APP_TITLE, "Tessvan"},
};

} // namespace

const AFX_RESOURCES* TessvanResources()
{
    // Built once on first call and kept for the program's life, so the returned pointer stays
    // valid after the function returns.
    static const AFX_RESOURCES resources = {
        kMenus,   (int)(sizeof(kMenus) / sizeof(kMenus[0])),
        kAccels,  (int)(sizeof(kAccels) / sizeof(kAccels[0])),
        kDialogs, (int)(sizeof(kDialogs) / sizeof(kDialogs[0])),
        kStrings, (int)(sizeof(kStrings) / sizeof(kStrings[0])),
        g_embeddedBitmaps, g_embeddedBitmapCount,
        g_embeddedIcons,   g_embeddedIconCount,
    };
    return &resources;
}
