// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Recording games at the platform boundary and feeding recordings back through it.
#include "Replay.h"

#include "Board.h"
#include "LevelFormat.h"
#include "StepTimer.h"
#include "TessvanView.h"
#include "platform/afx/afx.h"
#include "platform/replay/kept_games.h"
#include "platform/win/message_hooks.h"
#include "resource.h"

#include <algorithm>
#include <cstdio>

namespace {

// The application's main window as a frame, or NULL when there is no application object or its
// main window is not a CFrameWnd.
CFrameWnd* MainFrame()
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? dynamic_cast<CFrameWnd*>(pApp->m_pMainWnd) : NULL;
}

// NULL when there is no frame or its active view is of another class; a non-NULL result means
// MainFrame() is non-NULL too, which the recorder's BeforeMessage relies on.
CTessvanView* MainView()
{
    CFrameWnd* pFrame = MainFrame();
    return pFrame ? dynamic_cast<CTessvanView*>(pFrame->GetActiveView()) : NULL;
}

} // namespace

// The Windows-style name from LevelFileName, turned into this system's path.
std::string LevelFilePath(int nLevel)
{
    return ToNativePath(LevelFileName(nLevel).c_str());
}

// Compares each listed level with the file now on disk and stops at the first mismatch, naming it
// in error: a level recorded present must exist with the same size and digest, one recorded absent
// must still be absent. An empty level list passes.
bool CheckRecordedLevels(const platform::Recording& rec, std::string& error)
{
    for (const platform::RecordedLevel& level : rec.levels) {
        const std::string path = LevelFilePath((int)level.level);
        const platform::RecordedLevel now = platform::DescribeLevelFile(level.level, path);
        const std::string name = "level " + std::to_string(level.level) + " (" + path + ")";
        if (level.present && !now.present) {
            error = name + " is missing; the game was recorded with it";
            return false;
        }
        if (!level.present && now.present) {
            error = name + " exists here; the game was recorded without it";
            return false;
        }
        if (level.present && (level.size != now.size || level.digest != now.digest)) {
            error = name + " differs from the one the game was recorded with";
            return false;
        }
    }
    return true;
}

// --- the boundary -------------------------------------------------------------------

void CGameBoundary::Hook()
{
    // A second Hook would save this object as its own inner clock, so the flag makes it do
    // nothing.
    if (m_bHooked)
        return;
    // The clock in place now becomes the inner one: Sleep and MonotonicMs pass through to it, and
    // Unhook puts it back.
    m_pInner = &platform::GetClock();
    platform::SetClock(this);
    platform::MessageHooks hooks;
    hooks.before = Before;
    hooks.after = After;
    hooks.ctx = this;
    platform::SetMessageHooks(hooks);
    m_bHooked = true;
}

void CGameBoundary::Unhook()
{
    if (!m_bHooked)
        return;
    // Default-constructed hooks take Before and After out again.
    platform::SetMessageHooks(platform::MessageHooks());
    platform::SetClock(m_pInner);
    m_bHooked = false;
}

void CGameBoundary::Sleep(uint32_t ms)
{
    m_pInner->Sleep(ms);
}

uint64_t CGameBoundary::MonotonicMs()
{
    return m_pInner->MonotonicMs();
}

// Static trampolines for the message hooks; ctx is the object Hook registered. A false return from
// BeforeMessage keeps the message from its window, as the player's swallowed ticks and keys show.
bool CGameBoundary::Before(void* ctx, HWND hWnd, UINT message, WPARAM wParam, LPARAM)
{
    return static_cast<CGameBoundary*>(ctx)->BeforeMessage(hWnd, message, wParam);
}

void CGameBoundary::After(void* ctx, HWND hWnd, UINT message, WPARAM wParam, LPARAM)
{
    static_cast<CGameBoundary*>(ctx)->AfterMessage(hWnd, message, wParam);
}

// --- recording ------------------------------------------------------------------------

CGameRecorder::CGameRecorder() = default;

CGameRecorder::~CGameRecorder()
{
    Remove();
}

void CGameRecorder::Install()
{
    Hook();
}

void CGameRecorder::Remove()
{
    Unhook();
}

void CGameRecorder::StartGame(CTessvanView* pView)
{
    // Called before the New Game command is handled, so the interval and colour copied here are
    // the view's values at the moment New Game is issued.
    m_current = platform::Recording();
    m_current.programVersion = m_strProgramVersion;
    m_current.stepMs = (uint32_t)pView->m_nTimerInterval;
    m_current.color = (uint32_t)pView->m_nSnakeColor;
    // Enough for a long game; beyond it the list grows the usual way.
    m_current.events.reserve(4096);
    m_nMaxLevel = 1;
    m_nScore = 0;
    m_bActive = true;
}

