// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The kept games: every way a game ends keeps it (SIGTERM too), and its render ends on the
// picture the window showed last; the folder keeps the last games and the best; a full disk, a folder
// that cannot be made and damaged files lose nothing; the best scores and the names
// --replay takes; zoomed renders.
#include "Replay.h"
#include "ReplayRender.h"
#include "Colours.h"
#include "StepTimer.h"
#include "platform/hooks/test_hooks.h"
#include "platform/port/end_signals.h"
#include "platform/replay/kept_games.h"
#include "platform/win/message_hooks.h"
#include "platform/replay/picture_output.h"
#include "support/Autopilot.h"
#include "support/ViewFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <set>

#include <sys/resource.h>

using namespace viewtest;
namespace fs = std::filesystem;

namespace {

// The picture the window shows, as it is handed to it.
struct WindowPicture {
    // Registers this object as the observer of every picture handed to the window and unregisters
    // it on destruction, so the buffer only tracks pictures shown while the object lives; it
    // starts as a board-sized buffer of zeros.
    WindowPicture() : pixels((size_t)kBoardWidth * kBoardHeight, 0) { platform::SetShowPixelsObserver(Seen, this); }
    ~WindowPicture() { platform::SetShowPixelsObserver(nullptr, nullptr); }
    static void Seen(void* ctx, HWND, int x, int y, int width, int height, const uint32_t* src, int pitch)
    {
        auto* self = static_cast<WindowPicture*>(ctx);
        // Copies only the part of the shown rectangle that falls on the board, reading from the
        // source at the offset. For example, x = -2 and width 5 writes board columns 0 to 2 from
        // source columns 2 to 4. The top byte is masked off so only the colour bits are compared.
        for (int row = std::max(y, 0); row < std::min(y + height, kBoardHeight); row++)
            for (int col = std::max(x, 0); col < std::min(x + width, kBoardWidth); col++)
                self->pixels[(size_t)row * kBoardWidth + col] = src[(size_t)(row - y) * pitch + (col - x)] & 0xFFFFFF;
    }
    std::vector<uint32_t> pixels;
};

// The last picture a replay presented.
struct LastPicture : CReplaySink {
    // Each present overwrites the buffer, so after a render it holds the final picture; steps are
    // ignored.
    void OnPresent(const uint32_t* p, uint64_t) override { pixels.assign(p, p + (size_t)kBoardWidth * kBoardHeight); }
    void OnStep(uint32_t, uint32_t, const uint32_t*) override {}
    std::vector<uint32_t> pixels;
};

// A size mismatch counts as the larger size in differences, so a buffer that was never filled
// cannot match a full board.
size_t DifferingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    if (a.size() != b.size())
        return std::max(a.size(), b.size());
    size_t n = 0;
    for (size_t i = 0; i < a.size(); i++)
        n += a[i] != b[i];
    return n;
}

// The fake clock moves by one timer interval before the timer message is dispatched, so each call
// is one step's worth of time.
void Step(GameDir& game)
{
    game.h->clock.Advance((uint64_t)game.v->m_nTimerInterval);
    game.v->DispatchWindowMessage(WM_TIMER, kStepTimerID, 0);
}

// Stops early once the game is no longer playing or the level has dropped to 0, which the Won case
// below treats as a won game. A key is sent only when the autopilot's choice differs from the
// head's current direction.
void Pilot(GameDir& game, int steps)
{
    pilot::Autopilot autopilot(game.v);
    for (int s = 0; s < steps && game.v->m_bPlaying && game.v->m_nLevel != 0; s++) {
        const int dir = autopilot.ChooseDirection();
        if (dir != game.v->m_pHead->nDirection)
            game.v->DispatchWindowMessage(WM_KEYDOWN, pilot::kKey[dir], 1);
        Step(game);
    }
}

// Builds a recording with levels 1 to level, a GameOver end, one step, and one Calendar event at
// time 0 carrying the start time. The tests vary that start time and the level to control names
// and ordering.
platform::Recording Synthetic(int64_t started, uint32_t level)
{
    platform::Recording r;
    r.programVersion = "test";
    r.stepMs = kDefaultStepInterval;
    r.color = kColorYellow;
    for (uint32_t n = 1; n <= level; n++)
        r.levels.push_back({n, true, 1305, n});
    r.end = platform::RecordedEnd::GameOver;
    r.steps = 1;
    r.events.push_back({0, platform::EventKind::Calendar, started});
    return r;
}

