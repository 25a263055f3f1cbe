// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Hooks of the sound and music services for tests: a log of calls, fault injection,
// and what the devices are doing.
#pragma once

#include "platform/win/mmsystem.h"

#include <string>
#include <vector>

namespace platform::test {

// One line per MCI command and per sndPlaySoundA call, for tests ("open ...", "play ...").
struct AudioCall {
    std::string what;   // "sndPlaySound", "MCI_OPEN", "MCI_STATUS", "MCI_PLAY", "MCI_SEEK", "MCI_CLOSE"
    std::string name;   // file or device name where one is given
    DWORD flags = 0;
    MCIDEVICEID device = 0; // the device addressed; for MCI_OPEN the one opened (0 on failure)
    DWORD result = 0;       // the MCI error code, or sndPlaySoundA's BOOL
};
void StartAudioLog();
std::vector<AudioCall> TakeAudioLog();
// Pretends the music of a device has played to its end (posts MM_MCINOTIFY).
void FinishMusic(MCIDEVICEID device);
// Closes the audio device and releases everything (end of a test). The next call
// opens the audio device again, with the SDL_AUDIODRIVER then in force; device
// identifiers start again at 1.
void ShutdownAudio();
// The next command uMsg fails with error before doing anything.
void FailNextMciCommand(UINT uMsg, MCIERROR error);
// The device whose music is playing and not yet at its end; 0 for none.
MCIDEVICEID PlayingMusicDevice();
// How many sequencer devices are open.
int OpenMusicDeviceCount();
// Whether an effect sound is sounding now.
bool IsEffectPlaying();
// Waits until the sound stack's thread (StartSoundStack) has nothing left to do, or is
// held, and takes the songs it made.
void WaitForSoundStack();
// Until the module, brought in once the window shows (StartSoundStack), is in.
void WaitForSoundModulePreload();
// While held, the sound stack's thread starts nothing new: the stack "still loads".
void HoldSoundStack(bool held);

} // namespace platform::test