// Closes a recording once: m_bActive goes false first, so a later New Game or AfterMessage cannot
// keep the same game twice.
void CGameRecorder::FinishGame(platform::RecordedEnd end)
{
    if (!m_bActive)
        return;
    m_bActive = false;
    // A game that never took a step (New Game without a display) is nothing to keep.
    if (m_current.steps == 0)
        return;
    m_current.end = end;
    // Describes levels 1..m_nMaxLevel; a game won after level 3 lists levels 1 to 4, the fourth as
    // the file that was not there, which CheckRecordedLevels then requires on playback.
    for (int n = 1; n <= m_nMaxLevel; n++)
        m_current.levels.push_back(platform::DescribeLevelFile((uint32_t)n, LevelFilePath(n)));
    // A won game ended on the level file that was not there.
    if (end == platform::RecordedEnd::Won)
        m_current.levels.push_back(
            platform::DescribeLevelFile((uint32_t)m_nMaxLevel + 1, LevelFilePath(m_nMaxLevel + 1)));
    // m_current is reset after the move so it stays empty until the next StartGame.
    m_last = std::move(m_current);
    m_current = platform::Recording();
    m_nLastScore = m_nScore;
    m_strLastKept.clear();
    // Keeping and saving are each optional: nothing is kept without a games folder, empty targets
    // are skipped, failures are only reported on stderr, and m_nSaved counts the saves that
    // worked.
    if (!m_strGamesFolder.empty()) {
        std::string error;
        if (!platform::KeepGame(m_strGamesFolder, m_last, m_nScore, error, &m_strLastKept))
            fprintf(stderr, "tessvan: the game was not kept: %s\n", error.c_str());
    }
    for (const std::string& target : m_targets) {
        std::string error;
        if (target.empty())
            continue;
        if (platform::SaveRecording(target, m_last, error))
            m_nSaved++;
        else
            fprintf(stderr, "tessvan: the game's recording was not saved: %s\n", error.c_str());
    }
}

// Counts steps and logs keys before the view handles them, so a key's step is the number of steps
// already taken when it came; always returns true, so recording never changes the game.
bool CGameRecorder::BeforeMessage(HWND hWnd, UINT message, WPARAM wParam)
{
    CFrameWnd* pFrame = MainFrame();
    CTessvanView* pView = MainView();
    if (pView == NULL)
        return true;
    if (message == WM_COMMAND && hWnd == pFrame->m_hWnd) {
        // The running recording ends as NewGame and a new one opens before the command runs.
        if (wParam == ID_FILE_NEW) {
            FinishGame(platform::RecordedEnd::NewGame);
            StartGame(pView);
        } else if (wParam == ID_GAME_END) {
            // Only noted here; AfterMessage decides whether the game ended by it.
            m_bEndCommand = true;
        }
        return true;
    }
    // Ticks and keys for other windows, or outside a game, are not recorded.
    if (!m_bActive || hWnd != pView->m_hWnd)
        return true;
    if (message == WM_TIMER && wParam == kStepTimerID)
        m_current.steps++;
    else if (message == WM_KEYDOWN)
        m_current.events.push_back({m_current.steps, platform::EventKind::Key, (int64_t)wParam});
    return true;
}

void CGameRecorder::AfterMessage(HWND, UINT message, WPARAM)
{
    // Read before clearing so the End Game command's own After sees it: End Game sets the flag,
    // the view stops playing, and this call ends the game as EndGame rather than GameOver.
    const bool bEndCommand = m_bEndCommand;
    if (message == WM_COMMAND)
        m_bEndCommand = false;
    CTessvanView* pView = MainView();
    if (!m_bActive || pView == NULL)
        return;
    m_nMaxLevel = std::max(m_nMaxLevel, pView->m_nLevel);
    // A negative eaten count is kept as 0.
    m_nScore = (uint32_t)std::max(pView->m_nEaten, 0);
    // A level of 0 is how the view shows a won game; a stopped game otherwise ended by End Game or
    // by losing.
    if (pView->m_nLevel == 0)
        FinishGame(platform::RecordedEnd::Won);
    else if (!pView->m_bPlaying)
        FinishGame(bEndCommand ? platform::RecordedEnd::EndGame : platform::RecordedEnd::GameOver);
}

// Each calendar read during a game is logged with its step, so playback can hand the same value
// back at the same point.
int64_t CGameRecorder::CalendarSeconds()
{
    const int64_t nSeconds = Inner().CalendarSeconds();
    if (m_bActive)
        m_current.events.push_back({m_current.steps, platform::EventKind::Calendar, nSeconds});
    return nSeconds;
}

// --- playing back ---------------------------------------------------------------------

CGamePlayer::CGamePlayer(const platform::Recording& recording) : m_rec(recording) {}

