// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The view's display: every surface and sprite made once with the right size and key,
// each failure of its creation reported with its own words, release, and presenting
// (a lost screen surface, no heap allocation per frame).
#include "platform/port/screen_mode.h"
#include "support/AllocationCounter.h"
#include "support/ViewFixture.h"

#include "platform/win/gdi.h"
#include "platform/hooks/test_hooks.h"
#include "platform/win/window_bridge.h"

using namespace viewtest;

namespace {

std::vector<std::string> Texts(const MessageRecorder& m)
{
    std::vector<std::string> texts;
    for (const ShownMessage& s : m.shown)
        texts.push_back(s.text);
    return texts;
}

} // namespace

// The sprite surfaces by name, in loading order.
static IDirectDrawSurface* SpriteSurface(CTessvanView* v, const char* name)
{
    const std::pair<const char*, IDirectDrawSurface*> all[] = {
        {"ball0", v->m_pBall[0]},         {"ball1", v->m_pBall[1]},         {"ball2", v->m_pBall[2]},
        {"ball3", v->m_pBall[3]},         {"tile0", v->m_pWallTile[0]},     {"tile1", v->m_pWallTile[1]},
        {"tile2", v->m_pWallTile[2]},     {"tile3", v->m_pWallTile[3]},     {"tile4", v->m_pWallTile[4]},
        {"tile5", v->m_pWallTile[5]},     {"lifebar", v->m_pLifeBarSprite}, {"levelbar", v->m_pLevelBarSprite},
        {"lifeicon", v->m_pLifeIcon},     {"arrows", v->m_pArrows},         {"ballrows", v->m_pBallRows},
        {"comets", v->m_pComets},         {"head0", v->m_pHeadSheet[0]},    {"head1", v->m_pHeadSheet[1]},
        {"head2", v->m_pHeadSheet[2]},    {"head3", v->m_pHeadSheet[3]},    {"faces", v->m_pFaceSheet},
        {"bigheads", v->m_pBigHeads},
    };
    for (auto& [n, s] : all)
        if (std::string(n) == name)
            return s;
    return nullptr;
}

struct SpriteSpec {
    const char* name;
    int w, h;
    bool keyed;
};

const SpriteSpec kSprites[] = {
    {"ball0", 20, 20, true},     {"ball1", 20, 20, true},     {"ball2", 20, 20, true},
    {"ball3", 20, 20, true},     {"tile0", 32, 32, true},     {"tile1", 20, 20, true},
    {"tile2", 20, 20, true},     {"tile3", 30, 30, true},     {"tile4", 30, 30, true},
    {"tile5", 32, 32, true},     {"lifebar", 20, 290, true},  {"levelbar", 20, 290, true},
    {"lifeicon", 26, 26, true},  {"arrows", 80, 20, false},   {"ballrows", 80, 20, false},
    {"comets", 80, 20, false},   {"head0", 80, 80, true},     {"head1", 80, 80, true},
    {"head2", 80, 80, true},     {"head3", 80, 80, true},     {"faces", 100, 80, true},
    {"bigheads", 128, 128, true},
};

