// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Recording the games played in the main frame's view and playing recordings back, all
// through the platform's boundary hooks: the step ticks, keys and commands that reach
// the view, and the calendar seconds the game reads.
#pragma once

#include "platform/replay/recording.h"
#include "platform/win/win.h"

#include <string>
#include <vector>

class CFrameWnd;
class CTessvanView;

// What recording and playing back stand on: while hooked, the game's clock in place of
// the one in use (the time and the sleeps pass on to that one), and the first and the
// last to see every window message the game handles.
class CGameBoundary : private platform::Clock {
protected:
    void Hook();   // nothing if hooked already
    void Unhook(); // nothing if not hooked
    bool IsHooked() const { return m_bHooked; }
    // The clock that was in use when hooked.
    platform::Clock& Inner() const { return *m_pInner; }

    // What the game reads of the calendar while hooked.
    int64_t CalendarSeconds() override = 0;
    // Before the game handles a message (false holds it back), and after.
    virtual bool BeforeMessage(HWND hWnd, UINT message, WPARAM wParam) = 0;
    virtual void AfterMessage(HWND hWnd, UINT message, WPARAM wParam) = 0;

private:
    void Sleep(uint32_t ms) override;
    uint64_t MonotonicMs() override;
    static bool Before(void* ctx, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    static void After(void* ctx, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    platform::Clock* m_pInner = nullptr;
    bool m_bHooked = false;
};

// Records every game played in the main frame's view while installed, and saves each
// finished game to every target.
class CGameRecorder : private CGameBoundary {
public:
    CGameRecorder();
    ~CGameRecorder() override;

    // Takes over the boundary hooks and wraps the clock in use.
    void Install();
    void Remove();
    // Ends the game being recorded, if any (the window is closing).
    void FinishGame(platform::RecordedEnd end);

    std::string m_strProgramVersion;
    std::vector<std::string> m_targets; // files each finished game is saved to
    std::string m_strGamesFolder;       // where every finished game is kept (none if empty)
    // The last finished game (empty before the first).
    platform::Recording m_last;
    int m_nSaved = 0; // games saved
    uint32_t m_nLastScore = 0; // the balls the last finished game ate
    std::string m_strLastKept; // where it was kept (empty if it was not)

private:
    int64_t CalendarSeconds() override;
    bool BeforeMessage(HWND hWnd, UINT message, WPARAM wParam) override;
    void AfterMessage(HWND hWnd, UINT message, WPARAM wParam) override;
    void StartGame(CTessvanView* pView);

    bool m_bActive = false;
    bool m_bEndCommand = false; // End Game is being handled
    int m_nMaxLevel = 0;
    uint32_t m_nScore = 0;
    platform::Recording m_current;
};

// What a replay hands over while it renders without a screen.
class CReplaySink {
public:
    virtual ~CReplaySink() = default;
    // A picture the game presented (590 x 310, 0x00RRGGBB), at a time on the virtual clock.
    virtual void OnPresent(const uint32_t* pPixels, uint64_t nTimeMs) = 0;
    // Step tick nStep (from 1) is done; pPixels is the board as it stands.
    virtual void OnStep(uint32_t nStep, uint32_t nSteps, const uint32_t* pPixels) = 0;
};

// Plays a recording back in the main frame's view.
class CGamePlayer : private CGameBoundary {
public:
    explicit CGamePlayer(const platform::Recording& recording);
    ~CGamePlayer() override;

    // In the window, at the recorded speed: the view's own step timer drives the
    // game; keys other than Esc (stop) and Enter (pause) are ignored meanwhile.
    bool Start(std::string& error);
    // Without a screen, on the virtual clock, as fast as it goes.
    bool Render(platform::VirtualClock& clock, CReplaySink& sink, std::string& error);

    uint32_t StepsDone() const { return m_nTicks; }
    bool Finished() const { return m_nTicks >= m_rec.steps; }

private:
    int64_t CalendarSeconds() override;
    bool BeforeMessage(HWND hWnd, UINT message, WPARAM wParam) override;
    void AfterMessage(HWND hWnd, UINT message, WPARAM wParam) override;
    static void OnShowPixels(void* ctx, HWND hWnd, int x, int y, int width, int height, const uint32_t* pixels,
                             int pitchPixels);
    bool Begin(std::string& error);
    void End();
    void DeliverKeys();
    void EndAsRecorded();

    const platform::Recording& m_rec;
    CFrameWnd* m_pFrame = nullptr;
    CTessvanView* m_pView = nullptr;
    bool m_bInjecting = false;
    uint32_t m_nTicks = 0;
    size_t m_nNextKey = 0;
    size_t m_nNextSecond = 0;
    bool m_bOutOfStep = false; // the game read the calendar where the recording did not
    CReplaySink* m_pSink = nullptr;
    std::vector<uint32_t> m_canvas;
};

// The levels a recording was made with, compared with the files found now; on a
// difference `error` names the level.
bool CheckRecordedLevels(const platform::Recording& recording, std::string& error);

// The level file the game reads for level n, relative to the working directory.
std::string LevelFilePath(int nLevel);
