// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own command-line options (the additions of this port: data folder,
// zoom, recordings), read before the framework sees the command line.
#pragma once

#include <string>
#include <vector>

struct ProgramOptions {
    std::string dataDir;     // --data DIR: the folder holding level/, sound/, music/, backmap/
    int zoom = 0;            // --zoom N (1..8): the window's whole scaling factor; 0 = follow the screen
    std::string replayFile;  // --replay FILE: play a recording instead of a live game
    std::string recordFile;  // --record FILE: where this session's finished game is saved
    std::string renderFile;  // --render OUT.gif|OUT.png: render the replay without a window
    bool scores = false;     // --scores: print the best scores of the kept games
    bool games = false;      // --games: the window listing the kept games
    std::string language;    // --lang CODE: the language of the shown texts for this run
    bool help = false;
    bool version = false;
    std::vector<char*> rest; // argv[0], then what the framework and Qt still read (file, -platform ...)
};

enum class OptionsResult { Run, Help, Version, Error };

// The picture kinds --render makes, told by the file name's ending (any case).
enum class RenderKind { None, Gif, Png };
RenderKind RenderKindOf(const std::string& path);

// Parses argv. Long options are ours ("--name VALUE" or "--name=VALUE"); an unknown one is
// an error. Of the single-dash arguments, -h is --help, Qt's own options (-platform NAME,
// -style NAME, -reverse ...) are left for Qt with their values, and any other is an
// error; anything else (a document path, "/"-rooted paths included, and "-") is kept for
// the framework. On Error, `error` holds one line.
OptionsResult ParseProgramOptions(int argc, char** argv, ProgramOptions& options, std::string& error);

// The usage text that --help prints.
std::string ProgramUsage(const char* programName);

// The options the program was started with (empty defaults in tests).
const ProgramOptions& TheProgramOptions();
void SetProgramOptions(const ProgramOptions& options);
