// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Platform-internal side of the multimedia services shared by their sources: the audio
// device in the sound module (SDL2_mixer), the effect channel, the sequencer devices, the song whose end
// the audio thread reports, and the loader thread that does the slow work once started.
#pragma once

#include "platform/win/mmsystem.h"
#include "platform/port/sound_module.h"
#include "platform/win/mmsystem_hooks.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::audio {

inline constexpr int kSampleRate = 44100;
inline constexpr int kMixChunkFrames = 1024; // about 23 ms: effects start with the event
inline constexpr long kMaxMidiFileBytes = 16L << 20; // far above any song; the file is read whole
inline constexpr DWORD kSeqMapperPort = 0xFFFF;      // what a sequencer on the MIDI mapper reports

// What the audio thread shares with the window thread: the song in the mixer and the
// notification it owes. Guarded by its mutex, which is never held around a mixer call
// (the audio thread holds the audio lock while it takes this one).
struct Notice {
    HWND wnd = nullptr;
    MCIDEVICEID device = 0;
};

class Playback {
public:
    void Start(MCIDEVICEID device, HWND wnd, uint64_t frames)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_device = device;
        m_wnd = wnd;
        m_framesLeft = frames;
        m_counting = false;
        m_ended = false;
    }
    // Counting begins once the song is in the mixer, so the end is never early.
    void StartCounting()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_counting = true;
    }
    void Clear() { Start(0, nullptr, 0); }
    void ReplaceNotify(HWND wnd)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wnd = wnd;
    }
    // The mixer has rendered frames more of the song.
    Notice Advance(uint64_t frames)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_device || !m_counting || m_ended)
            return {};
        if (frames < m_framesLeft) {
            m_framesLeft -= frames;
            return {};
        }
        return EndLocked();
    }
    // The song is over now (the synthesizer stopped, or a test says so).
    Notice EndNow()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_device || m_ended)
            return {};
        return EndLocked();
    }
    // Whether the song has reached its end; mixing tells whether the mixer still plays it.
    bool Ended(bool mixing)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!mixing)
            m_ended = true;
        return m_ended;
    }
private:
    Notice EndLocked()
    {
        m_ended = true;
        Notice n{m_wnd, m_device};
        m_wnd = nullptr; // one notification per play
        return n;
    }

    std::mutex m_mutex;
    MCIDEVICEID m_device = 0;
    HWND m_wnd = nullptr;
    uint64_t m_framesLeft = 0;
    bool m_counting = false;
    bool m_ended = false;
};

extern Playback g_playback;

// Posts the notification a finished song owes, if any.
void PostNotice(const Notice& n);

struct MusicDevice {
    TessvanSong* music = nullptr;
    uint64_t frames = 0; // length of the song in frames of the mixer
    bool atEnd = false;
    double seconds = 0;
    bool loading = false;     // the loader thread is still making its synthesizer
    bool playPending = false; // asked to play while loading: starts once loaded
    HWND notifyWnd = nullptr; // of that pending play
};

// A song the loader has made (null when it could not), for the window thread to take;
// for device 0 it is the spare of its file.
struct LoadedSong {
    MCIDEVICEID id;
    TessvanSong* music;
    std::string path;
};

// The thread that does the sound stack's slow work in order: first the audio device,
// then one song per open. Finished songs wait in a list for the window thread, which
// is woken through the window system's event queue (or takes them at its next call).
class Loader {
public:
    ~Loader() { Stop(); }
    bool Running() const { return m_thread.joinable(); }
    void Start(void (*openStack)(), TessvanSong* (*loadSong)(const std::string&), void (*freeSong)(TessvanSong*),
               void (*wake)());
    // Joins the thread (after the song it is making) and frees what was not taken.
    void Stop();
    void QueueSong(MCIDEVICEID id, const std::string& path);
    // The device's song is no longer wanted: a job still waiting is dropped, a song
    // made already is freed (on the calling thread).
    void Cancel(MCIDEVICEID id);
    std::vector<LoadedSong> TakeLoaded();
    // Until nothing is left to do, or the loader is held.
    void WaitIdle();
    void Hold(bool held);

private:
    struct Job {
        MCIDEVICEID id;
        std::string path;
    };
    void Run();

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wakeLoader;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    std::vector<LoadedSong> m_done;
    bool m_busy = false;
    bool m_stop = false;
    bool m_held = false;
    bool m_lowered = false; // the thread's priority
    void (*m_openStack)() = nullptr;
    TessvanSong* (*m_loadSong)(const std::string&) = nullptr;
    void (*m_freeSong)(TessvanSong*) = nullptr;
    void (*m_wake)() = nullptr;
};

