// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Plays the shipped levels from the first to the last with an autopilot, headless on the
// virtual clock: every level must be passable and every wipe between them must run.
#include "support/Autopilot.h"
#include "support/ViewFixture.h"

#include <array>
#include <climits>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <queue>
#include <string>
#include <tuple>
#include <vector>

using namespace viewtest;
using namespace pilot;

namespace {

int ShippedLevelCount()
{
    int n = 0;
    while (std::filesystem::exists(DataDir() + "/level/" + std::to_string(n + 1) + ".lev"))
        n++;
    return n;
}

// Steps of the wipe that reveals a level: strips across (295), strips down (155) or a
// growing picture (76).
int WipeStepsFor(int level)
{
    switch (level % 8) {
    case 0:
    case 4: return 295;
    case 2:
    case 6: return 155;
    default: return 76;
    }
}

struct LevelRun {
    int steps = 0;
    int balls = 0;
    int deaths = 0;
    int wipeSteps = -1; // of the wipe that revealed the next level
};

struct WipeCounter {
    int steps = 0;
};

} // namespace

TEST(Playthrough, AnAutopilotPassesEveryShippedLevelAndEveryWipeRuns)
{
    const int nLevels = ShippedLevelCount();
    ASSERT_GE(nLevels, 1) << "no level files in " << DataDir() << "/level";
    ScopedCurrentDir cwd(DataDir());
    ViewHarness h;
    CTessvanView* v = h.view;
    WipeCounter wipe;
    h.clock.onSleepCtx = &wipe;
    h.clock.onSleep = [](void* ctx, uint32_t ms) {
        if (ms == 20)
            static_cast<WipeCounter*>(ctx)->steps++;
    };
    h.Command(ID_FILE_NEW);
    Autopilot pilot(v);

    std::map<int, LevelRun> runs;
    const int kStepCap = 6000; // per level; a fair level takes a few hundred
    while (v->m_bPlaying && v->m_nLevel != 0) {
        const int level = v->m_nLevel;
        LevelRun& run = runs[level];
        if (run.steps >= kStepCap)
            break;
        const int dir = pilot.ChooseDirection();
        if (dir != v->m_pHead->nDirection)
            v->OnKeyDown(kKey[dir], 1, 0);
        const int eaten = v->m_nEaten;
        const int lives = v->m_nLives;
        wipe.steps = 0;
        h.clock.Advance(1000); // a new second: a new cell for the next ball
        v->OnTimer(1);
        run.steps++;
        run.balls += v->m_nEaten - eaten;
        if (v->m_nLives < lives || !v->m_bPlaying)
            run.deaths++;
        if (v->m_nLevel != level)
            run.wipeSteps = wipe.steps;
    }
    h.clock.onSleep = nullptr;

    for (int level = 1; level <= nLevels; level++) {
        const LevelRun& run = runs[level];
        printf("level %2d: %5d steps, %2d balls, %d deaths\n", level, run.steps, run.balls, run.deaths);
        EXPECT_EQ(run.balls, 10) << "level " << level << " could not be finished";
        const int expectedWipe = level < nLevels ? WipeStepsFor(level + 1) : 0;
        EXPECT_EQ(run.wipeSteps, expectedWipe) << "the wipe after level " << level;
    }
    EXPECT_EQ(v->m_nLevel, 0) << "the game was won";
    EXPECT_EQ(v->m_nEaten, 10 * nLevels);
}

TEST(Playthrough, EveryOpenCellOfEveryShippedLevelCanBeReachedFromTheEntrance)
{
    // A ball stays until it is eaten, so one placed in a closed pocket would end the level.
    const int nLevels = ShippedLevelCount();
    ASSERT_GE(nLevels, 1);
    ScopedCurrentDir cwd(DataDir());
    ViewHarness h;
    CTessvanView* v = h.view;
    for (int level = 1; level <= nLevels; level++) {
        v->FreeWalls();
        v->LoadLevel(level);
        std::array<bool, kCols * kRows> wall{};
        int open = kCols * kRows;
        for (const WallNode* w = v->m_pWalls; w; w = w->pNext) {
            const int cell = CellOf(w->ptPos);
            if (cell != kNoCell && !wall[cell]) {
                wall[cell] = true;
                open--;
            }
        }
        const int entrance = CellOf({15, 155});
        ASSERT_FALSE(wall[entrance]) << "level " << level << " walls off the entrance";
        std::array<bool, kCols * kRows> seen{};
        std::deque<int> queue{entrance};
        seen[entrance] = true;
        int reached = 0;
        while (!queue.empty()) {
            const int cell = queue.front();
            queue.pop_front();
            reached++;
            for (int dir = 1; dir <= 4; dir++) {
                const int next = Neighbour(cell, dir);
                if (next != kNoCell && !wall[next] && !seen[next]) {
                    seen[next] = true;
                    queue.push_back(next);
                }
            }
        }
        EXPECT_EQ(reached, open) << "level " << level << " has open cells no snake can reach";
    }
    v->FreeWalls();
}
