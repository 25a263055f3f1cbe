// The audio device behind the multimedia services: SDL2_mixer opened on first use with
// one channel for effects and the music stream (FluidSynth) for the sequencer. The
// audio thread never runs game code: the end of a song only posts MM_MCINOTIFY to the
// window that asked for it. Once the program starts the sound stack in the background,
// the slow work (opening the audio device, starting a synthesizer for each song) runs
// on a loader thread, so New Game never waits: a song asked to play before it is
// loaded starts when it is.
#include "platform/mmsystem_internal.h"

#include "platform/soundfont.h"
#include "platform/winuser.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <string>

#include <dlfcn.h>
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

void SDLCALL OnMusicFinished()
{
    PostNotice(g_playback.EndNow());
}

void SDLCALL OnMixed(void*, Uint8*, int len)
{
    PostNotice(g_playback.Advance(uint64_t(len) / uint64_t(g_playback.BytesPerFrame())));
}

// FluidSynth starts libinstpatch with every synthesizer, that is with every song
// opened, and closes it again with the synthesizer; each start from closed registers
// its properties anew and keeps about 2 KiB. Started once more here and never closed,
// the library stays up and a song's start and close only count.
void KeepInstrumentLibraryStarted()
{
    static bool s_started = false;
    if (s_started)
        return;
    s_started = true;
    // Only when the synthesizer brought the library in; without it there is nothing to keep.
    void* lib = dlopen("libinstpatch-1.0.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!lib)
        return;
    if (auto start = reinterpret_cast<void (*)()>(dlsym(lib, "ipatch_init")))
        start();
}

} // namespace

// --- the audio device ----------------------------------------------------------------

// Opened on first use, or by the loader thread once started; the window thread then
// never waits for it and stays silent until it is open. Without an audio device
// everything stays silent; the attempt is not repeated until ShutdownAudio.
bool Audio::Ready()
{
    if (m_loader.Running())
        return m_init.load(std::memory_order_acquire) == Init::Ready;
    if (m_init == Init::NotTried)
        OpenStack();
    return m_ready;
}

void Audio::OpenStack()
{
    // The game's own window system handles Ctrl+C and the like.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_init.store(Init::Unavailable, std::memory_order_release);
        return;
    }
    const std::string soundFonts = platform::FindSoundFonts();
    if (!soundFonts.empty())
        Mix_SetSoundFonts(soundFonts.c_str());
    Mix_Init(MIX_INIT_MID);
    KeepInstrumentLibraryStarted();
    if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, kMixChunkFrames) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_init.store(Init::Unavailable, std::memory_order_release);
        return;
    }
    int rate = kSampleRate, channels = 2;
    Uint16 format = AUDIO_S16SYS;
    Mix_QuerySpec(&rate, &format, &channels);
    m_rate = rate;
    g_playback.SetBytesPerFrame(channels * int(SDL_AUDIO_BITSIZE(format) / 8));
    Mix_AllocateChannels(1);
    Mix_HookMusicFinished(OnMusicFinished);
    Mix_SetPostMix(OnMixed, nullptr);
    m_chime = MakeChime();
    m_ready = true;
    m_init.store(Init::Ready, std::memory_order_release);
}

// A song's synthesizer: the slow part of an open. Null when the synthesizer (or its
// sound font) is missing or the file is no MIDI song after all.
Mix_Music* Audio::LoadSong(const std::string& path)
{
    if (g_audio.m_init.load(std::memory_order_acquire) != Init::Ready)
        return nullptr;
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (music && Mix_GetMusicType(music) != MUS_MID) {
        Mix_FreeMusic(music);
        music = nullptr;
    }
    return music;
}

void Audio::StartLoader()
{
    if (m_loader.Running() || m_init != Init::NotTried)
        return; // already open on this thread: nothing slow is left but the songs
    m_loader.Start([] { g_audio.OpenStack(); }, &Audio::LoadSong, [] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] { g_audio.TakeLoadedSongs(); }, Qt::QueuedConnection);
    });
    // The loader wakes the window thread through the application: it must be done
    // before the application goes.
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, [] { g_audio.StopLoader(); });
}

void Audio::StopLoader()
{
    m_loader.Stop();
}

// Songs loaded for devices closed meanwhile are freed; a play asked for meanwhile
// starts now; a song that could not be loaded leaves its device silent.
void Audio::TakeLoadedSongs()
{
    for (LoadedSong& song : m_loader.TakeLoaded()) {
        if (song.id == 0) {
            FreeSpare();
            m_spare = song.music;
            m_sparePath = song.path;
            continue;
        }
        auto it = m_devices.find(song.id);
        if (it == m_devices.end() || !it->second.loading) {
            if (song.music)
                Mix_FreeMusic(song.music);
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

void Audio::FreeSpare()
{
    if (m_spare)
        Mix_FreeMusic(m_spare);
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
    m_loader.Stop();
    FreeSpare();
    if (m_ready) {
        g_playback.Clear();
        Mix_HookMusicFinished(nullptr);
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        for (auto& [id, dev] : m_devices)
            if (dev.music)
                Mix_FreeMusic(dev.music);
        if (m_effect)
            Mix_FreeChunk(m_effect);
        if (m_chime)
            Mix_FreeChunk(m_chime);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    m_devices.clear();
    m_effect = nullptr;
    m_chime = nullptr;
    m_nextId = 1;
    m_mixerDevice = 0;
    m_ready = false;
    m_init = Init::NotTried;
    injected.clear();
}

// --- the loader thread -----------------------------------------------------------------

void Loader::Start(void (*openStack)(), Mix_Music* (*loadSong)(const std::string&), void (*wake)())
{
    if (Running())
        return;
    m_openStack = openStack;
    m_loadSong = loadSong;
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
            Mix_FreeMusic(song.music);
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
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wakeLoader.wait(lock, [this] { return m_stop || !m_held; });
        if (m_stop)
            return;
    }
    m_openStack();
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
        Mix_Music* music = m_loadSong(job.path);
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
    g_audio.StartLoader();
}

} // namespace platform

namespace platform::test {

void WaitForSoundStack()
{
    g_audio.WaitForLoader();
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
