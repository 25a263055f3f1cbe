// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Resource identifiers of the program: menu, accelerators, icon, dialogs, bitmaps, commands.
#pragma once

// One id for the main menu, the accelerator table, the main string and the icon.
#define IDR_MAINFRAME 128
#define IDD_ABOUTBOX 100
#define IDD_OPTION 139

// The values are not contiguous, so each bitmap must be named by its own constant rather than
// reached by adding to IDB_BALL_RED.
#define IDB_BALL_RED 130
#define IDB_BALL_BLUE 131
#define IDB_BALL_YELLOW 132
#define IDB_BALL_GREEN 133
#define IDB_WALL_MARBLE 135
#define IDB_FLAME 136
#define IDB_LIFEICON 138
#define IDB_BALLROWS 141
#define IDB_COMETS 142
#define IDB_ARROWS 143
#define IDB_HEAD_YELLOW 144
#define IDB_FACES 145
#define IDB_HEAD_RED 147
#define IDB_HEAD_BLUE 148
#define IDB_HEAD_GREEN 149
#define IDB_BIGHEADS 150
#define IDB_WALL_CRATE 151
#define IDB_WALL_STAR5 152
#define IDB_WALL_STAR6 153
#define IDB_WALL_MOON 154
#define IDB_WALL_SMILE 155

// Out of dialog order: IDC_GREEN is 1007 and IDC_EASY 1008, so subtracting IDC_RED or IDC_VERYEASY
// does not give a colour or difficulty index.
#define IDC_RED 1000
#define IDC_BLUE 1001
#define IDC_YELLOW 1002
#define IDC_VERYEASY 1003
#define IDC_NORMAL 1004
#define IDC_HARD 1005
#define IDC_GREEN 1007
#define IDC_EASY 1008

// Commands sent by the menu entries in the resource script; ID_GAME_END is also bound to Ctrl+O.
#define ID_GAME_SETTINGS 32771
#define ID_GAME_END 32772
