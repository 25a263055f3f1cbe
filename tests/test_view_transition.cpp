// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The wipes that reveal a new board: which wipe each level gets, its steps and pace, the
// direction it runs in, the scaling of the growing ones and what is left at their end.
#include "support/ViewFixture.h"

using namespace viewtest;

namespace {

const uint32_t kOld = 0x203040;   // the picture before the wipe
const uint32_t kLeft = 0xC01010;  // left half of the new board
const uint32_t kRight = 0x10C010; // right half of the new board

enum Corner { TL = 1, TR = 2, BL = 4, BR = 8 };

int NewCorners(IDirectDrawSurface* s)
{
    int m = 0;
    if (PixelAt(s, 1, 1) != kOld)
        m |= TL;
    if (PixelAt(s, 588, 1) != kOld)
        m |= TR;
    if (PixelAt(s, 1, 308) != kOld)
        m |= BL;
    if (PixelAt(s, 588, 308) != kOld)
        m |= BR;
    return m;
}

// What a wipe shows after its first and its 51st step, counted at the 20 ms pauses.
struct WipeWatch {
    CTessvanView* v;
    int steps = 0;
    int otherPauses = 0;
    int cornersAfterFirst = -1;
    int cornersAfter51 = -1;
    uint32_t midLeftAfter51 = 0;  // 50 pixels into the growing picture
    uint32_t midRightAfter51 = 0; // 200 pixels into it
    int grownLeftAfter51 = 0;
};

struct WipeCase {
    int level;
    int steps;
    int cornersAfterFirst; // strips start at one edge; a growing picture starts empty
    int cornersAfter51;
};

void PrintTo(const WipeCase& c, std::ostream* os)
{
    *os << "level " << c.level << ", " << c.steps << " steps, corners " << c.cornersAfterFirst << " then "
        << c.cornersAfter51;
}

class ViewTransition : public ::testing::TestWithParam<WipeCase> {};

void FillBoards(CTessvanView* v)
{
    Fill(v->m_pBack, kOld);
    for (int y = 0; y < 310; y++)
        for (int x = 0; x < 590; x++)
            v->m_pBackup->Pixels()[y * v->m_pBackup->PitchPixels() + x] = x < 295 ? kLeft : kRight;
}

} // namespace

TEST_P(ViewTransition, TheLevelPicksTheWipeWhichRunsItsStepsTwentyMillisecondsApart)
{
    const WipeCase c = GetParam();
    GameDir g;
    CTessvanView* v = g.v;
    FillBoards(v);
    v->m_nLevel = c.level;
    const bool growing = c.steps == 76;

    WipeWatch w{v};
    g.h->clock.onSleepCtx = &w;
    g.h->clock.onSleep = [](void* ctx, uint32_t ms) {
        WipeWatch* w = static_cast<WipeWatch*>(ctx);
        if (ms != 20) {
            w->otherPauses++;
            return;
        }
        w->steps++;
        if (w->steps == 1)
            w->cornersAfterFirst = NewCorners(w->v->m_pBack);
        if (w->steps == 51) {
            w->cornersAfter51 = NewCorners(w->v->m_pBack);
            // At p = 50 the picture is 295 x 155 in its corner: find its left edge on a row
            // inside it.
            const int y = (w->cornersAfter51 & (BL | BR)) ? 300 : 10;
            int left = 0;
            while (left < 590 && PixelAt(w->v->m_pBack, left, y) == kOld)
                left++;
            w->grownLeftAfter51 = left;
            if (left + 200 < 590) {
                w->midLeftAfter51 = PixelAt(w->v->m_pBack, left + 50, y);
                w->midRightAfter51 = PixelAt(w->v->m_pBack, left + 200, y);
            }
        }
    };
    g.h->clock.ResetSlept();
    v->PlayTransition();
    g.h->clock.onSleep = nullptr;

    EXPECT_EQ(w.steps, c.steps);
    EXPECT_EQ(w.otherPauses, 2) << "100 ms before and after";
    EXPECT_EQ(g.h->clock.SleptMs(), 200u + 20u * c.steps);
    EXPECT_EQ(w.cornersAfterFirst, c.cornersAfterFirst);
    EXPECT_EQ(w.cornersAfter51, c.cornersAfter51);

    if (growing) {
        // The whole board is scaled into the growing rectangle, not copied in part.
        EXPECT_EQ(w.grownLeftAfter51, (c.cornersAfter51 & (TR | BR)) ? 295 : 0);
        EXPECT_EQ(w.midLeftAfter51, kLeft);
        EXPECT_EQ(w.midRightAfter51, kRight);
        // p stops at 99: a 584 x 306 picture in its corner, bands of 6 and 4 pixels still old.
        const bool right = c.cornersAfter51 & (TR | BR);
        const bool bottom = c.cornersAfter51 & (BL | BR);
        const RECT grown = {right ? 6 : 0, bottom ? 4 : 0, right ? 590 : 584, bottom ? 310 : 306};
        int wrong = 0;
        for (int y = 0; y < 310; y++)
            for (int x = 0; x < 590; x++) {
                bool inside = x >= grown.left && x < grown.right && y >= grown.top && y < grown.bottom;
                if (inside == (PixelAt(v->m_pBack, x, y) == kOld))
                    wrong++;
            }
        EXPECT_EQ(wrong, 0);
    } else {
        EXPECT_EQ(CountDiff(v->m_pBack, v->m_pBackup, {0, 0, 590, 310}), 0) << "every strip lies inside the board";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels2To10, ViewTransition,
                         ::testing::Values(WipeCase{2, 155, TL | TR, TL | TR},  // top to bottom
                                           WipeCase{3, 76, 0, TR},              // out of the top-right corner
                                           WipeCase{4, 295, TR | BR, TR | BR},  // right to left
                                           WipeCase{5, 76, 0, BL},              // out of the bottom-left corner
                                           WipeCase{6, 155, BL | BR, BL | BR},  // bottom to top
                                           WipeCase{7, 76, 0, BR},              // out of the bottom-right corner
                                           WipeCase{8, 295, TL | BL, TL | BL},  // left to right
                                           WipeCase{9, 76, 0, TL},              // out of the top-left corner
                                           WipeCase{10, 155, TL | TR, TL | TR}), // top to bottom again
                         [](const ::testing::TestParamInfo<WipeCase>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });
