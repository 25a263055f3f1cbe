// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The framework's window-thread rules on a small frame and view of the test's own:
// timers, pauses, posted messages, keys, command routing and menu states, and the
// order in which a view is made, shown and destroyed.
#include "platform/afx/afx.h"
#include "platform/hooks/test_hooks.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

const UINT WM_TEST_WORK = WM_USER + 1;
const UINT WM_TEST_PING = WM_USER + 2;

// What the test view saw; kept outside it so it outlives the view.
struct Seen {
    int ticks = 0;
    int blockFirstTickMs = 0;
    void (*duringFirstTick)() = nullptr; // what happens while the first tick blocks
    int ticksAtKey = -1;
    int ticksAtNewGame = -1;
    bool frameShownAtSecondTick = true;
    std::vector<UINT> keys;
    size_t keysDuringWork = 0;
    int ticksDuringWork = 0;
    int pings = 0;
    std::thread::id pingThread;
    WPARAM pingValue = 0;
    int initialUpdates = 0;
    bool visibleAtInitialUpdate = true;
    int newGames = 0;
    int settingsRuns = 0;
    bool settingsAllowed = true;
    bool destroyed = false;
    int paints = 0;
    void (*duringNextPaint)() = nullptr; // once, inside the paint message
};
Seen g_seen;

// The application these windows belong to (the program's own is not linked in here).
CWinApp g_app;

class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)
};
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)

class CTestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CTestFrame)
};
IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)

class CTestView : public CView {
    DECLARE_DYNCREATE(CTestView)

public:
    ~CTestView() override { g_seen.destroyed = true; }
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override
    {
        CView::OnInitialUpdate();
        g_seen.initialUpdates++;
        CWnd* frame = AfxGetApp()->m_pMainWnd;
        g_seen.visibleAtInitialUpdate = frame && platform::test::GetWindowInfo(frame).visible;
    }
    void OnPaint()
    {
        CPaintDC dc(this);
        g_seen.paints++;
        if (void (*during)() = g_seen.duringNextPaint) {
            g_seen.duringNextPaint = nullptr;
            during();
        }
    }
    void OnTimer(UINT_PTR)
    {
        if (++g_seen.ticks == 1) {
            if (g_seen.duringFirstTick)
                g_seen.duringFirstTick();
            if (g_seen.blockFirstTickMs)
                std::this_thread::sleep_for(std::chrono::milliseconds(g_seen.blockFirstTickMs));
        }
        if (g_seen.ticks == 2)
            g_seen.frameShownAtSecondTick = platform::test::GetWindowInfo(AfxGetApp()->m_pMainWnd).visible;
    }
    void OnKeyDown(UINT nChar, UINT, UINT)
    {
        g_seen.keys.push_back(nChar);
        g_seen.ticksAtKey = g_seen.ticks;
    }
    // Another thread presses keys while the window's thread pauses.
    LRESULT OnWork(WPARAM, LPARAM)
    {
        SetTimer(2, 10, nullptr);
        HWND hWnd = GetSafeHwnd();
        std::thread presser([hWnd] {
            for (UINT vk : {(UINT)'A', (UINT)'B', (UINT)'C'})
                PostMessage(hWnd, WM_KEYDOWN, vk, 1);
        });
        presser.join();
        Sleep(80);
        g_seen.keysDuringWork = g_seen.keys.size();
        g_seen.ticksDuringWork = g_seen.ticks;
        return 0;
    }
    LRESULT OnPing(WPARAM wParam, LPARAM)
    {
        g_seen.pings++;
        g_seen.pingThread = std::this_thread::get_id();
        g_seen.pingValue = wParam;
        return 0;
    }
    void OnNewGame()
    {
        g_seen.newGames++;
        g_seen.ticksAtNewGame = g_seen.ticks;
    }
    void OnUpdateSettings(CCmdUI* pCmdUI) { pCmdUI->Enable(g_seen.settingsAllowed); }
    void OnSettings() { g_seen.settingsRuns++; }

    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestView, CView)

