// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A desktop scaled by 1.5: the board is still shown at a whole number of device pixels
// per board pixel (2, as on a desktop scaled by 2), so no row or column comes out uneven.
#include "platform/port/screen_mode.h"
#include "platform/hooks/test_hooks.h"
#include "support/ViewFixture.h"

#include <cstdlib>

using namespace viewtest;

// Before the window system starts: it reads the scale once.
static const bool g_scaled = setenv("QT_SCALE_FACTOR", "1.5", 1) == 0;

// The device pixels of the board's 1180 x 620 that are not their board pixel (the first
// few reported); -1 for a picture too small to hold the board.
static int WrongSquares(CTessvanView* v, const std::vector<uint32_t>& shot, int w, int h)
{
    if (w < 1180 || h < 620) {
        ADD_FAILURE() << "a picture of " << w << " x " << h;
        return -1;
    }
    int wrong = 0;
    for (int y = 0; y < 620; y++)
        for (int x = 0; x < 1180; x++)
            if (shot[(size_t)y * w + x] != PixelAt(v->m_pBack, x / 2, y / 2) && wrong++ < 5)
                ADD_FAILURE() << "device pixel " << x << "," << y << " is not board pixel " << x / 2 << "," << y / 2;
    return wrong;
}

TEST(ScreenModeHiDpi, AScaleOfOneAndAHalfShowsEveryBoardPixelAsTwoByTwo)
{
    ASSERT_TRUE(g_scaled);
    GameDir g(1, true);
    CTessvanView* v = g.v;
    v->m_nTimerInterval = 3600000; // the steps are the test's
    g.h->Command(ID_FILE_NEW);
    g.h->clock.Advance(1000);
    v->OnTimer(1);
    g.h->Pump();
    ASSERT_EQ(platform::test::ViewScale(v), 2);
    RECT rc;
    v->GetClientRect(&rc);
    EXPECT_EQ(rc.right, 590);
    EXPECT_EQ(rc.bottom, 310);

    // The window painted afresh, in device pixels. (The offscreen screen's own grab
    // mixes device and logical pixels at a fractional scale, so it cannot be used.)
    std::vector<uint32_t> shot;
    int w = 0, h = 0;
    ASSERT_TRUE(platform::test::GrabWindow(v, &shot, &w, &h));
    EXPECT_EQ(WrongSquares(v, shot, w, h), 0);

    // Each step sends only what changed: every changed part must still cover its board
    // pixels' whole 2 x 2 squares in the pixels the window keeps, step after step.
    for (int i = 0; i < 12; i++) {
        SCOPED_TRACE(i);
        g.h->clock.Advance(1000);
        v->OnTimer(1);
        g.h->Pump();
        ASSERT_TRUE(platform::test::GrabStored(v, &shot, &w, &h));
        ASSERT_EQ(WrongSquares(v, shot, w, h), 0);
    }
}
