// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the recording reader on arbitrary bytes. Whatever it accepts must
// hold together (events in step order, none past the last step) and write back to
// bytes it reads the same again.
#include "platform/replay/recording.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::Recording recording;
    std::string error;
    if (!platform::ParseRecording(data, size, recording, error)) {
        if (error.empty())
            abort(); // a refusal always says why
        return 0;
    }
    uint32_t step = 0;
    for (const platform::RecordedEvent& e : recording.events) {
        if (e.step < step || e.step > recording.steps)
            abort();
        step = e.step;
    }
    const std::vector<uint8_t> written = platform::SerializeRecording(recording);
    platform::Recording again;
    if (!platform::ParseRecording(written.data(), written.size(), again, error))
        abort();
    if (platform::SerializeRecording(again) != written)
        abort();
    return 0;
}
