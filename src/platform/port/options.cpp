// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own command-line options.
#include "platform/port/options.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

// The options for the rest of the run: SetProgramOptions stores them and TheProgramOptions reads
// them; they hold the defaults until set.
ProgramOptions g_options;

// The single-dash options Qt reads itself; the first group takes a value.
const char* const kQtOptionsWithValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                           "qwindowgeometry", "qwindowicon", "qwindowtitle", "style",
                                           "stylesheet", "session", "display", "geometry", "name", "title",
                                           "visual", "ncols", "cmap", "fn", "font", "bg", "background", "fg",
                                           "foreground", "btn", "button", "im", "inputstyle"};
// Qt options that stand alone and take no following argument.
const char* const kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability",
                                "qmljsdebugger"};

// A linear scan by exact string match.
bool IsOneOf(const std::string& name, const char* const* list, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (name == list[i])
            return true;
    }
    return false;
}

// A single-dash argument: help, an option of Qt's (kept with its value for Qt), or a
// mistake. False with `error` for a mistake.
bool TakeSingleDash(int argc, char** argv, int& i, ProgramOptions& options, std::string& error)
{
    // The name is the text after the dash, cut at any '=': "-style=fusion" gives "style" with its
    // value attached, while "-style" alone takes the next argument.
    const char* arg = argv[i];
    std::string name = arg + 1;
    const size_t equals = name.find('=');
    const bool hasValue = equals != std::string::npos;
    if (hasValue)
        name.resize(equals);
    if (name == "h" || name == "help") {
        options.help = true;
        return true;
    }
    // Qt's arguments go into rest unchanged, so Qt gets them in the order typed.
    if (IsOneOf(name, kQtFlags, std::size(kQtFlags))) {
        options.rest.push_back(argv[i]);
        return true;
    }
    if (IsOneOf(name, kQtOptionsWithValue, std::size(kQtOptionsWithValue))) {
        options.rest.push_back(argv[i]);
        // Without '=' the value is the next argument; i moves past it so the main loop does not
        // read it again. When no argument follows, that is an error.
        if (!hasValue) {
            if (i + 1 >= argc) {
                error = std::string("option ") + arg + " needs a value";
                return false;
            }
            options.rest.push_back(argv[++i]);
        }
        return true;
    }
    error = std::string("unknown option ") + arg + " (try --help)";
    return false;
}

// False when arg is not this option, and also when it is a longer name that begins the same way,
// such as "--database" for "--data". True whenever arg is this option, with error set when the
// value is missing or empty.
bool TakeValue(int argc, char** argv, int& i, const char* arg, const char* name, std::string& value,
               std::string& error)
{
    const size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0)
        return false;
    // Example: "--zoom=3" with the name "--zoom" has arg[6] == '=' and gives the value "3";
    // "--zoom 3" takes argv[i + 1] and moves i past it.
    if (arg[n] == '=') {
        value = arg + n + 1;
    } else if (arg[n] == '\0') {
        if (i + 1 >= argc) {
            error = std::string("option ") + name + " needs a value";
            value.clear();
            return true;
        }
        value = argv[++i];
    } else {
        return false;
    }
    // Checking error keeps the message already set for a missing last value; "--data=" reaches
    // here with an empty value.
    if (value.empty() && error.empty())
        error = std::string("option ") + name + " needs a value";
    return true;
}

} // namespace

