// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The sound module on SDL2, SDL2_mixer and FluidSynth: the only code that sees them.
// Built as libtessvan-sound.so and opened by the program on its first sound; see
// platform/port/sound_module.h for what each entry does.
#include "platform/port/sound_module.h"

#include "platform/sdl/rendered_music.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <dlfcn.h>

namespace {

const int kEffectChannel = 0;
struct Song;
Song* g_playing = nullptr; // written under the mixer's lock (Mix_HookMusic takes it)
std::string g_soundFonts;
std::vector<int16_t> g_readBuffer; // the audio thread's, sized when the device opens

int g_bytesPerFrame = 4;
int g_rate = 44100;
void (*g_songFinished)() = nullptr;
void (*g_mixed)(uint64_t) = nullptr;

void SDLCALL OnMusicFinished()
{
    if (g_songFinished)
        g_songFinished();
}

void SDLCALL OnMixed(void*, Uint8*, int len)
{
    if (g_mixed)
        g_mixed(uint64_t(len) / uint64_t(g_bytesPerFrame));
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

// ALSA reports every device it fails to open on stderr, a dozen lines on a machine
// without a sound card, while SDL goes on to the next driver and the game tells the player
// once itself. Its reports are silenced when SDL can find the library; ALSA is not linked
// for it, only the handle it will share is opened first.
void QuietAlsaReport(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsaReports()
{
    static bool s_done = false;
    if (s_done)
        return;
    s_done = true;
    void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!lib)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler")))
        setHandler(QuietAlsaReport);
    // Kept open: the handler must outlive every use of the library.
}

Mix_Chunk* Chunk(TessvanEffect* effect)
{
    return reinterpret_cast<Mix_Chunk*>(effect);
}

int OpenAudio(int rate, int chunkFrames, const char* soundFonts, void (*songFinished)(), void (*mixed)(uint64_t),
              TessvanAudioFormat* opened)
{
    // The game's own window system handles Ctrl+C and the like.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SilenceAlsaReports();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return 0;
    if (soundFonts && *soundFonts)
        Mix_SetSoundFonts(soundFonts);
    // The fonts the mixer itself would have played the music with.
    const char* fonts = Mix_GetSoundFonts();
    g_soundFonts = fonts ? fonts : "";
    KeepInstrumentLibraryStarted();
    if (Mix_OpenAudio(rate, AUDIO_S16SYS, 2, chunkFrames) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    int channels = 2;
    Uint16 format = AUDIO_S16SYS;
    Mix_QuerySpec(&rate, &format, &channels);
    g_rate = rate;
    g_bytesPerFrame = channels * int(SDL_AUDIO_BITSIZE(format) / 8);
    g_readBuffer.assign(size_t(chunkFrames) * 4, 0);
    g_songFinished = songFinished;
    g_mixed = mixed;
    Mix_AllocateChannels(1);
    Mix_SetPostMix(OnMixed, nullptr);
    opened->rate = g_rate;
    opened->bytesPerFrame = g_bytesPerFrame;
    return 1;
}

void HaltAll()
{
    Mix_SetPostMix(nullptr, nullptr);
    g_songFinished = nullptr;
    g_mixed = nullptr;
    Mix_HookMusic(nullptr, nullptr);
    g_playing = nullptr;
    Mix_HaltChannel(-1);
}

void CloseAudio()
{
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Frames read from the rendering at once: one read for this many chunks of the mixer
// (a read per chunk was half of the audio thread's time besides its own wake-ups).
const size_t kAheadFrames = 16384;

// A song: its rendering and where the mixer is in it. The mixer reads it on the audio
// thread through the music hook, which is set only while the song plays. What was read
// ahead of the mixer stays valid: a rendering only grows, and frames once written never
// change.
struct Song {
    std::shared_ptr<tessvan_music::Track> track;
    uint64_t pos = 0;
    std::atomic<bool> ended{false};
    std::vector<int16_t> ahead = std::vector<int16_t>(kAheadFrames * 2);
    uint64_t aheadFrom = 0;
    size_t aheadCount = 0;
};

// Copies up to `frames` stereo frames of the song from where the mixer is; returns how
// many (fewer at the end, or where the rendering has not got to yet).
size_t CopyAhead(Song* song, int16_t* out, size_t frames)
{
    size_t got = 0;
    while (got < frames) {
        if (song->pos < song->aheadFrom || song->pos >= song->aheadFrom + song->aheadCount) {
            song->aheadFrom = song->pos;
            song->aheadCount = song->track->Read(song->pos, song->ahead.data(), kAheadFrames);
            if (song->aheadCount == 0)
                break;
        }
        const size_t n = std::min<size_t>(frames - got, size_t(song->aheadFrom + song->aheadCount - song->pos));
        std::memcpy(out + got * 2, song->ahead.data() + (song->pos - song->aheadFrom) * 2, n * 4);
        got += n;
        song->pos += n;
    }
    return got;
}


void SDLCALL MixSong(void* data, Uint8* stream, int len)
{
    auto* song = static_cast<Song*>(data);
    const int channels = g_bytesPerFrame / 2;
    const size_t frames = size_t(len) / size_t(g_bytesPerFrame);
    size_t got = 0;
    if (channels == 2) {
        got = CopyAhead(song, reinterpret_cast<int16_t*>(stream), frames);
    } else {
        if (g_readBuffer.size() < frames * 2)
            g_readBuffer.resize(frames * 2);
        got = CopyAhead(song, g_readBuffer.data(), frames);
        auto* out = reinterpret_cast<int16_t*>(stream);
        for (size_t i = 0; i < got; ++i) {
            const int16_t l = g_readBuffer[2 * i], r = g_readBuffer[2 * i + 1];
            if (channels == 1) {
                out[i] = int16_t((int(l) + int(r)) / 2);
            } else {
                out[i * channels] = l;
                out[i * channels + 1] = r;
                for (int c = 2; c < channels; ++c)
                    out[i * channels + c] = 0;
            }
        }
    }
    // Silence past the end, or where the rendering has not got to yet (it stays ahead).
    std::memset(stream + got * size_t(g_bytesPerFrame), 0, (frames - got) * size_t(g_bytesPerFrame));
    if (!song->ended.load(std::memory_order_relaxed) && song->track->Complete() &&
        song->pos >= song->track->Available()) {
        song->ended.store(true, std::memory_order_release);
        OnMusicFinished();
    }
}

TessvanSong* LoadSong(const char* path)
{
    std::string why;
    auto track = tessvan_music::Track::Open(path, tessvan_music::SplitSoundFonts(g_soundFonts.c_str()), g_rate,
                                            tessvan_music::CacheFolder(), &why);
    if (!track) {
        SDL_SetError("%s", why.c_str());
        return nullptr;
    }
    auto* song = new Song;
    song->track = std::move(track);
    return reinterpret_cast<TessvanSong*>(song);
}

void HaltSong()
{
    Mix_HookMusic(nullptr, nullptr); // waits for a chunk being mixed
    g_playing = nullptr;
}

void FreeSong(TessvanSong* handle)
{
    auto* song = reinterpret_cast<Song*>(handle);
    if (!song)
        return;
    if (song == g_playing)
        HaltSong();
    delete song;
}

int PlaySong(TessvanSong* handle)
{
    auto* song = reinterpret_cast<Song*>(handle);
    HaltSong();
    song->pos = 0;
    song->ended = false;
    g_playing = song;
    Mix_HookMusic(MixSong, song);
    return 1;
}

int SongPlaying()
{
    Song* song = g_playing;
    return song && !song->ended.load(std::memory_order_acquire);
}

TessvanEffect* LoadEffect(const char* path)
{
    return reinterpret_cast<TessvanEffect*>(Mix_LoadWAV(path));
}

TessvanEffect* LoadEffectFromMemory(const void* data, int size)
{
    return reinterpret_cast<TessvanEffect*>(Mix_LoadWAV_RW(SDL_RWFromConstMem(data, size), 1));
}

void FreeEffect(TessvanEffect* effect)
{
    if (effect)
        Mix_FreeChunk(Chunk(effect));
}

int PlayEffect(TessvanEffect* effect, int loop)
{
    return Mix_PlayChannel(kEffectChannel, Chunk(effect), loop ? -1 : 0) >= 0;
}

void HaltEffect()
{
    Mix_HaltChannel(kEffectChannel);
}

int EffectPlaying()
{
    return Mix_Playing(kEffectChannel);
}

uint32_t EffectMs(const TessvanEffect* effect)
{
    const Mix_Chunk* chunk = reinterpret_cast<const Mix_Chunk*>(effect);
    return uint32_t(uint64_t(chunk->alen) * 1000 / uint64_t(g_rate * g_bytesPerFrame));
}

int StartControllers()
{
    // The program's own signal handling stays as it is; SDL must not take SIGINT/SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL has no window of its own here to be in the background of.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    return SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void StopControllers()
{
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int ButtonOf(Uint8 button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return TESSVAN_BUTTON_DPAD_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return TESSVAN_BUTTON_DPAD_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return TESSVAN_BUTTON_DPAD_RIGHT;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return TESSVAN_BUTTON_DPAD_DOWN;
    case SDL_CONTROLLER_BUTTON_START: return TESSVAN_BUTTON_START;
    case SDL_CONTROLLER_BUTTON_A: return TESSVAN_BUTTON_A;
    default: return TESSVAN_BUTTON_OTHER;
    }
}

int AxisOf(int axis)
{
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return TESSVAN_AXIS_LEFTX;
    case SDL_CONTROLLER_AXIS_LEFTY: return TESSVAN_AXIS_LEFTY;
    default: return TESSVAN_AXIS_OTHER;
    }
}

int PollController(TessvanPadEvent* out)
{
    SDL_Event e;
    if (!SDL_PollEvent(&e))
        return 0;
    *out = TessvanPadEvent{TESSVAN_PAD_OTHER, 0, TESSVAN_BUTTON_OTHER, TESSVAN_AXIS_OTHER};
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        *out = {TESSVAN_PAD_ADDED, e.cdevice.which, TESSVAN_BUTTON_OTHER, TESSVAN_AXIS_OTHER};
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        *out = {TESSVAN_PAD_REMOVED, e.cdevice.which, TESSVAN_BUTTON_OTHER, TESSVAN_AXIS_OTHER};
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        *out = {TESSVAN_PAD_BUTTON_DOWN, e.cbutton.which, ButtonOf(e.cbutton.button), TESSVAN_AXIS_OTHER};
        break;
    case SDL_CONTROLLERAXISMOTION:
        *out = {TESSVAN_PAD_AXIS, e.caxis.which, TESSVAN_BUTTON_OTHER, AxisOf(e.caxis.axis)};
        break;
    default:
        break;
    }
    return 1;
}

TessvanPad* OpenController(int deviceIndex, int32_t* id)
{
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller)
        *id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    return reinterpret_cast<TessvanPad*>(controller);
}

void CloseController(TessvanPad* pad)
{
    SDL_GameControllerClose(reinterpret_cast<SDL_GameController*>(pad));
}

int ControllerAxis(TessvanPad* pad, int axis)
{
    const SDL_GameControllerAxis which = axis == TESSVAN_AXIS_LEFTX   ? SDL_CONTROLLER_AXIS_LEFTX
                                         : axis == TESSVAN_AXIS_LEFTY ? SDL_CONTROLLER_AXIS_LEFTY
                                                                      : SDL_CONTROLLER_AXIS_INVALID;
    return SDL_GameControllerGetAxis(reinterpret_cast<SDL_GameController*>(pad), which);
}

const char* LastError()
{
    return SDL_GetError();
}

const TessvanSoundTable kTable = {
    TESSVAN_SOUND_MODULE_VERSION,
    sizeof(TessvanSoundTable),
    OpenAudio,
    HaltAll,
    CloseAudio,
    LoadSong,
    FreeSong,
    PlaySong,
    HaltSong,
    SongPlaying,
    LoadEffect,
    LoadEffectFromMemory,
    FreeEffect,
    PlayEffect,
    HaltEffect,
    EffectPlaying,
    EffectMs,
    StartControllers,
    StopControllers,
    PollController,
    OpenController,
    CloseController,
    ControllerAxis,
    LastError,
};

} // namespace

extern "C" __attribute__((visibility("default"))) const TessvanSoundTable* TessvanSoundModule()
{
    return &kTable;
}
