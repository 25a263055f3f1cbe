// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Rendering a recorded one-level game to an animated GIF without a screen, against the
// game's own length in real time (its length on the virtual clock): the goal is at least
// 50 times faster than real time on one core. The game is played here first by the
// autopilot on the shipped level 1 alone, so passing it wins the game.
#include "BenchView.h"
#include "Replay.h"
#include "ReplayRender.h"
#include "StepTimer.h"
#include "support/Autopilot.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::path g_dir; // removed when the process ends

void RemoveDir()
{
    std::error_code ec;
    fs::remove_all(g_dir, ec);
}

double ThreadCpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Level 1, the picture and the sounds in a folder of their own, and the game window.
struct OneLevelGame {
    OneLevelGame()
    {
        const fs::path data = fs::path(TESSVAN_SOURCE_DIR) / "data";
        dir = fs::temp_directory_path() / ("tessvan-bench-replay-" + std::to_string(getpid()));
        g_dir = dir;
        std::atexit(RemoveDir);
        fs::create_directories(dir / "level");
        fs::copy_file(data / "level" / "1.lev", dir / "level" / "1.lev");
        fs::copy(data / "backmap", dir / "backmap", fs::copy_options::recursive);
        fs::copy(data / "sound", dir / "sound", fs::copy_options::recursive);
        fs::current_path(dir);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("QT_QPA_PLATFORM", "offscreen", 0); // no screen needed, as for --render
        const bench::BenchView opened = bench::OpenBenchView(&clock, false);
        frame = opened.frame;
        view = opened.view;

        // Played as a player would: a step every 150 ms.
        CGameRecorder recorder;
        recorder.Install();
        frame->DispatchWindowMessage(WM_COMMAND, ID_FILE_NEW, 0);
        pilot::Autopilot autopilot(view);
        for (int step = 0; step < 5000 && view->m_bPlaying && view->m_nLevel != 0; step++) {
            const int dir = autopilot.ChooseDirection();
            if (dir != view->m_pHead->nDirection)
                view->DispatchWindowMessage(WM_KEYDOWN, pilot::kKey[dir], 1);
            clock.Advance(view->m_nTimerInterval);
            view->DispatchWindowMessage(WM_TIMER, kStepTimerID, 0);
        }
        recorder.Remove();
        recording = recorder.m_last;
        won = view->m_nLevel == 0;
    }

    fs::path dir;
    platform::VirtualClock clock;
    CMainFrame* frame = nullptr;
    CTessvanView* view = nullptr;
    platform::Recording recording;
    bool won = false;
};

void BM_RenderOneLevelGameToGif(benchmark::State& state)
{
    static OneLevelGame* game = new OneLevelGame(); // lives as long as the process, like a window
    if (!game->won) {
        state.SkipWithError("the autopilot did not win the one-level game");
        return;
    }
    const std::string out = (game->dir / "replay.gif").string();
    double cpuMs = 0;
    double gameMs = 0;
    int frames = 0;
    for (auto _ : state) {
        const double start = ThreadCpuMs();
        const uint64_t clockStart = game->clock.MonotonicMs();
        CReplayRenderer renderer(out);
        CGamePlayer player(game->recording);
        std::string error;
        if (!player.Render(game->clock, renderer, error) || !renderer.Finish(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        cpuMs += ThreadCpuMs() - start;
        gameMs += (double)(game->clock.MonotonicMs() - clockStart);
        frames = renderer.m_nFrames;
    }
    state.counters["steps"] = game->recording.steps;
    state.counters["gif_frames"] = frames;
    state.counters["game_s"] = gameMs / 1000.0 / (double)state.iterations();
    // The figure that matters: seconds of play rendered per second of one core.
    state.counters["x_real_time"] = gameMs / cpuMs;
}
BENCHMARK(BM_RenderOneLevelGameToGif)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