CGamePlayer::~CGamePlayer()
{
    End();
}

// Checks window and display, applies the recorded interval and colour, hooks in and starts the
// game with an injected New Game; keys recorded at step 0 then go out at once.
bool CGamePlayer::Begin(std::string& error)
{
    m_pFrame = MainFrame();
    m_pView = MainView();
    if (m_pFrame == NULL || m_pView == NULL) {
        error = "there is no game window to play it in";
        return false;
    }
    if (m_pView->m_pBack == NULL) {
        error = "the display could not be set up";
        return false;
    }
    m_pView->m_nTimerInterval = (int)m_rec.stepMs;
    m_pView->m_nSnakeColor = (int)m_rec.color;
    m_nTicks = 0;
    m_nNextKey = 0;
    m_nNextSecond = 0;
    m_bOutOfStep = false;

    // Hooked before New Game so calendar reads made while the game starts already come from the
    // recording.
    Hook();

    // Lets this command past the player's own BeforeMessage, which otherwise blocks New Game.
    m_bInjecting = true;
    m_pFrame->OnCommand(ID_FILE_NEW);
    m_bInjecting = false;
    if (!m_pView->m_bPlaying) {
        error = "the game did not start";
        End();
        return false;
    }
    DeliverKeys();
    return true;
}

void CGamePlayer::End()
{
    if (!IsHooked())
        return;
    // Cleared with the hooks so no picture reaches a sink after playback.
    platform::SetShowPixelsObserver(nullptr, nullptr);
    Unhook();
}

bool CGamePlayer::Start(std::string& error)
{
    return Begin(error);
}

// Sends, in order, each recorded key whose step has been reached, resuming at m_nNextKey; calendar
// events are skipped, and the loop stops at the first key of a later step without consuming it. A
// key logged at step 3 goes out right after the third tick is handled; lParam 1 is a repeat count
// of one.
void CGamePlayer::DeliverKeys()
{
    const std::vector<platform::RecordedEvent>& events = m_rec.events;
    for (; m_nNextKey < events.size(); m_nNextKey++) {
        const platform::RecordedEvent& e = events[m_nNextKey];
        if (e.kind != platform::EventKind::Key)
            continue;
        if (e.step > m_nTicks)
            break;
        m_bInjecting = true;
        m_pView->DispatchWindowMessage(WM_KEYDOWN, (WPARAM)e.value, 1);
        m_bInjecting = false;
    }
}

// Lets through only what the recording allows: its own step ticks, injected keys and commands,
// Return for the pause and Escape to quit.
bool CGamePlayer::BeforeMessage(HWND hWnd, UINT message, WPARAM wParam)
{
    if (message == WM_COMMAND) {
        if (m_bInjecting || hWnd != m_pFrame->m_hWnd)
            return true;
        // The recording decides the game: nothing may start, end or change another.
        return wParam != ID_FILE_NEW && wParam != ID_FILE_OPEN && wParam != ID_GAME_END &&
               wParam != ID_GAME_SETTINGS;
    }
    if (hWnd != m_pView->m_hWnd)
        return true;
    if (message == WM_TIMER && wParam == kStepTimerID) {
        // Ticks past the recorded count are swallowed, so the view stops on its last picture.
        if (m_nTicks >= m_rec.steps)
            return false; // the recorded game is over: the picture stays
        m_nTicks++;
        return true;
    }
    if (message == WM_KEYDOWN && !m_bInjecting) {
        if (wParam == VK_ESCAPE) {
            platform::CloseMainWindow();
            return false;
        }
        return wParam == VK_RETURN; // the game's own pause
    }
    return true;
}

// After each handled step the keys now due go out; without a sink the game also ends here as
// recorded, while Render calls EndAsRecorded itself after its loop.
void CGamePlayer::AfterMessage(HWND hWnd, UINT message, WPARAM wParam)
{
    if (message != WM_TIMER || wParam != kStepTimerID || hWnd != m_pView->m_hWnd)
        return;
    DeliverKeys();
    if (m_pSink == NULL) // a render ends the game once the last step is handed over
        EndAsRecorded();
}

void CGamePlayer::EndAsRecorded()
{
    // A game the player ended ends the same way, so the last picture is the bare board
    // End Game shows.
    if (m_nTicks >= m_rec.steps && m_rec.end == platform::RecordedEnd::EndGame && m_pView->m_bPlaying) {
        m_bInjecting = true;
        m_pFrame->OnCommand(ID_GAME_END);
        m_bInjecting = false;
    }
}

