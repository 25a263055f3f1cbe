// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own command-line options: what is ours, what is left for Qt and the
// framework, and the one-line errors.
#include "platform/port/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Everything one parse yields: the outcome, the filled options and the error text.
struct Parsed {
    OptionsResult result;
    ProgramOptions options;
    std::string error;
};

// Prepends a program name as argv[0]; argv's pointers point into `args`, which lives until Parse
// returns.
Parsed Parse(std::vector<std::string> args)
{
    args.insert(args.begin(), "tessvan");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    Parsed p;
    p.result = ParseProgramOptions(static_cast<int>(argv.size()), argv.data(), p.options, p.error);
    // The strings die with `args`: keep what the tests read as copies.
    std::vector<std::string> rest;
    // options.rest holds pointers into `args`, so they are copied and the list cleared before
    // `args` goes away.
    for (char* r : p.options.rest)
        rest.push_back(r);
    p.options.rest.clear();
    // The tests expect the first leftover at rest[1], after the program name; only that one is
    // reported, so "-platform offscreen" shows just " rest:-platform".
    p.error += rest.size() > 1 ? " rest:" + rest[1] : "";
    return p;
}

TEST(ProgramOptionsTest, OurOptionsTakeTheirValuesInEitherSpelling)
{
    // Mixes the separate-value spelling with the "=" spelling.
    Parsed p = Parse({"--data", "/srv/levels", "--zoom=3", "--replay", "a.tvr", "--render=o.gif", "--record", "b.tvr"});
    ASSERT_EQ(p.result, OptionsResult::Run);
    EXPECT_EQ(p.options.dataDir, "/srv/levels");
    EXPECT_EQ(p.options.zoom, 3);
    EXPECT_EQ(p.options.replayFile, "a.tvr");
    EXPECT_EQ(p.options.renderFile, "o.gif");
    EXPECT_EQ(p.options.recordFile, "b.tvr");
}

TEST(ProgramOptionsTest, FilesAndQtFlagsAreLeftForTheFramework)
{
    Parsed p = Parse({"/tmp/game.tsv"});
    EXPECT_EQ(p.result, OptionsResult::Run);
    EXPECT_EQ(p.error, " rest:/tmp/game.tsv");
    p = Parse({"-platform", "offscreen"});
    EXPECT_EQ(p.error, " rest:-platform");
    p = Parse({"-style=fusion"});
    EXPECT_EQ(p.result, OptionsResult::Run);
    EXPECT_EQ(p.error, " rest:-style=fusion");
    // After "--", "--zoom" is left over rather than parsed, though alone it is an error in the
    // mistakes test.
    p = Parse({"--", "--zoom"});
    EXPECT_EQ(p.result, OptionsResult::Run);
    EXPECT_EQ(p.error, " rest:--zoom");
}

TEST(ProgramOptionsTest, HelpAndVersionWin)
{
    EXPECT_EQ(Parse({"--help"}).result, OptionsResult::Help);
    EXPECT_EQ(Parse({"-h"}).result, OptionsResult::Help);
    EXPECT_EQ(Parse({"--version"}).result, OptionsResult::Version);
    EXPECT_NE(ProgramUsage("tessvan").find("--data DIR"), std::string::npos);
}

TEST(ProgramOptionsTest, MistakesAreOneLineErrors)
{
    // Unknown names, missing, zero, too large or malformed values, an empty "=" value, --render
    // without --replay, a lengthened name and single-dash spellings all must fail.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"}, {"--zoom"}, {"--zoom", "0"}, {"--zoom", "9"}, {"--zoom", "2x"},
        {"--data"}, {"--data="}, {"--render", "x.gif"}, {"--zoomy"},
        {"-x"}, {"-platform"}, {"-zoom", "2"},
    };
    for (const auto& c : cases) {
        Parsed p = Parse(c);
        EXPECT_EQ(p.result, OptionsResult::Error) << c[0];
        EXPECT_FALSE(p.error.empty()) << c[0];
        // Each error must fit on one line.
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << c[0];
    }
}

TEST(ProgramOptionsTest, RenderTakesItsKindFromTheEndingAndRefusesOthers)
{
    const struct {
        const char* out;
        RenderKind kind;
    } cases[] = {
        {"out.gif", RenderKind::Gif},     {"OUT.GIF", RenderKind::Gif},   {"dir/a.b.png", RenderKind::Png},
        {"x.Png", RenderKind::Png},       {"out.mp4", RenderKind::None},  {"out", RenderKind::None},
        {"out.gif.bak", RenderKind::None}, {"shots.png/out", RenderKind::None}, {".gif/x", RenderKind::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RenderKindOf(c.out), c.kind) << c.out;
        // --render goes with --replay here, because alone it is an error.
        const Parsed p = Parse({"--replay", "a.tvr", "--render", c.out});
        if (c.kind == RenderKind::None) {
            EXPECT_EQ(p.result, OptionsResult::Error) << c.out;
            // The error must name the accepted ending and echo the refused path.
            EXPECT_NE(p.error.find(".gif"), std::string::npos) << p.error;
            EXPECT_NE(p.error.find(c.out), std::string::npos) << p.error;
        } else {
            EXPECT_EQ(p.result, OptionsResult::Run) << c.out << ": " << p.error;
        }
    }
    // These two take no value.
    const Parsed flags = Parse({"--scores", "--games"});
    EXPECT_EQ(flags.result, OptionsResult::Run);
    EXPECT_TRUE(flags.options.scores);
    EXPECT_TRUE(flags.options.games);
}

} // namespace
