// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The menu commands: New Game, the settings dialog and its greyed item, and the music
// restarting on its notification.
#include "support/ViewFixture.h"

#include "platform/win/mmsystem.h"
#include "platform/hooks/test_hooks.h"
#include "resource.h"

using namespace viewtest;

namespace {

// What the dialog hook saw, and what it should do.
struct DialogScript {
    std::vector<int> checked; // buttons found checked when the dialog opened
    std::vector<int> click;   // buttons to click
    bool ok = false;
    int shown = 0;
};
DialogScript g_script;

// The order of both arrays matters: RunScript records colour buttons before difficulty buttons,
// and the tests index them in parallel with m_nSnakeColor and the timer interval. For example,
// colour 3 pairs with IDC_GREEN and an interval of 100 pairs with IDC_HARD.
const int kColourButtons[] = {IDC_RED, IDC_BLUE, IDC_YELLOW, IDC_GREEN};
const int kDifficultyButtons[] = {IDC_VERYEASY, IDC_EASY, IDC_NORMAL, IDC_HARD};

// This runs as the dialog hook. It counts the showing, then records which buttons are checked
// before any click, so checked reflects the state the dialog opened with. Only after that does it
// click the scripted buttons and close the dialog with OK or Cancel.
void RunScript(CDialog* dlg)
{
    g_script.shown++;
    for (int id : kColourButtons)
        if (platform::test::IsDialogControlChecked(dlg, id))
            g_script.checked.push_back(id);
    for (int id : kDifficultyButtons)
        if (platform::test::IsDialogControlChecked(dlg, id))
            g_script.checked.push_back(id);
    for (int id : g_script.click)
        platform::test::ClickDialogControl(dlg, id);
    if (g_script.ok)
        dlg->OnOK();
    else
        dlg->OnCancel();
}

// The constructor resets g_script, so shown and checked start empty for each dialog. The
// destructor removes the hook, so dialogs opened after the scope ends are no longer scripted.
struct ScriptedDialog {
    explicit ScriptedDialog(std::vector<int> click = {}, bool ok = false)
    {
        g_script = DialogScript();
        g_script.click = std::move(click);
        g_script.ok = ok;
        platform::test::SetDialogHook(RunScript);
    }
    ~ScriptedDialog() { platform::test::SetDialogHook(nullptr); }
};

} // namespace

TEST(ViewCommands, NewGameStartsTheMusicAndTheStepTimerButDrawsNothingYet)
{
    GameDir g;
    CTessvanView* v = g.v;
    // The interval is set before New Game so the step timer's period can be checked against a
    // value that differs from the default of 150.
    v->m_nTimerInterval = 200;
    platform::test::StartAudioLog();
    g.h->Command(ID_FILE_NEW);
    auto log = platform::test::TakeAudioLog();

    EXPECT_EQ(v->m_bPlaying, 1);
    EXPECT_EQ(v->m_bStartScreen, 0);
    // Timer id 1 is the step timer, and its period is taken from m_nTimerInterval when the game
    // starts.
    EXPECT_EQ(platform::test::TimerPeriod(v, 1), 200u);
    EXPECT_EQ(v->m_nHeadFrame, 0); // the first frame comes with the first step
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].what, "MCI_OPEN");
    EXPECT_NE(log[0].name.find("music.mid"), std::string::npos);

    // A fresh log is started so that only End Game's audio calls are checked.
    platform::test::StartAudioLog();
    g.h->Command(ID_GAME_END);
    for (const auto& c : platform::test::TakeAudioLog())
        EXPECT_NE(c.what, "MCI_CLOSE") << "End Game leaves the music playing";
}

