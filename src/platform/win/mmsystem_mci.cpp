// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The MCI sequencer on the sound module's music stream: open a MIDI file, ask its port, play it
// to the end with a notification, seek to the start, close.
#include "platform/win/mmsystem_internal.h"

#include "platform/win/midi_file.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace platform::audio {

MCIERROR Audio::Command(MCIDEVICEID id, UINT msg, DWORD_PTR flags, DWORD_PTR param)
{
    if (msg == MCI_OPEN)
        return Open(flags, reinterpret_cast<MCI_OPEN_PARMS*>(param));
    auto it = m_devices.find(id);
    if (it == m_devices.end())
        return MCIERR_INVALID_DEVICE_ID;
    switch (msg) {
    case MCI_CLOSE:
        return Close(id);
    case MCI_STATUS:
        return Status(it->second, flags, reinterpret_cast<MCI_STATUS_PARMS*>(param));
    case MCI_PLAY:
        return Play(id, it->second, flags, reinterpret_cast<MCI_PLAY_PARMS*>(param));
    case MCI_SEEK:
        return Seek(id, it->second, flags);
    default:
        return MCIERR_UNRECOGNIZED_COMMAND;
    }
}

MCIERROR Audio::Open(DWORD_PTR flags, MCI_OPEN_PARMS* p)
{
    if (!p)
        return MCIERR_NULL_PARAMETER_BLOCK;
    if (flags & ~DWORD_PTR(MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT))
        return MCIERR_UNSUPPORTED_FUNCTION;
    if (!(flags & MCI_OPEN_TYPE) || !p->lpstrDeviceType || strcasecmp(p->lpstrDeviceType, "sequencer") != 0)
        return MCIERR_INVALID_DEVICE_NAME;
    if (!(flags & MCI_OPEN_ELEMENT) || !p->lpstrElementName)
        return MCIERR_MISSING_PARAMETER;

    std::string path = ToNativePath(p->lpstrElementName);
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return MCIERR_FILE_NOT_FOUND;
    std::vector<uint8_t> bytes;
    bool readable = std::fseek(file, 0, SEEK_END) == 0;
    long size = readable ? std::ftell(file) : -1;
    readable = size > 0 && size <= kMaxMidiFileBytes && std::fseek(file, 0, SEEK_SET) == 0;
    if (readable) {
        bytes.resize(size_t(size));
        readable = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    if (!readable)
        return MCIERR_INVALID_FILE;
    MidiFileInfo info = ReadMidiFileInfo(bytes.data(), bytes.size());
    if (!info.ok)
        return MCIERR_INVALID_FILE;

    if (m_background && !m_loader.Running())
        StartLoader(); // the first sound: the stack opens now, in the background
    if (m_loader.Running()) {
        if (m_init.load(std::memory_order_acquire) == Init::Unavailable)
            return MCIERR_HARDWARE;
        // The device exists at once, with the spare song made for its file if there is
        // one; else its song follows from the loader thread.
        MCIDEVICEID id = m_nextId++;
        MusicDevice dev;
        dev.seconds = info.seconds;
        if (m_spare && m_sparePath == path) {
            dev.music = m_spare;
            dev.frames = uint64_t(std::llround(info.seconds * m_rate));
            m_spare = nullptr;
            m_spareComing = false;
        } else {
            dev.loading = true;
            m_loader.QueueSong(id, path);
        }
        m_devices[id] = dev;
        if (!m_spareComing || m_sparePath != path) {
            FreeSpare();
            m_sparePath = path;
            m_spareComing = true;
            m_loader.QueueSong(0, path); // after the device's own
        }
        p->wDeviceID = id;
        return 0;
    }
    if (!Ready())
        return MCIERR_HARDWARE;
    // The file is sound, so a refusal here means the synthesizer (or its sound font)
    // is missing.
    TessvanSong* music = LoadSong(path);
    if (!music)
        return MCIERR_SEQ_NOMIDIPRESENT;
    MCIDEVICEID id = m_nextId++;
    MusicDevice dev;
    dev.music = music;
    dev.seconds = info.seconds;
    dev.frames = uint64_t(std::llround(info.seconds * m_rate));
    m_devices[id] = dev;
    p->wDeviceID = id;
    return 0;
}

MCIERROR Audio::Close(MCIDEVICEID id)
{
    // A notification still owed is dropped with the device.
    if (m_mixerDevice == id)
        StopMusic();
    auto it = m_devices.find(id);
    if (it == m_devices.end())
        return 0;
    if (it->second.music)
        m_sdl->freeSong(it->second.music);
    // Songs for devices closed meanwhile are never made: a storm of New Games would
    // otherwise have the loader make every one of them, and hold several at once.
    if (it->second.loading)
        m_loader.Cancel(id);
    m_devices.erase(it); // a song still being made for it is freed when it comes
    return 0;
}

MCIERROR Audio::Status(MusicDevice&, DWORD_PTR flags, MCI_STATUS_PARMS* p)
{
    if (!p)
        return MCIERR_NULL_PARAMETER_BLOCK;
    if (!(flags & MCI_STATUS_ITEM))
        return MCIERR_MISSING_PARAMETER;
    if (p->dwItem != MCI_SEQ_STATUS_PORT)
        return MCIERR_UNSUPPORTED_FUNCTION;
    p->dwReturn = kSeqMapperPort;
    return 0;
}

// Plays from the current position to the end: from the start after opening or a seek;
// from the end it is over at once.
MCIERROR Audio::Play(MCIDEVICEID id, MusicDevice& dev, DWORD_PTR flags, MCI_PLAY_PARMS* p)
{
    if (flags & ~DWORD_PTR(MCI_NOTIFY))
        return MCIERR_UNSUPPORTED_FUNCTION;
    if ((flags & MCI_NOTIFY) && !p)
        return MCIERR_NULL_PARAMETER_BLOCK;
    HWND wnd = (flags & MCI_NOTIFY) ? reinterpret_cast<HWND>(p->dwCallback) : nullptr;
    if (dev.loading) {
        dev.playPending = true;
        dev.notifyWnd = wnd;
        return 0;
    }
    if (IsPlaying(id)) {
        // The new play supersedes the old one's notification, which is dropped.
        g_playback.ReplaceNotify(wnd);
        return 0;
    }
    if (dev.atEnd) {
        PostNotice({wnd, id});
        return 0;
    }
    return StartPlay(id, dev, wnd);
}

MCIERROR Audio::StartPlay(MCIDEVICEID id, MusicDevice& dev, HWND wnd)
{
    StopMusic();
    g_playback.Start(id, wnd, dev.frames);
    if (!m_sdl->playSong(dev.music)) {
        g_playback.Clear();
        return MCIERR_HARDWARE;
    }
    g_playback.StartCounting();
    m_mixerDevice = id;
    return 0;
}

MCIERROR Audio::Seek(MCIDEVICEID id, MusicDevice& dev, DWORD_PTR flags)
{
    if (!(flags & MCI_SEEK_TO_START) || (flags & ~DWORD_PTR(MCI_SEEK_TO_START | MCI_WAIT)))
        return MCIERR_UNSUPPORTED_FUNCTION;
    // Seeking stops a play; its notification is dropped.
    if (m_mixerDevice == id)
        StopMusic();
    dev.playPending = false;
    dev.atEnd = false;
    return 0;
}

// Whether the device's song is in the mixer and not yet at its end; notes its end.
bool Audio::IsPlaying(MCIDEVICEID id)
{
    if (!m_mixerDevice || m_mixerDevice != id)
        return false;
    bool mixing = m_sdl->songPlaying() != 0;
    if (!g_playback.Ended(mixing))
        return true;
    m_devices[id].atEnd = true;
    return false;
}

void Audio::StopMusic()
{
    g_playback.Clear(); // first, so halting posts nothing
    if (m_sdl)
        m_sdl->haltSong();
    m_mixerDevice = 0;
}

void Audio::FinishMusic(MCIDEVICEID id)
{
    if (!IsPlaying(id))
        return;
    Notice n = g_playback.EndNow();
    m_sdl->haltSong();
    m_devices[id].atEnd = true;
    PostNotice(n);
}

MCIDEVICEID Audio::PlayingDevice()
{
    return IsPlaying(m_mixerDevice) ? m_mixerDevice : 0;
}

namespace {

const char* CommandName(UINT msg)
{
    switch (msg) {
    case MCI_OPEN:
        return "MCI_OPEN";
    case MCI_CLOSE:
        return "MCI_CLOSE";
    case MCI_PLAY:
        return "MCI_PLAY";
    case MCI_SEEK:
        return "MCI_SEEK";
    case MCI_STATUS:
        return "MCI_STATUS";
    default:
        return "MCI_UNKNOWN";
    }
}

} // namespace

} // namespace platform::audio

using platform::audio::g_audio;

MCIERROR mciSendCommandA(MCIDEVICEID IDDevice, UINT uMsg, DWORD_PTR fdwCommand, DWORD_PTR dwParam)
{
    g_audio.TakeLoadedSongs();
    MCIERROR result;
    auto injected = g_audio.injected.find(uMsg);
    if (injected != g_audio.injected.end()) {
        result = injected->second;
        g_audio.injected.erase(injected);
    } else {
        result = g_audio.Command(IDDevice, uMsg, fdwCommand, dwParam);
    }
    if (g_audio.logging) {
        // An open is logged with its file and the device it opened.
        platform::test::AudioCall call{platform::audio::CommandName(uMsg), "", DWORD(fdwCommand), IDDevice, result};
        if (uMsg == MCI_OPEN && dwParam) {
            auto* p = reinterpret_cast<MCI_OPEN_PARMS*>(dwParam);
            call.name = p->lpstrElementName ? p->lpstrElementName : "";
            call.device = result == 0 ? p->wDeviceID : 0;
        }
        g_audio.log.push_back(call);
    }
    return result;
}

