// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The audio device behind the multimedia services: the sound module (SDL2_mixer) loaded
// and opened on first use with one channel for effects and the music stream (songs
// rendered once by FluidSynth) for the sequencer. The audio thread never runs game
// code: the end of a song only posts MM_MCINOTIFY to the window that asked for it.
// No thread of the sound stack runs and no device is open before the first sound is
// asked for. Once the program lets the stack open in the background (its window shows),
// a short-lived thread loads the module alone; the rest of the slow work (opening the
// audio device, opening each song) runs on a loader thread started by that first
// sound, so New Game never waits: a song asked to play
// before it is loaded starts when it is, and an effect asked for meanwhile once the
// device is open.
#include "platform/win/mmsystem_internal.h"

#include "platform/backend/backend.h"
#include "platform/port/sound_loader.h"
#include "platform/port/soundfont.h"
#include "platform/win/winuser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <string>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform::audio {

// Declared before the audio state so it outlives it at exit.
Playback g_playback;
Audio g_audio;

void PostNotice(const Notice& n)
{
    if (n.wnd)
        PostMessage(n.wnd, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, (LPARAM)n.device);
}

namespace {

void OnMusicFinished()
{
    PostNotice(g_playback.EndNow());
}

void OnMixed(uint64_t frames)
{
    PostNotice(g_playback.Advance(frames));
}

void FreeSong(TessvanSong* song)
{
    if (song)
        g_audio.Module()->freeSong(song);
}

} // namespace

// --- the audio device ----------------------------------------------------------------

// Opened on first use, or by the loader thread once started; the window thread then
// never waits for it and stays silent until it is open. Without an audio device
// everything stays silent; the attempt is not repeated until ShutdownAudio.
bool Audio::Ready()
{
    if (m_background && m_init == Init::NotTried)
        StartLoader();
    if (m_loader.Running())
        return m_init.load(std::memory_order_acquire) == Init::Ready;
    if (m_init == Init::NotTried) {
        OpenStack();
        RunWhenModuleLoaded(); // the loader thread will not start now to do it
    }
    return m_ready;
}

void Audio::OpenStack()
{
    // Loading the module brings in the sound libraries: the slow part of the start.
    const TessvanSoundTable* sdl = platform::SoundModule();
    if (!sdl) {
        m_init.store(Init::Unavailable, std::memory_order_release);
        return;
    }
    m_sdl = sdl;
    TessvanAudioFormat format{kSampleRate, 4};
    const bool opened = sdl->openAudio(kSampleRate, kMixChunkFrames, platform::FindSoundFonts().c_str(),
                                       OnMusicFinished, OnMixed, &format);
    if (opened) {
        m_rate = format.rate;
        m_chime = MakeChime();
        m_ready = true;
    } else {
        // Said once a run, however often the device is tried again after a shutdown.
        static std::once_flag s_said;
        std::call_once(s_said, [] { std::fputs("tessvan: no sound device: playing silent\n", stderr); });
    }
    // Only now: SDL must not be started from two threads at once, and the window
    // thread starts the controllers once it sees the module in.
    m_moduleLoaded.store(true, std::memory_order_release);
    m_init.store(opened ? Init::Ready : Init::Unavailable, std::memory_order_release);
}

// A song's synthesizer: the slow part of an open. Null when the synthesizer (or its
// sound font) is missing or the file is no MIDI song after all.
TessvanSong* Audio::LoadSong(const std::string& path)
{
    if (g_audio.m_init.load(std::memory_order_acquire) != Init::Ready)
        return nullptr;
    return g_audio.m_sdl->loadSong(path.c_str());
}

void Audio::OpenInBackground()
{
    m_background = true;
    Preload();
}

void Audio::Preload()
{
    if (m_preload.joinable() || m_init != Init::NotTried)
        return;
    m_preload = std::thread([] {
        pthread_setname_np(pthread_self(), "tessvan-preload");
        platform::SoundModule();
    });
    // Gone by itself once the libraries are in; joined at the latest with the loop.
    platform::backend::AtLoopEnd([] { g_audio.JoinPreload(); });
}

