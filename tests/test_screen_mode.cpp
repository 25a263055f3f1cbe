// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How the window shows the board: whole factors with every board pixel a square of
// screen pixels, fullscreen on F11 and Alt+Enter and back, and the pause when the
// window loses the focus; none of it touches the game.
#include "platform/port/screen_mode.h"
#include "platform/hooks/test_hooks.h"
#include "support/ViewFixture.h"

using namespace viewtest;

namespace {

bool Running(CTessvanView* v) { return platform::test::TimerPeriod(v, 1) != 0; }

// A shown game window whose step timer would only fire after an hour: the window system
// runs in these tests, and the steps are theirs.
struct ShownGame : GameDir {
    ShownGame() : GameDir(1, true) { v->m_nTimerInterval = 3600000; }
};

// Whether the grabbed picture shows the composition surface with each board pixel as a
// k x k square at `origin`; reports the first pixel that differs.
::testing::AssertionResult ShowsBoardScaled(IDirectDrawSurface* back, const std::vector<uint32_t>& shot, int width,
                                            int height, int k, POINT origin)
{
    if (width < origin.x + 590 * k || height < origin.y + 310 * k)
        return ::testing::AssertionFailure() << "picture " << width << "x" << height << " too small for factor " << k;
    for (int y = 0; y < 310 * k; y++)
        for (int x = 0; x < 590 * k; x++) {
            const uint32_t want = PixelAt(back, x / k, y / k);
            const uint32_t got = shot[(size_t)(origin.y + y) * width + origin.x + x];
            if (got != want)
                return ::testing::AssertionFailure() << "at screen pixel " << x << "," << y << ": " << std::hex << got
                                                     << " instead of board pixel " << std::dec << x / k << ","
                                                     << y / k << " " << std::hex << want;
        }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(ScreenMode, TheWindowFactorIsTheZoomInDevicePixelsRoundedUp)
{
    const struct {
        int zoom;
        double dpr;
        int k;
    } cases[] = {
        {0, 1.0, 1}, {1, 1.0, 1}, {3, 1.0, 3}, {8, 1.0, 8}, {1, 1.25, 2},
        {1, 1.5, 2}, {1, 2.0, 2}, {2, 1.5, 3}, {3, 1.5, 5}, {2, 2.0, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::WindowScale(c.zoom, c.dpr), c.k) << "zoom " << c.zoom << " at " << c.dpr;
}

TEST(ScreenMode, FullscreenTakesTheLargestWholeFactorThatFits)
{
    const struct {
        int w, h, k;
    } cases[] = {
        {1920, 1080, 3}, {3840, 2160, 6}, {2560, 1440, 4}, {1366, 768, 2}, {1024, 768, 1}, {1180, 619, 1}, {400, 300, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::FitScale(c.w, c.h, 590, 310), c.k) << c.w << "x" << c.h;
}

TEST(ScreenMode, EveryBoardPixelIsAWholeSquareOfScreenPixels)
{
    ShownGame g;
    CTessvanView* v = g.v;
    g.h->Command(ID_FILE_NEW);
    for (int i = 0; i < 5; i++) {
        g.h->clock.Advance(1000);
        v->OnTimer(1);
    }
    for (int k : {1, 2, 3}) {
        SCOPED_TRACE(k);
        platform::SetWindowZoom(g.h->frame, k);
        g.h->Pump();
        RECT rc;
        v->GetClientRect(&rc); // the program still sees the board
        EXPECT_EQ(rc.right, 590);
        EXPECT_EQ(rc.bottom, 310);
        const auto info = platform::test::GetWindowInfo(v);
        EXPECT_EQ(info.width, 590 * k);
        EXPECT_EQ(info.height, 310 * k);
        EXPECT_FALSE(platform::test::GetWindowInfo(g.h->frame).resizable);

        // What a present puts on the screen, and what a repaint of the window shows.
        v->Present();
        std::vector<uint32_t> shot;
        int w = 0, h = 0;
        ASSERT_TRUE(platform::test::GrabScreen(v, &shot, &w, &h));
        EXPECT_TRUE(ShowsBoardScaled(v->m_pBack, shot, w, h, k, POINT{0, 0}));
        ASSERT_TRUE(platform::test::GrabWindow(v, &shot, &w, &h));
        EXPECT_TRUE(ShowsBoardScaled(v->m_pBack, shot, w, h, k, POINT{0, 0}));
        // The surfaces leave each pixel's top byte 0; a compositor would take it for
        // a transparent window.
        EXPECT_EQ(platform::test::SeeThroughPixels(v), 0);
    }
}

// A window is sent only what changed since the frame before: after every step, a pass
// of the tail through the picture and a change of factor, the screen still shows the
// whole board exactly, at 1x as when scaled.
TEST(ScreenMode, AWindowShowsEveryStepWholeThoughOnlyChangesAreSent)
{
    for (int zoom : {3, 1}) {
        SCOPED_TRACE(zoom);
        ShownGame g;
        CTessvanView* v = g.v;
        platform::SetWindowZoom(g.h->frame, zoom);
        g.h->Pump();
        g.h->Command(ID_FILE_NEW);
        auto showsBoard = [&](int k) -> ::testing::AssertionResult {
            std::vector<uint32_t> shot;
            int w = 0, h = 0;
            g.h->Pump(); // what the window system still has to paint (a slow build lags)
            if (!platform::test::GrabScreen(v, &shot, &w, &h))
                return ::testing::AssertionFailure() << "no picture of the screen";
            return ShowsBoardScaled(v->m_pBack, shot, w, h, k, POINT{0, 0});
        };
        for (int i = 0; i < 12; i++) {
            SCOPED_TRACE(i);
            g.h->clock.Advance(1000);
            v->OnTimer(1);
            ASSERT_TRUE(showsBoard(zoom));
        }
        // The same frame again sends nothing and shows the same.
        v->Present();
        EXPECT_TRUE(showsBoard(zoom));
        // Another factor: a new scaled copy, shown whole at the next present.
        platform::SetWindowZoom(g.h->frame, 2);
        g.h->Pump();
        g.h->clock.Advance(1000);
        v->OnTimer(1);
        EXPECT_TRUE(showsBoard(2));
    }
}

TEST(ScreenMode, FullscreenBoxesTheBoardOnBlackAndComesBackAsItWas)
{
    ShownGame g;
    CTessvanView* v = g.v;
    CMainFrame* frame = g.h->frame;
    platform::SetWindowZoom(frame, 2);
    g.h->Command(ID_FILE_NEW);
    g.h->clock.Advance(1000);
    v->OnTimer(1);
    const auto before = platform::test::GetWindowInfo(frame);
    const POINT head = v->m_pHead->ptPos;

    platform::SetFullScreen(frame, true);
    g.h->Pump();
    EXPECT_TRUE(platform::IsFullScreen(frame));
    const auto full = platform::test::GetWindowInfo(v);
    const int k = platform::FitScale(full.width, full.height, 590, 310);
    EXPECT_EQ(platform::test::ViewScale(v), k);
    const POINT origin = platform::test::ViewPictureOrigin(v);
    EXPECT_EQ(origin.x, (full.width - 590 * k) / 2);
    EXPECT_EQ(origin.y, (full.height - 310 * k) / 2);
    EXPECT_FALSE(platform::test::MenuBarShown(frame));
    std::vector<uint32_t> shot;
    int w = 0, h = 0;
    ASSERT_TRUE(platform::test::GrabWindow(v, &shot, &w, &h));
    EXPECT_TRUE(ShowsBoardScaled(v->m_pBack, shot, w, h, k, origin));
    // Black all round the board.
    for (POINT p : {POINT{0, 0}, POINT{w - 1, h - 1}, POINT{origin.x - 1, origin.y + 10},
                    POINT{origin.x + 590 * k, origin.y}, POINT{origin.x + 10, origin.y + 310 * k}}) {
        const bool onBoard = p.x >= origin.x && p.x < origin.x + 590 * k && p.y >= origin.y && p.y < origin.y + 310 * k;
        if (!onBoard && p.x >= 0 && p.x < w && p.y >= 0 && p.y < h) {
            EXPECT_EQ(shot[(size_t)p.y * w + p.x], 0u) << p.x << "," << p.y;
        }
    }

    platform::SetFullScreen(frame, false);
    g.h->Pump();
    EXPECT_FALSE(platform::IsFullScreen(frame));
    EXPECT_TRUE(platform::test::MenuBarShown(frame));
    const auto after = platform::test::GetWindowInfo(frame);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_FALSE(after.resizable);
    EXPECT_EQ(platform::test::ViewScale(v), 2);

    // The game went on untouched: no pause, no restart, no step made or lost.
    EXPECT_TRUE(Running(v));
    EXPECT_EQ(v->m_bPaused, 0);
    EXPECT_EQ(v->m_pHead->ptPos.x, head.x);
    EXPECT_EQ(v->m_pHead->ptPos.y, head.y);
}

// The window manager gives the fullscreen size when it gets round to it, after the switch
// has laid out the board for the window as it was: each size it gives is laid out afresh.
TEST(ScreenMode, FullscreenFollowsTheSizesTheWindowManagerGivesLater)
{
    ShownGame g;
    CTessvanView* v = g.v;
    CMainFrame* frame = g.h->frame;
    platform::SetWindowZoom(frame, 2);
    platform::SetFullScreen(frame, true);
    g.h->Pump();
    struct Case {
        int width, height, k;
    };
    for (const Case& c : {Case{1920, 1080, 3}, Case{1300, 700, 2}, Case{2560, 1440, 4}}) {
        platform::test::QueueWindowGeometry(frame, 0, 0, c.width, c.height);
        g.h->Pump();
        const auto view = platform::test::GetWindowInfo(v);
        ASSERT_EQ(view.width, c.width);
        ASSERT_EQ(view.height, c.height);
        EXPECT_EQ(platform::test::ViewScale(v), c.k) << c.width << "x" << c.height;
        const POINT origin = platform::test::ViewPictureOrigin(v);
        EXPECT_EQ(origin.x, (c.width - 590 * c.k) / 2);
        EXPECT_EQ(origin.y, (c.height - 310 * c.k) / 2);
    }
    platform::SetFullScreen(frame, false);
    g.h->Pump();
    EXPECT_EQ(platform::test::ViewScale(v), 2);
}

TEST(ScreenMode, F11AndAltEnterSwitchEscLeavesAndTheGameSeesNoneOfThem)
{
    ShownGame g;
    CTessvanView* v = g.v;
    CMainFrame* frame = g.h->frame;
    const struct {
        const char* name;
        UINT vk, modifiers;
        bool fullAfter;
    } presses[] = {
        {"F11 enters", VK_F11, 0, true},           {"F11 leaves", VK_F11, 0, false},
        {"Alt+Enter enters", VK_RETURN, FALT, true}, {"Esc leaves", VK_ESCAPE, 0, false},
        {"Esc in a window does nothing", VK_ESCAPE, 0, false}, {"Alt+Enter enters", VK_RETURN, FALT, true},
        {"Alt+Enter leaves", VK_RETURN, FALT, false},
    };
    for (bool playing : {false, true}) {
        if (playing) {
            g.h->Command(ID_FILE_NEW);
            g.h->clock.Advance(1000);
            v->OnTimer(1);
        }
        for (const auto& p : presses) {
            SCOPED_TRACE(std::string(p.name) + (playing ? " during a game" : " on the start screen"));
            platform::test::PressKey(v, p.vk, p.modifiers);
            g.h->Pump();
            EXPECT_EQ(platform::IsFullScreen(frame), p.fullAfter);
            EXPECT_EQ(v->m_bPaused, 0);
            EXPECT_EQ(v->m_bPlaying, playing ? 1 : 0);
            EXPECT_EQ(Running(v), playing);
        }
    }
    // Enter without Alt is still the game's.
    platform::test::PressKey(v, VK_RETURN);
    EXPECT_EQ(v->m_bPaused, 1);
}

TEST(ScreenMode, LosingTheFocusPausesARunningGameAndNothingElse)
{
    ShownGame g;
    CTessvanView* v = g.v;
    platform::test::ActivateWindow(v);

    // The start screen: nothing to pause.
    platform::test::DeactivateWindows();
    EXPECT_EQ(v->m_bPlaying, 0);
    EXPECT_EQ(v->m_bPaused, 0);
    platform::test::ActivateWindow(v);

    g.h->Command(ID_FILE_NEW);
    g.h->clock.Advance(1000);
    v->OnTimer(1);
    const POINT head = v->m_pHead->ptPos;
    const int eaten = v->m_nEaten, lives = v->m_nLives, level = v->m_nLevel;

    // A running game pauses as Enter would, and stays paused when the focus comes back.
    platform::test::DeactivateWindows();
    EXPECT_EQ(v->m_bPaused, 1);
    EXPECT_FALSE(Running(v));
    platform::test::ActivateWindow(v);
    EXPECT_EQ(v->m_bPaused, 1);
    EXPECT_FALSE(Running(v));
    EXPECT_EQ(v->m_bPlaying, 1);
    EXPECT_TRUE(Same(v->m_pHead->ptPos, head));
    EXPECT_EQ(v->m_nEaten, eaten);
    EXPECT_EQ(v->m_nLives, lives);
    EXPECT_EQ(v->m_nLevel, level);
    g.h->Key(VK_RETURN); // Enter resumes it
    EXPECT_EQ(v->m_bPaused, 0);
    EXPECT_TRUE(Running(v));

    // A game the player paused stays paused, through losing and regaining the focus.
    g.h->Key(VK_RETURN);
    platform::test::DeactivateWindows();
    platform::test::ActivateWindow(v);
    EXPECT_EQ(v->m_bPaused, 1);
    EXPECT_FALSE(Running(v));

    // A finished game has nothing to pause.
    g.h->Command(ID_FILE_NEW);
    g.h->Command(ID_GAME_END);
    platform::test::DeactivateWindows();
    EXPECT_EQ(v->m_bPaused, 0);
    EXPECT_FALSE(Running(v));
}
