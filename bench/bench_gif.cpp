// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The rendered GIF over the golden recordings, against the baseline writer (one palette
// from the first frame, no transparency) in the same run: bytes per second of play as a
// ratio to the baseline's (the goal: at most 0.3), and the colour error of every frame
// as a viewer composes it against the exact picture the game presented (the goal: mean
// at most 1.0 per channel, no channel of any pixel off by more than 24).
#include "BenchView.h"
#include "Board.h"
#include "GifBaseline.h"
#include "Replay.h"
#include "ReplayRender.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A picture that comes less than 20 ms after the pending one replaces it rather than starting a
// new frame.
const uint64_t kMinFrameMs = 20; // as the renderer merges pictures
// The last frame is held for 300 cs, that is 3 s.
const int kFinalHoldCs = 300;

// The pictures of a replay merged into frames the way the renderer merges them.
class MergedFrames : public CReplaySink {
public:
    explicit MergedFrames(std::function<void(const uint32_t*, int)> onFrame) : m_onFrame(std::move(onFrame)) {}
    // The first picture sets the start time. A later picture replaces the pending one but keeps
    // the pending time, until a picture 20 ms or more after that time flushes it. For pictures at
    // 0, 5 and 25 ms, the one at 5 replaces the one at 0, and at 25 ms the picture from 5 is
    // flushed with 2 cs and becomes no longer pending.
    void OnPresent(const uint32_t* p, uint64_t t) override
    {
        if (!m_have)
            m_start = m_pendingMs = t;
        else if (t - m_pendingMs >= kMinFrameMs) {
            Flush(t);
            m_pendingMs = t;
        }
        m_pending.assign(p, p + (size_t)kBoardWidth * kBoardHeight);
        m_have = true;
        m_last = t;
    }
    void OnStep(uint32_t, uint32_t, const uint32_t*) override {}
    void Finish()
    {
        if (m_have)
            Flush(m_pendingMs + kFinalHoldCs * 10);
    }
    // This spans the first picture to the last and excludes the final hold.
    uint64_t DurationMs() const { return m_last - m_start; }

private:
    void Flush(uint64_t until)
    {
        // Both ends are rounded down to centiseconds from the start before subtracting, so
        // rounding does not build up. For frames at 0, 25 and 47 ms, the delays are 2 and 4 - 2 =
        // 2 cs, which add up to the 4 cs of the total.
        m_onFrame(m_pending.data(), (int)((until - m_start) / 10 - (m_pendingMs - m_start) / 10));
    }
    std::function<void(const uint32_t*, int)> m_onFrame;
    std::vector<uint32_t> m_pending;
    bool m_have = false;
    uint64_t m_start = 0, m_pendingMs = 0, m_last = 0;
};

// Hands every picture to two sinks.
struct Tee : CReplaySink {
    // Both sinks are held by reference, so they must outlive the Tee.
    Tee(CReplaySink& a, CReplaySink& b) : a(a), b(b) {}
    void OnPresent(const uint32_t* p, uint64_t t) override
    {
        a.OnPresent(p, t);
        b.OnPresent(p, t);
    }
    void OnStep(uint32_t s, uint32_t n, const uint32_t* p) override
    {
        a.OnStep(s, n, p);
        b.OnStep(s, n, p);
    }
    CReplaySink& a;
    CReplaySink& b;
};

