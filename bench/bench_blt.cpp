// Blit speed against a plain memcpy of one board-sized frame, measured in the same run.
#include "platform/ddraw.h"
#include "support/Surfaces.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

const int kBoardWidth = 590;
const int kBoardHeight = 310;

IDirectDrawSurface* NewSurface(IDirectDraw* dd, int width, int height)
{
    IDirectDrawSurface* surface = nullptr;
    CreateOffscreen(dd, width, height, &surface);
    for (int i = 0; surface && i < width * height; ++i)
        surface->Pixels()[i] = (uint32_t)(i * 2654435761u) & 0xFFFFFF;
    return surface;
}

// The baseline: copying one frame's bytes with nothing else to do.
void BM_MemcpyBoardFrame(benchmark::State& state)
{
    const size_t bytes = (size_t)kBoardWidth * kBoardHeight * sizeof(uint32_t);
    std::vector<uint32_t> from(bytes / 4, 0x123456), to(bytes / 4);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes);
}
BENCHMARK(BM_MemcpyBoardFrame);

// The board surface copied onto the composition surface, once per game step.
void BM_BltWholeBoard(benchmark::State& state)
{
    IDirectDraw* dd = nullptr;
    DirectDrawCreate(nullptr, &dd, nullptr);
    IDirectDrawSurface* backup = NewSurface(dd, kBoardWidth, kBoardHeight);
    IDirectDrawSurface* back = NewSurface(dd, kBoardWidth, kBoardHeight);
    for (auto _ : state) {
        back->Blt(nullptr, backup, nullptr, DDBLT_WAIT, nullptr);
        benchmark::DoNotOptimize(back->Pixels());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kBoardWidth * kBoardHeight * 4);
    back->Release();
    backup->Release();
    dd->Release();
}
BENCHMARK(BM_BltWholeBoard);

// A 20 x 20 ball sprite, keyed, shrunk into a 10 x 10 cell: once per body segment.
void BM_BltKeyedSpriteShrunk(benchmark::State& state)
{
    IDirectDraw* dd = nullptr;
    DirectDrawCreate(nullptr, &dd, nullptr);
    IDirectDrawSurface* ball = NewSurface(dd, 20, 20);
    for (int i = 0; i < 20 * 20; i += 3)
        ball->Pixels()[i] = 0; // transparent black scattered over the sprite
    DDCOLORKEY key{0, 0};
    ball->SetColorKey(DDCKEY_SRCBLT, &key);
    IDirectDrawSurface* back = NewSurface(dd, kBoardWidth, kBoardHeight);
    RECT cell{150, 100, 160, 110};
    for (auto _ : state) {
        back->Blt(&cell, ball, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr);
        benchmark::ClobberMemory();
    }
    back->Release();
    ball->Release();
    dd->Release();
}
BENCHMARK(BM_BltKeyedSpriteShrunk);

} // namespace

BENCHMARK_MAIN();
