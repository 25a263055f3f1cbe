// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Small sound and MIDI files written on the spot, and a capture of what the mixer
// plays through SDL's disk audio driver.
#pragma once

#include "platform/win/mmsystem.h"
#include "platform/hooks/test_hooks.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace audiotest {

inline void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Polls until done() holds. The bound only turns a hang into a failure: on a busy
// machine a wait may take many times longer than it would on an idle one.
template <class Pred> bool WaitFor(Pred done, int timeoutMs = 30000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done() && std::chrono::steady_clock::now() < end)
        SleepMs(1);
    return done();
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A 16-bit mono sine tone at 22050 Hz.
inline void WriteTone(const std::string& path, int ms, double freq = 440, double level = 0.5)
{
    const int rate = 22050;
    const uint32_t count = uint32_t(rate * ms / 1000);
    std::vector<uint8_t> b;
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
    };
    auto tag = [&](const char* s) { b.insert(b.end(), s, s + 4); };
    tag("RIFF");
    put(36 + count * 2, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(count * 2, 4);
    for (uint32_t i = 0; i < count; ++i)
        put(uint16_t(int16_t(std::lround(level * 32767 * std::sin(6.283185307 * freq * i / rate)))), 2);
    WriteBytes(path, b);
}

inline std::vector<uint8_t> Be(uint32_t v, int n)
{
    std::vector<uint8_t> out;
    for (int i = n - 1; i >= 0; --i)
        out.push_back(uint8_t(v >> (8 * i)));
    return out;
}

inline std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline std::vector<uint8_t> Header(int format, int tracks, int division)
{
    return Cat({{'M', 'T', 'h', 'd'}, Be(6, 4), Be(format, 2), Be(tracks, 2), Be(division, 2)});
}

inline std::vector<uint8_t> Track(const std::vector<uint8_t>& events)
{
    return Cat({{'M', 'T', 'r', 'k'}, Be(uint32_t(events.size()), 4), events});
}

inline const std::vector<uint8_t> kEndOfTrack = {0x00, 0xFF, 0x2F, 0x00};

// A type 0 song at 120 beats a minute and 96 ticks a beat: one piano note held for
// the given number of ticks (96 = half a second), then the end of the track.
inline std::vector<uint8_t> NoteSong(uint8_t ticks)
{
    return Cat({Header(0, 1, 96), Track({0x00, 0xC0, 0x00, 0x00, 0x90, 60, 100, ticks, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00})});
}

