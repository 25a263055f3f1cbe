// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's shell, headless: start-up and the command line, the frame's place and
// size, the menu bar, the accelerators, Save, the About box and the settings store.
#include "MainFrm.h"
#include "Tessvan.h"
#include "TessvanDoc.h"
#include "TessvanView.h"
#include "resource.h"
#include "support/ViewHarness.h"
#include "platform/hooks/test_hooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

namespace {

// The settings store lives in a directory of the test's own.
class ConfigHome : public testing::Environment {
public:
    void SetUp() override { setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1); }
    TempDir dir;
};
ConfigHome* const g_config = static_cast<ConfigHome*>(testing::AddGlobalTestEnvironment(new ConfigHome));

std::string SettingsFile()
{
    return g_config->dir.path() + "/Local AppWizard-Generated Applications/Tessvan.conf";
}

// Runs the application's start-up with the given arguments and takes down whatever it
// made at the end.
class StartUp {
public:
    // The argument list starts with "tessvan" as argv[0], followed by the given arguments. The
    // char pointers in m_argv point into the strings held in m_args, so m_args must not grow once
    // they are taken. A null pointer ends the list, as in a C argv.
    explicit StartUp(std::vector<std::string> args)
    {
        platform::test::EnsureApplication();
        m_args.insert(m_args.begin(), "tessvan");
        m_args.insert(m_args.end(), args.begin(), args.end());
        for (std::string& a : m_args)
            m_argv.push_back(a.data());
        m_argv.push_back(nullptr);
        theApp.m_argc = (int)m_args.size();
        theApp.m_argv = m_argv.data();
        theApp.m_pMainWnd = nullptr;
        // ok keeps InitInstance's result, so a test can check a start-up that failed without
        // anything throwing.
        ok = theApp.InitInstance();
    }
    // Deletes the main window and the document template, clears argc and argv, and runs pending
    // events. This lets the next StartUp in a loop begin from nothing.
    ~StartUp()
    {
        delete theApp.m_pMainWnd;
        theApp.m_pMainWnd = nullptr;
        delete theApp.m_pDocTemplate;
        theApp.m_pDocTemplate = nullptr;
        theApp.m_argc = 0;
        theApp.m_argv = nullptr;
        platform::test::ProcessEvents();
    }
    // Collects each message box raised while this start-up lives, with its text and caption. The
    // failure cases read it to see that exactly one box named the file.
    MessageRecorder messages;
    BOOL ok = FALSE;

private:
    std::vector<std::string> m_args;
    std::vector<char*> m_argv;
};

// Reads the whole file into a string. A file that cannot be opened gives an empty string, so the
// settings parse then finds no keys.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(StartUp, ShowsTheTitledFixedWindowWithTheDisplayReadyInA590By310View)
{
    StartUp app({});
    ASSERT_TRUE(app.ok);
    auto* frame = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    auto* view = dynamic_cast<CTessvanView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);

    platform::test::WindowInfo info = platform::test::GetWindowInfo(frame);
    EXPECT_EQ(info.title, "Tessvan 1.0a");
    EXPECT_TRUE(info.visible);
    EXPECT_FALSE(info.resizable);
    EXPECT_FALSE(info.minimizeButton);
    EXPECT_FALSE(info.maximizeButton);
    EXPECT_TRUE(info.closeButton);
    // The window is centred using the fixed 602 x 360 outer size. For example, a 1024-wide screen
    // gives (1024 - 602) / 2 = 211.
    EXPECT_EQ(info.x, (GetSystemMetrics(SM_CXSCREEN) - 602) / 2);
    EXPECT_EQ(info.y, (GetSystemMetrics(SM_CYSCREEN) - 360) / 2);
    EXPECT_EQ(info.width, 590 + 2 * 2) << "the view and its sunken edge";
    EXPECT_EQ(info.iconSizes, (std::vector<int>{16, 32, 48})) << "icon 128 in every size";
    EXPECT_FALSE(platform::test::GetWindowInfo(view).inputMethod) << "an input method would swallow the keys";

    RECT rc;
    view->GetClientRect(&rc);
    EXPECT_EQ(rc.right - rc.left, 590);
    EXPECT_EQ(rc.bottom - rc.top, 310);
    // The back surface must already exist at the client size, 590 x 310. It is checked against the
    // same numbers as the client rectangle.
    ASSERT_NE(view->m_pBack, nullptr) << "the display was made before the window was shown";
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    view->m_pBack->GetSurfaceDesc(&desc);
    EXPECT_EQ(desc.dwWidth, 590u);
    EXPECT_EQ(desc.dwHeight, 310u);
    EXPECT_TRUE(app.messages.shown.empty());
}

