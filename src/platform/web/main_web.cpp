// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Program entry in the browser: the game's data folder from the package, a clock whose
// pauses hand the page back to the browser, every finished game recorded and handed to
// the page, and the recordings the page brings played back in the window or rendered
// without it (per-step picture digests, for the page's own checks).
#include "Replay.h"
#include "Tessvan.h"
#include "TessvanView.h"
#include "platform/afx/afx.h"
#include "platform/win/message_hooks.h"
#include "platform/replay/recording.h"
#include "platform/web/web_internal.h"
#include "res/Tessvan_rc.h"
#include "resource.h"

#include <emscripten.h>

#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <memory>
#include <unistd.h>

#ifndef TESSVAN_VERSION
#define TESSVAN_VERSION "1.0"
#endif

// clang-format off
EM_JS(void, web_game_finished, (const uint8_t* bytes, int size, int level, int score, int ended), {
    const page = globalThis.TessvanPage;
    if (page && page.gameFinished)
        page.gameFinished(HEAPU8.slice(bytes, bytes + size), { level, score, ended });
});

EM_JS(void, web_restart_page, (), {
    location.reload();
});
// clang-format on

namespace {

const int kBoardWidth = 590;
const int kBoardHeight = 310;
const char kLastGame[] = "/last.tvr";

// Real time; a pause suspends the program and lets the page run meanwhile.
class PageClock : public platform::Clock {
public:
    void Sleep(uint32_t ms) override { emscripten_sleep(ms); }
    int64_t CalendarSeconds() override { return (int64_t)time(nullptr); }
    uint64_t MonotonicMs() override { return (uint64_t)emscripten_get_now(); }
};

PageClock g_clock;
CGameRecorder g_recorder;
int g_savedSeen = 0;
// The last game as it stood while it was played: what the page lists it by.
int g_lastLevel = 0;
int g_lastScore = 0;

struct PageReplay {
    platform::Recording recording;
    std::unique_ptr<CGamePlayer> player;
    int interval = 0, color = 0; // the player's own settings, put back afterwards
};
std::unique_ptr<PageReplay> g_replay;

CTessvanView* MainView()
{
    CWinApp* app = AfxGetApp();
    auto* frame = app ? dynamic_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr;
    return frame ? dynamic_cast<CTessvanView*>(frame->GetActiveView()) : nullptr;
}

// Stops the game in the window, recorded by no one.
void EndGameQuietly(CTessvanView* view)
{
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetApp()->m_pMainWnd);
    if (view->m_bPlaying && frame)
        frame->OnCommand(ID_GAME_END);
}

// Ends a replay in the window: the game it drove stops and the player's settings and
// the recording of new games come back.
void EndPageReplay()
{
    if (!g_replay)
        return;
    std::unique_ptr<PageReplay> replay = std::move(g_replay);
    replay->player.reset(); // unhooks it
    if (CTessvanView* view = MainView()) {
        EndGameQuietly(view);
        view->m_nTimerInterval = replay->interval;
        view->m_nSnakeColor = replay->color;
    }
    g_recorder.Install();
}

// After every message: hands a game that has just been saved to the page.
void AfterDispatch()
{
    CTessvanView* view = MainView();
    if (g_recorder.m_nSaved != g_savedSeen) {
        g_savedSeen = g_recorder.m_nSaved;
        std::vector<uint8_t> bytes;
        if (web::ReadFile(kLastGame, bytes)) {
            const bool over = view && !view->m_bPlaying;
            const int score = over ? view->m_nEaten : g_lastScore;
            web_game_finished(bytes.data(), (int)bytes.size(), g_lastLevel, score,
                              (int)g_recorder.m_last.end);
        }
    }
    if (view && view->m_bPlaying && !g_replay) {
        g_lastLevel = view->m_nLevel;
        g_lastScore = view->m_nEaten;
    }
}

void CloseRequested()
{
    // Esc during a replay ends the replay; otherwise the program closes and the page
    // starts it afresh.
    if (g_replay) {
        EndPageReplay();
        return;
    }
    web::Quit();
}

struct ReplayRequest {
    std::string name;
    std::vector<uint8_t> bytes;
};

void Refuse(const std::string& name, const std::string& why)
{
    fprintf(stderr, "tessvan: cannot play %s: %s\n", name.c_str(), why.c_str());
    AfxMessageBox(("Cannot play " + name + ": " + why).c_str(), MB_OK | MB_ICONERROR);
}

