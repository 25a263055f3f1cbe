// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Process services: Sleep and the calendar through an injectable clock, the screen
// size, the current directory and data files named with backslashes.
#include "platform/win/win.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

namespace platform {

namespace {
SystemClock g_systemClock;
Clock* g_clock = nullptr;
bool (*g_screenSizeHook)(int*, int*) = nullptr;

// A screen every machine of the era had; used when the window layer cannot tell.
const int kFallbackScreenWidth = 1024;
const int kFallbackScreenHeight = 768;
} // namespace

void SystemClock::Sleep(uint32_t ms)
{
    // Nothing to flush first: the view window shows presented pixels synchronously.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int64_t SystemClock::CalendarSeconds()
{
    return (int64_t)time(nullptr);
}

uint64_t SystemClock::MonotonicMs()
{
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return (uint64_t)std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

VirtualClock::VirtualClock(int64_t startSeconds, uint64_t startMs)
    : m_startSeconds(startSeconds), m_startMs(startMs), m_ms(startMs)
{
}

void VirtualClock::Sleep(uint32_t ms)
{
    m_ms += ms;
    m_sleptMs += ms;
    if (onSleep)
        onSleep(onSleepCtx, ms);
}

int64_t VirtualClock::CalendarSeconds()
{
    return m_startSeconds + (int64_t)((m_ms - m_startMs) / 1000);
}

uint64_t VirtualClock::MonotonicMs()
{
    return m_ms;
}

Clock& GetClock()
{
    return g_clock ? *g_clock : g_systemClock;
}

void SetClock(Clock* clock)
{
    g_clock = clock;
}

void SetScreenSizeHook(bool (*hook)(int* width, int* height))
{
    g_screenSizeHook = hook;
}

} // namespace platform

void Sleep(DWORD dwMilliseconds)
{
    platform::GetClock().Sleep(dwMilliseconds);
}

int64_t GetCalendarTime()
{
    return platform::GetClock().CalendarSeconds();
}

int GetSystemMetrics(int nIndex)
{
    if (nIndex != SM_CXSCREEN && nIndex != SM_CYSCREEN)
        return 0;
    int width = 0, height = 0;
    if (!platform::g_screenSizeHook || !platform::g_screenSizeHook(&width, &height) || width <= 0 || height <= 0) {
        width = platform::kFallbackScreenWidth;
        height = platform::kFallbackScreenHeight;
    }
    return nIndex == SM_CXSCREEN ? width : height;
}

std::string GetCurrentDirectoryString()
{
    std::error_code error;
    std::filesystem::path dir = std::filesystem::current_path(error);
    return error ? std::string() : dir.string();
}

std::string ToNativePath(const char* pszName)
{
    std::string path = pszName ? pszName : "";
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

FILE* OpenDataFile(const char* pszName, const char* pszMode)
{
    if (!pszName || !pszMode)
        return nullptr;
    return fopen(ToNativePath(pszName).c_str(), pszMode);
}
