// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Presenting one frame whole in a shown window at 1x, 2x and 3x (the window's
// nearest-neighbour scaling and Qt's repaint, as after a wipe, a new level or an expose),
// a typical step through the display (a creature of 30 segments moving one cell, the
// frames taking turns, each drawn on the view's back surface over the kept board as the
// game draws them, so only what changed is shown; `present_x_memcpy` leaves out that
// drawing, measured alone by BM_DrawStep) and the scaling alone, against a memcpy of one
// board-sized frame measured first in the same run.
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
        std::filesystem::current_path(std::filesystem::path(TESSVAN_SOURCE_DIR) / "data");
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
    const HWND wnd = game.view->GetSafeHwnd();
    const IDirectDrawSurface* back = game.view->m_pBack;
    double start = ThreadCpuNs();
    for (auto _ : state) // told nothing of what changed: shown whole
        platform::WindowShowPixels(wnd, 0, 0, kBoardWidth, kBoardHeight, back->ReadPixels(), back->PitchPixels());
    ReportRatio(state, start);
}

// Two frames a step apart: a creature of 30 segments, winding over three rows, then the
// same creature one cell further (every segment takes its predecessor's cell).
struct StepFrames {
    std::vector<uint32_t> frames[2];
    // Each frame whole, and the tiles (8 x 8 pixels) where it differs from the kept board.
    IDirectDrawSurface* whole[2] = {nullptr, nullptr};
    std::vector<RECT> tiles[2];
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
        DDSURFACEDESC desc{};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.dwWidth = kBoardWidth;
        desc.dwHeight = kBoardHeight;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
        const IDirectDrawSurface* kept = game.view->m_pBackup;
        for (int step = 0; step < 2; step++) {
            game.view->m_pDD->CreateSurface(&desc, &frames->whole[step], nullptr);
            IDirectDrawSurface* whole = frames->whole[step];
            const std::vector<uint32_t>& frame = frames->frames[step];
            for (int y = 0; y < kBoardHeight; y++)
                std::copy_n(frame.data() + (size_t)y * kBoardWidth, kBoardWidth,
                            whole->Pixels() + (size_t)y * whole->PitchPixels());
            for (int top = 0; top < kBoardHeight; top += 8)
                for (int left = 0; left < kBoardWidth; left += 8) {
                    RECT tile{left, top, std::min(left + 8, kBoardWidth), std::min(top + 8, kBoardHeight)};
                    bool differs = false;
                    for (int y = tile.top; y < tile.bottom && !differs; y++)
                        differs = !std::equal(frame.data() + (size_t)y * kBoardWidth + tile.left,
                                              frame.data() + (size_t)y * kBoardWidth + tile.right,
                                              kept->ReadPixels() + (size_t)y * kept->PitchPixels() + tile.left);
                    if (differs)
                        frames->tiles[step].push_back(tile);
                }
        }
        return frames;
    }();
    return *made;
}

// One step's frame drawn on the view's back surface as the game draws it: the kept
// board copied whole (only what the frame before drew on it comes back), then what
// differs from it.
void DrawStep(Game& game, const StepFrames& steps, int step)
{
    IDirectDrawSurface* back = game.view->m_pBack;
    back->Blt(nullptr, game.view->m_pBackup, nullptr, DDBLT_WAIT, nullptr);
    for (RECT tile : steps.tiles[step])
        back->Blt(&tile, steps.whole[step], &tile, DDBLT_WAIT, nullptr);
}

double g_drawStepNs = 0;

void BM_DrawStep(benchmark::State& state)
{
    Game& game = TheGame();
    StepFrames& steps = TheStepFrames();
    int next = 0;
    double start = ThreadCpuNs();
    for (auto _ : state) {
        DrawStep(game, steps, next);
        next ^= 1;
    }
    g_drawStepNs = (ThreadCpuNs() - start) / (double)state.iterations();
    ReportRatio(state, start);
}

void BM_PresentStepAtZoom(benchmark::State& state)
{
    Game& game = TheGame();
    StepFrames& steps = TheStepFrames();
    platform::SetWindowZoom(game.frame, (int)state.range(0));
    platform::test::ProcessEvents();
    DrawStep(game, steps, 1);
    game.view->Present();
    int next = 0;
    double start = ThreadCpuNs();
    for (auto _ : state) {
        DrawStep(game, steps, next);
        game.view->Present();
        next ^= 1;
    }
    const double perIteration = (ThreadCpuNs() - start) / (double)state.iterations();
    ReportRatio(state, start);
    if (MemcpyNs() > 0 && g_drawStepNs > 0)
        state.counters["present_x_memcpy"] = (perIteration - g_drawStepNs) / MemcpyNs();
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
BENCHMARK(BM_DrawStep);
BENCHMARK(BM_PresentStepAtZoom)->Arg(1)->Arg(3);
BENCHMARK(BM_ScaleBoardFrame)->Arg(2)->Arg(3);

BENCHMARK_MAIN();