// A GIF read frame by frame and composed as a viewer shows it.
class GifFrames {
public:
    // The canvas covers the logical screen and starts black. Disposal modes are not applied: each
    // image is drawn over whatever the canvas already holds.
    explicit GifFrames(const std::string& path)
    {
        int code = 0;
        m_gif = DGifOpenFileName(path.c_str(), &code);
        if (m_gif)
            m_canvas.assign((size_t)m_gif->SWidth * m_gif->SHeight, 0);
    }
    ~GifFrames()
    {
        int code = 0;
        if (m_gif)
            DGifCloseFile(m_gif, &code);
    }
    // The next frame composed onto the canvas; false at the end.
    bool Next()
    {
        GifRecordType type;
        // Transparency is reset on each call and taken only from a graphics control extension that
        // comes before the image in the same call.
        int transparent = NO_TRANSPARENT_COLOR;
        while (m_gif && DGifGetRecordType(m_gif, &type) == GIF_OK) {
            if (type == EXTENSION_RECORD_TYPE) {
                int code = 0;
                GifByteType* ext = nullptr;
                if (DGifGetExtension(m_gif, &code, &ext) != GIF_OK)
                    return false;
                if (code == GRAPHICS_EXT_FUNC_CODE && ext) {
                    GraphicsControlBlock gcb;
                    DGifExtensionToGCB(ext[0], ext + 1, &gcb);
                    transparent = gcb.TransparentColor;
                }
                // The extension's remaining sub-blocks must be read before the next record can be
                // reached.
                while (ext)
                    if (DGifGetExtensionNext(m_gif, &ext) != GIF_OK)
                        return false;
            } else if (type == IMAGE_DESC_RECORD_TYPE) {
                if (DGifGetImageDesc(m_gif) != GIF_OK)
                    return false;
                const GifImageDesc& d = m_gif->Image;
                // A local colour map takes precedence over the global one.
                const ColorMapObject* map = d.ColorMap ? d.ColorMap : m_gif->SColorMap;
                std::vector<GifPixelType> line((size_t)d.Width);
                for (int y = 0; y < d.Height; y++) {
                    if (DGifGetLine(m_gif, line.data(), d.Width) != GIF_OK)
                        return false;
                    for (int x = 0; x < d.Width; x++) {
                        // Transparent indices leave the earlier pixel showing through. Indices
                        // with no colour in the map are skipped as well.
                        if (line[(size_t)x] == transparent || !map || line[(size_t)x] >= map->ColorCount)
                            continue;
                        const GifColorType c = map->Colors[line[(size_t)x]];
                        m_canvas[(size_t)(d.Top + y) * m_gif->SWidth + d.Left + x] =
                            (uint32_t)c.Red << 16 | (uint32_t)c.Green << 8 | c.Blue;
                    }
                }
                // Exactly one image is composed per call.
                return true;
            } else if (type == TERMINATE_RECORD_TYPE) {
                return false;
            }
        }
        return false;
    }
    const std::vector<uint32_t>& Canvas() const { return m_canvas; }

private:
    GifFileType* m_gif = nullptr;
    std::vector<uint32_t> m_canvas;
};

// Per-channel absolute differences: their sum, how many channels were compared, the largest single
// difference, and the count of frames.
struct Error {
    double sum = 0;
    uint64_t channels = 0;
    int max = 0;
    size_t frames = 0;
    bool short_ = false; // the GIF ran out of frames
    void Add(const std::vector<uint32_t>& shown, const uint32_t* exact)
    {
        for (size_t i = 0; i < shown.size(); i++) {
            // The shifts pick red, green and blue in turn.
            for (int s : {16, 8, 0}) {
                const int d = std::abs((int)((shown[i] >> s) & 0xFF) - (int)((exact[i] >> s) & 0xFF));
                sum += d;
                max = std::max(max, d);
            }
        }
        channels += shown.size() * 3;
        frames++;
    }
    double Mean() const { return channels ? sum / (double)channels : 0; }
};

// A directory for this process alone, named after its pid.
fs::path g_dir;

void RemoveDir()
{
    std::error_code ec;
    fs::remove_all(g_dir, ec);
}

struct Window {
    Window()
    {
        const fs::path data = fs::path(TESSVAN_SOURCE_DIR) / "data";
        // Removal is registered before the directory is made, so the process removes it at exit.
        g_dir = fs::temp_directory_path() / ("tessvan-bench-gif-" + std::to_string(getpid()));
        std::atexit(RemoveDir);
        fs::create_directories(g_dir);
        for (const char* sub : {"level", "backmap", "sound"})
            fs::copy(data / sub, g_dir / sub, fs::copy_options::recursive);
        fs::current_path(g_dir);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // With 0 as the third argument, a value already set in the environment is kept.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        bench::OpenBenchView(&clock, false);
    }
    platform::VirtualClock clock;
};

