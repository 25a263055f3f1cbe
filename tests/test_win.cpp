// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Process services: the virtual and system clocks behind Sleep, the screen size, data
// files named the Windows way.
#include "platform/win/win.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Each test installs a clock that lives on its own stack, so TearDown unhooks it before the next
// test runs.
class ClockTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        platform::SetClock(nullptr);
    }
};

TEST_F(ClockTest, VirtualSleepAdvancesTimeCountsItAndReportsEachPause)
{
    // Per the checks below, calendar time starts at 5000 seconds and the monotonic count at 200
    // ms.
    platform::VirtualClock clock(5000, 200);
    std::vector<uint32_t> pauses;
    clock.onSleepCtx = &pauses;
    clock.onSleep = [](void* ctx, uint32_t ms) { static_cast<std::vector<uint32_t>*>(ctx)->push_back(ms); };
    platform::SetClock(&clock);

    EXPECT_EQ(GetCalendarTime(), 5000);
    Sleep(999);
    EXPECT_EQ(GetCalendarTime(), 5000); // whole seconds only
    Sleep(1);
    EXPECT_EQ(GetCalendarTime(), 5001);
    // Calendar time counts whole seconds of all sleep so far: 999 + 1 = 1000 ms gives 5001, and a
    // further 2500 makes 3500 ms, which floors to 5003.
    Sleep(2500);
    EXPECT_EQ(GetCalendarTime(), 5003);
    EXPECT_EQ(clock.MonotonicMs(), 200u + 3500u);
    EXPECT_EQ(clock.SleptMs(), 3500u);
    EXPECT_EQ(pauses, (std::vector<uint32_t>{999, 1, 2500}));

    // Advance moves both clocks but adds nothing to SleptMs and reports no pause.
    clock.Advance(1000); // time passing without a pause is not sleep
    EXPECT_EQ(GetCalendarTime(), 5004);
    EXPECT_EQ(clock.SleptMs(), 3500u);
}

TEST(ScreenMetricsTest, ScreenSizeComesFromTheHookOrFallsBackTo1024x768)
{
    platform::SetScreenSizeHook([](int* width, int* height) {
        *width = 800;
        *height = 600;
        return true;
    });
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
    // A hook that returns false falls back to 1024 x 768, the same as having no hook.
    platform::SetScreenSizeHook([](int*, int*) { return false; });
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    platform::SetScreenSizeHook(nullptr);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
}

TEST(DataFileTest, BackslashPathsOpenUnderTheCurrentDirectory)
{
    // Backslashes become slashes, and a null path gives an empty string.
    EXPECT_EQ(ToNativePath("sound\\Eat.wav"), "sound/Eat.wav");
    EXPECT_EQ(ToNativePath(nullptr), "");

    const std::filesystem::path old = std::filesystem::current_path();
    // The process id keeps concurrent test runs from sharing one directory.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tessvan_win_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "level");
    FILE* made = fopen((dir / "level" / "1").c_str(), "wb");
    ASSERT_NE(made, nullptr);
    fputs("x", made);
    fclose(made);
    // OpenDataFile resolves relative to the current directory, which is restored before the
    // directory is removed.
    std::filesystem::current_path(dir);
    EXPECT_EQ(GetCurrentDirectoryString(), dir.string());
    FILE* file = OpenDataFile("level\\1", "rb");
    EXPECT_NE(file, nullptr);
    if (file)
        fclose(file);
    EXPECT_EQ(OpenDataFile("level\\2", "rb"), nullptr);
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
}

} // namespace
