// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The game's texts (GBK).
#include "GameTexts.h"

#include "platform/port/translation.h"

const char kszAboutVersion[] = "Tessvan 1.0 \xb0\xe6";                                   // Tessvan 1.0 版
// A hex escape takes every hex digit that follows it, so plain text right after an escape must not
// begin with 0-9 or a-f; "Tessvan" here starts with T, while kszAboutRules below splits its
// literal where digits follow.
const char kszAboutCredit[] = "Linux \xb0\xe6\xa3\xbaTessvan \xd0\xa1\xd7\xe9\xd2\xc6\xd6\xb2"; // Linux 版：Tessvan 小组移植
// 吃满10颗过关，30颗加一条生命
const char kszAboutRules[] =
    "\xb3\xd4\xc2\xfa" "10\xbf\xc5\xb9\xfd\xb9\xd8\xa3\xac" "30\xbf\xc5\xbc\xd3\xd2\xbb\xcc\xf5\xc9\xfa\xc3\xfc";

// Drawn in the status panel at kScoresX, kScoresY (Board.h), with the total eaten under it.
const char kszScores[] = "Scores";
// 恭喜你通过第%3d关，您的总分是%3d颗
const char kszLevelPassed[] =
    "\xb9\xa7\xcf\xb2\xc4\xe3\xcd\xa8\xb9\xfd\xb5\xda%3d\xb9\xd8\xa3\xac\xc4\xfa\xb5\xc4\xd7\xdc\xb7\xd6\xca\xc7%3d\xbf\xc5";
// 欢迎进入第%3d关
const char kszWelcomeLevel[] = "\xbb\xb6\xd3\xad\xbd\xf8\xc8\xeb\xb5\xda%3d\xb9\xd8";
// 恭喜你通过全程，您的总分是%3d颗
const char kszAllPassed[] =
    "\xb9\xa7\xcf\xb2\xc4\xe3\xcd\xa8\xb9\xfd\xc8\xab\xb3\xcc\xa3\xac\xc4\xfa\xb5\xc4\xd7\xdc\xb7\xd6\xca\xc7%3d\xbf\xc5";
// 你可以尝试更高的难度，如需要更多的关卡，请联系作者。
const char kszTryHarder[] = "\xc4\xe3\xbf\xc9\xd2\xd4\xb3\xa2\xca\xd4\xb8\xfc\xb8\xdf\xb5\xc4\xc4\xd1\xb6\xc8\xa3"
                            "\xac\xc8\xe7\xd0\xe8\xd2\xaa\xb8\xfc\xb6\xe0\xb5\xc4\xb9\xd8\xbf\xa8\xa3\xac\xc7"
                            "\xeb\xc1\xaa\xcf\xb5\xd7\xf7\xd5\xdf\xa1\xa3";
// 你通过了第%3d关，您的总分是%3d颗
const char kszGameOverScore[] =
    "\xc4\xe3\xcd\xa8\xb9\xfd\xc1\xcb\xb5\xda%3d\xb9\xd8\xa3\xac\xc4\xfa\xb5\xc4\xd7\xdc\xb7\xd6\xca\xc7%3d\xbf\xc5";
// Plain ASCII, whose bytes read the same in GBK as in ASCII.
const char kszGameOver[] = "GAME OVER";

// "Miss level file!\n.lev 文件丢失！"
const char kszMissLevelFile[] = "Miss level file!\n.lev \xce\xc4\xbc\xfe\xb6\xaa\xca\xa7\xa3\xa1";
// From here down the message-box texts are plain ASCII and name the drawing and bitmap calls whose
// failure they report.
const char kszNoDirectDraw[] = "creat DIRECTDRAW error";
const char kszNoPrimarySurface[] = "creat PRIMARYSURFACE error";
const char kszNoBoardSurface[] = "creat BACK_BACKUP SURFACE error";
const char kszNoBackSurface[] = "creat BACKSURFACE error";
const char kszNoBitmapSurface[] = "Creat SURFACE with Bitmap error";
const char kszBadBitmapCopy[] = "Invalid surface or bitmap in DDBmapToSurf";
const char kszBitmapNoDC[] = "CreateCompatibleDC() failed in DDBmapToSurf";
const char kszSurfaceNoDC[] = "GetDC() failed in DDBmapToSurf";
const char kszBitmapNotCopied[] = "BitBlt() failed in DDBmapToSurf";
const char kszJpegFatalCaption[] = "JPEG Fatal Error";
const char kszJpegErrorCaption[] = "JPEG Error";
// The \n puts the message on two lines in its box.
const char kszJpegOutOfMemory[] = "JpegFile :\nOut of memory";

// Ten board and About texts under kTextContext, then thirteen message-box texts under
// kMessageContext, in the header's order; a text declared in the header and defined above reaches
// a translation only once it also has an entry here.
const GAME_TEXT g_gameTexts[] = {
    {platform::kTextContext, kszAboutVersion},
    {platform::kTextContext, kszAboutCredit},
    {platform::kTextContext, kszAboutRules},
    {platform::kTextContext, kszScores},
    {platform::kTextContext, kszLevelPassed},
    {platform::kTextContext, kszWelcomeLevel},
    {platform::kTextContext, kszAllPassed},
    {platform::kTextContext, kszTryHarder},
    {platform::kTextContext, kszGameOverScore},
    {platform::kTextContext, kszGameOver},
    {platform::kMessageContext, kszMissLevelFile},
    {platform::kMessageContext, kszNoDirectDraw},
    {platform::kMessageContext, kszNoPrimarySurface},
    {platform::kMessageContext, kszNoBoardSurface},
    {platform::kMessageContext, kszNoBackSurface},
    {platform::kMessageContext, kszNoBitmapSurface},
    {platform::kMessageContext, kszBadBitmapCopy},
    {platform::kMessageContext, kszBitmapNoDC},
    {platform::kMessageContext, kszSurfaceNoDC},
    {platform::kMessageContext, kszBitmapNotCopied},
    {platform::kMessageContext, kszJpegFatalCaption},
    {platform::kMessageContext, kszJpegErrorCaption},
    {platform::kMessageContext, kszJpegOutOfMemory},
};
// Taken with sizeof here, where the array's bound is known; files that see only the extern
// declaration cannot. It is 23 now and follows any entry added or removed.
const int g_gameTextCount = (int)(sizeof(g_gameTexts) / sizeof(g_gameTexts[0]));
