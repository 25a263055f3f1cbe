// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Composing a frame with creatures of several lengths (that of 1000 segments also against
// its bare work, BM_BareFrameWork) and making a whole game step with a 100-segment
// creature and 300 wall cells, against a plain memcpy of one board-sized frame measured
// in the same run.
#include "Baseline.h"
#include "BenchView.h"
#include "Board.h"
#include "StepTimer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

using namespace bench;

const int kRingSide = 26; // cells per side: a closed ring of 4 * 26 - 4 = 100 cells

// The game in the project's data directory, built the way start-up builds it.
struct Game {
    Game()
    {
        std::filesystem::current_path(std::filesystem::path(TESSVAN_SOURCE_DIR) / "data");
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        const BenchView opened = OpenBenchView(&clock, false);
        frame = opened.frame;
        view = opened.view;
        view->OnFileNew();
        view->KillTimer(kStepTimerID); // the benchmark makes the steps itself

        // 300 walls to the right of the ring: play-area columns 30..44, rows 0..19.
        view->FreeWalls();
        for (int r = 0; r < 20; r++)
            for (int c = 30; c < 45; c++)
                view->AddWall(Cell(c, r).x, Cell(c, r).y);

        MakeRing();
        view->m_ptFood = Cell(10, 27);
        view->m_nFoodKind = 1;
        view->m_bFoodPlaced = 1;
        view->m_nEaten = 17;
        view->m_nLives = 4;
    }

    // The creature closes a ring, its head right behind its tail, so it can run round
    // for ever: moving into the cell the tail leaves is no collision.
    void MakeRing()
    {
        std::vector<POINT> ring;
        for (int c = 0; c < kRingSide; c++)
            ring.push_back(Cell(c, 0));
        for (int r = 1; r < kRingSide; r++)
            ring.push_back(Cell(kRingSide - 1, r));
        for (int c = kRingSide - 2; c >= 0; c--)
            ring.push_back(Cell(c, kRingSide - 1));
        for (int r = kRingSide - 2; r >= 1; r--)
            ring.push_back(Cell(0, r));
        // The head at ring[0]; each segment behind it one cell back.
        std::vector<POINT> body;
        for (size_t i = 0; i < ring.size(); i++)
            body.push_back(ring[(ring.size() - i) % ring.size()]);
        MakeSnake(body);
    }

    // A creature of n segments winding row by row over the play area (a frame does not
    // care whether it could move).
    void MakeLongSnake(int n)
    {
        std::vector<POINT> body;
        for (int i = 0; i < n; i++) {
            int r = i / kPlayCols, c = i % kPlayCols;
            body.push_back(Cell(r % 2 ? kPlayCols - 1 - c : c, r));
        }
        MakeSnake(body);
    }

    void MakeSnake(const std::vector<POINT>& body)
    {
        view->FreeSnake();
        SnakeNode* prev = nullptr;
        for (size_t i = 0; i < body.size(); i++) {
            SnakeNode* node = new SnakeNode();
            node->ptPos = body[i];
            node->ptPrev = node->ptPos;
            node->nColor = (int)(i % 4);
            if (prev)
                prev->pNext = node;
            else
                view->m_pHead = node;
            prev = node;
        }
        view->m_pTail = prev;
        view->m_pHead->nDirection = 3;
    }

    // The centre of play-area cell (c, r), counted from 0.
    static POINT Cell(int c, int r)
    {
        return POINT{kPlayLeft + kHalfCell + kCellSize * c, kPlayTop + kHalfCell + kCellSize * r};
    }

