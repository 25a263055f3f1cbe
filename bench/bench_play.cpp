// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the running program costs a player's machine, from outside, on the real clock:
// processor time (percent of one core) and peak memory (VmHWM) of the real program over
// 20 s of a recorded game played in its window with its music and sounds through SDL's
// disk audio driver, at zoom 1 and at zoom 3; and the start screen at rest for 10 s
// (its processor time and whether a sound thread runs). Memory is compared with the
// minimal Qt window of the start-up benchmark in the same run, zoom 3 with zoom 1. The
// music is heard from a cache of the benchmark's own, rendered first (BM_RenderMusicOnce).
// Needs an X display: run it under xvfb-run -a. The seconds can be changed with
// TESSVAN_BENCH_PLAY_SECONDS and TESSVAN_BENCH_REST_SECONDS.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

const std::string g_tag = std::to_string(getpid());
const std::string g_markFile = "/tmp/tessvan-bench-play-" + g_tag + ".mark";
const std::string g_audioFile = "/tmp/tessvan-bench-play-" + g_tag + ".raw";
// A music cache of the benchmark's own, made before play is measured: the one of the
// user (or of other programs run meanwhile) may be emptied at any time.
const std::string g_cacheHome = "/tmp/tessvan-bench-play-cache-" + std::to_string(getuid());
double g_minimalHwmKiB = 0;
double g_zoom1Cpu = 0;

int Seconds(const char* variable, int fallback)
{
    const char* value = getenv(variable);
    return value && atoi(value) > 0 ? atoi(value) : fallback;
}

// user + system time of a process, in seconds.
double CpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) { // field 3 is the state
        if (i == 14)
            utime = atof(field.c_str());
        if (i == 15) {
            stime = atof(field.c_str());
            break;
        }
    }
    return (utime + stime) / (double)sysconf(_SC_CLK_TCK);
}

double HighWaterKiB(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return atof(line.c_str() + 6);
    return 0;
}

// The names of the program's threads that belong to its sound.
int SoundThreads(pid_t pid)
{
    int count = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && (name == "tessvan-sound" || name.rfind("SDLAudio", 0) == 0))
            ++count;
    }
    return count;
}

struct Run {
    bool shown = false;
    double cpuPercent = 0;
    double hwmKiB = 0;
    int soundThreads = 0;
};

// Starts the program, waits for its first frame (its mark file), then watches it for
// `seconds`.
Run Watch(const std::vector<std::string>& argv, int seconds)
{
    std::filesystem::remove(g_markFile);
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    Run run;
    const auto start = Clock::now();
    while (!(run.shown = std::filesystem::exists(g_markFile)) && Clock::now() - start < std::chrono::seconds(20))
        usleep(1000);
    if (run.shown) {
        // The first second is start-up and New Game, not play or rest.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double cpuBefore = CpuSeconds(pid);
        const auto from = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const double cpu = CpuSeconds(pid) - cpuBefore;
        const double wall = std::chrono::duration<double>(Clock::now() - from).count();
        run.cpuPercent = 100.0 * cpu / wall;
        run.hwmKiB = HighWaterKiB(pid);
        run.soundThreads = SoundThreads(pid);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::filesystem::remove(g_markFile);
    std::filesystem::remove(g_audioFile);
    return run;
}

bool NeedDisplay(benchmark::State& state)
{
    if (getenv("DISPLAY"))
        return true;
    state.SkipWithError("no X display: run under xvfb-run -a");
    return false;
}

void Report(benchmark::State& state, const Run& run)
{
    if (!run.shown)
        state.SkipWithError("no first frame");
    state.counters["cpu_percent"] = run.cpuPercent;
    state.counters["VmHWM_MiB"] = run.hwmKiB / 1024.0;
    state.counters["sound_threads"] = run.soundThreads;
    if (g_minimalHwmKiB > 0)
        state.counters["x_minimal_qt_memory"] = run.hwmKiB / g_minimalHwmKiB;
}

void BM_MinimalQtWindow(benchmark::State& state)
{
    if (!NeedDisplay(state))
        return;
    Run run;
    for (auto _ : state) {
        run = Watch({MINIMAL_WINDOW_PATH, g_markFile}, 1);
        state.SetIterationTime(1);
    }
    g_minimalHwmKiB = run.hwmKiB;
    Report(state, run);
}
BENCHMARK(BM_MinimalQtWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// The game's data folder, the recorded game (one through every level, long enough for
// the music to loop) and the disk audio driver: the music and sounds are made as a
// player hears them, written to a file in real time.
void StartInData()
{
    std::filesystem::current_path(std::filesystem::path(TESSVAN_SOURCE_DIR) / "data");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", g_audioFile.c_str(), 1);
    setenv("TESSVAN_FIRST_FRAME_FILE", g_markFile.c_str(), 1);
    setenv("XDG_CACHE_HOME", g_cacheHome.c_str(), 1);
}

// Whether the music's rendering is in the benchmark's cache, whole.
bool MusicCached()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(g_cacheHome + "/tessvan", error))
        if (entry.path().extension() == ".pcm")
            return true;
    return false;
}

// Plays until the music has been rendered into the cache, so that play is measured as a
// player hears it from the second game on.
void BM_RenderMusicOnce(benchmark::State& state)
{
    if (!NeedDisplay(state))
        return;
    StartInData();
    const std::string replay = std::string(TESSVAN_SOURCE_DIR) + "/tests/golden/replay_won.tvr";
    for (auto _ : state) {
        const auto start = Clock::now();
        std::filesystem::remove(g_markFile);
        pid_t pid = fork();
        if (pid == 0) {
            execl(TESSVAN_PATH, TESSVAN_PATH, "--replay", replay.c_str(), (char*)nullptr);
            _exit(127);
        }
        while (!MusicCached() && Clock::now() - start < std::chrono::seconds(120))
            usleep(100000);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        std::filesystem::remove(g_markFile);
        std::filesystem::remove(g_audioFile);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    if (!MusicCached())
        state.SkipWithError("the music was not rendered");
}
BENCHMARK(BM_RenderMusicOnce)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_PlayWithMusic(benchmark::State& state)
{
    if (!NeedDisplay(state))
        return;
    StartInData();
    const int zoom = (int)state.range(0);
    const int seconds = Seconds("TESSVAN_BENCH_PLAY_SECONDS", 20);
    const std::string replay = std::string(TESSVAN_SOURCE_DIR) + "/tests/golden/replay_won.tvr";
    Run run;
    for (auto _ : state) {
        run = Watch({TESSVAN_PATH, "--replay", replay, "--zoom", std::to_string(zoom)}, seconds);
        state.SetIterationTime(seconds);
    }
    Report(state, run);
    if (zoom == 1)
        g_zoom1Cpu = run.cpuPercent;
    else if (g_zoom1Cpu > 0)
        state.counters["x_zoom1_cpu"] = run.cpuPercent / g_zoom1Cpu;
}
BENCHMARK(BM_PlayWithMusic)->Arg(1)->Arg(3)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_StartScreenAtRest(benchmark::State& state)
{
    if (!NeedDisplay(state))
        return;
    StartInData();
    const int seconds = Seconds("TESSVAN_BENCH_REST_SECONDS", 10);
    Run run;
    for (auto _ : state) {
        run = Watch({TESSVAN_PATH}, seconds);
        state.SetIterationTime(seconds);
    }
    Report(state, run);
}
BENCHMARK(BM_StartScreenAtRest)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