// Collects every entry name in the folder, not only .tvr files. Because the error_code overload is
// used, a missing folder yields an empty set instead of throwing.
std::set<std::string> TvrFiles(const std::string& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        names.insert(e.path().filename().string());
    return names;
}

} // namespace

TEST(KeptGames, EveryEndingKeepsOneGameWhoseRenderEndsOnTheWindowsLastPicture)
{
    // Signal is expected to be kept as a Closed game, just like closing the window.
    enum class How { NewGame, EndGame, GameOver, Won, Closed, Signal };
    const struct {
        How how;
        platform::RecordedEnd end;
    } cases[] = {
        {How::NewGame, platform::RecordedEnd::NewGame}, {How::EndGame, platform::RecordedEnd::EndGame},
        {How::GameOver, platform::RecordedEnd::GameOver}, {How::Won, platform::RecordedEnd::Won},
        {How::Closed, platform::RecordedEnd::Closed}, {How::Signal, platform::RecordedEnd::Closed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((int)c.end);
        // Each case gets a fresh game directory and its own games folder, so exactly one kept game
        // is expected per case.
        GameDir game(1, c.how == How::Signal); // a window on the screen for the signal to close
        const std::string folder = game.tmp.file("games");
        std::vector<uint32_t> shownLast;
        uint32_t lastScore = 0;
        {
            // The window observer and the recorder live in this inner block, so both are gone
            // before the folder is listed and the recording is replayed.
            WindowPicture window;
            CGameRecorder recorder;
            recorder.m_strGamesFolder = folder;
            recorder.Install();
            game.h->Command(ID_FILE_NEW);
            ASSERT_TRUE(game.v->m_bPlaying);
            switch (c.how) {
            case How::NewGame:
                Pilot(game, 60);
                // The picture is captured before the second New Game, because the new game
                // repaints the window.
                shownLast = window.pixels; // what the game showed before the next began
                game.h->Command(ID_FILE_NEW);
                break;
            case How::EndGame:
                Pilot(game, 60);
                game.h->Command(ID_GAME_END);
                break;
            case How::GameOver:
                // Straight up into the frame, three times.
                for (int s = 0; s < 500 && game.v->m_bPlaying; s++) {
                    // Keeps steering up and stepping until the game stops playing, capped at 500
                    // steps.
                    if (game.v->m_pHead->nDirection != 2)
                        game.v->DispatchWindowMessage(WM_KEYDOWN, VK_UP, 1);
                    Step(game);
                }
                break;
            case How::Won:
                Pilot(game, 5000);
                ASSERT_EQ(game.v->m_nLevel, 0) << "the autopilot did not win the one-level game";
                break;
            case How::Closed:
                Pilot(game, 60);
                recorder.FinishGame(platform::RecordedEnd::Closed);
                break;
            case How::Signal: {
                Pilot(game, 60);
                // The program's own handling, as a logout or a kill sends it: the signal
                // waits in its pipe until the event loop reads it and closes the window.
                struct sigaction before[3];
                // The current handlers for all three signals are saved here and restored after the
                // window closes, so later tests keep their own signal handling.
                const int signals[3] = {SIGTERM, SIGINT, SIGHUP};
                for (int i = 0; i < 3; i++)
                    sigaction(signals[i], nullptr, &before[i]);
                ASSERT_TRUE(platform::test::GetWindowInfo(game.h->frame).visible);
                platform::EndOnSignals();
                platform::WatchEndSignals();
                raise(SIGTERM);
                // Pumps the event loop up to 100 times, stopping as soon as the window is hidden.
                for (int i = 0; i < 100 && platform::test::GetWindowInfo(game.h->frame).visible; i++)
                    game.h->Pump();
                for (int i = 0; i < 3; i++)
                    sigaction(signals[i], &before[i], nullptr);
                EXPECT_EQ(platform::EndSignalReceived(), SIGTERM);
                ASSERT_FALSE(platform::test::GetWindowInfo(game.h->frame).visible) << "SIGTERM left the window open";
                // The window closed ends the message loop, and the program then ends the game.
                recorder.FinishGame(platform::RecordedEnd::Closed);
                break;
            }
            }
            // Every ending except New Game captures the window here, after the game has ended.
            if (c.how != How::NewGame)
                shownLast = window.pixels;
            recorder.Remove();
            lastScore = recorder.m_nLastScore;
            // For New Game the view's eaten count already belongs to the next game, so it cannot
            // be compared with the recorder's last score.
            if (c.how != How::NewGame) { // New Game has begun counting again
                EXPECT_EQ(lastScore, (uint32_t)game.v->m_nEaten);
            }
        }
        std::vector<std::string> notes;
        // The folder must hold exactly one game and produce no notes. Its name must equal the name
        // built from its own start time, level and score.
        const std::vector<platform::KeptGame> kept = platform::ListKeptGames(folder, &notes);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_TRUE(notes.empty());
        EXPECT_EQ(kept[0].end, c.end);
        EXPECT_EQ(kept[0].level, 1u);
        EXPECT_EQ(kept[0].score, lastScore);
        if (c.how == How::Won) {
            EXPECT_EQ(kept[0].score, 10u);
        }
        EXPECT_EQ(kept[0].name, platform::KeptGameName(kept[0].started, kept[0].level, kept[0].score));

        platform::Recording rec;
        std::string error;
        ASSERT_TRUE(platform::LoadRecording(kept[0].path, rec, error)) << error;
        CGamePlayer player(rec);
        LastPicture last;
        ASSERT_TRUE(player.Render(game.h->clock, last, error)) << error;
        // Replaying the kept file must end on exactly the picture the window showed last, with
        // zero differing pixels.
        EXPECT_EQ(DifferingPixels(last.pixels, shownLast), 0u);
    }
}

TEST(KeptGames, TheFolderKeepsTheLastFiftyAndTheTenBest)
{
    TempDir tmp;
    const std::string folder = tmp.file("games");
    const int64_t t0 = 1800000000;
    // Seventy-five games are kept one minute apart. The folder is expected to hold the union of
    // the newest fifty and the ten best.
    const int kGames = 75;
    std::vector<std::pair<uint32_t, std::string>> all; // score, name; oldest first
    for (int i = 0; i < kGames; i++) {
        // High scores early on, so some of the best are older than the last fifty.
        const uint32_t score = i < 25 ? (uint32_t)(100 + (i * 37) % 50) : (uint32_t)((i * 13) % 90);
        std::string error, path;
        // The level cycles 1, 2, 3 with i, and the sort below recomputes it the same way.
        ASSERT_TRUE(platform::KeepGame(folder, Synthetic(t0 + 60 * i, 1 + i % 3), score, error, &path)) << error;
        all.push_back({score, fs::path(path).filename().string()});
    }
    std::set<std::string> expected;
    for (int i = kGames - 50; i < kGames; i++)
        expected.insert(all[(size_t)i].second);
    std::vector<std::pair<uint32_t, int>> byScore;
    for (int i = 0; i < kGames; i++)
        byScore.push_back({all[(size_t)i].first, i});
    // Best: higher score, then higher level, then earlier.
    std::sort(byScore.begin(), byScore.end(), [](auto a, auto b) {
        if (a.first != b.first)
            return a.first > b.first;
        if (1 + a.second % 3 != 1 + b.second % 3)
            return 1 + a.second % 3 > 1 + b.second % 3;
        return a.second < b.second;
    });
    for (int i = 0; i < 10; i++)
        expected.insert(all[(size_t)byScore[(size_t)i].second].second);
    // All ten best come from indices 0 to 24, older than the last fifty, so sixty names are
    // expected.
    EXPECT_GT(expected.size(), 50u); // some of the best are old ones
    EXPECT_EQ(TvrFiles(folder), expected);

    const std::vector<platform::KeptGame> best = platform::BestGames(platform::ListKeptGames(folder));
    ASSERT_EQ(best.size(), 10u);
    EXPECT_EQ(best[0].name, all[(size_t)byScore[0].second].second);
    EXPECT_EQ(best[0].score, byScore[0].first);
    const std::string table = platform::FormatBestScores(best);
    // The table is expected to contain a row for place 1 followed by the score right-aligned to
    // five characters. For example, 148 gives "  1    148".
    EXPECT_NE(table.find("  1  " + std::to_string(best[0].score).insert(0, 5 - std::to_string(best[0].score).size(), ' ')),
              std::string::npos)
        << table;
    // Eleven newlines: ten ranked rows and one more line.
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 11);
}