// A sound font of one short square-wave sample: enough for the
// synthesizer to open a song, and read in no time.
inline std::vector<uint8_t> TinySoundFont()
{
    auto le = [](uint32_t v, int n) {
        std::vector<uint8_t> out;
        for (int i = 0; i < n; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
        return out;
    };
    auto chunk = [&](const char* tag, const std::vector<uint8_t>& data) {
        return Cat({std::vector<uint8_t>(tag, tag + 4), le(uint32_t(data.size()), 4), data});
    };
    auto list = [&](const char* tag, const std::vector<uint8_t>& body) {
        return chunk("LIST", Cat({std::vector<uint8_t>(tag, tag + 4), body}));
    };
    auto name = [](const char* s) {
        std::vector<uint8_t> out(20, 0);
        std::copy(s, s + std::strlen(s), out.begin());
        return out;
    };
    const uint32_t kFrames = 64;
    std::vector<uint8_t> samples;
    for (uint32_t i = 0; i < kFrames + 46; ++i) // a sample is followed by 46 silent frames
        samples = Cat({samples, le(i < kFrames ? ((i / 8) % 2 ? 8000u : uint32_t(-8000)) : 0u, 2)});
    auto preset = [&](const char* n, uint32_t bank, uint32_t bag) {
        return Cat({name(n), le(0, 2), le(bank, 2), le(bag, 2), std::vector<uint8_t>(12, 0)});
    };
    auto sample = [&](const char* n, uint32_t end, uint32_t rate, uint32_t type) {
        return Cat({name(n), le(0, 4), le(end, 4), le(end ? 8 : 0, 4), le(end ? end - 8 : 0, 4), le(rate, 4),
                    {uint8_t(end ? 60 : 0), 0}, le(0, 2), le(type, 2)});
    };
    std::vector<uint8_t> body = Cat({
        {'s', 'f', 'b', 'k'},
        list("INFO", Cat({chunk("ifil", Cat({le(2, 2), le(1, 2)})), chunk("isng", {'E', 'M', 'U', '8', '0', '0', '0', 0}),
                          chunk("INAM", {'t', 'i', 'n', 'y', 0, 0})})),
        list("sdta", chunk("smpl", samples)),
        // The same tone as the first melodic and the first drum preset.
        list("pdta", Cat({chunk("phdr", Cat({preset("tone", 0, 0), preset("drum", 128, 1), preset("EOP", 0, 2)})),
                          chunk("pbag", Cat({le(0, 4), le(1, 2), le(0, 2), le(2, 2), le(0, 2)})),
                          chunk("pmod", std::vector<uint8_t>(10, 0)),
                          chunk("pgen", Cat({le(41, 2), le(0, 2), le(41, 2), le(0, 2), le(0, 4)})), // instrument 0
                          chunk("inst", Cat({name("tone"), le(0, 2), name("EOI"), le(1, 2)})),
                          chunk("ibag", Cat({le(0, 4), le(1, 2), le(0, 2)})),
                          chunk("imod", std::vector<uint8_t>(10, 0)),
                          chunk("igen", Cat({le(53, 2), le(0, 2), le(0, 4)})), // sample 0
                          chunk("shdr", Cat({sample("tone", kFrames, 22050, 1), sample("EOS", 0, 0, 0)}))})),
    });
    return chunk("RIFF", body);
}

// Changes an environment variable for its lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (old)
            m_old = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

// A fresh directory that is the current one while the object lives.
class ScratchDir {
public:
    ScratchDir()
    {
        char pattern[] = "/tmp/tessvan-audio-XXXXXX";
        m_path = mkdtemp(pattern);
        m_old = std::filesystem::current_path();
        std::filesystem::current_path(m_path);
    }
    ~ScratchDir()
    {
        std::filesystem::current_path(m_old);
        std::filesystem::remove_all(m_path);
    }
    std::string File(const std::string& rel) const { return m_path + "/" + rel; }

private:
    std::string m_path;
    std::filesystem::path m_old;
};

constexpr int kCaptureRate = 44100;
// What the device takes from the mixer at a time: the sound after an event may run on
// for up to this many frames, mixed before the event and written after it.
constexpr int kDeviceBufferFrames = 1024;

inline int FramesToMs(size_t frames)
{
    return int(frames * 1000 / kCaptureRate);
}

// Sends the mixer's output to a file (44.1 kHz, 16-bit stereo, in real time) from the
// first sound on; Stop closes the audio device and reads the file back. The file is the
// device's own clock: what it has written says how far the sound has got, however
// slowly or unevenly the machine runs the test.
class DiskCapture {
public:
    explicit DiskCapture(const std::string& path)
        : m_path(path), m_driver("SDL_AUDIODRIVER", "disk"), m_file("SDL_DISKAUDIOFILE", path.c_str())
    {
        platform::test::ShutdownAudio();
    }
    ~DiskCapture() { platform::test::ShutdownAudio(); }

    // Closes the device and returns the left channel as numbers in -1..1.
    std::vector<double> Stop()
    {
        platform::test::ShutdownAudio();
        std::ifstream in(m_path, std::ios::binary);
        std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<double> left;
        for (size_t i = 0; i + 3 < raw.size(); i += 4) {
            int16_t v = int16_t(uint8_t(raw[i]) | (uint8_t(raw[i + 1]) << 8));
            left.push_back(v / 32768.0);
        }
        return left;
    }

    // Frames the device has written so far (0 before it opens).
    size_t FramesWritten() const
    {
        std::error_code error;
        auto bytes = std::filesystem::file_size(m_path, error);
        return error ? 0 : size_t(bytes / 4);
    }
    int WrittenMs() const { return FramesToMs(FramesWritten()); }

    // Waits until the device has written ms milliseconds of sound in all.
    bool WaitUntilMs(int ms, int timeoutMs = 30000) const
    {
        return WaitFor([&] { return WrittenMs() >= ms; }, timeoutMs);
    }

private:
    std::string m_path;
    ScopedEnv m_driver;
    ScopedEnv m_file;
};

// Root mean square of samples [fromMs, toMs) of a capture.
inline double Rms(const std::vector<double>& s, int fromMs, int toMs)
{
    size_t from = size_t(fromMs) * kCaptureRate / 1000;
    size_t to = std::min(s.size(), size_t(toMs) * kCaptureRate / 1000);
    if (from >= to)
        return 0;
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += s[i] * s[i];
    return std::sqrt(sum / double(to - from));
}

inline int LengthMs(const std::vector<double>& s)
{
    return int(s.size() * 1000 / kCaptureRate);
}

// Milliseconds from the start of the capture to the last sample louder than -60 dB.
inline int LastSoundMs(const std::vector<double>& s)
{
    for (size_t i = s.size(); i-- > 0;)
        if (std::fabs(s[i]) > 0.001)
            return int(i * 1000 / kCaptureRate);
    return -1;
}

} // namespace audiotest
