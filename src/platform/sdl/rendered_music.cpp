// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/rendered_music.h"

#include <fluidsynth.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tessvan_music {

namespace {

// Frames per call of the synthesizer: the mixer's chunk, as the live music was made.
const int kBlockFrames = 1024;
// Blocks gathered before each write to the file.
const int kBlocksPerWrite = 16;
// The synthesizer keeps this far ahead of a starting song at the game's priority; the
// rest of the song is made below it, so that it never delays a frame.
const uint64_t kUrgentSeconds = 8;
// As the mixer plays it at full volume (FluidSynth's default gain is 0.2).
const float kGain = 1.2f;
// ReadWhole refuses a MIDI file that is empty or larger than this.
const long kMaxMidiBytes = 16L << 20;

// The same 64-bit xor-multiply hash as DigestBytes, fed piece by piece; AddValue hashes a value's
// raw bytes.
struct Digest {
    uint64_t h = 14695981039346656037ull;
    void Add(const void* data, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    }
    // Hashes the terminating NUL as well, so "ab" followed by "c" differs from "a" followed by
    // "bc".
    void Add(const std::string& s) { Add(s.c_str(), s.size() + 1); }
    template <typename T> void AddValue(T v) { Add(&v, sizeof v); }
};

// Learns the size by seeking to the end; it returns false on an empty, oversized or short-read
// file, and `bytes` may already be resized when that happens.
bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(f) : -1;
    ok = size > 0 && size <= kMaxMidiBytes && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(size_t(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    std::fclose(f);
    return ok;
}

// Keeps writing after partial writes and retries after EINTR; an error or a zero-byte write
// returns false.
bool WriteAll(int fd, const void* data, size_t size)
{
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

// XDG_CACHE_HOME counts only when it is an absolute path, then HOME; an empty result means
// Track::Open renders into an anonymous file and keeps no cache.
std::string CacheFolder()
{
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/tessvan";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.cache/tessvan";
    return std::string();
}

// Splits at ':' or ';' and drops empty items, so "a.sf2::b.sf2;" gives {"a.sf2", "b.sf2"}; a null
// list gives none.
std::vector<std::string> SplitSoundFonts(const char* list)
{
    std::vector<std::string> fonts;
    std::string current;
    for (const char* p = list ? list : ""; ; ++p) {
        if (*p == ':' || *p == ';' || *p == '\0') {
            if (!current.empty())
                fonts.push_back(current);
            current.clear();
            if (*p == '\0')
                break;
        } else {
            current += *p;
        }
    }
    return fonts;
}

// Hashes everything that changes the rendered samples: rate, gain, FluidSynth version, each font's
// path with its size and modification time when stat succeeds, and the MIDI bytes; the name always
// has 26 characters, which Render relies on when clearing old files.
std::string CacheName(const std::vector<uint8_t>& midi, const std::vector<std::string>& fonts, int rate)
{
    Digest d;
    d.Add(std::string("tessvan music 1"));
    d.AddValue(int32_t(rate));
    d.AddValue(kGain);
    d.Add(std::string(fluid_version_str()));
    for (const std::string& font : fonts) {
        d.Add(font);
        struct stat st {};
        if (::stat(font.c_str(), &st) == 0) {
            d.AddValue(int64_t(st.st_size));
            d.AddValue(int64_t(st.st_mtim.tv_sec));
            d.AddValue(int64_t(st.st_mtim.tv_nsec));
        }
    }
    d.AddValue(uint64_t(midi.size()));
    d.Add(midi.data(), midi.size());
    char name[40];
    std::snprintf(name, sizeof name, "music-%016llx.pcm", (unsigned long long)d.h);
    return name;
}

std::shared_ptr<Track> Track::Open(const std::string& midiPath, const std::vector<std::string>& fonts, int rate,
                                   const std::string& cacheDir, std::string* error)
{
    auto fail = [&](const std::string& why) -> std::shared_ptr<Track> {
        if (error)
            *error = why;
        return nullptr;
    };
    std::vector<uint8_t> midi;
    if (!ReadWhole(midiPath, midi))
        return fail(midiPath + ": cannot be read");
    if (!fluid_is_midifile(midiPath.c_str()))
        return fail(midiPath + ": not a MIDI file");
    if (fonts.empty())
        return fail("no sound font");
    if (rate <= 0)
        return fail("no mixer rate");

    // A song opened again while its first track lives (the next New Game's, made
    // ahead) shares that track, and with it a rendering still under way.
    static std::mutex s_mutex;
    // Keyed by the cache path; entries whose track has died are pruned on every call while the
    // mutex is held.
    static std::map<std::string, std::weak_ptr<Track>> s_open;
    const std::string name = CacheName(midi, fonts, rate);
    const std::string key = cacheDir + "/" + name;
    std::lock_guard<std::mutex> lock(s_mutex);
    for (auto it = s_open.begin(); it != s_open.end();)
        it = it->second.expired() ? s_open.erase(it) : std::next(it);
    auto found = s_open.find(key);
    if (found != s_open.end())
        if (std::shared_ptr<Track> shared = found->second.lock())
            return shared;

    // Registered before any rendering starts and while the lock is still held, so a concurrent
    // Open for the same song waits and then finds this track.
    std::shared_ptr<Track> track(new Track());
    s_open[key] = track;
    std::error_code ec;
    if (!cacheDir.empty()) {
        track->m_cachePath = key;
        // Not blocking on a FIFO put in its place; only a regular file is taken.
        int fd = ::open(track->m_cachePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat st {};
        // A cached rendering is taken only when it is a regular, non-empty file whose size is a
        // whole number of 4-byte stereo 16-bit frames; it counts as complete, and no thread is
        // started.
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size % 4 == 0) {
            track->m_fd = fd;
            track->m_fromCache = true;
            track->m_available = uint64_t(st.st_size) / 4;
            track->m_complete = true;
            return track;
        }
        if (fd >= 0)
            ::close(fd);
    }

    // Not rendered yet: a synthesizer as the mixer would have made for the song.
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings)
        return fail("the synthesizer cannot start");
    fluid_settings_setnum(settings, "synth.sample-rate", double(rate));
    fluid_settings_setint(settings, "synth.lock-memory", 0); // the font is dropped once rendered
    fluid_synth_t* synth = new_fluid_synth(settings);
    fluid_player_t* player = nullptr;
    int loaded = 0;
    // Loads every font and counts those that load; at least one is needed below.
    if (synth) {
        for (const std::string& font : fonts)
            if (fluid_synth_sfload(synth, font.c_str(), 1) != FLUID_FAILED)
                ++loaded;
        fluid_synth_set_gain(synth, kGain);
    }
    if (synth && loaded > 0) {
        player = new_fluid_player(synth);
        if (player && (fluid_player_add_mem(player, midi.data(), midi.size()) != FLUID_OK ||
                       fluid_player_play(player) != FLUID_OK)) {
            delete_fluid_player(player);
            player = nullptr;
        }
    }
    // On failure the track is returned to no one, so its map entry expires.
    if (!player) {
        if (synth)
            delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        return fail(loaded == 0 ? "no sound font could be loaded" : midiPath + ": the synthesizer refuses it");
    }

    // The rendering goes to a file beside its final name, renamed once whole, so that
    // the cache never holds part of a song; else to an anonymous file.
    if (!track->m_cachePath.empty()) {
        // Errors are ignored here: if the part file then cannot be created, the rendering falls
        // back to an anonymous file.
        fs::create_directories(cacheDir, ec);
        static std::atomic<unsigned> s_count{0};
        track->m_partPath = track->m_cachePath + ".part-" + std::to_string(::getpid()) + "-" +
                            std::to_string(s_count.fetch_add(1));
        // The process id and counter make the name unique; O_EXCL refuses an existing file and
        // O_NOFOLLOW a symbolic link.
        track->m_fd = ::open(track->m_partPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (track->m_fd < 0)
            track->m_partPath.clear();
    }
    if (track->m_fd < 0) {
        // With no cache path, Render has nothing to rename.
        track->m_cachePath.clear();
        track->m_fd = memfd_create("tessvan-music", MFD_CLOEXEC);
    }
    if (track->m_fd < 0) {
        delete_fluid_player(player);
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        return fail(std::string("no file for the music: ") + std::strerror(errno));
    }
    // The thread holds a raw pointer; the destructor joins it before the track's members go away.
    Track* raw = track.get();
    raw->m_renderer = std::thread([raw, synth, player, settings] { raw->Render(synth, player, settings); });
    return track;
}

void Track::Render(void* synthPtr, void* playerPtr, void* settingsPtr)
{
    auto* synth = static_cast<fluid_synth_t*>(synthPtr);
    auto* player = static_cast<fluid_player_t*>(playerPtr);
    auto* settings = static_cast<fluid_settings_t*>(settingsPtr);
    // Room for kBlocksPerWrite blocks of kBlockFrames interleaved stereo 16-bit frames.
    std::vector<int16_t> buffer(size_t(kBlockFrames) * 2 * kBlocksPerWrite);
    bool lowered = false, failed = false;
    uint64_t rate = 0;
    {
        double r = 0;
        fluid_settings_getnum(settings, "synth.sample-rate", &r);
        rate = uint64_t(r);
    }
    // The mixer asks for more only while the player plays, a chunk at a time.
    while (!m_stop.load(std::memory_order_relaxed) && fluid_player_get_status(player) == FLUID_PLAYER_PLAYING) {
        // The song's first second goes out a block at a time: the mixer may be waiting.
        const int want = m_available.load(std::memory_order_relaxed) < rate ? 1 : kBlocksPerWrite;
        int blocks = 0;
        while (blocks < want && fluid_player_get_status(player) == FLUID_PLAYER_PLAYING) {
            int16_t* at = buffer.data() + size_t(blocks) * kBlockFrames * 2;
            // Left samples go at offset 0 and right at offset 1, each with a stride of 2,
            // interleaving the frames in the buffer.
            if (fluid_synth_write_s16(synth, kBlockFrames, at, 0, 2, at, 1, 2) != FLUID_OK)
                break;
            ++blocks;
        }
        if (blocks == 0)
            break;
        if (!WriteAll(m_fd, buffer.data(), size_t(blocks) * kBlockFrames * 4)) {
            std::fprintf(stderr, "tessvan: music: cannot write its rendering (%s)\n", std::strerror(errno));
            failed = true;
            break;
        }
        const uint64_t now = m_available.load(std::memory_order_relaxed) + uint64_t(blocks) * kBlockFrames;
        // Published with release only after the bytes are in the file, so a reader never sees
        // frames that are not there yet.
        m_available.store(now, std::memory_order_release);
        if (!lowered && now >= kUrgentSeconds * rate) {
            // Lowers only this rendering thread to niceness 10, by passing its thread id.
            setpriority(PRIO_PROCESS, (id_t)syscall(SYS_gettid), 10);
            lowered = true;
        }
    }
    // A rendering stopped by the destructor or cut short by a write error is never renamed into
    // the cache.
    const bool whole = !failed && !m_stop.load(std::memory_order_relaxed);
    delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    // After the rename, other files in the folder named music-*.pcm with the same name length are
    // deleted; clearing m_partPath keeps the destructor from unlinking the cached file.
    if (!m_partPath.empty() && whole && ::rename(m_partPath.c_str(), m_cachePath.c_str()) == 0) {
        m_partPath.clear();
        // Renderings of other songs, fonts or rates are not kept.
        std::error_code ec;
        const fs::path keep = fs::path(m_cachePath).filename();
        for (const auto& entry : fs::directory_iterator(fs::path(m_cachePath).parent_path(), ec)) {
            const std::string name = entry.path().filename().string();
            if (name != keep && name.rfind("music-", 0) == 0 && name.size() == keep.string().size() &&
                name.compare(name.size() - 4, 4, ".pcm") == 0)
                fs::remove(entry.path(), ec);
        }
    }
    // Set however the rendering ended, including after a stop or a failure.
    m_complete.store(true, std::memory_order_release);
}

void Track::WaitRendered()
{
    if (m_renderer.joinable())
        m_renderer.join();
}

// Sets the stop flag first so that Render leaves its loop at the next check, then joins it; a part
// file left unrenamed is deleted.
Track::~Track()
{
    m_stop = true;
    WaitRendered();
    if (!m_partPath.empty())
        ::unlink(m_partPath.c_str());
    if (m_fd >= 0)
        ::close(m_fd);
}

// Clamps the request to the frames rendered so far: with 1000 available, pos 900 and 256 frames
// asked, 100 are read; it returns 0 at or past the end.
size_t Track::Read(uint64_t pos, int16_t* out, size_t frames) const
{
    const uint64_t available = Available();
    if (pos >= available)
        return 0;
    if (frames > available - pos)
        frames = size_t(available - pos);
    size_t done = 0;
    char* to = reinterpret_cast<char*>(out);
    const size_t bytes = frames * 4;
    while (done < bytes) {
        // pread leaves the descriptor's file position alone, which Render's write calls advance at
        // the same time.
        ssize_t n = ::pread(m_fd, to + done, bytes - done, off_t(pos * 4 + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    // Returns whole frames only; a failed read returns the frames that arrived before it.
    return done / 4;
}

} // namespace tessvan_music