TEST(ViewDisplay, EverySurfaceIsMadeOnceWithItsSizeAndKeyAndReleasedWithTheView)
{
    int before = platform::test::LiveObjects();
    {
        GameDir g;
        CTessvanView* v = g.v;
        EXPECT_TRUE(g.h->messages.shown.empty()) << (Texts(g.h->messages).empty() ? "" : Texts(g.h->messages)[0]);
        ASSERT_NE(v->m_pBack, nullptr);
        EXPECT_EQ(v->m_pBack->Width(), 590);
        EXPECT_EQ(v->m_pBack->Height(), 310);
        EXPECT_EQ(v->m_pBackup->Width(), 590);
        EXPECT_EQ(v->m_pBackup->Height(), 310);
        ASSERT_NE(v->m_pBackground, nullptr);
        EXPECT_NE(v->m_pClipper, nullptr);

        for (const SpriteSpec& s : kSprites) {
            SCOPED_TRACE(s.name);
            IDirectDrawSurface* sprite = SpriteSurface(v, s.name);
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->Width(), s.w);
            EXPECT_EQ(sprite->Height(), s.h);
            if (!s.keyed)
                continue;
            // A keyed copy onto magenta keeps magenta exactly where the sprite is black.
            IDirectDrawSurface* canvas = Scratch(v, s.w, s.h);
            Fill(canvas, 0x00FF00FF);
            canvas->Blt(nullptr, sprite, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr);
            int wrong = 0;
            for (int y = 0; y < s.h; y++)
                for (int x = 0; x < s.w; x++) {
                    uint32_t src = PixelAt(sprite, x, y);
                    wrong += PixelAt(canvas, x, y) != (src == 0 ? 0x00FF00FFu : src);
                }
            EXPECT_EQ(wrong, 0);
            canvas->Release();
        }
        // The two meters hold the same picture in surfaces of their own.
        EXPECT_NE(v->m_pLifeBarSprite, v->m_pLevelBarSprite);
        EXPECT_EQ(CountDiff(v->m_pLifeBarSprite, v->m_pLevelBarSprite, RECT{0, 0, 20, 290}), 0);
        EXPECT_GT(platform::test::LiveObjects(), before);
    }
    EXPECT_EQ(platform::test::LiveObjects(), before);
}

struct FailureCase {
    const char* name;
    int failSurface;  // CreateSurface call that fails, 0 for none
    bool failDD;      // DirectDrawCreate fails
    bool failMemDC;   // CreateCompatibleDC fails
    std::vector<std::string> messages;
    bool displayUsable;
};

TEST(ViewDisplay, EachFailureIsReportedInItsOwnWordsAndNothingCrashesAfterwards)
{
    const std::string kNoSurface = "Creat SURFACE with Bitmap error";
    const std::string kInvalid = "Invalid surface or bitmap in DDBmapToSurf";
    const FailureCase cases[] = {
        {"DirectDraw object", 0, true, false, {"creat DIRECTDRAW error"}, false},
        {"primary surface", 1, false, false, {"creat PRIMARYSURFACE error"}, false},
        {"board surface", 2, false, false, {"creat BACK_BACKUP SURFACE error"}, false},
        {"composition surface", 3, false, false, {"creat BACKSURFACE error"}, false},
        {"first sprite", 4, false, false, {kNoSurface, kInvalid}, true},
        {"memory device context", 0, false, true,
         std::vector<std::string>(22, "CreateCompatibleDC() failed in DDBmapToSurf"), true},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        int before = platform::test::LiveObjects();
        platform::test::FailDirectDrawCreate(c.failDD);
        platform::test::FailSurfaceCreation(c.failSurface);
        platform::test::FailCreateCompatibleDC(c.failMemDC);
        {
            GameDir g;
            platform::test::FailDirectDrawCreate(false);
            platform::test::FailSurfaceCreation(0);
            platform::test::FailCreateCompatibleDC(false);
            CTessvanView* v = g.v;

            EXPECT_EQ(Texts(g.h->messages), c.messages);
            for (const ShownMessage& m : g.h->messages.shown)
                EXPECT_EQ(m.caption, "Tessvan");
            EXPECT_EQ(v->m_bStartScreen, 1);
            if (c.failSurface == 4) {
                EXPECT_EQ(v->m_pBall[0], nullptr);
                EXPECT_NE(v->m_pBall[1], nullptr);
                EXPECT_NE(v->m_pBigHeads, nullptr);
            }
            if (!c.displayUsable) { // nothing after the failed step was made
                EXPECT_EQ(v->m_pBall[0], nullptr);
            }

            // Whatever is missing, the program must go on without crashing.
            v->DispatchWindowMessage(WM_PAINT, 0, 0);
            g.h->Command(ID_FILE_NEW);
            EXPECT_EQ(v->m_bPlaying, c.displayUsable ? 1 : 0);
            v->OnTimer(1);
            g.h->Key(VK_DOWN);
            v->OnTimer(1);
            g.h->Command(ID_GAME_END);
        }
        EXPECT_EQ(platform::test::LiveObjects(), before);
    }
}