TEST(KeptGames, AFullDiskOrAFolderThatCannotBeMadeLosesNothingAndSaysSoInOneLine)
{
    TempDir tmp;
    const std::string folder = tmp.file("games");
    std::string error;
    for (int i = 0; i < 3; i++)
        ASSERT_TRUE(platform::KeepGame(folder, Synthetic(1800000000 + i, 1), (uint32_t)i, error)) << error;
    const std::set<std::string> before = TvrFiles(folder);

    // A file may grow to 16 bytes: the recording does not fit.
    rlimit old{};
    // Files may grow only to 16 bytes. SIGXFSZ is ignored so the oversized write fails with an
    // error instead of killing the process. Both the limit and the handler are restored before any
    // check runs.
    getrlimit(RLIMIT_FSIZE, &old);
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool kept = platform::KeepGame(folder, Synthetic(1800000100, 2), 99, error);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(kept);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // The folder must list exactly as before, so the failed write left no partial file.
    EXPECT_EQ(TvrFiles(folder), before); // no part file left either
    EXPECT_EQ(platform::ListKeptGames(folder).size(), 3u);

    // The folder's place is taken by a file.
    std::ofstream(tmp.file("plain")) << "x";
    error.clear();
    EXPECT_FALSE(platform::KeepGame(tmp.file("plain/games"), Synthetic(1800000200, 1), 5, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;

    // The recorder goes on saving to its other targets when the folder fails.
    GameDir game(1);
    CGameRecorder recorder;
    recorder.m_strGamesFolder = tmp.file("plain/games");
    // The folder cannot be made, yet the single extra target must still be written and counted as
    // saved. Nothing is recorded as kept.
    recorder.m_targets = {game.tmp.file("last.tvr")};
    recorder.Install();
    game.h->Command(ID_FILE_NEW);
    Pilot(game, 5);
    game.h->Command(ID_GAME_END);
    recorder.Remove();
    EXPECT_EQ(recorder.m_nSaved, 1);
    EXPECT_TRUE(recorder.m_strLastKept.empty());
    EXPECT_TRUE(fs::exists(game.tmp.file("last.tvr")));
}

TEST(KeptGames, DamagedFilesAreSkippedWithANoteAndLeftAlone)
{
    TempDir tmp;
    const std::string folder = tmp.file("games");
    std::string error, good;
    ASSERT_TRUE(platform::KeepGame(folder, Synthetic(1800000000, 2), 7, error, &good)) << error;
    // These are the bytes of a valid recording, reused under names that do not match its contents
    // or the naming scheme.
    const std::vector<uint8_t> bytes = platform::SerializeRecording(Synthetic(1800000000, 2));
    auto write = [&](const std::string& name, const std::vector<uint8_t>& b) {
        std::ofstream(folder + "/" + name, std::ios::binary).write((const char*)b.data(), (std::streamsize)b.size());
    };
    write("2027-01-01_10-00-00_level-02_score-050.tvr", {'j', 'u', 'n', 'k'});
    write("2027-01-01_10-00-01_level-02_score-051.tvr", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 20));
    write("2027-01-01_10-00-02_level-05_score-052.tvr", bytes); // the name says level 5
    write("holiday.tvr", bytes);
    write("notes.txt", {'h', 'i'}); // not a recording at all: passed over in silence
    // A directory with a recording's name must also be skipped.
    fs::create_directories(folder + "/2027-01-01_10-00-03_level-02_score-053.tvr");

    std::vector<std::string> notes;
    const std::vector<platform::KeptGame> games = platform::ListKeptGames(folder, &notes);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].path, good);
    EXPECT_EQ(games[0].score, 7u);
    EXPECT_EQ(games[0].level, 2u);
    // The test expects four notes for the damaged entries, each mentioning "skipped", while
    // notes.txt produces no note.
    EXPECT_EQ(notes.size(), 4u);
    for (const std::string& note : notes)
        EXPECT_NE(note.find("skipped"), std::string::npos) << note;

    // Trimming a full folder leaves the damaged files where they are.
    for (int i = 1; i <= 60; i++)
        ASSERT_TRUE(platform::KeepGame(folder, Synthetic(1800000000 + 60 * i, 1), 1, error)) << error;
    // Trimming after sixty more games, all scoring 1 at level 1, must leave these three damaged or
    // foreign files in place.
    for (const char* name : {"2027-01-01_10-00-00_level-02_score-050.tvr", "holiday.tvr", "notes.txt"})
        EXPECT_TRUE(fs::exists(folder + "/" + name)) << name;
    // The last 50, and of the best the 7 and the nine earliest of the 1s.
    EXPECT_EQ(platform::ListKeptGames(folder).size(), 60u);
}