    // Turns the head at the ring's corners, as a player would.
    void Steer()
    {
        POINT p = view->m_pHead->ptPos;
        int c = (p.x - kPlayLeft - kHalfCell) / kCellSize, r = (p.y - kPlayTop - kHalfCell) / kCellSize;
        int& d = view->m_pHead->nDirection;
        if (r == 0 && c == kRingSide - 1)
            d = 4;
        else if (r == kRingSide - 1 && c == kRingSide - 1)
            d = 1;
        else if (r == kRingSide - 1 && c == 0)
            d = 2;
        else if (r == 0 && c == 0)
            d = 3;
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

BENCHMARK(BM_MemcpyBoardFrame);

// The bare work of a frame, written as plainly as it can be and built with the same
// flags: one copy of the board, then one 10 x 10 ball per segment drawn through its mask
// (the board's pixel kept where the ball is transparent), at the cells a creature of
// that length covers. ComposeFrame of the same length is reported against it.
double g_bareFrameNs[1001] = {};

void BM_BareFrameWork(benchmark::State& state)
{
    const int n = (int)state.range(0);
    std::vector<uint32_t> board((size_t)kBoardWidth * kBoardHeight, 0x102030), frame(board.size());
    uint32_t opaque[100], keep[100];
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 10; x++) {
            const bool inside = (2 * x - 9) * (2 * x - 9) + (2 * y - 9) * (2 * y - 9) <= 100;
            opaque[y * 10 + x] = inside ? 0xC0A000u + (uint32_t)(x * 16 + y) : 0;
            keep[y * 10 + x] = inside ? 0 : ~0u;
        }
    std::vector<uint32_t*> at;
    for (int i = 0; i < n; i++) {
        const int r = i / kPlayCols, c = i % kPlayCols;
        const int col = r % 2 ? kPlayCols - 1 - c : c;
        at.push_back(frame.data() + (size_t)(kPlayTop + kCellSize * r) * kBoardWidth + kPlayLeft + kCellSize * col);
    }
    double start = ThreadCpuNs();
    for (auto _ : state) {
        std::memcpy(frame.data(), board.data(), board.size() * sizeof(uint32_t));
        for (uint32_t* ball : at)
            for (int y = 0; y < 10; y++) {
                uint32_t* row = ball + (size_t)y * kBoardWidth;
                for (int x = 0; x < 10; x++)
                    row[x] = (row[x] & keep[y * 10 + x]) | opaque[y * 10 + x];
            }
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    g_bareFrameNs[n] = (ThreadCpuNs() - start) / (double)state.iterations();
    ReportRatio(state, start);
}
BENCHMARK(BM_BareFrameWork)->Arg(1000);

// The argument is the creature's length: a segment's cost shows as the growth.
void BM_ComposeFrame(benchmark::State& state)
{
    Game& game = TheGame();
    const int n = (int)state.range(0);
    game.MakeLongSnake(n);
    double start = ThreadCpuNs();
    for (auto _ : state)
        game.view->ComposeFrame();
    const double perIteration = (ThreadCpuNs() - start) / (double)state.iterations();
    ReportRatio(state, start);
    if (g_bareFrameNs[n] > 0)
        state.counters["x_bare_work"] = perIteration / g_bareFrameNs[n];
}
BENCHMARK(BM_ComposeFrame)->Arg(10)->Arg(100)->Arg(400)->Arg(1000);

// One whole step: placing a ball (walks over the creature and the walls), the move, the
// three collision tests and the frame.
void BM_GameStep(benchmark::State& state)
{
    Game& game = TheGame();
    game.MakeRing();
    int lives = game.view->m_nLives;
    double start = ThreadCpuNs();
    for (auto _ : state) {
        game.view->m_bFoodPlaced = 0;
        game.Steer();
        game.view->OnTimer(kStepTimerID);
    }
    ReportRatio(state, start);
    if (game.view->m_nLives != lives || game.view->m_pHead == nullptr)
        state.SkipWithError("the creature died: the ring is broken");
}
BENCHMARK(BM_GameStep);

// Where a frame's time goes: the board copy, presenting, and the panel's four texts.
void BM_PartBoardCopy(benchmark::State& state)
{
    Game& game = TheGame();
    double start = ThreadCpuNs();
    for (auto _ : state)
        game.view->m_pBack->Blt(nullptr, game.view->m_pBackup, nullptr, DDBLT_WAIT, nullptr);
    ReportRatio(state, start);
}
BENCHMARK(BM_PartBoardCopy);

void BM_PartPresent(benchmark::State& state)
{
    Game& game = TheGame();
    double start = ThreadCpuNs();
    for (auto _ : state)
        game.view->Present();
    ReportRatio(state, start);
}
BENCHMARK(BM_PartPresent);

void BM_PartTexts(benchmark::State& state)
{
    Game& game = TheGame();
    double start = ThreadCpuNs();
    for (auto _ : state) {
        HDC hdc;
        game.view->m_pBack->GetDC(&hdc);
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, RGB(255, 255, 0));
        TextOutA(hdc, kLifeCountX, kCountY, " 17", 3);
        TextOutA(hdc, kLevelCountX, kCountY, "  7", 3);
        TextOutA(hdc, kScoresX, kScoresY, "Scores", 6);
        TextOutA(hdc, kTotalX, kTotalY, " 17", 3);
        game.view->m_pBack->ReleaseDC(hdc);
    }
    ReportRatio(state, start);
}
BENCHMARK(BM_PartTexts);

} // namespace

BENCHMARK_MAIN();
