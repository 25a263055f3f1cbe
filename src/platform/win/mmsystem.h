// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The multimedia services the game uses: effect sounds (sndPlaySoundA) and the MCI
// sequencer for the background music, whose end is posted as MM_MCINOTIFY.
#pragma once

#include "platform/win/win.h"

typedef UINT MCIDEVICEID;
typedef DWORD MCIERROR;

// sndPlaySoundA flags
#define SND_SYNC 0x0000u
#define SND_ASYNC 0x0001u
#define SND_NODEFAULT 0x0002u
#define SND_LOOP 0x0008u
#define SND_NOSTOP 0x0010u

// Plays a WAV file named the Windows way. At most one effect sounds at a time; each
// call cuts off the one still sounding; a null name stops it; a missing file plays the
// default sound unless SND_NODEFAULT is given. Silent (and TRUE) without audio device.
BOOL sndPlaySoundA(LPCSTR pszSound, UINT fuSound);

// MCI commands and flags
#define MM_MCINOTIFY 0x03B9
#define MCI_NOTIFY_SUCCESSFUL 0x0001
#define MCI_NOTIFY_SUPERSEDED 0x0002
#define MCI_NOTIFY_ABORTED 0x0004
#define MCI_NOTIFY_FAILURE 0x0008

#define MCI_OPEN 0x0803
#define MCI_CLOSE 0x0804
#define MCI_PLAY 0x0806
#define MCI_SEEK 0x0807
#define MCI_STATUS 0x0814

#define MCI_NOTIFY 0x00000001u
#define MCI_WAIT 0x00000002u
#define MCI_FROM 0x00000004u
#define MCI_TO 0x00000008u
#define MCI_OPEN_TYPE 0x00002000u
#define MCI_OPEN_ELEMENT 0x00000200u
#define MCI_SEEK_TO_START 0x00000100u
#define MCI_STATUS_ITEM 0x00000100u
#define MCI_SEQ_STATUS_PORT 0x00004003u

#define MCIERR_BASE 256
#define MCIERR_INVALID_DEVICE_ID (MCIERR_BASE + 1)
#define MCIERR_UNRECOGNIZED_COMMAND (MCIERR_BASE + 5)
#define MCIERR_HARDWARE (MCIERR_BASE + 6)
#define MCIERR_INVALID_DEVICE_NAME (MCIERR_BASE + 7)
#define MCIERR_OUT_OF_MEMORY (MCIERR_BASE + 8)
#define MCIERR_CANNOT_LOAD_DRIVER (MCIERR_BASE + 10)
#define MCIERR_FILE_NOT_FOUND (MCIERR_BASE + 19)
#define MCIERR_UNSUPPORTED_FUNCTION (MCIERR_BASE + 18)
#define MCIERR_MISSING_PARAMETER (MCIERR_BASE + 17)
#define MCIERR_NULL_PARAMETER_BLOCK (MCIERR_BASE + 41)
#define MCIERR_INVALID_FILE (MCIERR_BASE + 40)
#define MCIERR_SEQ_NOMIDIPRESENT (MCIERR_BASE + 87)

struct MCI_OPEN_PARMS {
    DWORD_PTR dwCallback;
    MCIDEVICEID wDeviceID;
    LPCSTR lpstrDeviceType;
    LPCSTR lpstrElementName;
    LPCSTR lpstrAlias;
};

struct MCI_PLAY_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwFrom;
    DWORD dwTo;
};

struct MCI_STATUS_PARMS {
    DWORD_PTR dwCallback;
    DWORD_PTR dwReturn;
    DWORD dwItem;
    DWORD dwTrack;
};

// Sends one command to a device (0 for MCI_OPEN). dwParam points to the command's
// parameter block or is 0. Returns 0 or an MCIERR_ code.
MCIERROR mciSendCommandA(MCIDEVICEID IDDevice, UINT uMsg, DWORD_PTR fdwCommand, DWORD_PTR dwParam);

namespace platform {
// From now on the first sound asked for opens the sound stack on a thread of its own,
// which then loads every song, so that no call here waits for it: a song asked to play
// before it is loaded starts once it is, and the last effect asked for before the
// device is open sounds once it is. Nothing is loaded and no thread runs before that
// first sound. Called by the program once its first frame is on the screen; without it
// everything opens on first use, on the calling thread.
void StartSoundStack();
// Runs fn on the window thread once the sound stack's thread has loaded the sound
// module (now if it has); never when it could not.
void WhenSoundModuleLoaded(void (*fn)());
} // namespace platform
