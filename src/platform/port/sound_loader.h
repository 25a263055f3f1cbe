// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Finding and opening the sound module (platform/port/sound_module.h). It is looked for
// only where the program itself lies: next to the executable (the build tree), then in
// the installed library folder, both found from /proc/self/exe. Never from the current
// folder or an environment variable: nothing from outside chooses code to load.
#pragma once

#include "platform/port/sound_module.h"

#include <string>
#include <vector>

namespace platform {

inline constexpr const char* kSoundModuleFile = "libtessvan-sound.so";

// Where the module may lie for the program at `executablePath`, in the order tried:
// its own folder, then `fromBin` (the installed library folder seen from the installed
// program's folder) under it. Empty without an absolute path.
std::vector<std::string> SoundModulePaths(const std::string& executablePath, const std::string& fromBin);

// Whether the file at `path` is a whole ELF library: every file range its program
// headers name lies inside the file. False with `why` otherwise.
bool IsWholeLibrary(const std::string& path, std::string& why);

// Opens the module at `path` and returns its table; null with a one-line `error` when
// the file is missing, is no library or one cut short, exports no table or one of another version.
const TessvanSoundTable* OpenSoundModule(const std::string& path, std::string& error);

// The module of this program, opened on the first call from whichever thread; null when
// it cannot be, which is said once on stderr (the game then runs silent). Never closed.
const TessvanSoundTable* SoundModule();

} // namespace platform
