// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Recording games at the boundary and playing them back: a randomised pilot's games
// replay to the same picture at every step, every way a game ends is saved, and taking
// a step down costs no allocation.
#include "Replay.h"
#include "platform/win/message_hooks.h"
#include "support/AllocationCounter.h"
#include "support/Autopilot.h"
#include "support/ViewFixture.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace viewtest;

namespace {

uint64_t BoardDigest(CTessvanView* v)
{
    IDirectDrawSurface* s = v->m_pBack;
    uint64_t h = 14695981039346656037ull;
    for (int y = 0; y < 310; y++) {
        const uint32_t* row = s->ReadPixels() + (size_t)y * s->PitchPixels();
        for (int x = 0; x < 590; x++)
            h = (h ^ (row[x] & 0x00FFFFFFu)) * 1099511628211ull;
    }
    return h;
}

// The picture after every replayed step.
struct StepDigests : CReplaySink {
    explicit StepDigests(CTessvanView* view) : v(view) {}
    void OnPresent(const uint32_t*, uint64_t) override {}
    void OnStep(uint32_t, uint32_t, const uint32_t*) override { digests.push_back(BoardDigest(v)); }
    CTessvanView* v;
    std::vector<uint64_t> digests;
};

struct PlayedGame {
    platform::Recording recording;
    std::vector<uint64_t> digests; // as the player saw it after each step
};

size_t FirstDifference(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b)
{
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        i++;
    return i;
}

} // namespace

TEST(Replay, ARandomisedPilotsGamesReplayToTheSamePictureAtEveryStep)
{
    // The shipped levels and pictures without the music, which takes long to load and
    // plays no part in the game's course.
    TempDir tmp;
    for (const char* sub : {"level", "backmap", "sound"})
        std::filesystem::copy(DataDir() + "/" + sub, tmp.file(sub), std::filesystem::copy_options::recursive);
    ScopedCurrentDir cwd(tmp.path());
    ViewHarness h;
    CTessvanView* v = h.view;
    CGameRecorder recorder;
    recorder.m_targets = {tmp.file("state/last.tvr")};
    recorder.Install();

    std::mt19937 rng(20261216);
    const UINT kKeys[] = {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_RETURN, 'A'};
    std::vector<PlayedGame> games;
    std::set<platform::RecordedEnd> ends;
    const int kGames = 16;
    for (int g = 0; g < kGames; g++) {
        h.Command(ID_FILE_NEW);
        pilot::Autopilot autopilot(v);
        std::vector<uint64_t> digests;
        const int nSteps = 30 + (int)(rng() % 600);
        const int nCareful = (int)(rng() % 100); // per cent of steps the autopilot steers
        for (int s = 0; s < nSteps && v->m_bPlaying && v->m_nLevel != 0; s++) {
            if ((int)(rng() % 100) < nCareful) {
                const int dir = autopilot.ChooseDirection();
                if (dir != v->m_pHead->nDirection)
                    v->DispatchWindowMessage(WM_KEYDOWN, pilot::kKey[dir], 1);
            } else {
                for (int k = (int)(rng() % 3); k > 0; k--)
                    v->DispatchWindowMessage(WM_KEYDOWN, kKeys[rng() % std::size(kKeys)], 1);
            }
            // A paused game gets no ticks until Enter resumes it.
            if (v->m_bPaused)
                v->DispatchWindowMessage(WM_KEYDOWN, VK_RETURN, 1);
            h.clock.Advance(rng() % 1400); // the calendar second moves on, or not
            v->DispatchWindowMessage(WM_TIMER, 1, 0);
            digests.push_back(BoardDigest(v));
        }
        if (v->m_bPlaying && v->m_nLevel != 0) {
            switch (g % 3) {
            case 0: h.Command(ID_GAME_END); break;
            case 1: h.Command(ID_FILE_NEW); break; // the game it starts takes no step: not kept
            default: recorder.FinishGame(platform::RecordedEnd::Closed); break;
            }
        }
        ASSERT_EQ(recorder.m_nSaved, g + 1) << "game " << g << " was not saved";
        games.push_back({recorder.m_last, digests});
        ends.insert(recorder.m_last.end);
    }
    recorder.Remove();
    EXPECT_TRUE(ends.count(platform::RecordedEnd::GameOver));
    EXPECT_TRUE(ends.count(platform::RecordedEnd::EndGame));
    EXPECT_TRUE(ends.count(platform::RecordedEnd::NewGame));
    EXPECT_TRUE(ends.count(platform::RecordedEnd::Closed));

    // The file holds the last game as it was kept in memory.
    platform::Recording saved;
    std::string error;
    ASSERT_TRUE(platform::LoadRecording(tmp.file("state/last.tvr"), saved, error)) << error;
    EXPECT_EQ(platform::SerializeRecording(saved), platform::SerializeRecording(games.back().recording));

    for (size_t g = 0; g < games.size(); g++) {
        const PlayedGame& game = games[g];
        EXPECT_EQ(game.recording.steps, game.digests.size()) << "game " << g;
        ASSERT_TRUE(CheckRecordedLevels(game.recording, error)) << error;
        CGamePlayer player(game.recording);
        StepDigests replayed(v);
        ASSERT_TRUE(player.Render(h.clock, replayed, error)) << "game " << g << ": " << error;
        const size_t at = FirstDifference(game.digests, replayed.digests);
        EXPECT_EQ(at, game.digests.size()) << "game " << g << " differs first at step " << at + 1;
        EXPECT_EQ(replayed.digests.size(), game.digests.size()) << "game " << g;
    }
}

