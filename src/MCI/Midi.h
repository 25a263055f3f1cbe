// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The background music player: one MIDI file on the MCI sequencer, restarted on notify.
#pragma once

#include "platform/win/mmsystem.h"

class CMidi {
public:
    CMidi();
    virtual ~CMidi();

    // Opens the file on the sequencer and plays it with notification to hWnd.
    DWORD PlayFile(HWND hWnd, LPCSTR lpszFileName);
    // Seeks to the start and plays again (the callback window stays PlayFile's).
    DWORD Replay();
    void Close();

    MCIDEVICEID m_nDeviceId;
    DWORD m_dwLastError;
    MCI_OPEN_PARMS m_openParams;
    MCI_PLAY_PARMS m_playParams;
    MCI_STATUS_PARMS m_statusParams;
    // Whether m_nDeviceId is still open, so a new PlayFile closes it first.
    BOOL m_bOpen = FALSE;
};
