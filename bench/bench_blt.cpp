// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Blit speed against a plain memcpy of one board-sized frame, measured in the same run.
#include "Baseline.h"
#include "platform/win/ddraw.h"
#include "support/Surfaces.h"

#include <benchmark/benchmark.h>

namespace {

using namespace bench;

struct Surfaces {
    Surfaces() { DirectDrawCreate(nullptr, &dd, nullptr); }
    ~Surfaces()
    {
        for (IDirectDrawSurface* s : made)
            s->Release();
        dd->Release();
    }
    // Filled with scattered colours; with a key, every third pixel is transparent black.
    IDirectDrawSurface* Make(int width, int height, bool keyed = false)
    {
        IDirectDrawSurface* surface = nullptr;
        CreateOffscreen(dd, width, height, &surface);
        uint32_t* pixels = surface->Pixels();
        for (int i = 0; i < width * height; ++i)
            pixels[i] = keyed && i % 3 == 0 ? 0 : ((uint32_t)(i * 2654435761u) & 0xFFFFFF) | 1;
        if (keyed) {
            DDCOLORKEY key{0, 0};
            surface->SetColorKey(DDCKEY_SRCBLT, &key);
        }
        made.push_back(surface);
        return surface;
    }
    IDirectDraw* dd = nullptr;
    std::vector<IDirectDrawSurface*> made;
};

BENCHMARK(BM_MemcpyBoardFrame);

// The board surface copied onto the composition surface, once per game step. The
// composition surface is taken as wholly rewritten each time (as after a Lock), so each
// copy is a whole one rather than a restore of what changed since the last.
void BM_BltWholeBoard(benchmark::State& state)
{
    Surfaces s;
    IDirectDrawSurface* backup = s.Make(kBoardWidth, kBoardHeight);
    IDirectDrawSurface* back = s.Make(kBoardWidth, kBoardHeight);
    double start = ThreadCpuNs();
    for (auto _ : state) {
        benchmark::DoNotOptimize(back->Pixels());
        back->Blt(nullptr, backup, nullptr, DDBLT_WAIT, nullptr);
        benchmark::ClobberMemory();
    }
    ReportRatio(state, start);
    state.SetBytesProcessed((int64_t)state.iterations() * kBoardWidth * kBoardHeight * 4);
}
BENCHMARK(BM_BltWholeBoard);

// A keyed sprite into a 10 x 10 cell, from a sprite of the argument's side: 10 is a
// plain keyed copy, 20 the game's balls shrunk into a cell (once per body segment).
// The shrunk one may cost no more than the copy.
void BM_BltKeyedSpriteIntoCell(benchmark::State& state)
{
    Surfaces s;
    const int side = (int)state.range(0);
    IDirectDrawSurface* ball = s.Make(side, side, true);
    IDirectDrawSurface* back = s.Make(kBoardWidth, kBoardHeight);
    RECT cell{150, 100, 160, 110};
    double start = ThreadCpuNs();
    for (auto _ : state) {
        back->Blt(&cell, ball, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr);
        benchmark::ClobberMemory();
    }
    ReportRatio(state, start);
}
BENCHMARK(BM_BltKeyedSpriteIntoCell)->Arg(10)->Arg(20);

} // namespace

BENCHMARK_MAIN();