TEST(StartUp, TheCommandLineOpensANewDocumentOrTheNamedFileAndFailsOnAFileThatCannotBeOpened)
{
    TempDir tmp;
    const std::string existing = tmp.file("game.tsv");
    std::ofstream(existing).close();
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool ok;
        // Only the successful cases read this, so it is nullptr where start-up is expected to
        // fail.
        const char* path; // the document's file afterwards
    } cases[] = {
        {"no argument", {}, true, ""},
        {"an existing file", {existing}, true, existing.c_str()},
        {"flags are not files", {"-style", "-p"}, true, ""},
        {"a missing file", {tmp.file("missing.tsv")}, false, nullptr},
        {"a directory", {tmp.path()}, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartUp app(c.args);
        EXPECT_EQ(app.ok, c.ok ? TRUE : FALSE);
        if (c.ok) {
            ASSERT_NE(theApp.m_pMainWnd, nullptr);
            EXPECT_EQ(platform::test::GetWindowInfo(theApp.m_pMainWnd).title, "Tessvan 1.0a");
            ASSERT_NE(theApp.m_pDocTemplate->m_pOnlyDoc, nullptr);
            EXPECT_STREQ(theApp.m_pDocTemplate->m_pOnlyDoc->GetPathName(), c.path);
            EXPECT_TRUE(app.messages.shown.empty());
        } else {
            EXPECT_EQ(theApp.m_pMainWnd, nullptr) << "no window is left behind";
            ASSERT_EQ(app.messages.shown.size(), 1u);
            EXPECT_EQ(app.messages.shown[0].caption, "Tessvan");
            // The one message must contain the path that was given, so the user can see which file
            // could not be opened.
            EXPECT_NE(app.messages.shown[0].text.find(c.args[0]), std::string::npos) << app.messages.shown[0].text;
        }
    }
}