TEST(KeptGames, ReplayNamesBestLastAndPlacesOfTheTable)
{
    TempDir tmp;
    const std::string folder = tmp.file("games");
    std::string path, error;
    bool isName = false;
    // With no games kept, "last" is still recognised as a name, but resolving it fails with an
    // error saying there is no game.
    EXPECT_FALSE(platform::ResolveKeptGame("last", folder, path, isName, error));
    EXPECT_TRUE(isName);
    EXPECT_NE(error.find("no game"), std::string::npos) << error;

    std::vector<std::string> paths;
    // The games start one second apart with scores 5, 30 and 12. So "best" and place "1" give
    // index 1, "last" gives the newest (index 2), place "2" gives score 12 and place "3" gives
    // score 5. Places 0 and 4 are outside the three-row table.
    const uint32_t scores[] = {5, 30, 12};
    for (int i = 0; i < 3; i++) {
        std::string saved;
        ASSERT_TRUE(platform::KeepGame(folder, Synthetic(1800000000 + i, 1), scores[i], error, &saved)) << error;
        paths.push_back(saved);
    }
    const struct {
        const char* what;
        bool ok;
        int index; // into paths
    } cases[] = {{"best", true, 1}, {"last", true, 2}, {"1", true, 1}, {"2", true, 2}, {"3", true, 0},
                 {"4", false, -1}, {"0", false, -1}};
    for (const auto& c : cases) {
        path.clear();
        error.clear();
        EXPECT_EQ(platform::ResolveKeptGame(c.what, folder, path, isName, error), c.ok) << c.what;
        EXPECT_TRUE(isName) << c.what;
        if (c.ok) {
            EXPECT_EQ(path, paths[(size_t)c.index]) << c.what;
        } else {
            EXPECT_FALSE(error.empty()) << c.what;
        }
    }
    // Names with an extension, a path separator or an absolute path are taken as files and succeed
    // without being looked up in the folder.
    for (const char* file : {"game.tvr", "./last", "best.tvr", "/tmp/x"}) {
        EXPECT_TRUE(platform::ResolveKeptGame(file, folder, path, isName, error)) << file;
        EXPECT_FALSE(isName) << file;
    }
}