// Hands out recorded calendar values in order, skipping keys. Running out falls back to the real
// clock, and a value read at another step than recorded is still returned; both mark the playback
// out of step, which Render reports after the tick.
int64_t CGamePlayer::CalendarSeconds()
{
    const std::vector<platform::RecordedEvent>& events = m_rec.events;
    while (m_nNextSecond < events.size() && events[m_nNextSecond].kind != platform::EventKind::Calendar)
        m_nNextSecond++;
    if (m_nNextSecond == events.size()) {
        m_bOutOfStep = true;
        return Inner().CalendarSeconds();
    }
    const platform::RecordedEvent& e = events[m_nNextSecond++];
    if (e.step != m_nTicks)
        m_bOutOfStep = true;
    return e.value;
}

// Copies the shown rectangle, clipped to the board, into m_canvas with each pixel's top byte
// cleared, then presents the whole canvas at the inner clock's time, the virtual clock during
// Render. pitchPixels is the source row length; for x = -5 and width 20 the copy fills columns
// 0..14 from 5 pixels into each source row.
void CGamePlayer::OnShowPixels(void* ctx, HWND hWnd, int x, int y, int width, int height, const uint32_t* pixels,
                               int pitchPixels)
{
    auto* self = static_cast<CGamePlayer*>(ctx);
    if (self->m_pView == NULL || hWnd != self->m_pView->m_hWnd || self->m_pSink == NULL)
        return;
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(x + width, kBoardWidth);
    const int bottom = std::min(y + height, kBoardHeight);
    for (int row = top; row < bottom; row++) {
        const uint32_t* src = pixels + (ptrdiff_t)(row - y) * pitchPixels + (left - x);
        uint32_t* dst = &self->m_canvas[(size_t)row * kBoardWidth + left];
        for (int col = left; col < right; col++)
            *dst++ = *src++ & 0x00FFFFFFu;
    }
    self->m_pSink->OnPresent(self->m_canvas.data(), self->Inner().MonotonicMs());
}

// Plays the game on a virtual clock, advancing it to each tick's due time instead of waiting, and
// hands every picture and step to the sink. The virtual clock is set before Begin so Hook takes it
// as its inner clock.
bool CGamePlayer::Render(platform::VirtualClock& clock, CReplaySink& sink, std::string& error)
{
    m_pSink = &sink;
    m_canvas.assign((size_t)kBoardWidth * kBoardHeight, 0);
    platform::Clock* pPrevious = &platform::GetClock();
    platform::SetClock(&clock);
    platform::SetShowPixelsObserver(OnShowPixels, this);
    bool bOk = Begin(error);
    uint64_t nDue = clock.MonotonicMs() + m_rec.stepMs;
    while (bOk && m_nTicks < m_rec.steps) {
        const uint64_t nNow = clock.MonotonicMs();
        if (nNow < nDue)
            clock.Advance(nDue - nNow);
        // With stepMs 100, a tick at 1000 makes the next due at 1100; if a pause moved the clock
        // to 1500 meanwhile, the next is due at 1500.
        const uint64_t nTick = clock.MonotonicMs();
        m_bInjecting = true;
        // The tick passes the message hooks: BeforeMessage raises m_nTicks and AfterMessage sends
        // the keys now due, which is what moves the loop on.
        m_pView->DispatchWindowMessage(WM_TIMER, kStepTimerID, 0);
        m_bInjecting = false;
        // A tick that fell due during a pause comes as soon as the pause is over.
        nDue = std::max(nTick + m_rec.stepMs, clock.MonotonicMs());
        // The file's step count is not trusted beyond the game's own end: a game that is
        // over takes no more steps, however many the recording claims.
        const bool bOver = !m_pView->m_bPlaying;
        // The total is the recorded step count, or the steps taken when the game stopped early.
        sink.OnStep(m_nTicks, bOver ? m_nTicks : m_rec.steps, m_canvas.data());
        if (m_bOutOfStep) {
            error = "the game took another course than the recorded one at step " + std::to_string(m_nTicks);
            bOk = false;
        }
        if (bOver)
            break;
    }
    // A recorded win must end at level 0 and a recorded game over with a stopped, unwon game; New
    // Game and End Game endings are not checked, End Game being replayed by EndAsRecorded.
    if (bOk) {
        const bool bWon = m_pView->m_nLevel == 0;
        const bool bOver = !m_pView->m_bPlaying && !bWon;
        if ((m_rec.end == platform::RecordedEnd::Won && !bWon) ||
            (m_rec.end == platform::RecordedEnd::GameOver && !bOver)) {
            error = "the game did not end as recorded";
            bOk = false;
        }
    }
    if (bOk)
        EndAsRecorded();
    // Runs while the virtual clock is current, because Unhook restores the clock Hook saved; only
    // then comes the clock from before Render.
    End();
    platform::SetShowPixelsObserver(nullptr, nullptr);
    platform::SetClock(pPrevious);
    m_pSink = NULL;
    return bOk;
}
