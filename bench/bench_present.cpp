// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Presenting one frame in a shown window at 1x, 2x and 3x (the window's nearest-neighbour
// scaling and Qt's repaint), a typical step (a creature of 30 segments moving one cell,
// the frames taking turns) and the scaling alone, against a memcpy of one board-sized
// frame measured first in the same run.
#include "Baseline.h"
#include "BenchView.h"
#include "Board.h"
#include "StepTimer.h"
#include "platform/port/pixel_scale.h"
#include "platform/port/screen_mode.h"
#include "platform/win/window_bridge.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

// Two frames a step apart: a creature of 30 segments, winding over three rows, then the
// same creature one cell further (every segment takes its predecessor's cell).
struct StepFrames {
    std::vector<uint32_t> frames[2];
};

StepFrames& TheStepFrames()
{
    static StepFrames* made = [] {
        Game& game = TheGame();
        auto cell = [](int c, int r) {
            return POINT{kPlayLeft + kHalfCell + kCellSize * c, kPlayTop + kHalfCell + kCellSize * r};
        };
        std::vector<POINT> body;
        for (int i = 0; i < 31; i++) {
            const int r = i / 12, c = i % 12;
            body.push_back(cell(10 + (r % 2 ? 11 - c : c), 8 + r));
        }
        auto* frames = new StepFrames();
        for (int step = 0; step < 2; step++) {
            game.view->FreeSnake();
            SnakeNode* prev = nullptr;
            for (int i = 0; i < 30; i++) {
                auto* node = new SnakeNode();
                node->ptPos = body[30 - step - i]; // the head at the front of the path
                node->ptPrev = node->ptPos;
                node->nColor = i % 4;
                if (prev)
                    prev->pNext = node;
                else
                    game.view->m_pHead = node;
                prev = node;
            }
            game.view->m_pTail = prev;
            game.view->m_pHead->nDirection = 3;
            game.view->ComposeFrame();
            const IDirectDrawSurface* back = game.view->m_pBack;
            frames->frames[step].resize((size_t)kBoardWidth * kBoardHeight);
            for (int y = 0; y < kBoardHeight; y++)
                std::copy_n(back->ReadPixels() + (size_t)y * back->PitchPixels(), kBoardWidth,
                            frames->frames[step].data() + (size_t)y * kBoardWidth);
        }
        return frames;
    }();
    return *made;
}

void BM_PresentStepAtZoom(benchmark::State& state)
{
    Game& game = TheGame();
    StepFrames& steps = TheStepFrames();
    platform::SetWindowZoom(game.frame, (int)state.range(0));
    platform::test::ProcessEvents();
    const HWND wnd = game.view->GetSafeHwnd();
    platform::WindowShowPixels(wnd, 0, 0, kBoardWidth, kBoardHeight, steps.frames[1].data(), kBoardWidth);
    int next = 0;
    double start = ThreadCpuNs();
    for (auto _ : state) {
        platform::WindowShowPixels(wnd, 0, 0, kBoardWidth, kBoardHeight, steps.frames[next].data(), kBoardWidth);
        next ^= 1;
    }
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
BENCHMARK(BM_PresentStepAtZoom)->Arg(1)->Arg(3);
BENCHMARK(BM_ScaleBoardFrame)->Arg(2)->Arg(3);

BENCHMARK_MAIN();
