// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Music rendered once: FluidSynth plays a MIDI file into a file of the user's cache
// (stereo 16-bit frames at the mixer's rate, exactly what the live synthesizer would
// have given the mixer), and the mixer reads the song from there. The synthesizer runs
// the first time a song is heard with a given sound font, on a thread of its own and
// ahead of the music; after that a song costs a file read per mixer chunk and no sound
// font in memory. Without a cache folder the rendering lives in an anonymous file.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tessvan_music {

// $XDG_CACHE_HOME/tessvan, else ~/.cache/tessvan; empty when neither can be named.
std::string CacheFolder();

// The sound fonts of a list separated by ':' or ';', the way the mixer splits it.
std::vector<std::string> SplitSoundFonts(const char* list);

// The cache file's name for a song: a digest of everything the rendering depends on
// (the MIDI bytes, the sound fonts' paths, sizes and times, the rate, the synthesizer's
// version), so that a change of any of them renders again.
std::string CacheName(const std::vector<uint8_t>& midi, const std::vector<std::string>& fonts, int rate);

class Track {
public:
    ~Track();
    Track(const Track&) = delete;
    Track& operator=(const Track&) = delete;

    // Copies up to `frames` stereo frames from frame `pos` into out; returns how many
    // it copied: fewer at the end, or while the rendering has not got that far.
    size_t Read(uint64_t pos, int16_t* out, size_t frames) const;
    // Frames that can be read now, and whether that is the whole song.
    uint64_t Available() const { return m_available.load(std::memory_order_acquire); }
    bool Complete() const { return m_complete.load(std::memory_order_acquire); }
    // Whether the song came from the cache, without the synthesizer.
    bool FromCache() const { return m_fromCache; }
    // Until the rendering is over (tests, and a freed track's renderer).
    void WaitRendered();

    // Opens the song at midiPath: from the cache when it holds it, else a synthesizer
    // with the sound fonts starts rendering it. Null, with the reason in error, when the
    // file is no MIDI song or no sound font loads. cacheDir may be empty (no cache).
    static std::shared_ptr<Track> Open(const std::string& midiPath, const std::vector<std::string>& fonts, int rate,
                                       const std::string& cacheDir, std::string* error);

private:
    Track() = default;
    void Render(void* synth, void* player, void* settings);

    int m_fd = -1;
    bool m_fromCache = false;
    std::string m_partPath;  // being written; renamed to m_cachePath when whole
    std::string m_cachePath;
    std::atomic<uint64_t> m_available{0};
    std::atomic<bool> m_complete{false};
    std::atomic<bool> m_stop{false};
    std::thread m_renderer;
};

} // namespace tessvan_music
