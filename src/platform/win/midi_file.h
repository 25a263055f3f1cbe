// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the sequencer learns from a Standard MIDI File before it plays it: whether the
// file is whole, and how long it plays up to the end of its last track.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

struct MidiFileInfo {
    bool ok = false;
    std::string error;  // why the file cannot be played, when not ok
    double seconds = 0; // playing time up to the last End of Track, with the tempo map applied
};

MidiFileInfo ReadMidiFileInfo(const uint8_t* data, size_t size);

} // namespace platform
