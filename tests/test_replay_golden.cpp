// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Committed recordings of whole games (every level to the winning words; one lost to
// game over; the one the end-to-end check plays) replay to the committed picture at
// every step and to the committed final picture, so a change of the game's behaviour
// or drawing shows up as a named step. TESSVAN_UPDATE_GOLDEN=1 plays them again with
// the autopilot and rewrites them.
#include "Replay.h"
#include "platform/port/language.h"
#include "platform/replay/picture_output.h"
#include "support/Autopilot.h"
#include "support/ViewFixture.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <fstream>
#include <sstream>

using namespace viewtest;

namespace {

const int kWidth = 590;
const int kHeight = 310;

uint64_t PictureDigest(const uint32_t* pixels)
{
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < (size_t)kWidth * kHeight; i++)
        h = (h ^ pixels[i]) * 1099511628211ull;
    return h;
}

// The shipped levels, picture and sounds without the music, which is slow to load and
// plays no part in a game's course.
struct ShippedGame : viewtest::HarnessInDir {
    ShippedGame()
        : HarnessInDir([](const std::string& dir) {
              for (const char* sub : {"level", "backmap", "sound"})
                  std::filesystem::copy(DataDir() + "/" + sub, dir + "/" + sub,
                                        std::filesystem::copy_options::recursive);
          })
    {
    }
};

struct Golden {
    const char* name;
    int stepMs;
    int pilotBalls;     // the autopilot steers until this many balls are eaten (-1: to the end)
    int pilotLevel;     // ... or until this level is reached
    int stepsAfterDeath; // then straight on until a life is lost, these many steps, End Game
};

const Golden kGoldens[] = {
    {"won", 150, -1, 0, -1},          // every level to the winning words
    {"game_over", 200, 12, 0, -1},    // past level 1, then straight on three times
    {"sequences", 100, -1, 2, 6},     // level 1 passed, a life lost in level 2 (end-to-end)
};

std::string GoldenPath(const Golden& g, const char* suffix)
{
    const std::string dir = std::string(TESSVAN_SOURCE_DIR) + "/tests/golden/";
    return dir + "replay_" + g.name + suffix;
}

// Puts the virtual clock on the second, among the next few hundred, whose ball lies on a
// free cell nearest the head, so the recorded games stay short.
void NearBallSecond(ViewHarness& h, CTessvanView* v)
{
    const int64_t now = h.clock.CalendarSeconds();
    int64_t best = now;
    int bestDistance = INT_MAX;
    for (int64_t s = now + 1; s < now + 400; s++) {
        srand((unsigned)s);
        const int r1 = rand(), r2 = rand();
        const POINT pt = {(r2 % 45 + 1) * 10 + 5, (r1 % 29 + 1) * 10 + 5};
        bool taken = false;
        for (const SnakeNode* p = v->m_pHead; p && !taken; p = p->pNext)
            taken = Same(p->ptPos, pt);
        for (const WallNode* w = v->m_pWalls; w && !taken; w = w->pNext)
            taken = Same(w->ptPos, pt);
        const int d = abs(pt.x - v->m_pHead->ptPos.x) / 10 + abs(pt.y - v->m_pHead->ptPos.y) / 10;
        if (!taken && d >= 4 && d < bestDistance) {
            best = s;
            bestDistance = d;
        }
    }
    h.clock.Advance((uint64_t)(best - now) * 1000);
}

platform::Recording PlayGolden(const Golden& g, ShippedGame& game)
{
    ViewHarness& h = *game.h;
    CTessvanView* v = game.v;
    CGameRecorder recorder;
    recorder.m_strProgramVersion = "golden";
    recorder.Install();
    v->m_nTimerInterval = g.stepMs;
    h.Command(ID_FILE_NEW);
    pilot::Autopilot autopilot(v);
    int afterDeath = -1;
    for (int step = 0; step < 20000 && v->m_bPlaying && v->m_nLevel != 0; step++) {
        const bool steering = (g.pilotBalls < 0 || v->m_nEaten < g.pilotBalls) && (g.pilotLevel == 0 || v->m_nLevel < g.pilotLevel);
        if (steering) {
            const int dir = autopilot.ChooseDirection();
            if (dir != v->m_pHead->nDirection)
                v->DispatchWindowMessage(WM_KEYDOWN, pilot::kKey[dir], 1);
        }
        if (!v->m_bFoodPlaced)
            NearBallSecond(h, v);
        const int lives = v->m_nLives;
        v->DispatchWindowMessage(WM_TIMER, 1, 0);
        h.clock.Advance(g.stepMs);
        if (afterDeath < 0 && v->m_nLives < lives && g.stepsAfterDeath >= 0)
            afterDeath = 0;
        if (afterDeath >= 0 && afterDeath++ == g.stepsAfterDeath) {
            h.Command(ID_GAME_END);
            break;
        }
    }
    recorder.Remove();
    EXPECT_EQ(recorder.m_nSaved, 0); // no target: nothing written
    return recorder.m_last;
}

// The picture after every replayed step.
struct StepPictures : CReplaySink {
    void OnPresent(const uint32_t*, uint64_t) override {}
    void OnStep(uint32_t, uint32_t, const uint32_t* pixels) override
    {
        digests.push_back(PictureDigest(pixels));
        last.assign(pixels, pixels + (size_t)kWidth * kHeight);
    }
    std::vector<uint64_t> digests;
    std::vector<uint32_t> last;
};

