// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The texts the game shows from its code, in one place like a string table (the menus
// and dialogs are in the resource script): the About box's lines, the texts drawn on the
// board, the message boxes. Chinese texts are GBK; "%3d" is a number right-aligned in
// three characters.
#pragma once

// The About box, right of the icon.
extern const char kszAboutVersion[];
extern const char kszAboutCredit[];
extern const char kszAboutRules[];

// The status panel and the closing texts of the sequences.
extern const char kszScores[];
extern const char kszLevelPassed[];
extern const char kszWelcomeLevel[];
extern const char kszAllPassed[];
extern const char kszTryHarder[];
extern const char kszGameOverScore[];
extern const char kszGameOver[];

// Message boxes.
extern const char kszMissLevelFile[];
extern const char kszNoDirectDraw[];
extern const char kszNoPrimarySurface[];
extern const char kszNoBoardSurface[];
extern const char kszNoBackSurface[];
extern const char kszNoBitmapSurface[];
extern const char kszBadBitmapCopy[];
extern const char kszBitmapNoDC[];
extern const char kszSurfaceNoDC[];
extern const char kszBitmapNotCopied[];
extern const char kszJpegFatalCaption[];
extern const char kszJpegErrorCaption[];
extern const char kszJpegOutOfMemory[];

// Every text above with the kind of place it shows in (the contexts of
// platform/translation.h): what a translation has to cover.
struct GAME_TEXT {
    const char* context;
    const char* text;
};
extern const GAME_TEXT g_gameTexts[];
extern const int g_gameTextCount;
