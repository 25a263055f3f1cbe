// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Presenting one frame in a shown window at 1x, 2x and 3x (the window's nearest-neighbour
// scaling and Qt's repaint), and the scaling alone, against a memcpy of one board-sized
// frame measured first in the same run.
#include "Baseline.h"
#include "BenchView.h"
#include "StepTimer.h"
#include "platform/port/pixel_scale.h"
#include "platform/port/screen_mode.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

using namespace bench;

// The game in the project's data directory in a shown (off-screen) window.
struct Game {
    Game()
    {
        std::filesystem::current_path(std::filesystem::path(__FILE__).parent_path().parent_path() / "data");
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        const BenchView opened = OpenBenchView(&clock, true);
        frame = opened.frame;
        view = opened.view;
        view->OnFileNew();
        view->KillTimer(kStepTimerID);
        view->OnTimer(kStepTimerID);
        platform::test::ProcessEvents();
    }
    platform::VirtualClock clock;
    CMainFrame* frame = nullptr;
    CTessvanView* view = nullptr;
};

Game& TheGame()
{
    static Game* game = new Game(); // lives to the end of the process, like the program's window
    return *game;
}

void BM_PresentAtZoom(benchmark::State& state)
{
    Game& game = TheGame();
    platform::SetWindowZoom(game.frame, (int)state.range(0));
    platform::test::ProcessEvents();
    game.view->Present();
    double start = ThreadCpuNs();
    for (auto _ : state)
        game.view->Present();
    ReportRatio(state, start);
}

void BM_ScaleBoardFrame(benchmark::State& state)
{
    const int k = (int)state.range(0);
    std::vector<uint32_t> from((size_t)kBoardWidth * kBoardHeight, 0x123456);
    std::vector<uint32_t> to((size_t)kBoardWidth * kBoardHeight * k * k);
    double start = ThreadCpuNs();
    for (auto _ : state) {
        platform::ScaleUpNearest(from.data(), kBoardWidth, kBoardWidth, kBoardHeight, k, to.data(), kBoardWidth * k);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    ReportRatio(state, start);
}

} // namespace

BENCHMARK(bench::BM_MemcpyBoardFrame);
BENCHMARK(BM_PresentAtZoom)->Arg(1)->Arg(2)->Arg(3);
BENCHMARK(BM_ScaleBoardFrame)->Arg(2)->Arg(3);

BENCHMARK_MAIN();