void PlayReplayTask(void* arg)
{
    std::unique_ptr<ReplayRequest> request(static_cast<ReplayRequest*>(arg));
    auto replay = std::make_unique<PageReplay>();
    std::string error;
    if (!platform::ParseRecording(request->bytes.data(), request->bytes.size(), replay->recording, error) ||
        !CheckRecordedLevels(replay->recording, error)) {
        Refuse(request->name, error);
        return;
    }
    CTessvanView* view = MainView();
    if (!view) {
        Refuse(request->name, "there is no game window to play it in");
        return;
    }
    EndPageReplay();
    // The game in progress ends (and is kept) as New Game would end it.
    g_recorder.FinishGame(platform::RecordedEnd::NewGame);
    AfterDispatch();
    g_recorder.Remove();
    EndGameQuietly(view);
    replay->interval = view->m_nTimerInterval;
    replay->color = view->m_nSnakeColor;
    replay->player = std::make_unique<CGamePlayer>(replay->recording);
    g_replay = std::move(replay);
    if (!g_replay->player->Start(error)) {
        EndPageReplay();
        Refuse(request->name, error);
    }
}

// The pictures of a replay rendered without the window.
struct StepDigests : CReplaySink {
    void OnPresent(const uint32_t*, uint64_t) override {}
    void OnStep(uint32_t step, uint32_t, const uint32_t* pixels) override
    {
        uint64_t h = 14695981039346656037ull;
        for (size_t i = 0; i < (size_t)kBoardWidth * kBoardHeight; i++)
            h = (h ^ pixels[i]) * 1099511628211ull;
        char line[40];
        snprintf(line, sizeof line, "%u %016" PRIx64 "\n", step, h);
        text += line;
        last.assign(pixels, pixels + (size_t)kBoardWidth * kBoardHeight);
    }
    std::string text;
    std::vector<uint32_t> last;
};

std::string g_rendered;
std::vector<uint32_t> g_renderedPicture;

// Renders a recording on a virtual clock through the game's own drawing, silently, in
// the window's view; refused while anything is played there.
bool RenderReplay(const uint8_t* bytes, int size, std::string& error)
{
    g_renderedPicture.clear();
    CTessvanView* view = MainView();
    if (!view) {
        error = "there is no game window to play it in";
        return false;
    }
    if (web::HandlerRunning() || view->m_bPlaying || g_replay) {
        error = "a game is being played";
        return false;
    }
    platform::Recording recording;
    if (!platform::ParseRecording(bytes, size > 0 ? (size_t)size : 0, recording, error) ||
        !CheckRecordedLevels(recording, error))
        return false;
    const int interval = view->m_nTimerInterval, color = view->m_nSnakeColor;
    g_recorder.Remove();
    web::SetSilent(true);
    StepDigests sink;
    platform::VirtualClock clock((int64_t)time(nullptr), (uint64_t)emscripten_get_now());
    CWnd* frame = AfxGetApp()->m_pMainWnd;
    frame->ShowWindow(SW_HIDE); // the pictures go to the digests only
    bool ok;
    {
        CGamePlayer player(recording);
        ok = player.Render(clock, sink, error);
    }
    frame->ShowWindow(SW_SHOW);
    EndGameQuietly(view);
    web::SetSilent(false);
    view->m_nTimerInterval = interval;
    view->m_nSnakeColor = color;
    g_recorder.Install();
    g_rendered = sink.text;
    g_renderedPicture = std::move(sink.last);
    return ok;
}

} // namespace

extern "C" {

// The page brings a recording to play in the window (its list, a file, a drop); the
// bytes are copied.
EMSCRIPTEN_KEEPALIVE void tessvan_play_replay(const char* name, const uint8_t* bytes, int size)
{
    auto* request = new ReplayRequest{name && name[0] ? name : "the recording", {}};
    if (bytes && size > 0)
        request->bytes.assign(bytes, bytes + size);
    web::QueueTask(PlayReplayTask, request);
}

// Per-step digests of a recording rendered without the window, in the form of the
// golden step files ("1 8077cdde64296ae5\n..."), or "error: why".
EMSCRIPTEN_KEEPALIVE const char* tessvan_render_replay(const uint8_t* bytes, int size)
{
    std::string error;
    if (!RenderReplay(bytes, size, error))
        g_rendered = "error: " + error;
    return g_rendered.c_str();
}

// The last picture of the last rendered recording (590 x 310, 0x00RRGGBB); 0 when none.
EMSCRIPTEN_KEEPALIVE const uint32_t* tessvan_render_final()
{
    return g_renderedPicture.empty() ? nullptr : g_renderedPicture.data();
}

} // extern "C"

int main()
{
    // The game names its data files relative to the folder it works in.
    if (chdir("/data") != 0) {
        fprintf(stderr, "tessvan: the game's data is not in the package\n");
        return 2;
    }
    platform::SetClock(&g_clock);
    web::SetAfterDispatch(AfterDispatch);
    web::SetCloseHandler(CloseRequested);
    g_recorder.m_strProgramVersion = TESSVAN_VERSION;
    g_recorder.m_targets = {kLastGame};
    g_recorder.Install();
    AfxSetResources(TessvanResources());
    if (AfxGetApp() != &theApp)
        return 1;
    static char program[] = "tessvan";
    static char* argv[] = {program, nullptr};
    const int status = AfxWinMain(1, argv);
    g_recorder.FinishGame(platform::RecordedEnd::Closed);
    AfterDispatch();
    g_recorder.Remove();
    web_restart_page();
    return status;
}
