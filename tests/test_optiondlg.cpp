// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog and the framework's dialogs: radio indices by control order,
// OK, Cancel, Esc and Enter, and what the window system shows of the dialog.
#include "OptionDlg.h"
#include "platform/afx/afx.h"
#include "platform/hooks/test_hooks.h"
#include "res/Tessvan_rc.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The colour group in index order: the cases expect m_nColor 0 to check IDC_RED and 3 to check
// IDC_GREEN.
const int kColourButtons[] = {IDC_RED, IDC_BLUE, IDC_YELLOW, IDC_GREEN};
// The difficulty group in index order, so m_nDifficulty 0 pairs with IDC_VERYEASY and 3 with
// IDC_HARD, whatever their identifiers are.
const int kDifficultyButtons[] = {IDC_VERYEASY, IDC_EASY, IDC_NORMAL, IDC_HARD};

// Runs a dialog modally with `script` as the user; returns DoModal's result.
std::function<void(CDialog*)> g_script;
// The hook lambda captures nothing and reads g_script, so the script must be stored before DoModal
// opens the dialog and the hook then calls it with the open dialog.
int RunDialog(CDialog& dlg, std::function<void(CDialog*)> script)
{
    platform::test::EnsureApplication();
    g_script = std::move(script);
    platform::test::SetDialogHook([](CDialog* d) { g_script(d); });
    // Each script in this file ends the dialog itself, through OnCancel, OnOK, a click on IDOK or
    // IDCANCEL, or a key press, and the code that ends it is what DoModal returns here.
    int result = dlg.DoModal();
    // Cleared once DoModal returns, so a dialog opened later without RunDialog does not run a
    // stale script.
    platform::test::SetDialogHook(nullptr);
    return result;
}

// Lists the checked identifiers, colours before difficulties and each group in array order; colour
// 1 and difficulty 1 give {IDC_BLUE, IDC_EASY}, the same order as the expected vectors.
std::vector<int> Checked(CDialog* dlg)
{
    std::vector<int> ids;
    for (int id : kColourButtons)
        if (platform::test::IsDialogControlChecked(dlg, id))
            ids.push_back(id);
    for (int id : kDifficultyButtons)
        if (platform::test::IsDialogControlChecked(dlg, id))
            ids.push_back(id);
    return ids;
}

} // namespace

TEST(OptionDialog, OpensWithTheButtonsAtTheMembersIndicesCountedInControlOrder)
{
    // The difficulty buttons' identifiers are not in control order (1003, 1008,
    // 1004, 1005): the index follows the order.
    struct Case {
        // Values written into the members before opening; -1 and out-of-range values must leave
        // every button unchecked.
        int colour, difficulty;
        std::vector<int> checked;
    } cases[] = {
        {0, 0, {IDC_RED, IDC_VERYEASY}},
        {1, 1, {IDC_BLUE, IDC_EASY}},
        {2, 2, {IDC_YELLOW, IDC_NORMAL}},
        {3, 3, {IDC_GREEN, IDC_HARD}},
        {-1, -1, {}},
        {4, 7, {}}, // no button has that index
    };
    for (const Case& c : cases) {
        // All cases run in one test, so each failure is labelled with its two indices.
        SCOPED_TRACE(testing::Message() << c.colour << "," << c.difficulty);
        COptionDlg dlg;
        dlg.m_nColor = c.colour;
        dlg.m_nDifficulty = c.difficulty;
        std::vector<int> seen;
        RunDialog(dlg, [&](CDialog* d) {
            seen = Checked(d);
            // The check happens while the dialog is open; cancelling then ends it without saving
            // anything back.
            d->OnCancel();
        });
        EXPECT_EQ(seen, c.checked);
    }
}

