// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Effect sounds on the mixer's one effect channel: a WAV file named the Windows way, or
// the default chime; one at a time, looping or waited for as asked.
#include "platform/win/mmsystem_internal.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include <sys/stat.h>

namespace platform::audio {

// The default sound: a soft two-tone chime of 150 ms, made as a WAV in memory so the
// mixer converts it like any file.
TessvanEffect* Audio::MakeChime()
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
    return m_sdl->loadEffectFromMemory(wav.data(), int(wav.size()));
}

void Audio::StopEffect()
{
    m_sdl->haltEffect();
}

// The effect in the file at path: kept from an earlier play while the file is unchanged,
// else loaded (null when it cannot be). Called with the effect channel halted.
TessvanEffect* Audio::KeptEffect(const std::string& path)
{
    // At most this many files are kept; the game plays four.
    const size_t kKept = 8;
    struct stat st {};
    const bool known = ::stat(path.c_str(), &st) == 0;
    const int64_t mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    auto it = std::find_if(m_effects.begin(), m_effects.end(), [&](const KeptChunk& e) { return e.path == path; });
    if (it != m_effects.end()) {
        if (known && it->size == int64_t(st.st_size) && it->mtimeNs == mtimeNs) {
            std::rotate(m_effects.begin(), it, it + 1);
            return m_effects.front().chunk;
        }
        m_sdl->freeEffect(it->chunk);
        m_effects.erase(it);
    }
    TessvanEffect* chunk = m_sdl->loadEffect(path.c_str());
    if (!chunk)
        return nullptr;
    if (m_effects.size() >= kKept) {
        m_sdl->freeEffect(m_effects.back().chunk);
        m_effects.pop_back();
    }
    // A file that could not be looked at is loaded again the next time.
    m_effects.insert(m_effects.begin(), {path, known ? int64_t(st.st_size) : -1, known ? mtimeNs : -1, chunk});
    return chunk;
}

void Audio::FreeKeptEffects()
{
    for (KeptChunk& e : m_effects)
        m_sdl->freeEffect(e.chunk);
    m_effects.clear();
}

// SND_SYNC: waits for the sound's end in real time, bounded by its length.
void Audio::WaitForEffect(const TessvanEffect* effect)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000 + m_sdl->effectMs(effect));
    while (m_sdl->effectPlaying() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// An effect asked for while the loader thread opens the stack: the last one is kept
// and played once the device is open (a wait would stall the game for the library
// loading). A sound to be waited for waits for the stack instead.
void Audio::PlayPendingEffect()
{
    if (!m_effectPending || m_init.load(std::memory_order_acquire) == Init::NotTried)
        return;
    m_effectPending = false;
    if (m_init.load(std::memory_order_acquire) == Init::Ready)
        PlaySound(m_pendingName.c_str(), m_pendingFlags);
}

BOOL Audio::PlaySound(LPCSTR name, UINT flags)
{
    if (!name) {
        // Stops what sounds; nothing to open the stack for.
        m_effectPending = false;
        if (m_init.load(std::memory_order_acquire) == Init::Ready)
            StopEffect();
        return TRUE;
    }
    if (!Ready() && m_loader.Running() && m_init.load(std::memory_order_acquire) == Init::NotTried) {
        if (flags & SND_ASYNC) {
            m_effectPending = true;
            m_pendingName = name;
            m_pendingFlags = flags;
            return TRUE;
        }
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_init.load(std::memory_order_acquire) == Init::NotTried && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        RunWhenModuleLoaded();
    }
    if (!Ready())
        return TRUE; // the game runs silent
    if ((flags & SND_NOSTOP) && m_sdl->effectPlaying())
        return FALSE;
    StopEffect();
    TessvanEffect* chunk = KeptEffect(ToNativePath(name));
    BOOL found = chunk != nullptr;
    if (!chunk) {
        if ((flags & SND_NODEFAULT) || !m_chime)
            return FALSE;
        chunk = m_chime;
    }
    // Looping needs SND_ASYNC; a looping sound that blocked would never return.
    bool async = flags & SND_ASYNC;
    bool loop = async && (flags & SND_LOOP);
    if (!m_sdl->playEffect(chunk, loop))
        return FALSE;
    if (!async)
        WaitForEffect(chunk);
    return found;
}

} // namespace platform::audio

using platform::audio::g_audio;

BOOL sndPlaySoundA(LPCSTR pszSound, UINT fuSound)
{
    g_audio.TakeLoadedSongs();
    BOOL result = g_audio.PlaySound(pszSound, fuSound);
    if (g_audio.logging)
        g_audio.log.push_back({"sndPlaySound", pszSound ? pszSound : "", fuSound, 0, DWORD(result)});
    return result;
}