BEGIN_MESSAGE_MAP(CTestView, CView)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_KEYDOWN()
    ON_MESSAGE(WM_TEST_WORK, OnWork)
    ON_MESSAGE(WM_TEST_PING, OnPing)
    ON_COMMAND(ID_FILE_NEW, OnNewGame)
    ON_COMMAND(ID_GAME_SETTINGS, OnSettings)
    ON_UPDATE_COMMAND_UI(ID_GAME_SETTINGS, OnUpdateSettings)
END_MESSAGE_MAP()

// A frame and view of the test classes, made by a document template as at start-up.
struct TestWindow {
    explicit TestWindow(bool show = false)
    {
        g_seen = Seen();
        platform::test::EnsureApplication();
        platform::SetClock(nullptr); // real time: these tests are about real waits
        previousMain = AfxGetApp()->m_pMainWnd;
        AfxGetApp()->m_pMainWnd = nullptr;
        tmpl = new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                                      RUNTIME_CLASS(CTestView));
        tmpl->OpenDocumentFile(nullptr, show);
        frame = dynamic_cast<CFrameWnd*>(AfxGetApp()->m_pMainWnd);
        view = frame ? frame->GetActiveView() : nullptr;
    }
    ~TestWindow()
    {
        delete frame;
        delete tmpl;
        AfxGetApp()->m_pMainWnd = previousMain;
        platform::test::ProcessEvents();
    }
    CSingleDocTemplate* tmpl = nullptr;
    CFrameWnd* frame = nullptr;
    CView* view = nullptr;
    CWnd* previousMain = nullptr;
};

