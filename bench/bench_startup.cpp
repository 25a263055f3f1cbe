// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the real program from its start to its first painted frame, against a
// minimal Qt Widgets program (one window, one menu bar) started the same way in the
// same run. Needs an X display: run it under xvfb-run -a. The minimal program creates a
// file once its first frame is painted, and so does the game when TESSVAN_FIRST_FRAME_FILE
// names one. Libraries counts the shared libraries a program has mapped at that moment, cpu_ms the processor time it has used (x_minimal_qt_cpu
// compares those, which a busy machine changes less than the time on the clock).
// TESSVAN_BENCH_PROGRAM names another build of the game to time; it must be one that
// makes that file, or no first frame is seen.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// One of its own, so that two runs at once do not see each other's.
const std::string g_markFile = "/tmp/tessvan-bench-startup-" + std::to_string(getpid()) + ".mark";
const char* kMarkFile = g_markFile.c_str();
double g_minimalNs = 0;
double g_minimalCpuNs = 0;

// The shared libraries the program has mapped.
int MappedLibraries(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> libraries;
    std::string line;
    while (std::getline(maps, line)) {
        const size_t at = line.find('/');
        if (at != std::string::npos && line.find(".so", at) != std::string::npos)
            libraries.insert(line.substr(at));
    }
    return (int)libraries.size();
}

// Time from the start of the program to its first frame: the mark file it makes.
// cpuNs: the processor time it took meanwhile, which a busy machine changes less.
double TimeToFirstFrameNs(const char* path, const char* argument, bool* shown, int* libraries, double* cpuNs)
{
    std::filesystem::remove(kMarkFile);
    auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        execl(path, path, argument, (char*)nullptr);
        _exit(127);
    }
    *shown = false;
    while (!*shown && Clock::now() - start < std::chrono::seconds(20)) {
        *shown = std::filesystem::exists(kMarkFile);
        if (!*shown)
            usleep(200);
    }
    double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    *libraries = MappedLibraries(pid);
    kill(pid, SIGKILL);
    struct rusage usage {};
    wait4(pid, nullptr, 0, &usage);
    *cpuNs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e9 +
             (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e3;
    std::filesystem::remove(kMarkFile);
    return ns;
}

void Measure(benchmark::State& state, const char* path, const char* argument, double* averageNs, double* averageCpuNs)
{
    if (!getenv("DISPLAY")) {
        state.SkipWithError("no X display: run under xvfb-run -a");
        return;
    }
    double total = 0, totalCpu = 0;
    int libraries = 0;
    for (auto _ : state) {
        bool shown = false;
        double cpuNs = 0;
        double ns = TimeToFirstFrameNs(path, argument, &shown, &libraries, &cpuNs);
        state.SetIterationTime(ns / 1e9);
        total += ns;
        totalCpu += cpuNs;
        if (!shown)
            state.SkipWithError("no first frame");
    }
    *averageNs = total / (double)state.iterations();
    *averageCpuNs = totalCpu / (double)state.iterations();
    state.counters["libraries"] = libraries;
    state.counters["cpu_ms"] = *averageCpuNs / 1e6;
}

void BM_StartMinimalQtWindow(benchmark::State& state)
{
    Measure(state, MINIMAL_WINDOW_PATH, kMarkFile, &g_minimalNs, &g_minimalCpuNs);
}
BENCHMARK(BM_StartMinimalQtWindow)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_StartTessvan(benchmark::State& state)
{
    std::filesystem::current_path(std::filesystem::path(TESSVAN_SOURCE_DIR) / "data");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("TESSVAN_FIRST_FRAME_FILE", kMarkFile, 1);
    const char* program = getenv("TESSVAN_BENCH_PROGRAM");
    double ns = 0, cpuNs = 0;
    Measure(state, program && *program ? program : TESSVAN_PATH, nullptr, &ns, &cpuNs);
    if (g_minimalNs > 0)
        state.counters["x_minimal_qt"] = ns / g_minimalNs;
    if (g_minimalCpuNs > 0)
        state.counters["x_minimal_qt_cpu"] = cpuNs / g_minimalCpuNs;
}
BENCHMARK(BM_StartTessvan)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
