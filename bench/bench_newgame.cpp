// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// New Game against a plain memcpy of one board-sized frame measured in the same run,
// and with --latency the delays a player notices, on the real clock in a shown window:
// from Ctrl+N to the game's first frame, and from Ctrl+N to the first music samples
// written by SDL's disk audio driver.
#include "Baseline.h"
#include "BenchView.h"
#include "StepTimer.h"
#include "platform/win/mmsystem.h"
#include "platform/win/window_bridge.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

const char* kDiskAudioFile = "/tmp/tessvan-bench-newgame.raw";

// The program as start-up builds it, its window shown, the sound stack made ready the
// way the program does it once its first frame is on the screen.
struct Program {
    Program()
    {
        std::filesystem::current_path(std::filesystem::path(TESSVAN_SOURCE_DIR) / "data");
        if (!std::getenv("TESSVAN_BENCH_SYNC_SOUND")) // to compare with the sound stack on first use
            platform::WhenFirstFrameShown(platform::StartSoundStack);
        const BenchView opened = OpenBenchView(nullptr, true);
        frame = opened.frame;
        view = opened.view;
        PumpFor(300); // the first frame and the sound stack
        platform::test::WaitForSoundStack();
    }

    static void PumpFor(int ms)
    {
        auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < until)
            platform::test::ProcessEvents();
    }

    CMainFrame* frame = nullptr;
    CTessvanView* view = nullptr;
};

Program& TheProgram()
{
    static Program* program = new Program();
    return *program;
}

BENCHMARK(BM_MemcpyBoardFrame);

// New Game from the menu's handler to its return: the game must not stall here.
void BM_OnFileNew(benchmark::State& state)
{
    Program& p = TheProgram();
    double start = ThreadCpuNs();
    auto wallStart = Clock::now();
    for (auto _ : state)
        p.view->OnFileNew();
    ReportRatio(state, start);
    // The window thread's wall time counts too: waiting costs no processor time.
    double wallNs = std::chrono::duration<double, std::nano>(Clock::now() - wallStart).count();
    if (MemcpyNs() > 0)
        state.counters["wall_x_memcpy"] = wallNs / (double)state.iterations() / MemcpyNs();
    p.view->KillTimer(kStepTimerID);
    platform::test::WaitForSoundStack();
}
BENCHMARK(BM_OnFileNew)->Iterations(20)->Repetitions(3);

// Whether the disk audio file holds a sample other than silence from byte `from` on.
bool SoundAfter(size_t from)
{
    std::ifstream in(kDiskAudioFile, std::ios::binary);
    in.seekg((std::streamoff)from);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::any_of(bytes.begin(), bytes.end(), [](char b) { return b != 0; });
}

void MeasureLatency(int runs)
{
    Program& p = TheProgram();
    for (int run = 0; run < runs; run++) {
        p.view->OnGameEnd();
        p.view->m_midi.Close();
        Program::PumpFor(1500); // a player's pause: silence in the file before Ctrl+N
        const size_t before = std::filesystem::exists(kDiskAudioFile) ? std::filesystem::file_size(kDiskAudioFile) : 0;
        auto start = Clock::now();
        platform::test::PressKey(p.frame, 'N', FCONTROL);
        double firstFrameMs = -1, firstSoundMs = -1;
        while (Clock::now() - start < std::chrono::seconds(3) && (firstFrameMs < 0 || firstSoundMs < 0)) {
            platform::test::ProcessEvents();
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            // New Game starts the head's animation at frame 0; each composed frame moves it on.
            if (firstFrameMs < 0 && p.view->m_bPlaying && p.view->m_nHeadFrame != 0)
                firstFrameMs = ms;
            if (firstSoundMs < 0 && SoundAfter(before))
                firstSoundMs = ms;
        }
        printf("run %d: Ctrl+N to the first frame %.0f ms, to the first music samples %.0f ms\n", run + 1,
               firstFrameMs, firstSoundMs);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The music is heard through the disk driver: its file grows in real time.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", kDiskAudioFile, 1);
    // A file left by an earlier run would be taken for this one's until the device opens
    // and starts it again from nothing.
    std::filesystem::remove(kDiskAudioFile);
    if (argc > 1 && strcmp(argv[1], "--latency") == 0) {
        MeasureLatency(argc > 2 ? atoi(argv[2]) : 5);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
