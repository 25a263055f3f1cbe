// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The General MIDI sound font the music is played with, looked up the system's way.
#pragma once

#include <string>

namespace platform {

// SDL_SOUNDFONTS (`fromEnvironment`) when set; otherwise the distribution's default
// General MIDI font, then TimGM6mb, the first one `readable` accepts. Empty when there is
// none: the music then stays silent and the game plays on.
std::string FindSoundFonts(const char* fromEnvironment, bool (*readable)(const char* path));

// FindSoundFonts on this machine's SDL_SOUNDFONTS and files.
std::string FindSoundFonts();

} // namespace platform
