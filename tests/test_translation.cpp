// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The shown texts in the player's language: the language chosen from --lang and the
// environment, formatted texts matched to their source, and the program in English
// (menus, dialogs, message boxes, the texts on the board inside their areas) and in its
// own Chinese.
#include "GameTexts.h"
#include "support/ViewFixture.h"

#include "platform/afx/afx.h"
#include "platform/win/gdi.h"
#include "platform/port/language.h"
#include "platform/hooks/test_hooks.h"
#include "platform/port/translation.h"
#include "res/Tessvan_rc.h"
#include "resource.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace viewtest;

namespace {

// --- choosing the language ------------------------------------------------------------

struct LanguageCase {
    // Label shown by SCOPED_TRACE when a case fails.
    const char* what;
    // The --lang value, "" when none is given.
    const char* override;
    // The four variables in the order the cases fill them: LANGUAGE, LC_ALL, LC_MESSAGES, LANG,
    // matching the names saved in the UseLanguage test below.
    platform::LocaleEnvironment env;
    // Expected language code; "" means no catalog is loaded and the own texts show.
    const char* chosen;
    // True only where the --lang value names no known language, as "xx" or a path-like string.
    bool warns;
};

// Each case runs ChooseLanguage on its own inputs, with no real environment read. For example,
// "de:fr:en" finds no catalog for de or fr in `available`, so it gives en. An empty result stands
// for the program's own Chinese texts, which is why the Chinese, C and POSIX cases expect "".
TEST(Language, FollowsLangOverrideAndTheLocaleVariablesInTheirOrder)
{
    // pt_BR is listed as-is so a country variant can be matched whole, while en_US and en_GB reach
    // "en" through their language part.
    const std::vector<std::string> available = {"en", "pt_BR"};
    const LanguageCase cases[] = {
        {"nothing set", "", {}, "", false},
        {"C locale", "", {"", "", "", "C"}, "", false},
        {"POSIX locale", "", {"", "", "", "POSIX"}, "", false},
        {"C.UTF-8 locale", "", {"", "", "", "C.UTF-8"}, "", false},
        {"C locale ignores LANGUAGE", "", {"en", "", "", "C"}, "", false},
        {"English locale", "", {"", "", "", "en_US.UTF-8"}, "en", false},
        {"English of another country", "", {"", "", "", "en_GB.UTF-8@euro"}, "en", false},
        {"Chinese locale", "", {"", "", "", "zh_CN.UTF-8"}, "", false},
        {"Taiwanese Chinese: the game's own", "", {"", "", "", "zh_TW.UTF-8"}, "", false},
        {"a language without translation", "", {"", "", "", "de_DE.UTF-8"}, "", false},
        {"country variant first", "", {"", "", "", "pt_BR.UTF-8"}, "pt_BR", false},
        {"LC_ALL before LANG", "", {"", "zh_CN.UTF-8", "", "en_US.UTF-8"}, "", false},
        {"LC_ALL C before an English LANG", "", {"", "C", "", "en_US.UTF-8"}, "", false},
        {"LC_MESSAGES before LANG", "", {"", "", "en_US.UTF-8", "zh_CN.UTF-8"}, "en", false},
        {"LANGUAGE list, first with a translation", "", {"de:fr:en", "", "", "de_DE.UTF-8"}, "en", false},
        {"LANGUAGE with Chinese first", "", {"zh_CN:en", "", "", "en_US.UTF-8"}, "", false},
        {"LANGUAGE of untranslated, then the locale", "", {"de", "", "", "en_US.UTF-8"}, "en", false},
        {"--lang en under a Chinese locale", "en", {"", "", "", "zh_CN.UTF-8"}, "en", false},
        {"--lang en-US", "en-US", {"", "", "", "C"}, "en", false},
        {"--lang zh_CN under English", "zh_CN", {"", "", "", "en_US.UTF-8"}, "", false},
        {"--lang C under English", "C", {"", "", "", "en_US.UTF-8"}, "", false},
        {"--lang unknown under English", "xx", {"", "", "", "en_US.UTF-8"}, "", true},
        {"--lang garbage", "../../etc", {"", "", "", "en_US.UTF-8"}, "", true},
    };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string warning;
        EXPECT_EQ(platform::ChooseLanguage(c.override, c.env, available, &warning), c.chosen);
        EXPECT_EQ(!warning.empty(), c.warns) << warning;
        // The warning must stay on one line, whatever the override held.
        EXPECT_EQ(warning.find('\n'), std::string::npos) << "one line";
    }
}