// The bound only turns a hang into a failure; a busy machine may need many times longer.
template <class Pred> bool PumpUntil(Pred done, int timeoutMs = 30000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done() && std::chrono::steady_clock::now() < end) {
        platform::test::ProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

void PumpFor(int ms)
{
    PumpUntil([] { return false; }, ms);
}

int MsSince(std::chrono::steady_clock::time_point start)
{
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

} // namespace

TEST(WindowTimers, TicksThatFallIntoABlockingHandlerAreNotMadeUp)
{
    TestWindow w;
    g_seen.blockFirstTickMs = 1000; // 25 periods
    ASSERT_EQ(w.view->SetTimer(1, 40, nullptr), 1u);
    EXPECT_EQ(platform::test::TimerPeriod(w.view, 1), 40u);
    ASSERT_TRUE(PumpUntil([] { return g_seen.ticks >= 1; }));

    // Ticks can come no faster than the period, however busy the machine: the ones
    // missed would come at once.
    const auto blockEnded = std::chrono::steady_clock::now();
    ASSERT_TRUE(PumpUntil([] { return g_seen.ticks >= 2; })) << "the timer stopped";
    PumpFor(100);
    const int after = g_seen.ticks - 1;
    EXPECT_LE(after, 2 + MsSince(blockEnded) / 40) << "one late tick and then the period, not the 25 missed ones";

    EXPECT_TRUE(w.view->KillTimer(1));
    EXPECT_FALSE(w.view->KillTimer(1));
    EXPECT_EQ(platform::test::TimerPeriod(w.view, 1), 0u);
    const int stopped = g_seen.ticks;
    PumpFor(100);
    EXPECT_EQ(g_seen.ticks, stopped);
}

TEST(WindowTimers, SettingARunningTimerAgainReplacesItsPeriod)
{
    TestWindow w;
    const auto set = std::chrono::steady_clock::now();
    w.view->SetTimer(1, 1000, nullptr);
    w.view->SetTimer(1, 20, nullptr);
    EXPECT_EQ(platform::test::TimerPeriod(w.view, 1), 20u);
    ASSERT_TRUE(PumpUntil([] { return g_seen.ticks >= 3; }));
    // At the old period three ticks cannot come before three seconds.
    EXPECT_LT(MsSince(set), 3000);
}

TEST(WindowThread, KeysPressedDuringAPauseAreHandledAfterItInOrderAndNoTickFallsInside)
{
    TestWindow w;
    ASSERT_TRUE(PostMessage(w.view->GetSafeHwnd(), WM_TEST_WORK, 0, 0));
    ASSERT_TRUE(PumpUntil([] { return g_seen.keys.size() >= 3; }));
    EXPECT_EQ(g_seen.keysDuringWork, 0u) << "the pause dispatched keys";
    EXPECT_EQ(g_seen.ticksDuringWork, 0) << "the pause dispatched a timer tick";
    EXPECT_EQ(g_seen.keys, (std::vector<UINT>{'A', 'B', 'C'}));
}

// The user presses a key, picks New Game by its accelerator and closes the window while
// a long handler (a death sequence) runs, long enough for the timer to fall due again.
TEST(WindowThread, InputAndACloseQueuedDuringAHandlerAreHandledBeforeTheNextTick)
{
    TestWindow w(true);
    g_seen.blockFirstTickMs = 100; // 10 periods
    g_seen.duringFirstTick = [] {
        CWnd* frame = AfxGetApp()->m_pMainWnd;
        platform::test::QueueKey(frame, 'A');
        platform::test::QueueKey(frame, 'N', FCONTROL);
        platform::test::QueueClose(frame);
    };
    ASSERT_EQ(w.view->SetTimer(1, 10, nullptr), 1u);
    ASSERT_TRUE(PumpUntil([] { return g_seen.ticks >= 2; }));
    EXPECT_EQ(g_seen.keys, (std::vector<UINT>{'A'}));
    EXPECT_EQ(g_seen.ticksAtKey, 1) << "the key waited for a tick";
    EXPECT_EQ(g_seen.newGames, 1);
    EXPECT_EQ(g_seen.ticksAtNewGame, 1) << "the menu command waited for a tick";
    EXPECT_FALSE(g_seen.frameShownAtSecondTick) << "the close waited for a tick";
    EXPECT_LE(g_seen.ticks, 3) << "ticks missed during the handler were made up";
}

TEST(WindowThread, MessagesPostedFromAnotherThreadArriveOnTheWindowThread)
{
    TestWindow w;
    HWND hWnd = w.view->GetSafeHwnd();
    BOOL posted = FALSE;
    std::thread([&] { posted = PostMessage(hWnd, WM_TEST_PING, 42, 0); }).join();
    EXPECT_TRUE(posted);
    ASSERT_TRUE(PumpUntil([] { return g_seen.pings == 1; }));
    EXPECT_EQ(g_seen.pingThread, std::this_thread::get_id());
    EXPECT_EQ(g_seen.pingValue, 42u);
}

TEST(WindowThread, AMessageForAClosedWindowIsDropped)
{
    HWND hWnd;
    {
        TestWindow w;
        hWnd = w.view->GetSafeHwnd();
        ASSERT_NE(hWnd, nullptr);
        EXPECT_EQ(CWnd::FromHandle(hWnd), w.view);
        EXPECT_TRUE(PostMessage(hWnd, WM_TEST_PING, 1, 0)); // still queued when the window goes
        delete w.frame;
        w.frame = nullptr;
        EXPECT_TRUE(g_seen.destroyed) << "the frame takes its view with it";
    }
    EXPECT_EQ(CWnd::FromHandle(hWnd), nullptr);
    EXPECT_FALSE(PostMessage(hWnd, WM_TEST_PING, 2, 0));
    PumpFor(50);
    EXPECT_EQ(g_seen.pings, 0);
}

TEST(ViewWindow, IsInitialisedOnceBeforeTheFrameIsShown)
{
    TestWindow w(true);
    EXPECT_EQ(g_seen.initialUpdates, 1);
    EXPECT_FALSE(g_seen.visibleAtInitialUpdate);
    EXPECT_TRUE(platform::test::GetWindowInfo(w.frame).visible);
}

// A modal loop inside the paint message (a message box the paint shows) that asks for a
// repaint: the request is not handled over and over while the loop runs, and is carried
// out once the paint is over.
TEST(ViewWindow, ARepaintAskedForInsideThePaintMessageComesAfterIt)
{
    TestWindow w(true);
    ASSERT_TRUE(PumpUntil([] { return g_seen.paints > 0; }));
    static int s_laterInLoop;
    s_laterInLoop = -1;
    g_seen.duringNextPaint = [] {
        CView* view = dynamic_cast<CFrameWnd*>(AfxGetApp()->m_pMainWnd)->GetActiveView();
        view->Invalidate();
        for (int i = 0; i < 20; ++i) // what a message box's own loop does while it is open
            platform::test::ProcessEvents();
        s_laterInLoop = platform::test::LaterRepaints();
    };
    platform::test::WatchLaterRepaints(w.view);
    w.view->Invalidate();
    ASSERT_TRUE(PumpUntil([] { return s_laterInLoop >= 0; })) << "no paint with the loop";
    EXPECT_LE(s_laterInLoop, 1) << "the repaint went round the loop again and again";
    const int paintsAfterLoop = g_seen.paints;
    EXPECT_TRUE(PumpUntil([&] { return g_seen.paints > paintsAfterLoop; })) << "the repaint never came";
}

TEST(ViewWindow, TypedKeysReachTheViewAsVirtualKeys)
{
    TestWindow w(true);
    const UINT keys[] = {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_RETURN, VK_ESCAPE, 'A', 'Z', '0', '9', 0x70 /* F1 */,
                         0x7B /* F12 */, 0x20 /* space */};
    for (UINT vk : keys)
        platform::test::PressKey(w.frame, vk);
    EXPECT_EQ(g_seen.keys, std::vector<UINT>(std::begin(keys), std::end(keys)));
}

TEST(CommandRouting, MenuItemsAreEnabledByTheirUpdateHandlerElseByHavingAHandler)
{
    TestWindow w;
    struct Case {
        UINT nID;
        bool allowed; // what the view's update handler says
        bool enabled;
    } cases[] = {
        {ID_GAME_SETTINGS, true, true},  // update handler says yes
        {ID_GAME_SETTINGS, false, false}, // update handler says no
        {ID_FILE_NEW, false, true},       // handled by the view
        {ID_APP_EXIT, false, true},       // handled by the application
        {ID_GAME_END, false, false},      // nothing handles it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nID);
        g_seen.settingsAllowed = c.allowed;
        EXPECT_EQ(platform::test::IsCommandEnabled(w.frame, c.nID), c.enabled ? TRUE : FALSE);
    }
}

TEST(CommandRouting, ACommandOfADisabledItemIsNotCarriedOut)
{
    TestWindow w;
    g_seen.settingsAllowed = false;
    w.frame->DispatchWindowMessage(WM_COMMAND, ID_GAME_SETTINGS, 0);
    EXPECT_EQ(g_seen.settingsRuns, 0);
    g_seen.settingsAllowed = true;
    w.frame->DispatchWindowMessage(WM_COMMAND, ID_GAME_SETTINGS, 0);
    EXPECT_EQ(g_seen.settingsRuns, 1);
    w.frame->DispatchWindowMessage(WM_COMMAND, ID_FILE_NEW, 0);
    EXPECT_EQ(g_seen.newGames, 1);
    // Ctrl+N through the accelerator table reaches the view the same way.
    platform::test::PressKey(w.frame, 'N', FCONTROL);
    EXPECT_EQ(g_seen.newGames, 2);
    EXPECT_TRUE(g_seen.keys.empty()) << "an accelerator is not also a key press";
}
