// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Basic Windows types and the process services the game uses: Sleep, the calendar clock,
// the current directory, data files named with backslashes and the screen metrics.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t UINT;
typedef uint32_t ULONG;
typedef uintptr_t UINT_PTR;
typedef uintptr_t DWORD_PTR;
typedef int32_t HRESULT;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef DWORD COLORREF;
typedef const char* LPCSTR;
typedef const char* LPCTSTR;
typedef char* LPSTR;
typedef void* LPVOID;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// Opaque handles. A window handle names the native window of a CWnd.
typedef struct HWND__* HWND;
typedef struct HDC__* HDC;
typedef struct HGDIOBJ__* HGDIOBJ;
typedef struct HBITMAP__* HBITMAP;
typedef struct HICON__* HICON;
typedef struct HINSTANCE__* HINSTANCE;

struct POINT {
    LONG x;
    LONG y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

inline constexpr COLORREF RGB(int r, int g, int b)
{
    return (COLORREF)((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
inline constexpr int GetRValue(COLORREF c) { return (int)(c & 0xFF); }
inline constexpr int GetGValue(COLORREF c) { return (int)((c >> 8) & 0xFF); }
inline constexpr int GetBValue(COLORREF c) { return (int)((c >> 16) & 0xFF); }

// Virtual-key codes the game reads.
enum : UINT {
    VK_BACK = 0x08,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_F6 = 0x75,
    VK_F11 = 0x7A,
};

enum { SM_CXSCREEN = 0, SM_CYSCREEN = 1 };

// Blocks the calling (window) thread. Nothing is dispatched meanwhile.
void Sleep(DWORD dwMilliseconds);

// Calendar time in whole seconds, as time(NULL) gives it; goes through the clock
// so tests can fix it.
int64_t GetCalendarTime();

int GetSystemMetrics(int nIndex);

// Current directory of the process ("" when it cannot be read).
std::string GetCurrentDirectoryString();

// fopen for a data file named the Windows way: backslashes become '/'.
FILE* OpenDataFile(const char* pszName, const char* pszMode);

// Maps a Windows relative path ("sound\\Eat.wav") to the Linux form.
std::string ToNativePath(const char* pszName);

namespace platform {

// The one source of time for Sleep and the calendar clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual void Sleep(uint32_t ms) = 0;
    virtual int64_t CalendarSeconds() = 0;
    virtual uint64_t MonotonicMs() = 0;
};

// Real time. Sleep blocks the thread; what was presented before it is on the screen.
class SystemClock : public Clock {
public:
    void Sleep(uint32_t ms) override;
    int64_t CalendarSeconds() override;
    uint64_t MonotonicMs() override;
};

// Test time: Sleep only advances the clock (and calls the hook, which a test can
// use to "press keys" during a pause). The calendar follows the monotonic time.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(int64_t startSeconds = 1000000000, uint64_t startMs = 0);
    void Sleep(uint32_t ms) override;
    int64_t CalendarSeconds() override;
    uint64_t MonotonicMs() override;

    void Advance(uint64_t ms) { m_ms += ms; }
    uint64_t SleptMs() const { return m_sleptMs; }
    void ResetSlept() { m_sleptMs = 0; }
    // Called after every Sleep with the length of that pause.
    void (*onSleep)(void* ctx, uint32_t ms) = nullptr;
    void* onSleepCtx = nullptr;

private:
    int64_t m_startSeconds;
    uint64_t m_startMs;
    uint64_t m_ms;
    uint64_t m_sleptMs = 0;
};

Clock& GetClock();
// Installs a clock (nullptr puts the system clock back). Not owned.
void SetClock(Clock* clock);

// Hook the window layer installs to report the primary screen's size in pixels; it
// returns false when it cannot tell. Without an answer the screen is 1024 x 768.
void SetScreenSizeHook(bool (*hook)(int* width, int* height));

} // namespace platform