void Audio::JoinPreload()
{
    if (m_preload.joinable())
        m_preload.join();
}

void Audio::StartLoader()
{
    if (m_loader.Running() || m_init != Init::NotTried)
        return; // already open on this thread: nothing slow is left but the songs
    m_loader.Start([] { g_audio.OpenStack(); }, &Audio::LoadSong, FreeSong,
                   [] { platform::backend::PostToWindowThread([] { g_audio.TakeLoadedSongs(); }); });
    // The loader wakes the window thread through the event loop: it must be done before
    // the loop goes.
    platform::backend::AtLoopEnd([] { g_audio.StopLoader(); });
}

void Audio::StopLoader()
{
    m_loader.Stop();
}

// Songs loaded for devices closed meanwhile are freed; a play asked for meanwhile
// starts now; a song that could not be loaded leaves its device silent.
void Audio::TakeLoadedSongs()
{
    RunWhenModuleLoaded();
    PlayPendingEffect();
    for (LoadedSong& song : m_loader.TakeLoaded()) {
        if (song.id == 0) {
            FreeSpare();
            m_spare = song.music;
            m_sparePath = song.path;
            continue;
        }
        auto it = m_devices.find(song.id);
        if (it == m_devices.end() || !it->second.loading) {
            FreeSong(song.music);
            continue;
        }
        MusicDevice& dev = it->second;
        dev.loading = false;
        dev.music = song.music;
        dev.frames = uint64_t(std::llround(dev.seconds * m_rate));
        const bool play = dev.playPending;
        dev.playPending = false;
        if (play && dev.music)
            StartPlay(song.id, dev, dev.notifyWnd);
    }
}

// On the window thread, once the module is in.
void Audio::RunWhenModuleLoaded()
{
    if (m_whenModuleLoaded && m_moduleLoaded.load(std::memory_order_acquire)) {
        void (*fn)() = m_whenModuleLoaded;
        m_whenModuleLoaded = nullptr;
        fn();
    }
}

void Audio::WhenModuleLoaded(void (*fn)())
{
    if (m_moduleLoaded.load(std::memory_order_acquire))
        fn();
    else
        m_whenModuleLoaded = fn;
}

void Audio::FreeSpare()
{
    FreeSong(m_spare);
    m_spare = nullptr;
    m_sparePath.clear();
    m_spareComing = false;
}

void Audio::WaitForLoader()
{
    m_loader.WaitIdle();
    TakeLoadedSongs();
}

void Audio::Shutdown()
{
    JoinPreload();
    m_loader.Stop();
    FreeSpare();
    if (m_ready) {
        g_playback.Clear();
        m_sdl->haltAll();
        for (auto& [id, dev] : m_devices)
            FreeSong(dev.music);
        FreeKeptEffects();
        m_sdl->freeEffect(m_chime);
        m_sdl->closeAudio();
    }
    m_devices.clear();
    m_effects.clear();
    m_chime = nullptr;
    m_nextId = 1;
    m_mixerDevice = 0;
    m_ready = false;
    m_sdl = nullptr;
    m_moduleLoaded = false;
    m_whenModuleLoaded = nullptr;
    m_background = false;
    m_effectPending = false;
    m_pendingName.clear();
    m_init = Init::NotTried;
    injected.clear();
}

// --- the loader thread -----------------------------------------------------------------

void Loader::Start(void (*openStack)(), TessvanSong* (*loadSong)(const std::string&), void (*freeSong)(TessvanSong*),
                   void (*wake)())
{
    if (Running())
        return;
    m_openStack = openStack;
    m_loadSong = loadSong;
    m_freeSong = freeSong;
    m_wake = wake;
    m_stop = false;
    m_lowered = false;
    m_busy = true; // the stack comes first
    m_thread = std::thread([this] { Run(); });
}

