// Recording the games played in the main frame's view and playing recordings back, all
// through the platform's boundary hooks: the step ticks, keys and commands that reach
// the view, and the calendar seconds the game reads.
#pragma once

#include "platform/recording.h"
#include "platform/win.h"

#include <string>
#include <vector>

class CFrameWnd;
class CTessvanView;

// Records every game played in the main frame's view while installed, and saves each
// finished game to every target.
class CGameRecorder : private platform::Clock {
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
    // The last finished game (empty before the first).
    platform::Recording m_last;
    int m_nSaved = 0; // games saved

private:
    void Sleep(uint32_t ms) override;
    int64_t CalendarSeconds() override;
    uint64_t MonotonicMs() override;

    static bool Before(void* ctx, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    static void After(void* ctx, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    void StartGame(CTessvanView* pView);

    bool m_bInstalled = false;
    platform::Clock* m_pInner = nullptr;
    bool m_bActive = false;
    bool m_bEndCommand = false; // End Game is being handled
    int m_nMaxLevel = 0;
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
class CGamePlayer : private platform::Clock {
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
    void Sleep(uint32_t ms) override;
    int64_t CalendarSeconds() override;
    uint64_t MonotonicMs() override;

    static bool Before(void* ctx, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    static void After(void* ctx, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    static void OnShowPixels(void* ctx, HWND hWnd, int x, int y, int width, int height, const uint32_t* pixels,
                             int pitchPixels);
    bool Begin(std::string& error);
    void End();
    void DeliverKeys();

    const platform::Recording& m_rec;
    CFrameWnd* m_pFrame = nullptr;
    CTessvanView* m_pView = nullptr;
    platform::Clock* m_pInner = nullptr;
    bool m_bHooked = false;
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