TEST(ViewDisplay, ReleasingADisplayThatWasNeverMadeDoesNothing)
{
    platform::test::EnsureApplication();
    int before = platform::test::LiveObjects();
    CObject* object = RUNTIME_CLASS(CTessvanView)->CreateObject();
    CTessvanView* v = dynamic_cast<CTessvanView*>(object);
    ASSERT_NE(v, nullptr);
    v->ReleaseDisplay();
    EXPECT_EQ(v->m_pDD, nullptr);
    EXPECT_EQ(v->m_pPrimary, nullptr);
    delete v;
    EXPECT_EQ(platform::test::LiveObjects(), before);
}

// Stands in for the window: counts the frames that reach it.
static CWnd* g_window = nullptr;
static int g_framesShown = 0;

static bool FakeClientArea(HWND hWnd, POINT* origin, SIZE* size)
{
    if (!g_window || hWnd != g_window->GetSafeHwnd())
        return false;
    RECT rc;
    g_window->GetClientRect(&rc);
    *origin = POINT{0, 0};
    g_window->ClientToScreen(origin);
    *size = SIZE{rc.right - rc.left, rc.bottom - rc.top};
    return true;
}

static void FakeShowPixels(HWND, int, int, int, int, const uint32_t*, int)
{
    g_framesShown++;
}

TEST(ViewDisplay, ALostScreenSurfaceIsRestoredAndCostsOneFrame)
{
    GameDir g;
    CTessvanView* v = g.v;
    g_window = v;
    platform::SetWindowBridge(FakeClientArea, FakeShowPixels); // this test's process only
    g_framesShown = 0;
    v->Present();
    EXPECT_EQ(g_framesShown, 1);

    platform::test::LoseSurface(v->m_pPrimary);
    v->Present();
    EXPECT_EQ(g_framesShown, 1); // dropped...
    EXPECT_EQ(v->m_pPrimary->IsLost(), DD_OK); // ...but the surface is back
    v->Present();
    EXPECT_EQ(g_framesShown, 2);
    g_window = nullptr;
}

TEST(ViewDisplay, PresentingAFrameAllocatesNothing)
{
    GameDir g;
    CTessvanView* v = g.v;
    g.h->Command(ID_FILE_NEW);
    v->OnTimer(1);
    v->Present();
    g_allocations = 0;
    g_countAllocations = true;
    for (int i = 0; i < 50; i++)
        v->Present();
    g_countAllocations = false;
    EXPECT_EQ(g_allocations.load(), 0);
}

// Allocations made by 50 presents of a frame in a shown window at a zoom.
static long AllocationsPresentingAt(GameDir& g, int zoom)
{
    platform::SetWindowZoom(g.h->frame, zoom);
    EXPECT_EQ(platform::test::ViewScale(g.v), zoom);
    g.h->Pump();
    g.v->Present(); // the first may size what is kept for the next ones
    g_allocations = 0;
    g_countAllocations = true;
    for (int i = 0; i < 50; i++)
        g.v->Present();
    g_countAllocations = false;
    return g_allocations.load();
}

TEST(ViewDisplay, PresentingAFrameOnTheScreenAtZoomThreeAllocatesNothing)
{
    GameDir g(1, true);
    g.v->m_nTimerInterval = 3600000; // the steps are the test's
    g.h->Command(ID_FILE_NEW);
    g.v->OnTimer(1);
    // Scaling into the window's copy allocates nothing; the window system's repaint
    // is held back here because Qt's own painting allocates at every zoom.
    platform::test::SetWindowUpdates(g.v, false);
    EXPECT_EQ(AllocationsPresentingAt(g, 3), 0);
    platform::test::SetWindowUpdates(g.v, true);
    // With the repaint, zoom 3 costs no allocation that 1x does not.
    const long at1 = AllocationsPresentingAt(g, 1);
    EXPECT_LE(AllocationsPresentingAt(g, 3), at1);
}