void Loader::Stop()
{
    if (Running()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wakeLoader.notify_all();
        m_thread.join();
    }
    for (LoadedSong& song : m_done)
        if (song.music)
            m_freeSong(song.music);
    m_done.clear();
    m_jobs.clear();
    m_held = false;
}

void Loader::QueueSong(MCIDEVICEID id, const std::string& path)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back({id, path});
    }
    m_wakeLoader.notify_all();
}

void Loader::Cancel(MCIDEVICEID id)
{
    std::vector<LoadedSong> unwanted;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.erase(std::remove_if(m_jobs.begin(), m_jobs.end(), [id](const Job& job) { return job.id == id; }),
                     m_jobs.end());
        auto keep = std::stable_partition(m_done.begin(), m_done.end(),
                                          [id](const LoadedSong& song) { return song.id != id; });
        unwanted.assign(std::make_move_iterator(keep), std::make_move_iterator(m_done.end()));
        m_done.erase(keep, m_done.end());
    }
    m_idle.notify_all();
    for (LoadedSong& song : unwanted)
        if (song.music)
            m_freeSong(song.music);
}

std::vector<LoadedSong> Loader::TakeLoaded()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<LoadedSong> taken;
    taken.swap(m_done);
    return taken;
}

void Loader::WaitIdle()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return !Running() || m_held || (!m_busy && m_jobs.empty()); });
}

void Loader::Hold(bool held)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held = held;
    }
    m_wakeLoader.notify_all();
    m_idle.notify_all();
}

void Loader::Run()
{
    // Named so that it can be told apart (and seen to start) from outside.
    pthread_setname_np(pthread_self(), "tessvan-sound");
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wakeLoader.wait(lock, [this] { return m_stop || !m_held; });
        if (m_stop)
            return;
    }
    m_openStack();
    m_wake(); // the module is in: the window thread may use it now
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_busy = false;
            m_idle.notify_all();
            m_wakeLoader.wait(lock, [this] { return m_stop || (!m_held && !m_jobs.empty()); });
            if (m_stop)
                return;
            job = m_jobs.front();
            m_jobs.pop_front();
            m_busy = true;
        }
        if (job.id == 0 && !m_lowered) {
            // Spares are made while a game runs: below the window thread, so that they
            // never delay a frame. From here on every song waits its turn behind it.
            setpriority(PRIO_PROCESS, (id_t)syscall(SYS_gettid), 10);
            m_lowered = true;
        }
        TessvanSong* music = m_loadSong(job.path);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done.push_back({job.id, music, job.path});
        }
        m_wake();
    }
}

} // namespace platform::audio

using platform::audio::g_audio;

namespace platform {

void StartSoundStack()
{
    g_audio.OpenInBackground();
}

void WhenSoundModuleLoaded(void (*fn)())
{
    g_audio.WhenModuleLoaded(fn);
}

} // namespace platform

namespace platform::test {

void WaitForSoundStack()
{
    g_audio.WaitForLoader();
}

void WaitForSoundModulePreload()
{
    g_audio.JoinPreload();
}

void HoldSoundStack(bool held)
{
    g_audio.HoldLoader(held);
}

void StartAudioLog()
{
    g_audio.log.clear();
    g_audio.logging = true;
}

std::vector<AudioCall> TakeAudioLog()
{
    std::vector<AudioCall> taken;
    taken.swap(g_audio.log);
    return taken;
}

void FinishMusic(MCIDEVICEID device)
{
    g_audio.FinishMusic(device);
}

void ShutdownAudio()
{
    g_audio.Shutdown();
}

void FailNextMciCommand(UINT uMsg, MCIERROR error)
{
    g_audio.injected[uMsg] = error;
}

MCIDEVICEID PlayingMusicDevice()
{
    g_audio.TakeLoadedSongs();
    return g_audio.PlayingDevice();
}

int OpenMusicDeviceCount()
{
    return g_audio.OpenDevices();
}

bool IsEffectPlaying()
{
    return g_audio.EffectPlaying();
}

} // namespace platform::test
