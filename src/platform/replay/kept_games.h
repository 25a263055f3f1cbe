// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The player's kept games: every finished game saved as a recording in a folder of the
// player's data, named by its date, time, level and score. The last ones and the best
// ones stay; the best scores are read from these files and from nothing else.
#pragma once

#include "platform/replay/recording.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// How many of the most recent games stay, and how many of the best besides.
constexpr size_t kKeptRecent = 50;
constexpr size_t kKeptBest = 10;

// $XDG_DATA_HOME/tessvan/games, else ~/.local/share/tessvan/games; empty when neither
// names a folder.
std::string KeptGamesFolder();

struct KeptGame {
    std::string path;
    std::string name;     // the file's name
    int64_t started = 0;  // calendar seconds when the game began (local time in the name)
    uint32_t level = 0;   // the level reached
    uint32_t score = 0;   // balls eaten
    uint32_t stepMs = 0;  // the speed played
    uint32_t color = 0;   // the creature's colour
    RecordedEnd end = RecordedEnd::Closed;
};

// The file name a game gets: "YYYY-MM-DD_HH-MM-SS_level-NN_score-NNN.tvr" in local time.
std::string KeptGameName(int64_t started, uint32_t level, uint32_t score);

// When the recorded game began: its first calendar read (New Game's), else 0.
int64_t RecordingStarted(const Recording& recording);
// The level a recorded game reached: the highest level whose file it played.
uint32_t RecordingLevel(const Recording& recording);

// Every kept game in the folder, oldest first. A file that is not a kept game of ours
// (a name that does not parse, a damaged recording, a level that disagrees with the
// name) is skipped and described in `notes`, one line each. A missing folder is empty.
std::vector<KeptGame> ListKeptGames(const std::string& folder, std::vector<std::string>* notes = nullptr);

// The best games first: higher score, then higher level, then the earlier game.
std::vector<KeptGame> BestGames(std::vector<KeptGame> games, size_t count = kKeptBest);

// Saves a finished game into the folder (made if missing) and trims the folder to the
// last kKeptRecent games plus the kKeptBest best. On failure `error` holds one line and
// nothing already kept is touched. `savedPath` gets the new file's path.
bool KeepGame(const std::string& folder, const Recording& recording, uint32_t score, std::string& error,
              std::string* savedPath = nullptr);

// Removes every kept game that is neither among the kKeptRecent most recent nor among
// the kKeptBest best. Damaged files are left alone.
void TrimKeptGames(const std::string& folder);

// The table --scores prints (a line saying there is none when the list is empty).
std::string FormatBestScores(const std::vector<KeptGame>& best);

// "red", "blue", "yellow", "green".
const char* ColourName(uint32_t color);

// What --replay names: "best", "last" or a place N (from 1) in the best scores; false
// (and `error`) when it names no kept game. `isName` is false for anything else (a path).
bool ResolveKeptGame(const std::string& what, const std::string& folder, std::string& path, bool& isName,
                     std::string& error);

} // namespace platform
