// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The multimedia services in the browser: the page plays the effects and the music
// through Web Audio. The program hands it the files' bytes and keeps the sequencer's
// rules here: the devices, their errors, and the end of a song posted as MM_MCINOTIFY.
#include "platform/win/mmsystem.h"

#include "platform/win/midi_file.h"
#include "platform/web/web_internal.h"
#include "platform/win/winuser.h"

#include <emscripten.h>

#include <cstring>
#include <map>
#include <strings.h>

// clang-format off
EM_JS(void, web_play_sound, (const char* name, const uint8_t* bytes, int size, unsigned flags), {
    const page = globalThis.TessvanPage;
    if (!page || !page.playSound) return;
    page.playSound(name ? UTF8ToString(name) : null, bytes ? HEAPU8.slice(bytes, bytes + size) : null, flags);
});

EM_JS(int, web_music_play, (const uint8_t* bytes, int size), {
    const page = globalThis.TessvanPage;
    if (!page || !page.musicPlay) return 1; // no page, no sound: the game plays on
    return page.musicPlay(HEAPU8.slice(bytes, bytes + size)) === false ? 0 : 1;
});

EM_JS(void, web_music_replay, (), {
    const page = globalThis.TessvanPage;
    if (page && page.musicReplay) page.musicReplay();
});

EM_JS(void, web_music_close, (), {
    const page = globalThis.TessvanPage;
    if (page && page.musicClose) page.musicClose();
});
// clang-format on

namespace {

struct MusicDevice {
    std::vector<uint8_t> bytes;
    bool atStart = true; // after opening or a seek
    bool playing = false;
};

std::map<MCIDEVICEID, MusicDevice> g_devices;
MCIDEVICEID g_nextId = 1;
MCIDEVICEID g_sounding = 0; // the device the page plays
HWND g_notify = nullptr;    // who hears of its end
std::map<std::string, std::vector<uint8_t>> g_effects; // read once each
bool g_silent = false;

const std::vector<uint8_t>* Effect(const std::string& path)
{
    auto it = g_effects.find(path);
    if (it != g_effects.end())
        return it->second.empty() ? nullptr : &it->second;
    std::vector<uint8_t> bytes;
    web::ReadFile(path, bytes);
    return g_effects.emplace(path, std::move(bytes)).first->second.empty() ? nullptr : &g_effects[path];
}

void StopMusic()
{
    if (g_sounding && !g_silent)
        web_music_close();
    g_sounding = 0;
    g_notify = nullptr;
}

MCIERROR Open(DWORD_PTR flags, MCI_OPEN_PARMS* p)
{
    if (!p)
        return MCIERR_NULL_PARAMETER_BLOCK;
    if (!(flags & MCI_OPEN_ELEMENT) || !p->lpstrElementName)
        return MCIERR_MISSING_PARAMETER;
    if ((flags & MCI_OPEN_TYPE) && p->lpstrDeviceType && strcasecmp(p->lpstrDeviceType, "sequencer") != 0)
        return MCIERR_INVALID_DEVICE_NAME;
    MusicDevice dev;
    if (!web::ReadFile(ToNativePath(p->lpstrElementName), dev.bytes))
        return MCIERR_FILE_NOT_FOUND;
    if (!platform::ReadMidiFileInfo(dev.bytes.data(), dev.bytes.size()).ok)
        return MCIERR_INVALID_FILE;
    const MCIDEVICEID id = g_nextId++;
    g_devices[id] = std::move(dev);
    p->wDeviceID = id;
    return 0;
}

MCIERROR Play(MCIDEVICEID id, MusicDevice& dev, DWORD_PTR flags, MCI_PLAY_PARMS* p)
{
    if (flags & ~DWORD_PTR(MCI_NOTIFY))
        return MCIERR_UNSUPPORTED_FUNCTION;
    if ((flags & MCI_NOTIFY) && !p)
        return MCIERR_NULL_PARAMETER_BLOCK;
    HWND wnd = (flags & MCI_NOTIFY) ? reinterpret_cast<HWND>(p->dwCallback) : nullptr;
    if (g_sounding == id && dev.playing) {
        g_notify = wnd; // the new play supersedes the old one's notification
        return 0;
    }
    if (!dev.atStart) {
        // Played to its end and not sought back: over at once.
        if (wnd)
            PostMessage(wnd, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, (LPARAM)id);
        return 0;
    }
    StopMusic();
    if (!g_silent && !web_music_play(dev.bytes.data(), (int)dev.bytes.size()))
        return MCIERR_HARDWARE;
    g_sounding = id;
    g_notify = wnd;
    dev.playing = true;
    dev.atStart = false;
    return 0;
}

} // namespace