OptionsResult ParseProgramOptions(int argc, char** argv, ProgramOptions& options, std::string& error)
{
    // Starts from defaults on every call, so nothing from an earlier parse carries over.
    options = ProgramOptions();
    error.clear();
    // argv[0] stays first in rest, so rest can be passed on as a whole argument list;
    // EnterDataFolder starts at index 1 for this reason.
    if (argc > 0)
        options.rest.push_back(argv[0]);
    bool onlyFiles = false;
    for (int i = 1; i < argc; ++i) {
        char* arg = argv[i];
        // After "--" every argument is a file; a lone "-" and anything that does not start with a
        // dash also go to rest.
        if (onlyFiles || arg[0] != '-' || arg[1] == '\0') {
            options.rest.push_back(arg);
            continue;
        }
        if (arg[1] != '-') {
            if (!TakeSingleDash(argc, argv, i, options, error))
                return OptionsResult::Error;
            continue;
        }
        if (std::strcmp(arg, "--") == 0) {
            onlyFiles = true;
            continue;
        }
        if (std::strcmp(arg, "--help") == 0) {
            options.help = true;
            continue;
        }
        if (std::strcmp(arg, "--version") == 0) {
            options.version = true;
            continue;
        }
        if (std::strcmp(arg, "--scores") == 0) {
            options.scores = true;
            continue;
        }
        if (std::strcmp(arg, "--games") == 0) {
            options.games = true;
            continue;
        }
        std::string value;
        // Each TakeValue either claims arg or leaves it for the next call; one that claims it
        // without a value sets error, which the check after the chain turns into Error.
        if (TakeValue(argc, argv, i, arg, "--data", value, error)) {
            options.dataDir = value;
        } else if (TakeValue(argc, argv, i, arg, "--zoom", value, error)) {
            // Skipped when TakeValue has already reported an empty value.
            if (error.empty()) {
                char* end = nullptr;
                const long zoom = std::strtol(value.c_str(), &end, 10);
                // strtol must use up the whole text: "3x" stops at 'x' and is refused, and so are
                // 0 and 9.
                if (*end != '\0' || zoom < 1 || zoom > 8)
                    error = "--zoom takes a whole number from 1 to 8, not \"" + value + "\"";
                else
                    options.zoom = static_cast<int>(zoom);
            }
        } else if (TakeValue(argc, argv, i, arg, "--replay", value, error)) {
            options.replayFile = value;
        } else if (TakeValue(argc, argv, i, arg, "--record", value, error)) {
            options.recordFile = value;
        } else if (TakeValue(argc, argv, i, arg, "--render", value, error)) {
            options.renderFile = value;
        } else if (TakeValue(argc, argv, i, arg, "--lang", value, error)) {
            options.language = value;
        } else {
            error = std::string("unknown option ") + arg + " (try --help)";
        }
        if (!error.empty())
            return OptionsResult::Error;
    }
    // Checked after every argument is read, so --render and --replay may come in either order.
    if (!options.renderFile.empty() && options.replayFile.empty()) {
        error = "--render needs --replay FILE";
        return OptionsResult::Error;
    }
    if (!options.renderFile.empty() && RenderKindOf(options.renderFile) == RenderKind::None) {
        error = "--render makes a .gif (the animation) or a .png (the final picture), not \"" +
                options.renderFile + "\"";
        return OptionsResult::Error;
    }
    // Errors come before --help, and --help before --version: "--help --version" gives Help.
    if (options.help)
        return OptionsResult::Help;
    if (options.version)
        return OptionsResult::Version;
    return OptionsResult::Run;
}

std::string ProgramUsage(const char* programName)
{
    // A null or empty program name becomes "tessvan".
    std::string name = programName && *programName ? programName : "tessvan";
    return "usage: " + name + " [options] [file]\n"
           "\n"
           "A snake game: steer the creature, eat the balls, pass the levels.\n"
           "\n"
           "options:\n"
           "  --data DIR       play with the level/, sound/, music/ and backmap/ folders in DIR\n"
           "  --zoom N         show the board N times its size (1 to 8)\n"
           "  --record FILE    save the finished game's recording to FILE\n"
           "  --replay GAME    play back a recording: a file, or a kept game: best, last,\n"
           "                   or N (the N-th of the best scores)\n"
           "  --render OUT     with --replay: render it to OUT.gif (animated) or OUT.png\n"
           "                   (the last frame) without a window; --zoom N enlarges it\n"
           "  --scores         print the best scores of the kept games\n"
           "  --games          a window listing the kept games, to play or save them\n"
           "  --lang CODE      show the game's texts in that language for this run: en for\n"
           "                   English, zh_CN for the game's own Chinese; without it the\n"
           "                   language follows LANGUAGE, LC_ALL, LC_MESSAGES and LANG\n"
           "                   (the C locale and languages without translation: Chinese)\n"
           "  --help, -h       show this text\n"
           "  --version        show the version\n"
           "\n"
           "keys:\n"
           "  Ctrl+N           new game          arrow keys   steer\n"
           "  Enter            pause, resume     Ctrl+O       end the game\n"
           "  F11, Alt+Enter   fullscreen        Esc          leave fullscreen\n"
           "\n"
           "files:\n"
           "  level/N.lev, backmap/1.jpg, sound/*.wav, music/music.mid in the folder that\n"
           "  --data names; without it, in the current folder when it holds level/1.lev;\n"
           "  otherwise in the installed data folder (../share/tessvan next to the program).\n"
           "  Every finished game is kept in $XDG_DATA_HOME/tessvan/games (the last 50 and\n"
           "  the 10 best); the last one also as $XDG_STATE_HOME/tessvan/last.tvr.\n";
}

RenderKind RenderKindOf(const std::string& path)
{
    // Finds the last dot or slash; when a slash comes last, the final name has no extension, so
    // "out.d/anim" gives None and "out." gives an empty extension.
    const size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.')
        return RenderKind::None;
    std::string ext = path.substr(dot + 1);
    // Lower-cased through unsigned char, so "Anim.GIF" counts as gif and bytes above 127 reach
    // tolower as valid values.
    for (char& c : ext)
        c = (char)std::tolower((unsigned char)c);
    if (ext == "gif")
        return RenderKind::Gif;
    if (ext == "png")
        return RenderKind::Png;
    return RenderKind::None;
}

const ProgramOptions& TheProgramOptions()
{
    return g_options;
}

// Replaces the options that TheProgramOptions returns from now on.
void SetProgramOptions(const ProgramOptions& options)
{
    g_options = options;
}