std::string DigestLines(const std::vector<uint64_t>& digests)
{
    std::ostringstream out;
    char line[64];
    for (size_t i = 0; i < digests.size(); i++) {
        snprintf(line, sizeof line, "%zu %016" PRIx64 "\n", i + 1, digests[i]);
        out << line;
    }
    return out.str();
}

std::vector<uint64_t> ReadDigests(const std::string& path)
{
    std::vector<uint64_t> digests;
    std::ifstream in(path);
    size_t step;
    std::string hex;
    while (in >> step >> hex)
        digests.push_back(std::stoull(hex, nullptr, 16));
    return digests;
}

} // namespace

TEST(GoldenReplays, CommittedGamesReplayToTheirPictureAtEveryStep)
{
    const bool update = getenv("TESSVAN_UPDATE_GOLDEN") != nullptr;
    for (const Golden& g : kGoldens) {
        SCOPED_TRACE(g.name);
        ShippedGame game;
        std::string error;
        if (update) {
            platform::Recording rec = PlayGolden(g, game);
            ASSERT_TRUE(platform::SaveRecording(GoldenPath(g, ".tvr"), rec, error)) << error;
        }
        platform::Recording rec;
        ASSERT_TRUE(platform::LoadRecording(GoldenPath(g, ".tvr"), rec, error)) << error;
        ASSERT_TRUE(CheckRecordedLevels(rec, error)) << error;
        CGamePlayer player(rec);
        StepPictures pictures;
        ASSERT_TRUE(player.Render(game.h->clock, pictures, error)) << error;
        ASSERT_EQ(pictures.digests.size(), rec.steps);

        if (update) {
            std::ofstream(GoldenPath(g, "_steps.txt")) << DigestLines(pictures.digests);
            ASSERT_TRUE(platform::WritePng(GoldenPath(g, "_final.png"), pictures.last.data(), kWidth, kHeight, error))
                << error;
            printf("%s: %u steps, level %d, %d balls, %d lives\n", g.name, rec.steps, game.v->m_nLevel,
                   game.v->m_nEaten, game.v->m_nLives);
        }
        const std::vector<uint64_t> expected = ReadDigests(GoldenPath(g, "_steps.txt"));
        EXPECT_EQ(expected.size(), pictures.digests.size());
        for (size_t i = 0; i < expected.size() && i < pictures.digests.size(); i++) {
            if (expected[i] != pictures.digests[i]) {
                ADD_FAILURE() << g.name << ": the picture after step " << i + 1 << " of " << expected.size()
                              << " differs from the committed one";
                break;
            }
        }
        std::vector<uint32_t> final;
        int w = 0, hgt = 0;
        ASSERT_TRUE(platform::ReadPicture(GoldenPath(g, "_final.png"), final, w, hgt));
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(hgt, kHeight);
        size_t differing = 0;
        for (size_t i = 0; i < final.size(); i++)
            differing += final[i] != pictures.last[i];
        EXPECT_EQ(differing, 0u) << "pixels of the final picture differ from " << GoldenPath(g, "_final.png");
    }
    // How each game ended is part of what is checked: the player refuses a replay that
    // does not end as recorded.
}

// A recording takes the same course in any language: only the drawn texts differ.
TEST(GoldenReplays, ReplayedInEnglishTheyTakeTheSameCourse)
{
    struct Outcome {
        int level = -1, eaten = -1, lives = -1, playing = -1;
        std::vector<uint64_t> digests;
        std::vector<uint32_t> last;
    };
    for (const Golden& g : kGoldens) {
        SCOPED_TRACE(g.name);
        platform::Recording rec;
        std::string error;
        ASSERT_TRUE(platform::LoadRecording(GoldenPath(g, ".tvr"), rec, error)) << error;
        auto play = [&](const char* language) {
            Outcome out;
            EXPECT_TRUE(platform::LoadLanguage(language));
            ShippedGame game;
            CGamePlayer player(rec);
            StepPictures pictures;
            EXPECT_TRUE(player.Render(game.h->clock, pictures, error)) << error;
            out = {game.v->m_nLevel, game.v->m_nEaten, game.v->m_nLives, game.v->m_bPlaying,
                   std::move(pictures.digests), std::move(pictures.last)};
            platform::LoadLanguage("");
            return out;
        };
        const Outcome chinese = play("");
        const Outcome english = play("en");
        EXPECT_EQ(english.digests.size(), chinese.digests.size());
        EXPECT_EQ(english.level, chinese.level);
        EXPECT_EQ(english.eaten, chinese.eaten);
        EXPECT_EQ(english.lives, chinese.lives);
        EXPECT_EQ(english.playing, chinese.playing);
        // The final pictures differ at most in the rows of the closing texts (the Chinese
        // ones reach over the divider).
        ASSERT_EQ(english.last.size(), chinese.last.size());
        size_t outside = 0;
        for (size_t i = 0; i < english.last.size(); i++) {
            const int x = (int)(i % kWidth), y = (int)(i / kWidth);
            const bool textRows = x >= 80 && y >= 120 && y < 185;
            outside += english.last[i] != chinese.last[i] && !textRows;
        }
        EXPECT_EQ(outside, 0u);
    }
}