BOOL sndPlaySoundA(LPCSTR pszSound, UINT fuSound)
{
    if (g_silent)
        return TRUE;
    if (!pszSound) {
        web_play_sound(nullptr, nullptr, 0, 0);
        return TRUE;
    }
    const std::vector<uint8_t>* bytes = Effect(ToNativePath(pszSound));
    if (!bytes && (fuSound & SND_NODEFAULT))
        return FALSE;
    // Without the file the page sounds its default chime; looping needs SND_ASYNC.
    const UINT flags = (fuSound & SND_ASYNC) ? fuSound : (fuSound & ~SND_LOOP);
    web_play_sound(pszSound, bytes ? bytes->data() : nullptr, bytes ? (int)bytes->size() : 0, flags);
    return bytes != nullptr;
}

MCIERROR mciSendCommandA(MCIDEVICEID IDDevice, UINT uMsg, DWORD_PTR fdwCommand, DWORD_PTR dwParam)
{
    if (uMsg == MCI_OPEN)
        return Open(fdwCommand, reinterpret_cast<MCI_OPEN_PARMS*>(dwParam));
    auto it = g_devices.find(IDDevice);
    if (it == g_devices.end())
        return MCIERR_INVALID_DEVICE_ID;
    MusicDevice& dev = it->second;
    switch (uMsg) {
    case MCI_CLOSE:
        if (g_sounding == IDDevice)
            StopMusic(); // a notification still owed is dropped with the device
        g_devices.erase(it);
        return 0;
    case MCI_STATUS: {
        auto* p = reinterpret_cast<MCI_STATUS_PARMS*>(dwParam);
        if (!p)
            return MCIERR_NULL_PARAMETER_BLOCK;
        if (!(fdwCommand & MCI_STATUS_ITEM))
            return MCIERR_MISSING_PARAMETER;
        if (p->dwItem != MCI_SEQ_STATUS_PORT)
            return MCIERR_UNSUPPORTED_FUNCTION;
        p->dwReturn = 0xFFFF; // the MIDI mapper
        return 0;
    }
    case MCI_PLAY:
        return Play(IDDevice, dev, fdwCommand, reinterpret_cast<MCI_PLAY_PARMS*>(dwParam));
    case MCI_SEEK:
        if (!(fdwCommand & MCI_SEEK_TO_START) || (fdwCommand & ~DWORD_PTR(MCI_SEEK_TO_START | MCI_WAIT)))
            return MCIERR_UNSUPPORTED_FUNCTION;
        if (g_sounding == IDDevice)
            StopMusic(); // seeking stops a play; its notification is dropped
        dev.playing = false;
        dev.atStart = true;
        return 0;
    default:
        return MCIERR_UNRECOGNIZED_COMMAND;
    }
}

namespace web {

void SetSilent(bool silent)
{
    g_silent = silent;
}

} // namespace web

namespace platform {

// The page loads its synthesizer once the first frame is shown; nothing to start here.
void StartSoundStack() {}

// There is no sound module in the browser: the page reads the controllers itself.
void WhenSoundModuleLoaded(void (*)()) {}

} // namespace platform

extern "C" EMSCRIPTEN_KEEPALIVE void tessvan_music_ended()
{
    if (!g_sounding)
        return;
    auto it = g_devices.find(g_sounding);
    if (it != g_devices.end())
        it->second.playing = false;
    const HWND wnd = g_notify;
    const MCIDEVICEID id = g_sounding;
    g_sounding = 0;
    g_notify = nullptr;
    if (wnd)
        PostMessage(wnd, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, (LPARAM)id);
}