// --- formatted texts ----------------------------------------------------------------------

TEST(FormattedText, NumbersPaddedToThreeAreFoundAndPutBack)
{
    // One text as shown, with the format it came from and its numbers.
    struct Case {
        const char* text;
        const char* source; // "" when the text holds no "%3d" number
        // Each number as it stands in the text, padding kept. %3d is only a minimum width, so
        // "1000" keeps four digits and "-12" fills the three.
        std::vector<std::string> fields;
    } cases[] = {
        {"第  1关，总分 10颗", "第%3d关，总分%3d颗", {"  1", " 10"}},
        {"level 100 and 1000", "level %3d and %3d", {"100", "1000"}},
        {"at   7", "at %3d", {"  7"}},
        {"minus -12", "minus %3d", {"-12"}},
        {"minus  -1", "minus %3d", {" -1"}},
        {"  0", "%3d", {"  0"}},
        {"Tessvan 1.0", "", {}},
        {"吃满10颗过关", "", {}},
        {"GAME OVER", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string source;
        std::vector<std::string> fields;
        // FormattedSource reports success only when at least one padded number was found; texts
        // without one expect false and no fields.
        EXPECT_EQ(platform::FormattedSource(c.text, &source, &fields), c.source[0] != '\0');
        if (c.source[0]) {
            EXPECT_EQ(source, c.source);
        }
        EXPECT_EQ(fields, c.fields);
    }
    // A plain %d takes the field with its padding dropped ("  1" becomes "1"), while %3d puts "
    // 10" back at full width, giving ":  10".
    EXPECT_EQ(platform::FillTranslation("Level %d: %3d balls", {"  1", " 10"}), "Level 1:  10 balls");
    // A placeholder with no field left is filled with nothing, so the text after it is still kept.
    EXPECT_EQ(platform::FillTranslation("%d and %d", {"  5"}), "5 and ") << "a missing number leaves nothing";
}

bool FakeCatalog(const char* context, const std::string& source, std::string* translation)
{
    static const std::map<std::pair<std::string, std::string>, std::string> entries = {
        {{"Text", "第%3d关"}, "Level %d"},
        {{"Text", "你好"}, "Hello"},
        {{"Menu", "你好"}, "&Hello"},
    };
    // A pair not in the map is answered with false, which makes TranslateText fall back to the
    // text itself.
    auto found = entries.find({context, source});
    if (found == entries.end())
        return false;
    *translation = found->second;
    return true;
}

// "第 12关" is matched to the source "第%3d关", looked up, and "Level %d" is filled with " 12" to give
// "Level 12". A text with extra characters matches no entry and comes back unchanged.
TEST(FormattedText, TheCatalogAnswersByContextAndTheGameOwnTextsShowWithout)
{
    // Installed for this test only; it is cleared again at its end.
    platform::SetTranslationCatalog(FakeCatalog);
    EXPECT_EQ(platform::TranslateText("Text", "你好"), "Hello");
    EXPECT_EQ(platform::TranslateText("Menu", "你好"), "&Hello");
    EXPECT_EQ(platform::TranslateText("Text", "第 12关"), "Level 12");
    EXPECT_EQ(platform::TranslateText("Text", "第 12关"), "Level 12") << "answered again from the cache";
    EXPECT_EQ(platform::TranslateText("Text", "第 12关了"), "第 12关了") << "no entry: the text itself";
    EXPECT_EQ(platform::TranslateText("Text", " 12"), " 12") << "a bare count";
    // With the catalog removed, every text shows as given, so later tests see no leftover answers.
    platform::SetTranslationCatalog(nullptr);
    EXPECT_EQ(platform::TranslateText("Text", "你好"), "你好");
}

// --- the program in English ----------------------------------------------------------------

bool HasCjk(const std::string& utf8)
{
    // Every CJK character, full-width form and CJK punctuation is a three-byte sequence
    // from U+2E80 on: lead byte 0xE2 with 0xBA.. or any lead byte 0xE3..0xEF.
    for (size_t i = 0; i < utf8.size(); i++) {
        // Scanning every byte is enough: continuation bytes lie in 0x80..0xBF, so they are never
        // taken for a lead byte. Four-byte sequences, with leads 0xF0 and up, are not counted.
        const unsigned char c = (unsigned char)utf8[i];
        if (c >= 0xE3 && c <= 0xEF)
            return true;
        // 0xE2 0xBA starts U+2E80; lower second bytes under 0xE2 are punctuation and symbols that
        // may stay in English texts.
        if (c == 0xE2 && i + 1 < utf8.size() && (unsigned char)utf8[i + 1] >= 0xBA)
            return true;
    }
    return false;
}

// Shows the English texts for the fixture's lifetime.
struct English {
    // Loading English can fail; the test then reports it but keeps running.
    English() { EXPECT_TRUE(platform::LoadLanguage("en")); }
    // Runs even when an ASSERT leaves the test early, so the own texts come back for the tests
    // that follow.
    ~English() { platform::LoadLanguage(""); }
};

// Every text of the resources and the game, with its context (GBK).
std::vector<std::pair<const char*, const char*>> AllTexts()
{
    // Pairs of context and GBK text, in the order menus, dialogs, game texts, framework texts.
    std::vector<std::pair<const char*, const char*>> texts;
    const AFX_RESOURCES* res = TessvanResources();
    // Entries without text are skipped.
    for (int m = 0; m < res->menuCount; ++m)
        for (int i = 0; i < res->menus[m].count; ++i)
            if (res->menus[m].entries[i].text)
                texts.push_back({platform::kMenuContext, res->menus[m].entries[i].text});
    for (int d = 0; d < res->dialogCount; ++d) {
        // The caption is added even when a dialog has no items.
        texts.push_back({platform::kDialogContext, res->dialogs[d].caption});
        for (int i = 0; i < res->dialogs[d].count; ++i)
            if (res->dialogs[d].items[i].text)
                texts.push_back({platform::kDialogContext, res->dialogs[d].items[i].text});
    }
    for (int i = 0; i < g_gameTextCount; ++i)
        texts.push_back({g_gameTexts[i].context, g_gameTexts[i].text});
    const char* const* framework = nullptr;
    // AfxFrameworkTexts returns the count and points `framework` at the array.
    for (int i = 0, n = AfxFrameworkTexts(&framework); i < n; ++i)
        texts.push_back({platform::kFrameworkContext, framework[i]});
    return texts;
}

TEST(English, EveryTextOfTheGameHasAnEnglishOneAndTheOwnTextsComeBackAfter)
{
    const auto texts = AllTexts();
    // Guards against empty resources, which would let every later check pass without testing
    // anything.
    ASSERT_GT(texts.size(), 40u);
    {
        // Scoped so the English texts are unloaded before the check at the end.
        English english;
        for (const auto& [context, gbk] : texts) {
            const std::string shown = platform::test::ShownText(context, gbk);
            SCOPED_TRACE(std::string(context) + ": " + platform::test::GbkToUtf8(gbk) + " -> " + shown);
            EXPECT_FALSE(HasCjk(shown));
            EXPECT_FALSE(shown.empty());
            // Only texts that hold Chinese must change; ASCII ones such as "Tessvan 1.0" may show
            // the same in English.
            if (HasCjk(platform::test::GbkToUtf8(gbk))) {
                EXPECT_NE(shown, platform::test::GbkToUtf8(gbk));
            }
        }
    }
    // With no language loaded, each text shows as its own GBK converted to UTF-8.
    for (const auto& [context, gbk] : texts)
        EXPECT_EQ(platform::test::ShownText(context, gbk), platform::test::GbkToUtf8(gbk));
}

// The letter after "&" of each text, lower case.
std::vector<char> Mnemonics(const std::vector<std::string>& texts)
{
    // Takes only the first '&' of each text, and lower-cases the letter, so "&N" and "&n" count as
    // the same key.
    std::vector<char> letters;
    for (const std::string& t : texts) {
        const size_t amp = t.find('&');
        if (amp != std::string::npos && amp + 1 < t.size())
            letters.push_back((char)tolower((unsigned char)t[amp + 1]));
    }
    return letters;
}

TEST(English, TheMenusAreEnglishWithDistinctMnemonicsAndTheShortcutsWork)
{
    English english;
    ViewHarness h(true);
    const std::vector<platform::test::MenuInfo> bar = platform::test::GetMenuBar(h.frame);
    const std::vector<platform::test::MenuInfo> expected = {
        {"&Game", {"&New Game\tCtrl+N", "&End Game\tCtrl+O", "-", "E&xit"}},
        {"&Settings", {"&Game Settings..."}},
        {"&Help", {"&About Tessvan..."}},
    };
    ASSERT_EQ(bar.size(), expected.size());
    std::vector<std::string> titles;
    for (size_t i = 0; i < bar.size(); i++) {
        EXPECT_EQ(bar[i].title, expected[i].title);
        EXPECT_EQ(bar[i].items, expected[i].items);
        titles.push_back(bar[i].title);
        const std::vector<char> items = Mnemonics(bar[i].items);
        // Within one menu, no two items may share a mnemonic; a duplicate makes the set smaller
        // than the list.
        EXPECT_EQ(std::set<char>(items.begin(), items.end()).size(), items.size()) << bar[i].title;
    }
    const std::vector<char> menus = Mnemonics(titles);
    // The same rule holds across the menu bar titles.
    EXPECT_EQ(std::set<char>(menus.begin(), menus.end()).size(), menus.size());

    // Ctrl+N starts a game and Ctrl+O ends it; m_bPlaying reads 1 and then 0.
    platform::test::PressKey(h.frame, 'N', FCONTROL);
    EXPECT_EQ(h.view->m_bPlaying, 1);
    platform::test::PressKey(h.frame, 'O', FCONTROL);
    EXPECT_EQ(h.view->m_bPlaying, 0);
}

TEST(English, TheDialogsAreEnglishAndEveryControlHasRoomForItsText)
{
    English english;
    ViewHarness h;
    // Static, so the hook lambda can reach these without capturing anything.
    static std::vector<platform::test::DialogText> texts;
    static std::vector<platform::test::DrawnText> drawn;
    static int width, height;
    for (UINT command : {(UINT)ID_GAME_SETTINGS, (UINT)ID_APP_ABOUT}) {
        SCOPED_TRACE(command);
        texts.clear();
        // Logging starts before the command, so the About box's painted lines are recorded.
        platform::test::StartTextLog();
        platform::test::SetDialogHook([](CDialog* dlg) {
            texts = platform::test::DialogTexts(dlg);
            std::vector<uint32_t> pixels;
            platform::test::GrabWindow(dlg, &pixels, &width, &height); // paints the About box's lines
            // Closing the dialog lets Command return to the test.
            dlg->OnCancel();
        });
        h.Command(command);
        platform::test::SetDialogHook(nullptr);
        drawn = platform::test::TakeTextLog();
        ASSERT_FALSE(texts.empty());
        // The first entry is the dialog's caption.
        EXPECT_EQ(texts[0].text, command == ID_APP_ABOUT ? "About Tessvan" : "Settings");
        for (const auto& t : texts) {
            SCOPED_TRACE(t.text);
            EXPECT_FALSE(HasCjk(t.text));
            // A control must be at least as wide as its text needs, or the text is cut off.
            EXPECT_LE(t.needed, t.width) << "cut off";
        }
        if (command == ID_APP_ABOUT) {
            // The About box paints three lines; the third gives the level and life rules.
            ASSERT_EQ(drawn.size(), 3u);
            EXPECT_EQ(drawn[2].text, "10 balls pass a level, 30 give a life");
            for (const auto& d : drawn) {
                SCOPED_TRACE(d.text);
                EXPECT_FALSE(HasCjk(d.text));
                EXPECT_LE(d.x + d.width, width) << "inside the box";
            }
        }
    }
}

TEST(English, AMessageBoxOfTheGameShowsItsEnglishText)
{
    English english;
    // Only this GameDir's display creation fails, which leads to the message box; failure is
    // switched off right after so later tests get a display.
    platform::test::FailDirectDrawCreate(true);
    GameDir g;
    platform::test::FailDirectDrawCreate(false);
    ASSERT_EQ(g.h->messages.shown.size(), 1u);
    EXPECT_EQ(g.h->messages.shown[0].text, "Cannot create the display (DirectDraw).");
    EXPECT_EQ(g.h->messages.shown[0].caption, "Tessvan");
}

// The play area the closing texts must stay in: left of the divider, inside the frame.
const RECT kPlayArea = {10, 10, 460, 300};

// The closing texts among the drawn ones: those at the places of the sequences' texts
// (the panel's texts of the steps around them have their own places).
std::vector<platform::test::DrawnText> ClosingTexts(const std::vector<platform::test::DrawnText>& drawn)
{
    // Keeps only texts drawn at the exact places the closing sequences use: y 125 or 155, x 80,
    // 100 or 170, as listed in the three-digit test below.
    std::vector<platform::test::DrawnText> closing;
    for (const auto& d : drawn)
        if ((d.y == 125 || d.y == 155) && (d.x == 80 || d.x == 100 || d.x == 170))
            closing.push_back(d);
    return closing;
}

void ExpectEnglishInsidePlayArea(const std::vector<platform::test::DrawnText>& closing)
{
    // The two lines of one closing sequence must be found, no more and no fewer.
    ASSERT_EQ(closing.size(), 2u);
    for (const auto& d : closing) {
        SCOPED_TRACE(d.text);
        EXPECT_FALSE(HasCjk(d.text));
        EXPECT_GE(d.x, kPlayArea.left);
        // For example, a text at x 100 may be at most 360 pixels wide to end by 460.
        EXPECT_LE(d.x + d.width, kPlayArea.right) << "over the divider or the panel";
        EXPECT_LE(d.y + d.height, kPlayArea.bottom);
    }
}

TEST(English, GameOverShowsTheScoreInEnglishInsideThePlayArea)
{
    English english;
    GameDir g(1, false, {{3, 14}}); // a wall in the start row
    CTessvanView* v = g.v;
    g.h->Command(ID_FILE_NEW);
    // Food is placed in the far corner, away from the snake, so no ball is eaten and the score
    // stays 4.
    v->m_bFoodPlaced = 1;
    v->m_ptFood = {455, 295};
    v->m_nEaten = 4;
    platform::test::StartTextLog();
    // Ticks until the game ends, with at most 12 tries so a game that never ends still fails.
    for (int i = 0; i < 12 && v->m_bPlaying; i++)
        v->OnTimer(1);
    ASSERT_EQ(v->m_bPlaying, 0);
    const auto closing = ClosingTexts(platform::test::TakeTextLog());
    ExpectEnglishInsidePlayArea(closing);
    ASSERT_EQ(closing.size(), 2u);
    EXPECT_EQ(closing[0].text, "Levels passed: 0. Score: 4 balls");
    EXPECT_EQ(closing[1].text, "GAME OVER");
}

TEST(English, PassedAndWonLevelsShowEnglishInsideThePlayArea)
{
    English english;
    GameDir g(2);
    CTessvanView* v = g.v;
    g.h->Command(ID_FILE_NEW);
    // One short of 10 and 20. The food is put under the head, so the next tick raises the count to
    // 10 and then to 20.
    for (int nEaten : {9, 19}) {
        v->m_nEaten = nEaten;
        v->m_bFoodPlaced = 1;
        v->m_ptFood = v->m_pHead->ptPos;
        platform::test::StartTextLog();
        v->OnTimer(1);
        const auto closing = ClosingTexts(platform::test::TakeTextLog());
        ExpectEnglishInsidePlayArea(closing);
        ASSERT_EQ(closing.size(), 2u);
        if (nEaten == 9) {
            EXPECT_EQ(v->m_nLevel, 2);
            EXPECT_EQ(closing[0].text, "Level 1 passed! Score: 10 balls");
            EXPECT_EQ(closing[1].text, "Welcome to level 2!");
        } else {
            // After the last level, m_nLevel is back to 0.
            EXPECT_EQ(v->m_nLevel, 0);
            EXPECT_EQ(closing[0].text, "All levels passed! Score: 20 balls");
            EXPECT_EQ(closing[1].text, "Try a faster speed. More levels: ask us!");
        }
    }
}

// The widest numbers the texts can hold (three digits each) still fit.
TEST(English, ClosingTextsFitWithThreeDigitNumbers)
{
    English english;
    ViewHarness h;
    IDirectDrawSurface* s = Scratch(h.view);
    HDC hdc;
    ASSERT_EQ(s->GetDC(&hdc), DD_OK);
    // Measured with the same 2-pixel character spacing the closing texts are drawn with.
    SetTextCharacterExtra(hdc, 2);
    struct Place {
        const char* format;
        int x;
    } places[] = {{kszLevelPassed, 100}, {kszWelcomeLevel, 100}, {kszAllPassed, 80},
                  {kszTryHarder, 80},    {kszGameOverScore, 100}, {kszGameOver, 170}};
    for (const Place& p : places) {
        char text[256];
        // 888 gives each %d three digits, the widest a count can take here; arguments the format
        // does not use are ignored.
        snprintf(text, sizeof text, p.format, 888, 888);
        SIZE size{};
        ASSERT_TRUE(GetTextExtentPoint32A(hdc, text, (int)strlen(text), &size));
        SCOPED_TRACE(platform::test::ShownText(platform::kTextContext, text));
        EXPECT_FALSE(HasCjk(platform::test::ShownText(platform::kTextContext, text)));
        // For example, the game-over score line at x 100 must measure at most 360 pixels.
        EXPECT_LE(p.x + size.cx, kPlayArea.right);
    }
    s->ReleaseDC(hdc);
    // The DC is released first, then the surface Scratch returned.
    s->Release();
}

// --- --lang and the environment on the real program's path ---------------------------------

TEST(Language, UseLanguageReadsTheEnvironmentAndLangOverridesIt)
{
    // `set` tells an unset variable from one set to "", so each is restored the way it was found.
    struct Saved {
        std::string name;
        std::string value;
        bool set;
    };
    std::vector<Saved> saved;
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(name);
        saved.push_back({name, value ? value : "", value != nullptr});
        // All four are cleared, so only the LANG set below decides the language.
        unsetenv(name);
    }
    setenv("LANG", "zh_CN.UTF-8", 1);
    std::string warning;
    // A Chinese locale loads no catalog, so the menu's Exit entry shows its own Chinese text.
    EXPECT_EQ(platform::UseLanguage("", &warning), "");
    EXPECT_EQ(platform::test::ShownText(platform::kMenuContext, "\xcd\xcb\xb3\xf6(&X)"), "退出(&X)");
    EXPECT_EQ(platform::UseLanguage("en", &warning), "en");
    EXPECT_EQ(platform::test::ShownText(platform::kMenuContext, "\xcd\xcb\xb3\xf6(&X)"), "E&xit");
    EXPECT_TRUE(warning.empty());
    setenv("LANG", "en_US.UTF-8", 1);
    EXPECT_EQ(platform::UseLanguage("", &warning), "en");
    // An unknown override gives "", a warning naming it, and the own texts again, so the English
    // loaded just before is unloaded.
    EXPECT_EQ(platform::UseLanguage("klingon", &warning), "");
    EXPECT_NE(warning.find("klingon"), std::string::npos);
    EXPECT_EQ(platform::test::ShownText(platform::kMenuContext, "\xcd\xcb\xb3\xf6(&X)"), "退出(&X)");
    setenv("LANG", "C", 1);
    EXPECT_EQ(platform::UseLanguage("", &warning), "");
    // Puts back the environment found at the start, so later tests in this process see it
    // unchanged.
    for (const Saved& s : saved) {
        if (s.set)
            setenv(s.name.c_str(), s.value.c_str(), 1);
        else
            unsetenv(s.name.c_str());
    }
    // Leaves no catalog loaded for the tests that follow.
    platform::LoadLanguage("");
}

} // namespace
