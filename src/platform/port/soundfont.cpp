// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The General MIDI sound font: the user's choice, the distribution's default, TimGM6mb.
#include "platform/port/soundfont.h"

#include <cstdlib>
#include <unistd.h>

namespace platform {

namespace {
// Debian's alternative points at whichever General MIDI font the system prefers.
const char* const kSystemFonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};
} // namespace

std::string FindSoundFonts(const char* fromEnvironment, bool (*readable)(const char* path))
{
    if (fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    for (const char* path : kSystemFonts)
        if (readable(path))
            return path;
    return std::string();
}

std::string FindSoundFonts()
{
    return FindSoundFonts(std::getenv("SDL_SOUNDFONTS"), [](const char* path) { return access(path, R_OK) == 0; });
}

} // namespace platform