TEST(Replay, RecordingStepsKeysAndCalendarReadsAllocatesNothingWhileTheListHasRoom)
{
    GameDir game;
    CGameRecorder recorder;
    recorder.Install();
    game.h->Command(ID_FILE_NEW);
    ASSERT_TRUE(game.v->m_bPlaying);
    // The recorder's share of a step, without the game's own (which grows the creature).
    const platform::MessageHooks hooks = platform::GetMessageHooks();
    const HWND hView = game.v->m_hWnd;
    g_allocations = 0;
    g_countAllocations = true;
    for (int i = 0; i < 1000; i++) {
        hooks.before(hooks.ctx, hView, WM_KEYDOWN, VK_UP, 1);
        hooks.after(hooks.ctx, hView, WM_KEYDOWN, VK_UP, 1);
        hooks.before(hooks.ctx, hView, WM_TIMER, 1, 0);
        GetCalendarTime();
        hooks.after(hooks.ctx, hView, WM_TIMER, 1, 0);
    }
    g_countAllocations = false;
    EXPECT_EQ(g_allocations.load(), 0);
    recorder.FinishGame(platform::RecordedEnd::Closed);
    EXPECT_EQ(recorder.m_last.steps, 1000u);
    EXPECT_EQ(recorder.m_last.events.size(), 2000u + 1); // and the read New Game made
}

TEST(Replay, AStepCountBeyondTheGamesEndIsNotPlayedOut)
{
    // A game left to run into the walls until it is over, then its file claims many more
    // steps (a forged one claimed 2^32-1): rendering ends where the game did.
    GameDir game;
    CGameRecorder recorder;
    recorder.Install();
    game.h->Command(ID_FILE_NEW);
    for (int i = 0; i < 2000 && game.v->m_bPlaying; i++)
        game.v->DispatchWindowMessage(WM_TIMER, 1, 0);
    ASSERT_FALSE(game.v->m_bPlaying);
    recorder.Remove();
    ASSERT_EQ(recorder.m_last.end, platform::RecordedEnd::GameOver);
    const uint32_t played = recorder.m_last.steps;
    platform::Recording claimed = recorder.m_last;
    claimed.steps = played + 100000;
    const std::vector<uint8_t> bytes = platform::SerializeRecording(claimed);
    platform::Recording loaded;
    std::string error;
    ASSERT_TRUE(platform::ParseRecording(bytes.data(), bytes.size(), loaded, error)) << error;

    struct Steps : CReplaySink {
        void OnPresent(const uint32_t*, uint64_t) override {}
        void OnStep(uint32_t n, uint32_t of, const uint32_t*) override
        {
            last = n;
            total = of;
        }
        uint32_t last = 0, total = 0;
    } sink;
    CGamePlayer player(loaded);
    ASSERT_TRUE(player.Render(game.h->clock, sink, error)) << error;
    EXPECT_EQ(player.StepsDone(), played);
    EXPECT_EQ(sink.last, played);
    EXPECT_EQ(sink.total, played); // the progress line ends at the game's end
}
