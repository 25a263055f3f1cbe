// Effect sounds and the MCI sequencer on SDL2_mixer: one mixer channel for the effects,
// the music stream (FluidSynth) for the sequencer. The audio thread never runs game
// code: the end of a song only posts MM_MCINOTIFY to the window that asked for it.
#include "platform/mmsystem.h"

#include "platform/afx.h"
#include "platform/midi_file.h"
#include "platform/soundfont.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kSampleRate = 44100;
constexpr int kMixChunkFrames = 1024; // about 23 ms: effects start with the event
constexpr int kEffectChannel = 0;
constexpr long kMaxMidiFileBytes = 16L << 20; // far above any song; the file is read whole
constexpr DWORD kSeqMapperPort = 0xFFFF;      // what a sequencer on the MIDI mapper reports

// What the audio thread shares with the window thread: the song in the mixer and the
// notification it owes. Guarded by its mutex, which is never held around a Mix_ call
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
    void SetBytesPerFrame(int n) { m_bytesPerFrame = n; }
    int BytesPerFrame() const { return m_bytesPerFrame; }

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
    int m_bytesPerFrame = 4;
};

// Declared before the audio state so it outlives it at exit.
Playback g_playback;

void PostNotice(const Notice& n)
{
    if (n.wnd)
        PostMessage(n.wnd, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, (LPARAM)n.device);
}

void SDLCALL OnMusicFinished()
{
    PostNotice(g_playback.EndNow());
}

void SDLCALL OnMixed(void*, Uint8*, int len)
{
    PostNotice(g_playback.Advance(uint64_t(len) / uint64_t(g_playback.BytesPerFrame())));
}

struct MusicDevice {
    Mix_Music* music = nullptr;
    uint64_t frames = 0; // length of the song in frames of the mixer
    bool atEnd = false;
};

class Audio {
public:
    ~Audio() { Shutdown(); }

    bool Ready();
    void Shutdown();

    BOOL PlaySound(LPCSTR name, UINT flags);
    bool EffectPlaying() const { return m_ready && Mix_Playing(kEffectChannel); }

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
    void WaitForEffect(const Mix_Chunk* chunk);
    Mix_Chunk* MakeChime();

    MCIERROR Open(DWORD_PTR flags, MCI_OPEN_PARMS* p);
    MCIERROR Close(MCIDEVICEID id);
    MCIERROR Status(MusicDevice& dev, DWORD_PTR flags, MCI_STATUS_PARMS* p);
    MCIERROR Play(MCIDEVICEID id, MusicDevice& dev, DWORD_PTR flags, MCI_PLAY_PARMS* p);
    MCIERROR Seek(MCIDEVICEID id, MusicDevice& dev, DWORD_PTR flags);
    bool IsPlaying(MCIDEVICEID id);
    void StopMusic();

    Init m_init = Init::NotTried;
    bool m_ready = false;
    int m_rate = kSampleRate;
    Mix_Chunk* m_effect = nullptr; // the loaded file on the effect channel (owned)
    Mix_Chunk* m_chime = nullptr;  // the default sound
    std::map<MCIDEVICEID, MusicDevice> m_devices;
    MCIDEVICEID m_nextId = 1;
    MCIDEVICEID m_mixerDevice = 0; // whose song the mixer holds, playing or past its end
};

Audio g_audio;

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

// --- effect sounds -------------------------------------------------------------------

