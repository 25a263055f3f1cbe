// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the game's data files are: the folder the program works in, chosen before the
// framework starts so that every relative data path of the game resolves there.
#pragma once

#include <string>

struct ProgramOptions;

namespace platform {

// The folder to work in, in this order: `explicitDir` (--data) when given; the current
// directory when it holds level/1.lev; the installed folder `fromBin` (relative to the
// executable's folder, "../share/tessvan") when it exists. Empty when none applies: the
// program then stays where it is and the game reports its missing first level.
std::string ChooseDataFolder(const std::string& explicitDir, const std::string& currentDir,
                             const std::string& executablePath, const std::string& fromBin);

// The running program's own file ("" when the system cannot tell).
std::string ExecutablePath();

// Makes the paths a user typed on the command line (file arguments, --record, --replay,
// --render) absolute against the current directory, chooses the data folder and changes
// into it. On failure (an explicit folder that cannot be entered) returns false with a
// one-line `error` and changes nothing. Rewritten arguments live as long as the program.
bool EnterDataFolder(ProgramOptions& options, const std::string& executablePath, const std::string& fromBin,
                     std::string& error);

} // namespace platform