TEST(ViewCommands, TheSettingsDialogOpensOnTheCurrentColourAndSpeed)
{
    GameDir g;
    CTessvanView* v = g.v;
    const int intervals[] = {250, 200, 150, 100};
    // Each pass pairs an interval with a colour. For example, with i = 0 the interval is 250 and
    // the colour is 3, so the dialog must open with IDC_GREEN and IDC_VERYEASY checked.
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(intervals[i]);
        v->m_nTimerInterval = intervals[i];
        v->m_nSnakeColor = 3 - i;
        // A new ScriptedDialog in each pass resets shown, so the value is 1 every time.
        ScriptedDialog cancel;
        g.h->Command(ID_GAME_SETTINGS);
        ASSERT_EQ(g_script.shown, 1);
        EXPECT_EQ(g_script.checked, (std::vector<int>{kColourButtons[3 - i], kDifficultyButtons[i]}));
        EXPECT_EQ(v->m_nTimerInterval, intervals[i]);
        EXPECT_EQ(v->m_nSnakeColor, 3 - i);
    }
}

TEST(ViewCommands, SettingsOkTakeEffectAtTheNextNewGame)
{
    GameDir g;
    CTessvanView* v = g.v;
    {
        ScriptedDialog hardGreen({IDC_HARD, IDC_GREEN}, true);
        g.h->Command(ID_GAME_SETTINGS);
        // The defaults are yellow and normal, which means colour 2 and interval 150, as the cancel
        // test below also relies on.
        EXPECT_EQ(g_script.checked, (std::vector<int>{IDC_YELLOW, IDC_NORMAL}));
    }
    EXPECT_EQ(v->m_nTimerInterval, 100);
    EXPECT_EQ(v->m_nSnakeColor, 3);

    g.h->Command(ID_FILE_NEW);
    EXPECT_EQ(platform::test::TimerPeriod(v, 1), 100u);
    // Every node of the new creature takes the colour chosen in the dialog.
    for (SnakeNode* p : Nodes(v))
        EXPECT_EQ(p->nColor, 3);
}

TEST(ViewCommands, SettingsCancelChangesNothingWhateverWasClicked)
{
    GameDir g;
    CTessvanView* v = g.v;
    // The buttons are clicked but the dialog is cancelled, so the view must keep its defaults.
    ScriptedDialog cancel({IDC_RED, IDC_VERYEASY, IDC_BLUE, IDC_EASY}, false);
    g.h->Command(ID_GAME_SETTINGS);
    EXPECT_EQ(g_script.shown, 1);
    EXPECT_EQ(v->m_nTimerInterval, 150);
    EXPECT_EQ(v->m_nSnakeColor, 2);
}

// The settings item stays grey for as long as a game is running, including while it is paused, and
// is enabled again only after End Game.
TEST(ViewCommands, TheSettingsItemIsGreyWhileAGameIsInProgress)
{
    GameDir g;
    CFrameWnd* frame = g.h->frame;
    EXPECT_TRUE(platform::test::IsCommandEnabled(frame, ID_GAME_SETTINGS));
    g.h->Command(ID_FILE_NEW);
    EXPECT_FALSE(platform::test::IsCommandEnabled(frame, ID_GAME_SETTINGS));
    g.h->Key(VK_RETURN); // paused
    EXPECT_FALSE(platform::test::IsCommandEnabled(frame, ID_GAME_SETTINGS));
    g.h->Command(ID_GAME_END);
    EXPECT_TRUE(platform::test::IsCommandEnabled(frame, ID_GAME_SETTINGS));
}

TEST(ViewCommands, EveryMusicNotificationRestartsTheMusicFromTheStart)
{
    GameDir g;
    CTessvanView* v = g.v;
    platform::test::StartAudioLog();
    // Both the successful and the aborted notification are sent with the same lParam. Each must
    // produce exactly one seek followed by one play.
    for (WPARAM code : {MCI_NOTIFY_SUCCESSFUL, MCI_NOTIFY_ABORTED})
        v->DispatchWindowMessage(MM_MCINOTIFY, code, 7);
    auto log = platform::test::TakeAudioLog();
    std::vector<std::string> what;
    for (const auto& c : log)
        what.push_back(c.what);
    EXPECT_EQ(what, (std::vector<std::string>{"MCI_SEEK", "MCI_PLAY", "MCI_SEEK", "MCI_PLAY"}));
}
