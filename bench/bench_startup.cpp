// Start-up: the real program from its start to its first painted frame, against a
// minimal Qt Widgets program (one window, one menu bar) started the same way in the
// same run. Needs an X display: run it under xvfb-run -a. The program's first frame is
// seen by its side effect: once the frame is shown it opens the sound stack, whose disk
// audio driver creates its output file; the minimal program creates the same file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

const char* kMarkFile = "/tmp/tessvan-bench-startup.raw";
double g_minimalNs = 0;

// Time from the start of the program to the file its first frame makes.
double TimeToFirstFrameNs(const char* path, const char* argument, bool* shown)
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
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::filesystem::remove(kMarkFile);
    return ns;
}

void Measure(benchmark::State& state, const char* path, const char* argument, double* averageNs)
{
    if (!getenv("DISPLAY")) {
        state.SkipWithError("no X display: run under xvfb-run -a");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        bool shown = false;
        double ns = TimeToFirstFrameNs(path, argument, &shown);
        state.SetIterationTime(ns / 1e9);
        total += ns;
        if (!shown)
            state.SkipWithError("no first frame");
    }
    *averageNs = total / (double)state.iterations();
}

void BM_StartMinimalQtWindow(benchmark::State& state)
{
    Measure(state, MINIMAL_WINDOW_PATH, kMarkFile, &g_minimalNs);
}
BENCHMARK(BM_StartMinimalQtWindow)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_StartTessvan(benchmark::State& state)
{
    std::filesystem::current_path(std::filesystem::path(__FILE__).parent_path().parent_path() / "data");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", kMarkFile, 1);
    double ns = 0;
    Measure(state, TESSVAN_PATH, nullptr, &ns);
    if (g_minimalNs > 0)
        state.counters["x_minimal_qt"] = ns / g_minimalNs;
}
BENCHMARK(BM_StartTessvan)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