// The default sound: a soft two-tone chime of 150 ms, made as a WAV in memory so the
// mixer converts it like any file.
Mix_Chunk* Audio::MakeChime()
{
    const int rate = 22050;
    const int count = rate * 150 / 1000;
    std::vector<uint8_t> wav(44 + size_t(count) * 2);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            wav[at + i] = uint8_t(v >> (8 * i));
    };
    auto put16 = [&](size_t at, uint16_t v) {
        wav[at] = uint8_t(v);
        wav[at + 1] = uint8_t(v >> 8);
    };
    std::memcpy(&wav[0], "RIFF", 4);
    put32(4, uint32_t(wav.size() - 8));
    std::memcpy(&wav[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, rate);
    put32(28, rate * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(&wav[36], "data", 4);
    put32(40, uint32_t(count * 2));

    const double kTwoPi = 6.283185307179586;
    struct Tone {
        double start, freq;
    } tones[] = {{0.0, 784.0}, {0.055, 1046.5}}; // G5 then C6
    for (int i = 0; i < count; ++i) {
        double t = double(i) / rate;
        double v = 0;
        for (const Tone& tone : tones) {
            double u = t - tone.start;
            if (u < 0)
                continue;
            double env = std::min(1.0, u / 0.004) * std::exp(-u / 0.045);
            v += env * (std::sin(kTwoPi * tone.freq * u) + 0.2 * std::sin(2 * kTwoPi * tone.freq * u));
        }
        double fade = std::min(1.0, double(count - 1 - i) / (rate * 0.01));
        put16(44 + size_t(i) * 2, uint16_t(int16_t(std::lround(v * fade * 0.28 * 32767))));
    }
    return Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
}

void Audio::StopEffect()
{
    Mix_HaltChannel(kEffectChannel);
    if (m_effect) {
        Mix_FreeChunk(m_effect);
        m_effect = nullptr;
    }
}

// SND_SYNC: waits for the sound's end in real time, bounded by its length.
void Audio::WaitForEffect(const Mix_Chunk* chunk)
{
    const auto limit = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(1000 + uint64_t(chunk->alen) * 1000 /
                                                            uint64_t(m_rate * g_playback.BytesPerFrame()));
    while (Mix_Playing(kEffectChannel) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

BOOL Audio::PlaySound(LPCSTR name, UINT flags)
{
    if (!Ready())
        return TRUE; // the game runs silent
    if (!name) {
        StopEffect();
        return TRUE;
    }
    if ((flags & SND_NOSTOP) && Mix_Playing(kEffectChannel))
        return FALSE;
    StopEffect();
    Mix_Chunk* chunk = Mix_LoadWAV(ToNativePath(name).c_str());
    BOOL found = chunk != nullptr;
    if (!chunk) {
        if ((flags & SND_NODEFAULT) || !m_chime)
            return FALSE;
        chunk = m_chime;
    } else {
        m_effect = chunk;
    }
    // Looping needs SND_ASYNC; a looping sound that blocked would never return.
    bool async = flags & SND_ASYNC;
    bool loop = async && (flags & SND_LOOP);
    if (Mix_PlayChannel(kEffectChannel, chunk, loop ? -1 : 0) < 0)
        return FALSE;
    if (!async)
        WaitForEffect(chunk);
    return found;
}

// --- the sequencer -------------------------------------------------------------------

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
    platform::MidiFileInfo info = platform::ReadMidiFileInfo(bytes.data(), bytes.size());
    if (!info.ok)
        return MCIERR_INVALID_FILE;

    if (!Ready())
        return MCIERR_HARDWARE;
    // The file is sound, so a refusal here means the synthesizer (or its sound font)
    // is missing.
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music)
        return MCIERR_SEQ_NOMIDIPRESENT;
    if (Mix_GetMusicType(music) != MUS_MID) {
        Mix_FreeMusic(music);
        return MCIERR_INVALID_FILE;
    }
    MCIDEVICEID id = m_nextId++;
    m_devices[id] = MusicDevice{music, uint64_t(std::llround(info.seconds * m_rate)), false};
    p->wDeviceID = id;
    return 0;
}

MCIERROR Audio::Close(MCIDEVICEID id)
{
    // A notification still owed is dropped with the device.
    if (m_mixerDevice == id)
        StopMusic();
    Mix_FreeMusic(m_devices[id].music);
    m_devices.erase(id);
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
    if (IsPlaying(id)) {
        // The new play supersedes the old one's notification, which is dropped.
        g_playback.ReplaceNotify(wnd);
        return 0;
    }
    if (dev.atEnd) {
        PostNotice({wnd, id});
        return 0;
    }
    StopMusic();
    g_playback.Start(id, wnd, dev.frames);
    if (Mix_PlayMusic(dev.music, 1) != 0) {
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
    dev.atEnd = false;
    return 0;
}

// Whether the device's song is in the mixer and not yet at its end; notes its end.
bool Audio::IsPlaying(MCIDEVICEID id)
{
    if (!m_mixerDevice || m_mixerDevice != id)
        return false;
    bool mixing = Mix_PlayingMusic() != 0;
    if (!g_playback.Ended(mixing))
        return true;
    m_devices[id].atEnd = true;
    return false;
}

void Audio::StopMusic()
{
    g_playback.Clear(); // first, so halting posts nothing
    Mix_HaltMusic();
    m_mixerDevice = 0;
}

void Audio::FinishMusic(MCIDEVICEID id)
{
    if (!IsPlaying(id))
        return;
    Notice n = g_playback.EndNow();
    Mix_HaltMusic();
    m_devices[id].atEnd = true;
    PostNotice(n);
}

MCIDEVICEID Audio::PlayingDevice()
{
    return IsPlaying(m_mixerDevice) ? m_mixerDevice : 0;
}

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

BOOL sndPlaySoundA(LPCSTR pszSound, UINT fuSound)
{
    BOOL result = g_audio.PlaySound(pszSound, fuSound);
    if (g_audio.logging)
        g_audio.log.push_back({"sndPlaySound", pszSound ? pszSound : "", fuSound, 0, DWORD(result)});
    return result;
}

MCIERROR mciSendCommandA(MCIDEVICEID IDDevice, UINT uMsg, DWORD_PTR fdwCommand, DWORD_PTR dwParam)
{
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
        platform::test::AudioCall call{CommandName(uMsg), "", DWORD(fdwCommand), IDDevice, result};
        if (uMsg == MCI_OPEN && dwParam) {
            auto* p = reinterpret_cast<MCI_OPEN_PARMS*>(dwParam);
            call.name = p->lpstrElementName ? p->lpstrElementName : "";
            call.device = result == 0 ? p->wDeviceID : 0;
        }
        g_audio.log.push_back(call);
    }
    return result;
}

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
