// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick of every benchmark here: a plain memcpy of one board-sized frame,
// measured first in the same run, and each result reported as a multiple of it.
#pragma once

#include "Board.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <vector>

namespace bench {

// Processor time of this thread, so other programs on the machine do not count.
inline double ThreadCpuNs()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e9 + t.tv_nsec;
}

inline double& MemcpyNs()
{
    static double ns = 0; // the baseline's time per frame
    return ns;
}

inline void BM_MemcpyBoardFrame(benchmark::State& state)
{
    double start = ThreadCpuNs();
    const size_t bytes = (size_t)kBoardWidth * kBoardHeight * 4;
    std::vector<unsigned char> from(bytes, 0x5A), to(bytes);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes);
    MemcpyNs() = (ThreadCpuNs() - start) / (double)state.iterations();
}

// Reports the time per iteration since startNs as a multiple of the baseline.
inline void ReportRatio(benchmark::State& state, double startNs)
{
    double perIteration = (ThreadCpuNs() - startNs) / (double)state.iterations();
    if (MemcpyNs() > 0)
        state.counters["x_memcpy"] = perIteration / MemcpyNs();
}

} // namespace bench