void BM_GifOfTheGoldenRecordings(benchmark::State& state)
{
    // Built once and never deleted. Later calls reuse the same window and virtual clock.
    static Window* window = new Window(); // lives as long as the process, like a window
    const char* const kNames[] = {"game_over", "won", "sequences"};
    double bytes = 0, baseBytes = 0, seconds = 0;
    Error all, baseAll;
    // Iterations(1) runs this body once, so the totals below cover a single pass over the three
    // recordings.
    for (auto _ : state) {
        for (const char* name : kNames) {
            platform::Recording rec;
            std::string error;
            const std::string path = std::string(TESSVAN_SOURCE_DIR) + "/tests/golden/replay_" + name + ".tvr";
            if (!platform::LoadRecording(path, rec, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            const std::string gif = (g_dir / (std::string(name) + ".gif")).string();
            const std::string baseGif = (g_dir / (std::string(name) + "-baseline.gif")).string();
            // The program's own renderer, and the baseline beside it.
            {
                CReplayRenderer renderer(gif);
                bench::BaselineGifWriter baseline;
                baseline.Open(baseGif, kBoardWidth, kBoardHeight);
                MergedFrames merged([&](const uint32_t* p, int cs) { baseline.AddFrame(p, cs); });
                Tee both(renderer, merged);
                CGamePlayer player(rec);
                // One playback feeds both the program's renderer and the baseline, the baseline
                // through the same merging of pictures.
                if (!player.Render(window->clock, both, error) || !renderer.Finish(error)) {
                    state.SkipWithError(error.c_str());
                    return;
                }
                merged.Finish();
                baseline.Close();
                // The play time comes from the renderer's own duration and is shared by both byte
                // rates.
                seconds += renderer.m_nDurationMs / 1000.0;
            }
            bytes += (double)fs::file_size(gif);
            baseBytes += (double)fs::file_size(baseGif);
            // The same pictures again, each against the frame the GIF shows for it.
            GifFrames shown(gif), baseShown(baseGif);
            Error err, baseErr;
            // A second playback merges the pictures the same way. Each merged frame pulls the next
            // frame of each GIF and compares its canvas with the exact picture, so the comparison
            // needs one GIF frame per merged frame.
            MergedFrames check([&](const uint32_t* p, int) {
                if (shown.Next())
                    err.Add(shown.Canvas(), p);
                else
                    err.short_ = true;
                // Running out of frames is recorded only for the rendered GIF.
                if (baseShown.Next())
                    baseErr.Add(baseShown.Canvas(), p);
            });
            CGamePlayer player(rec);
            if (!player.Render(window->clock, check, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            check.Finish();
            // A frame left over in the rendered GIF fails the check just as a missing one does.
            if (err.short_ || shown.Next()) {
                state.SkipWithError("the GIF has not one frame per picture");
                return;
            }
            state.counters[std::string(name) + "_mean_err"] = err.Mean();
            state.counters[std::string(name) + "_max_err"] = err.max;
            state.counters[std::string(name) + "_base_mean_err"] = baseErr.Mean();
            state.counters[std::string(name) + "_base_max_err"] = baseErr.max;
            all.sum += err.sum;
            all.channels += err.channels;
            all.max = std::max(all.max, err.max);
            baseAll.sum += baseErr.sum;
            baseAll.channels += baseErr.channels;
            baseAll.max = std::max(baseAll.max, baseErr.max);
        }
    }
    // Bytes per second of play. size_ratio below is the rendered size over the baseline's for the
    // same pictures.
    state.counters["bytes_per_s"] = bytes / seconds;
    state.counters["base_bytes_per_s"] = baseBytes / seconds;
    // The figures that matter.
    state.counters["size_ratio"] = bytes / baseBytes;
    state.counters["mean_err"] = all.Mean();
    state.counters["max_err"] = all.max;
    state.counters["base_mean_err"] = baseAll.Mean();
    state.counters["base_max_err"] = baseAll.max;
}
BENCHMARK(BM_GifOfTheGoldenRecordings)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