TEST(MainFrame, IsCentredOnTheScreenWithTheFixedOuterSizeAndStyle)
{
    // These are static so the captureless lambda passed to the screen-size hook can read the
    // current case's screen size.
    static int width, height;
    struct Case {
        int screenWidth, screenHeight, x, y;
    } cases[] = {{1024, 768, 211, 204}, {800, 600, 99, 120}, {1920, 1080, 659, 360}, {501, 299, -50, -30}};
    platform::test::EnsureApplication();
    CObject* object = RUNTIME_CLASS(CMainFrame)->CreateObject();
    std::unique_ptr<CMainFrame> frame(dynamic_cast<CMainFrame*>(object));
    ASSERT_NE(frame, nullptr);
    for (const Case& c : cases) {
        width = c.screenWidth;
        height = c.screenHeight;
        platform::SetScreenSizeHook([](int* w, int* h) {
            *w = width;
            *h = height;
            return true;
        });
        CREATESTRUCT cs = {};
        cs.style = (LONG)WS_OVERLAPPEDWINDOW;
        ASSERT_TRUE(frame->PreCreateWindow(cs));
        EXPECT_EQ(cs.x, c.x) << c.screenWidth;
        EXPECT_EQ(cs.y, c.y) << c.screenHeight;
        EXPECT_EQ(cs.cx, 602);
        EXPECT_EQ(cs.cy, 360);
        EXPECT_EQ((DWORD)cs.style, 0x00CC8000u);
    }
    platform::test::EnsureApplication(); // the real screen again

    MINMAXINFO mmi = {};
    // The maximum starts at 2000 x 2000 so the test can see the handler overwrite it. Both minimum
    // and maximum end at 602 x 360, which fixes the frame's size.
    mmi.ptMaxTrackSize = POINT{2000, 2000};
    frame->DispatchWindowMessage(WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
    EXPECT_EQ(mmi.ptMinTrackSize.x, 602);
    EXPECT_EQ(mmi.ptMinTrackSize.y, 360);
    EXPECT_EQ(mmi.ptMaxTrackSize.x, 602);
    EXPECT_EQ(mmi.ptMaxTrackSize.y, 360);
}

TEST(MainFrame, HasTheThreeMenusWithTheirItemsAndShortcutTexts)
{
    ViewHarness h;
    // An ampersand marks the mnemonic letter, a tab separates the shortcut text, and "-" stands
    // for a separator. Titles and items are compared exactly, in order.
    std::vector<platform::test::MenuInfo> expected = {
        {"游戏(&G)", {"新游戏(&N)\tCtrl+N", "结束游戏(&O)\tCtrl+O", "-", "退出(&X)"}},
        {"设定(&O)", {"游戏设定"}},
        {"帮助(&H)", {"关于 Tessvan(&A)..."}},
    };
    std::vector<platform::test::MenuInfo> bar = platform::test::GetMenuBar(h.frame);
    ASSERT_EQ(bar.size(), expected.size());
    for (size_t i = 0; i < bar.size(); i++) {
        EXPECT_EQ(bar[i].title, expected[i].title);
        EXPECT_EQ(bar[i].items, expected[i].items);
    }
}

TEST(Accelerators, CtrlNAndCtrlOStartAndEndAGameAndTheOthersDoNothing)
{
    ViewHarness h(true);
    CTessvanView* v = h.view;
    platform::test::PressKey(h.frame, 'N', FCONTROL);
    ASSERT_EQ(v->m_bPlaying, 1);
    // A new game runs timer 1 at 150 ms. This is the value each inert key below must leave
    // untouched.
    EXPECT_EQ(platform::test::TimerPeriod(v, 1), 150u);

    struct Key {
        UINT vk, modifiers;
    } inert[] = {{'C', FCONTROL},       {'V', FCONTROL},       {'X', FCONTROL},      {'Z', FCONTROL},
                 {VK_BACK, FALT},       {VK_DELETE, FSHIFT},   {VK_INSERT, FCONTROL}, {VK_INSERT, FSHIFT},
                 {VK_F6, 0},            {VK_F6, FSHIFT}};
    for (const Key& k : inert) {
        SCOPED_TRACE(k.vk);
        platform::test::PressKey(h.frame, k.vk, k.modifiers);
        EXPECT_EQ(v->m_bPlaying, 1);
        EXPECT_EQ(v->m_bPaused, 0);
        EXPECT_EQ(platform::test::TimerPeriod(v, 1), 150u);
    }
    EXPECT_TRUE(h.messages.shown.empty());

    // A game key typed on the window reaches the view as its virtual key.
    platform::test::PressKey(h.frame, VK_RETURN);
    EXPECT_EQ(v->m_bPaused, 1);

    platform::test::PressKey(h.frame, 'O', FCONTROL);
    EXPECT_EQ(v->m_bPlaying, 0);
    // A period of 0 is what the test reads once Ctrl+O has ended the game.
    EXPECT_EQ(platform::test::TimerPeriod(v, 1), 0u);
}

TEST(Accelerators, CtrlSSavesTheEmptyDocumentWhereTheSaveDialogSays)
{
    TempDir tmp;
    ViewHarness h(true);
    struct Case {
        const char* what;
        std::string answer;
        bool written;
        size_t messages;
    } cases[] = {
        {"cancelled", "", false, 0},
        {"into a missing directory", tmp.file("no/such/dir/game.tsv"), false, 1},
        {"a new file", tmp.file("game.tsv"), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.messages.shown.clear();
        platform::test::SetSaveFileNameAnswer(c.answer.c_str());
        platform::test::PressKey(h.frame, 'S', FCONTROL);
        // The answer is cleared after each press so that no later save dialog is answered by a
        // stale path.
        platform::test::SetSaveFileNameAnswer(nullptr);
        EXPECT_EQ(std::filesystem::exists(c.answer), c.written);
        if (c.written) {
            EXPECT_EQ(std::filesystem::file_size(c.answer), 0u);
        }
        EXPECT_EQ(h.messages.shown.size(), c.messages);
    }
    EXPECT_STREQ(h.view->GetDocument()->GetPathName(), tmp.file("game.tsv").c_str());
}

TEST(AboutBox, ShowsTheThreeLinesRightOfTheIconWithoutTextBoxes)
{
    ViewHarness h;
    // These are static so the captureless dialog hook can store what it saw for the checks after
    // the command returns.
    static std::vector<uint32_t> pixels;
    static int width, height, shown;
    static platform::test::WindowInfo info;
    shown = 0;
    platform::test::SetDialogHook([](CDialog* dlg) {
        shown++;
        info = platform::test::GetWindowInfo(dlg);
        platform::test::GrabWindow(dlg, &pixels, &width, &height);
        // Closing the dialog from inside the hook ends its modal run, so h.Command returns.
        dlg->OnOK();
    });
    h.Command(ID_APP_ABOUT); // view, document and frame pass it on to the application
    platform::test::SetDialogHook(nullptr);

    ASSERT_EQ(shown, 1);
    EXPECT_EQ(info.title, "关于 Tessvan");
    EXPECT_TRUE(info.closeButton);
    ASSERT_GT(width, 300);
    ASSERT_GT(height, 70);
    auto at = [&](int x, int y) { return pixels[(size_t)y * width + x]; };
    // The background colour is sampled one pixel inside the bottom-right corner, away from the
    // icon and the text.
    const uint32_t background = at(width - 2, height - 2);
    // Each line is a 14-row band starting at y 10, 30 or 50, scanned from x 63 up to x 259.
    for (int line : {10, 30, 50}) {
        SCOPED_TRACE(line);
        int dark = 0, white = 0;
        for (int y = line; y < line + 14; y++) {
            for (int x = 63; x < 260; x++) {
                const uint32_t p = at(x, y);
                // A pixel counts as dark when its three channels sum below 288, meaning an average
                // under 96. White counts pure 0xFFFFFF pixels only when white is not the
                // background itself.
                dark += ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) < 3 * 96;
                white += p != background && p == 0xFFFFFFu;
            }
        }
        EXPECT_GT(dark, 40) << "text on the line";
        EXPECT_EQ(white, 0) << "no box behind the text";
        EXPECT_EQ(at(62, line + 7), background) << "nothing left of x 63";
    }
}

TEST(SettingsStore, KeepsTheRecentFileListAndNothingOfTheGame)
{
    TempDir tmp;
    const std::string opened = tmp.file("opened.tsv");
    std::ofstream(opened).close();
    std::filesystem::create_directories(std::filesystem::path(SettingsFile()).parent_path());
    // This seeds two recent files and an unrelated setting. Opening a file must push it in as
    // File1 and shift the old ones to File2 and File3, while PreviewPages must survive unchanged.
    std::ofstream(SettingsFile()) << "[Recent%20File%20List]\nFile1=/old/a.tsv\nFile2=/old/b.tsv\n\n"
                                     "[Settings]\nPreviewPages=2\n";
    {
        StartUp app({opened});
        ASSERT_TRUE(app.ok);
        auto* view = dynamic_cast<CTessvanView*>(static_cast<CFrameWnd*>(theApp.m_pMainWnd)->GetActiveView());
        // These game settings are changed before exit so that the store can be shown not to
        // contain them.
        view->m_nSnakeColor = 3;
        view->m_nTimerInterval = 100;
        // ExitInstance runs here, while the window still exists, to write the store before
        // StartUp's destructor tears the window down.
        theApp.ExitInstance();
    }

    std::map<std::string, std::string> values;
    std::istringstream lines(ReadFile(SettingsFile()));
    // Only lines containing '=' are kept, so section headers drop out. A key that appears twice
    // keeps its last value, and the map comparison means any extra key fails the test.
    for (std::string line; std::getline(lines, line);)
        if (auto eq = line.find('='); eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    std::map<std::string, std::string> expected = {
        {"File1", opened}, {"File2", "/old/a.tsv"}, {"File3", "/old/b.tsv"}, {"PreviewPages", "2"}};
    EXPECT_EQ(values, expected);
}

TEST(MessageBoxes, CarryTheApplicationsTitleUnlessGivenACaptionAndKeepTheirType)
{
    ViewHarness h;
    h.messages.shown.clear();
    // "显示" in GBK: texts and captions are decoded from the program's code page.
    const char* shownGbk = "\xcf\xd4\xca\xbe";
    EXPECT_EQ(AfxMessageBox(shownGbk, MB_ICONERROR), IDOK);
    EXPECT_EQ(h.view->MessageBox("view"), IDOK);
    EXPECT_EQ(MessageBoxA(h.view->GetSafeHwnd(), "jpeg", "JPEG Error", MB_OK), IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, "no owner", nullptr, MB_ICONEXCLAMATION), IDOK);

    // A missing or null caption falls back to the application's title, "Tessvan", while a given
    // caption is kept. The type is recorded as passed, and CWnd::MessageBox with no type records
    // MB_OK.
    const std::vector<std::tuple<std::string, std::string, UINT>> expected = {
        {"显示", "Tessvan", MB_ICONERROR},
        {"view", "Tessvan", MB_OK},
        {"jpeg", "JPEG Error", MB_OK},
        {"no owner", "Tessvan", MB_ICONEXCLAMATION},
    };
    ASSERT_EQ(h.messages.shown.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(h.messages.shown[i].text, std::get<0>(expected[i]));
        EXPECT_EQ(h.messages.shown[i].caption, std::get<1>(expected[i]));
        EXPECT_EQ(h.messages.shown[i].type, std::get<2>(expected[i]));
    }
}