class Audio {
public:
    ~Audio() { Shutdown(); }

    bool Ready();
    void Shutdown();

    // The loader thread's side.
    void OpenStack();
    static TessvanSong* LoadSong(const std::string& path);
    // The window thread's side: lets the loader open the stack at the first sound asked
    // for, starts it, takes the songs it has made.
    void OpenInBackground();
    // Brings the module in on a short-lived thread of its own, without starting anything
    // of it (no device, no thread of its libraries), so that the first sound asked for
    // only opens the device.
    void Preload();
    void JoinPreload();
    void StartLoader();
    void TakeLoadedSongs();
    void WaitForLoader();
    void HoldLoader(bool held) { m_loader.Hold(held); }
    // The sound module's table once the stack has been opened (null before).
    const TessvanSoundTable* Module() const { return m_sdl; }
    void StopLoader();
    void FreeSpare();
    // Runs fn on the window thread once the sound module is loaded (now if it is).
    void WhenModuleLoaded(void (*fn)());
    void RunWhenModuleLoaded();

    BOOL PlaySound(LPCSTR name, UINT flags);
    void PlayPendingEffect();
    bool EffectPlaying() const
    {
        return m_init.load(std::memory_order_acquire) == Init::Ready && m_sdl->effectPlaying();
    }

    MCIERROR Command(MCIDEVICEID id, UINT msg, DWORD_PTR flags, DWORD_PTR param);
    void FinishMusic(MCIDEVICEID id);
    MCIDEVICEID PlayingDevice();
    int OpenDevices() const { return (int)m_devices.size(); }

    bool logging = false;
    std::vector<platform::test::AudioCall> log;
    std::map<UINT, MCIERROR> injected;

private:
    enum class Init { NotTried, Ready, Unavailable };

    void StopEffect();
    TessvanEffect* KeptEffect(const std::string& path);
    void FreeKeptEffects();
    void WaitForEffect(const TessvanEffect* effect);
    TessvanEffect* MakeChime();

    MCIERROR Open(DWORD_PTR flags, MCI_OPEN_PARMS* p);
    MCIERROR Close(MCIDEVICEID id);
    MCIERROR Status(MusicDevice& dev, DWORD_PTR flags, MCI_STATUS_PARMS* p);
    MCIERROR Play(MCIDEVICEID id, MusicDevice& dev, DWORD_PTR flags, MCI_PLAY_PARMS* p);
    MCIERROR Seek(MCIDEVICEID id, MusicDevice& dev, DWORD_PTR flags);
    MCIERROR StartPlay(MCIDEVICEID id, MusicDevice& dev, HWND wnd);
    bool IsPlaying(MCIDEVICEID id);
    void StopMusic();

    // Written by the loader thread until it has opened the stack, then only read.
    std::atomic<Init> m_init{Init::NotTried};
    // Set once the module is loaded, whether the audio device opens or not.
    std::atomic<bool> m_moduleLoaded{false};
    void (*m_whenModuleLoaded)() = nullptr;
    bool m_ready = false;
    // Set once the program lets the stack open in the background: no thread and no
    // device until then, or until the first sound is asked for.
    bool m_background = false;
    // The last effect asked for while the stack was still opening; played once it is.
    bool m_effectPending = false;
    std::string m_pendingName;
    UINT m_pendingFlags = 0;
    // The sound module, set before the stack is Ready (and then only read).
    const TessvanSoundTable* m_sdl = nullptr;
    Loader m_loader;
    std::thread m_preload;
    // One song made ahead for the file opened last, so that the next open of it (the
    // next New Game) plays at once instead of after its synthesizer has started.
    TessvanSong* m_spare = nullptr;
    std::string m_sparePath;
    bool m_spareComing = false;
    int m_rate = kSampleRate;
    // Effect files loaded once and kept while they stay as they were (same size and
    // time): a ball eaten every few steps would otherwise read and convert its WAV
    // each time, on the window thread. The first is the one used last.
    struct KeptChunk {
        std::string path;
        int64_t size = 0;
        int64_t mtimeNs = 0;
        TessvanEffect* chunk = nullptr;
    };
    std::vector<KeptChunk> m_effects;
    TessvanEffect* m_chime = nullptr;  // the default sound
    std::map<MCIDEVICEID, MusicDevice> m_devices;
    MCIDEVICEID m_nextId = 1;
    MCIDEVICEID m_mixerDevice = 0; // whose song the mixer holds, playing or past its end
};

extern Audio g_audio;

} // namespace platform::audio
