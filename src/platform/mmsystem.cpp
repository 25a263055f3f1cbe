// The audio device behind the multimedia services: SDL2_mixer opened on first use with
// one channel for effects and the music stream (FluidSynth) for the sequencer. The
// audio thread never runs game code: the end of a song only posts MM_MCINOTIFY to the
// window that asked for it.
#include "platform/mmsystem_internal.h"

#include "platform/soundfont.h"
#include "platform/winuser.h"

#include <string>

#include <dlfcn.h>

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

// Opened on first use. Without an audio device everything stays silent; the attempt
// is not repeated until ShutdownAudio.
bool Audio::Ready()
{
    if (m_init != Init::NotTried)
        return m_ready;
    m_init = Init::Unavailable;
    // The game's own window system handles Ctrl+C and the like.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    const std::string soundFonts = platform::FindSoundFonts();
    if (!soundFonts.empty())
        Mix_SetSoundFonts(soundFonts.c_str());
    Mix_Init(MIX_INIT_MID);
    KeepInstrumentLibraryStarted();
    if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, kMixChunkFrames) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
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
    m_init = Init::Ready;
    m_ready = true;
    return true;
}

void Audio::Shutdown()
{
    if (m_ready) {
        g_playback.Clear();
        Mix_HookMusicFinished(nullptr);
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        for (auto& [id, dev] : m_devices)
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

} // namespace platform::audio

using platform::audio::g_audio;

namespace platform::test {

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
