// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The data folder: the current one when it holds level 1, the installed one next to the
// executable, or --data; paths typed on the command line keep their meaning after the
// program changes into it.
#include "platform/port/datadir.h"
#include "platform/port/options.h"
#include "support/DeepFolder.h"
#include "support/ViewHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <climits>

namespace fs = std::filesystem;

namespace {

// Creates any missing parent folders first, because the stream cannot open a file in a folder that
// does not exist; what the file holds does not matter, only that it exists.
void Touch(const std::string& path)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "x";
}

// A moved install: prefix/bin/tessvan and prefix/share/tessvan/level/1.lev, and a
// player's own level set; the executable itself need not exist.
struct Tree {
    // Members are initialised in declaration order, so root has to come first: every path below is
    // built from it, and prefix has to come before exe and installed.
    TempDir root;
    std::string prefix = root.file("opt/game");
    std::string exe = prefix + "/bin/tessvan";
    std::string installed = prefix + "/share/tessvan";
    std::string own = root.file("mylevels");
    std::string home = root.file("home");
    Tree()
    {
        Touch(installed + "/level/1.lev");
        Touch(own + "/level/1.lev");
        fs::create_directories(home);
    }
};

// An explicit folder is returned as given, even one that does not exist, such as /elsewhere. An
// empty expected value means no folder was chosen. The '..' case checks that a path running
// through bin/../bin still finds the installed folder two levels from the executable.
TEST(DataFolderTest, ChoosesExplicitThenCurrentWithLevelOneThenInstalled)
{
    Tree t;
    struct Case {
        const char* what;
        std::string explicitDir, current, exe, expected;
    };
    const std::vector<Case> cases = {
        {"--data wins over a current folder with levels", "/elsewhere", t.own, t.exe, "/elsewhere"},
        {"a current folder holding level 1", "", t.own, t.exe, t.own},
        {"a current folder without level 1", "", t.home, t.exe, t.installed},
        {"the installed folder is found through ..", "", t.home, t.prefix + "/bin/../bin/tessvan", t.installed},
        {"no installed folder next to the program", "", t.home, t.root.file("bin/tessvan"), ""},
        {"the program's own path unknown", "", t.home, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ChooseDataFolder(c.explicitDir, c.current, c.exe, "../share/tessvan"), c.expected)
            << c.what;
}

struct Args {
    std::vector<std::string> text;
    ProgramOptions options;
    // The entries of options.rest point into the strings held in text, so text must not grow or be
    // reassigned after construction. The first entry stands for the program name, and Rest leaves
    // it out when comparing.
    explicit Args(std::vector<std::string> args) : text(std::move(args))
    {
        options.rest.push_back(const_cast<char*>("tessvan"));
        for (auto& a : text)
            options.rest.push_back(a.data());
    }
    std::vector<std::string> Rest() const { return {options.rest.begin() + 1, options.rest.end()}; }
};

// Started in home, which has no level 1, so the installed folder is entered. Relative paths are
// then rewritten against the starting folder: saved/game.tsv and run.tvr gain the home prefix, and
// ../old.tvr resolves to the root. Absolute paths, option words and an unset renderFile stay as
// they were.
TEST(DataFolderTest, EnteringTheInstalledFolderKeepsTypedPathsPointingWhereTheyWere)
{
    Tree t;
    ScopedCurrentDir cd(t.home);
    Args a({"-platform", "offscreen", "saved/game.tsv", "/abs/other.tsv"});
    a.options.recordFile = "run.tvr";
    a.options.replayFile = "../old.tvr";
    std::string error;
    ASSERT_TRUE(platform::EnterDataFolder(a.options, t.exe, "../share/tessvan", error)) << error;
    EXPECT_EQ(fs::current_path(), fs::path(t.installed));
    EXPECT_EQ(a.Rest(), (std::vector<std::string>{"-platform", "offscreen", t.home + "/saved/game.tsv",
                                                   "/abs/other.tsv"}));
    EXPECT_EQ(a.options.recordFile, t.home + "/run.tvr");
    EXPECT_EQ(a.options.replayFile, t.root.path() + "/old.tvr");
    EXPECT_EQ(a.options.renderFile, "");
}

TEST(DataFolderTest, AFolderWithLevelOneIsPlayedInPlaceWithArgumentsAsTyped)
{
    Tree t;
    ScopedCurrentDir cd(t.own);
    Args a({"game.tsv"});
    std::string error;
    ASSERT_TRUE(platform::EnterDataFolder(a.options, t.exe, "../share/tessvan", error)) << error;
    EXPECT_EQ(fs::current_path(), fs::path(t.own));
    EXPECT_EQ(a.Rest(), std::vector<std::string>{"game.tsv"});
}

// Here the current folder is the deep one, so Touch and open act on it through relative paths. Its
// full path is longer than PATH_MAX, so the folder after the call is compared by device and inode
// numbers rather than by a path string.
TEST(DataFolderTest, AFolderWithLevelOneDeeperThanThePathLimitIsPlayedInPlace)
{
    Tree t;
    ScopedCurrentDir cd(t.home);
    DeepFolder deep(PATH_MAX + 100);
    ASSERT_GT(deep.Length(), (size_t)PATH_MAX);
    Touch("level/1.lev");
    const int here = open(".", O_RDONLY | O_DIRECTORY);
    Args a({"game.tsv"});
    std::string error;
    ASSERT_TRUE(platform::EnterDataFolder(a.options, t.exe, "../share/tessvan", error)) << error;
    struct stat expected {}, actual {};
    ASSERT_EQ(fstat(here, &expected), 0);
    ASSERT_EQ(stat(".", &actual), 0);
    close(here);
    EXPECT_TRUE(expected.st_ino == actual.st_ino && expected.st_dev == actual.st_dev)
        << "the installed folder was taken over the deep one that holds level 1";
    EXPECT_EQ(a.Rest(), std::vector<std::string>{"game.tsv"});
}

// The relative ../home is resolved from own, the starting folder, so it lands on root/home. It is
// entered even though it holds no level 1.
TEST(DataFolderTest, ExplicitFolderIsEnteredEvenWithoutLevelOneSoTheGameCanSaySo)
{
    Tree t;
    ScopedCurrentDir cd(t.own);
    Args a({});
    a.options.dataDir = "../home"; // relative to where the program was started
    std::string error;
    ASSERT_TRUE(platform::EnterDataFolder(a.options, t.exe, "../share/tessvan", error)) << error;
    EXPECT_EQ(fs::current_path(), fs::path(t.home));
}

TEST(DataFolderTest, AnExplicitFolderThatIsMissingIsAOneLineErrorAndChangesNothing)
{
    Tree t;
    ScopedCurrentDir cd(t.home);
    // One path that does not exist and one that names a file rather than a folder. Each must fail
    // with a single-line message naming it, and must leave the current folder, the arguments and
    // recordFile untouched.
    for (const std::string& bad : {t.root.file("nowhere"), t.own + "/level/1.lev"}) {
        Args a({"game.tsv"});
        a.options.dataDir = bad;
        a.options.recordFile = "run.tvr";
        std::string error;
        EXPECT_FALSE(platform::EnterDataFolder(a.options, t.exe, "../share/tessvan", error)) << bad;
        EXPECT_NE(error.find(bad), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(fs::current_path(), fs::path(t.home));
        EXPECT_EQ(a.Rest(), std::vector<std::string>{"game.tsv"});
        EXPECT_EQ(a.options.recordFile, "run.tvr");
    }
}

} // namespace