TEST(KeptGames, ZoomedRendersArePixelExactEnlargementsOfTheBoard)
{
    GameDir game(1);
    CGameRecorder recorder;
    recorder.Install();
    game.h->Command(ID_FILE_NEW);
    Pilot(game, 40);
    game.h->Command(ID_GAME_END);
    recorder.Remove();
    // The recording of the game just ended is copied from the recorder, so each render below
    // replays the same game.
    const platform::Recording rec = recorder.m_last;
    std::vector<uint32_t> one, three;
    int w = 0, h = 0;
    for (int zoom : {1, 3}) {
        const std::string out = game.tmp.file("final" + std::to_string(zoom) + ".png");
        // Each zoom writes its own PNG, which is read back into one or three depending on the
        // zoom.
        CReplayRenderer renderer(out, nullptr, zoom);
        CGamePlayer player(rec);
        std::string error;
        ASSERT_TRUE(player.Render(game.h->clock, renderer, error) && renderer.Finish(error)) << error;
        ASSERT_TRUE(platform::ReadPicture(out, zoom == 1 ? one : three, w, h));
        EXPECT_EQ(w, kBoardWidth * zoom);
        EXPECT_EQ(h, kBoardHeight * zoom);
    }
    size_t differ = 0;
    // Each pixel of the threefold picture must equal the board pixel at (x / 3, y / 3). For
    // example, (7, 4) is compared with (2, 1).
    for (int y = 0; y < kBoardHeight * 3; y++)
        for (int x = 0; x < kBoardWidth * 3; x++)
            differ += three[(size_t)y * kBoardWidth * 3 + x] != one[(size_t)(y / 3) * kBoardWidth + x / 3];
    EXPECT_EQ(differ, 0u);
    // A zoomed GIF has the zoomed size, and nothing is left beside it.
    const std::string gif = game.tmp.file("game.gif");
    CReplayRenderer renderer(gif, nullptr, 2);
    CGamePlayer player(rec);
    std::string error;
    ASSERT_TRUE(player.Render(game.h->clock, renderer, error) && renderer.Finish(error)) << error;
    std::vector<uint32_t> first;
    // The GIF is read back into first, and only its size is checked, at twice the board's.
    ASSERT_TRUE(platform::ReadPicture(gif, first, w, h));
    EXPECT_EQ(w, kBoardWidth * 2);
    EXPECT_EQ(h, kBoardHeight * 2);
    // No entry whose name starts with ".game.gif" may remain beside the GIF once it is finished.
    for (const auto& e : fs::directory_iterator(game.tmp.path()))
        EXPECT_EQ(e.path().filename().string().rfind(".game.gif", 0), std::string::npos) << e.path();
}
