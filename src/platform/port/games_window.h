// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The kept games window (--games): a small window of its own, outside the game's.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Shows the window until it is closed and returns the exit status. `program` is this
// program's path and `programArgs` the options each replay or render it starts gets
// (the data folder).
int RunGamesWindow(int argc, char** argv, const std::string& program, const std::vector<std::string>& programArgs);

} // namespace platform
