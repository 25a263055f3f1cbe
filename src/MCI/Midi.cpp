// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The background music player: opens the MIDI file on the sequencer, plays it with
// notification to the view's window, and plays it again from the start on request.
#include "MCI/Midi.h"

CMidi::CMidi()
{
    m_nDeviceId = 0;
}

// The device stays open: the view closes it explicitly.
CMidi::~CMidi()
{
}

DWORD CMidi::PlayFile(HWND hWnd, LPCSTR lpszFileName)
{
    // A second New Game must not leave the first song playing where nothing can stop it.
    if (m_bOpen)
        Close();

    m_openParams.lpstrDeviceType = "sequencer";
    m_openParams.lpstrElementName = lpszFileName;
    m_dwLastError = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, (DWORD_PTR)&m_openParams);
    if (m_dwLastError != 0)
        return m_dwLastError;
    m_nDeviceId = m_openParams.wDeviceID;
    m_bOpen = TRUE;

    // Only whether the sequencer answers counts, not the port it names.
    m_statusParams.dwItem = MCI_SEQ_STATUS_PORT;
    m_dwLastError = mciSendCommandA(m_nDeviceId, MCI_STATUS, MCI_STATUS_ITEM, (DWORD_PTR)&m_statusParams);
    if (m_dwLastError != 0) {
        Close();
        return m_dwLastError;
    }

    m_playParams.dwCallback = (DWORD_PTR)hWnd;
    m_dwLastError = mciSendCommandA(m_nDeviceId, MCI_PLAY, MCI_NOTIFY, (DWORD_PTR)&m_playParams);
    if (m_dwLastError != 0) {
        Close();
        return m_dwLastError;
    }
    return 0;
}

DWORD CMidi::Replay()
{
    // The play goes out even when the seek failed.
    mciSendCommandA(m_nDeviceId, MCI_SEEK, MCI_SEEK_TO_START, 0);
    return mciSendCommandA(m_nDeviceId, MCI_PLAY, MCI_NOTIFY, (DWORD_PTR)&m_playParams);
}

void CMidi::Close()
{
    mciSendCommandA(m_nDeviceId, MCI_CLOSE, 0, 0);
    m_bOpen = FALSE;
}