TEST(OptionDialog, OkStoresTheIndicesOfTheClickedButtons)
{
    struct Case {
        // Buttons clicked in this order before OK, so {IDC_BLUE, IDC_YELLOW, IDC_NORMAL,
        // IDC_VERYEASY} stores colour 2 and difficulty 0.
        std::vector<int> clicks;
        int colour, difficulty;
    } cases[] = {
        {{IDC_GREEN, IDC_HARD}, 3, 3},
        {{IDC_RED, IDC_EASY}, 0, 1},
        {{IDC_BLUE, IDC_YELLOW, IDC_NORMAL, IDC_VERYEASY}, 2, 0}, // the last click in a group wins
        {{}, -1, -1},                                               // nothing selected: -1
    };
    for (const Case& c : cases) {
        // A fresh dialog with its members untouched; the empty-click case requires OK to store -1
        // for both groups, so nothing may be checked on opening.
        COptionDlg dlg;
        int result = RunDialog(dlg, [&](CDialog* d) {
            for (int id : c.clicks)
                platform::test::ClickDialogControl(d, id);
            // OK is reached by clicking its button, so the save goes through the button's own
            // command path.
            platform::test::ClickDialogControl(d, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dlg.m_nColor, c.colour);
        EXPECT_EQ(dlg.m_nDifficulty, c.difficulty);
    }
}

TEST(OptionDialog, CancelEscAndEnterEndTheDialogAsTheirButtonsDo)
{
    struct Case {
        const char* how;
        // `end` finishes the dialog, `result` is the expected DoModal code, and `saved` says
        // whether the clicked indices must reach the members.
        std::function<void(CDialog*)> end;
        int result;
        bool saved;
    } cases[] = {
        {"Cancel button", [](CDialog* d) { platform::test::ClickDialogControl(d, IDCANCEL); }, IDCANCEL, false},
        {"Esc", [](CDialog* d) { platform::test::PressKey(d, VK_ESCAPE); }, IDCANCEL, false},
        {"Enter", [](CDialog* d) { platform::test::PressKey(d, VK_RETURN); }, IDOK, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        COptionDlg dlg;
        // Members start at index 2 and the script clicks IDC_RED (0) and IDC_HARD (3): Enter must
        // store 0 and 3, while Cancel and Esc must leave 2 and 2.
        dlg.m_nColor = 2;
        dlg.m_nDifficulty = 2;
        int result = RunDialog(dlg, [&](CDialog* d) {
            platform::test::ClickDialogControl(d, IDC_RED);
            platform::test::ClickDialogControl(d, IDC_HARD);
            c.end(d);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(dlg.m_nColor, c.saved ? 0 : 2);
        EXPECT_EQ(dlg.m_nDifficulty, c.saved ? 3 : 2);
    }
}

TEST(OptionDialog, HasItsCaptionAndNoCloseButton)
{
    COptionDlg dlg;
    platform::test::WindowInfo info{};
    RunDialog(dlg, [&](CDialog* d) {
        // Read while the dialog is still open, because once it ends the window is gone, as the
        // last check asserts.
        info = platform::test::GetWindowInfo(d);
        d->OnCancel();
    });
    EXPECT_EQ(info.title, "游戏设定");
    EXPECT_TRUE(info.visible);
    EXPECT_FALSE(info.closeButton);
    EXPECT_FALSE(info.resizable);
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr) << "the window is gone once the dialog has ended";
}

// A template whose first group holds a group box between two radio buttons and ends
// at a push button that starts a group of its own.
namespace {

// kA, kB and kC form the first radio group; kNext starts the second group, and kOther is a radio
// button in that second group.
const int kA = 2001, kB = 2002, kC = 2003, kNext = 2010, kOther = 2011;
// Found only while MixedResources has installed kMixedDialog.
const UINT kTestDialog = 3000;

// The group box between A and B is not counted, so B is index 1; kNext's WS_GROUP ends the first
// group, which leaves kOther outside it.
const AFX_DIALOG_ITEM kMixedItems[] = {
    {"BUTTON", "A", kA, 5, 5, 40, 10, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP, 0},
    {"BUTTON", "box", -1, 2, 2, 80, 60, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0},
    {"BUTTON", "B", kB, 5, 20, 40, 10, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0},
    {"BUTTON", "C", kC, 5, 35, 40, 10, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0},
    {"BUTTON", "next", kNext, 5, 50, 40, 12, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_GROUP, 0},
    {"BUTTON", "other", kOther, 50, 50, 40, 10, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0},
    {"BUTTON", "OK", IDOK, 50, 65, 40, 12, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_GROUP, 0},
};
// The closing 7 matches the seven entries of kMixedItems.
const AFX_DIALOG kMixedDialog = {kTestDialog, "mixed", 0, 0, 100, 80, WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                 "System", 8, kMixedItems, 7};

class MixedDlg : public CDialog {
public:
    MixedDlg() : CDialog(kTestDialog) {}
    // The index exchanged with the group that starts at kA; a click on kOther, outside that group,
    // makes OK store -1.
    int m_nValue = -1;

protected:
    // On opening this checks the button at m_nValue's index, and on OK it writes back the index of
    // the checked one.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Radio(pDX, kA, m_nValue); }
};

// The program's resources with the test template added.
struct MixedResources {
    // Copies the program's resources, appends the test template to a copy of their dialog table
    // and installs the copy; res.dialogs points into `dialogs`, which therefore must not change
    // while installed.
    MixedResources()
    {
        res = *TessvanResources();
        dialogs.assign(res.dialogs, res.dialogs + res.dialogCount);
        dialogs.push_back(kMixedDialog);
        res.dialogs = dialogs.data();
        res.dialogCount = (int)dialogs.size();
        AfxSetResources(&res);
    }
    // Puts the program's own resources back, so later tests do not see the test template.
    ~MixedResources() { AfxSetResources(TessvanResources()); }
    AFX_RESOURCES res;
    std::vector<AFX_DIALOG> dialogs;
};

} // namespace

TEST(RadioExchange, CountsOnlyRadioButtonsUpToTheNextControlThatStartsAGroup)
{
    MixedResources resources;
    struct Case {
        int value;
        int checked; // the button checked on opening, 0 for none
    } loads[] = {{0, kA}, {1, kB}, {2, kC}, {3, 0}, {-1, 0}};
    for (const Case& c : loads) {
        SCOPED_TRACE(c.value);
        MixedDlg dlg;
        dlg.m_nValue = c.value;
        std::vector<int> checked;
        RunDialog(dlg, [&](CDialog* d) {
            // kOther is read too, to show that a value past the group's end does not spill into
            // the next group.
            for (int id : {kA, kB, kC, kOther})
                if (platform::test::IsDialogControlChecked(d, id))
                    checked.push_back(id);
            d->OnCancel();
        });
        EXPECT_EQ(checked, c.checked ? std::vector<int>{c.checked} : std::vector<int>{});
    }

    struct Save {
        int click;
        int value;
    } saves[] = {{kA, 0}, {kB, 1}, {kC, 2}, {kOther, -1}};
    for (const Save& s : saves) {
        SCOPED_TRACE(s.click);
        MixedDlg dlg;
        int result = RunDialog(dlg, [&](CDialog* d) {
            platform::test::ClickDialogControl(d, s.click);
            // Calls OnOK directly; it runs the exchange, and DoModal returns IDOK.
            d->OnOK();
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dlg.m_nValue, s.value) << "a radio button of another group is not counted";
    }
}

TEST(RadioExchange, ButtonsOfDifferentGroupsDoNotClearEachOther)
{
    MixedResources resources;
    MixedDlg dlg;
    bool both = false;
    RunDialog(dlg, [&](CDialog* d) {
        platform::test::ClickDialogControl(d, kC);
        platform::test::ClickDialogControl(d, kOther);
        // Both must be checked together: kNext's WS_GROUP puts kC and kOther in separate groups,
        // so clicking kOther leaves kC checked.
        both = platform::test::IsDialogControlChecked(d, kC) && platform::test::IsDialogControlChecked(d, kOther);
        d->OnCancel();
    });
    EXPECT_TRUE(both);
}

TEST(Dialogs, AMissingTemplateFailsWithoutShowingAnything)
{
    platform::test::EnsureApplication();
    // No installed template has this identifier, so DoModal must return -1 and never call the
    // hook, which leaves `shown` at 0.
    CDialog dlg(4242);
    int shown = 0;
    int result = RunDialog(dlg, [&](CDialog* d) {
        shown++;
        d->OnCancel();
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(shown, 0);
}
