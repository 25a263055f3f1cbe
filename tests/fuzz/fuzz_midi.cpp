// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the MIDI file reader on arbitrary file contents.
#include "platform/win/midi_file.h"

#include <cmath>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    // A copy of exactly the input's size, so a read past the end is reported even when
    // the fuzzer's own buffer would have had room.
    std::vector<uint8_t> bytes(pData, pData + nSize);
    const platform::MidiFileInfo info = platform::ReadMidiFileInfo(bytes.data(), bytes.size());
    // A refusal always says why; a file taken is timed with a real, finite duration.
    if (info.ok != info.error.empty())
        abort();
    if (info.ok && !(std::isfinite(info.seconds) && info.seconds >= 0))
        abort();
    if (!info.ok && info.seconds != 0)
        abort();
    return 0;
}
