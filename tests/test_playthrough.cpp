// Plays the shipped levels from the first to the last with an autopilot, headless on the
// virtual clock: every level must be passable and every wipe between them must run.
#include "view_fixture.h"

#include <array>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace viewtest;

namespace {

constexpr int kCols = 45;
constexpr int kRows = 29;
constexpr int kNoCell = -1;

int CellOf(POINT pt)
{
    const int c = (pt.x - 15) / 10;
    const int r = (pt.y - 15) / 10;
    if (pt.x < 15 || pt.y < 15 || c >= kCols || r >= kRows)
        return kNoCell;
    return r * kCols + c;
}

// Direction codes 1 left, 2 up, 3 right, 4 down.
const int kDx[5] = {0, -1, 0, 1, 0};
const int kDy[5] = {0, 0, -1, 0, 1};
const UINT kKey[5] = {0, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN};

int Neighbour(int cell, int dir)
{
    const int c = cell % kCols + kDx[dir];
    const int r = cell / kCols + kDy[dir];
    if (c < 0 || r < 0 || c >= kCols || r >= kRows)
        return kNoCell;
    return r * kCols + c;
}

int Reverse(int dir) { return (dir + 1) % 4 + 1; }

// Steers towards the ball by a breadth-first search over the cells that are free when the
// head gets there (a body segment leaves its cell after as many steps as it is from the
// tail), keeping enough room behind it to go on; without a safe way it heads for the
// largest room it can still reach.
class Autopilot {
public:
    explicit Autopilot(CTessvanView* v) : m_v(v) {}

    int ChooseDirection()
    {
        const SnakeNode* head = m_v->m_pHead;
        const int from = CellOf(head->ptPos);
        if (from == kNoCell)
            return head->nDirection; // still on the start cell: only right is possible
        Prepare();
        int best = 0;
        if (m_v->m_bFoodPlaced) {
            const int dir = FirstMoveTowards(from, CellOf(m_v->m_ptFood));
            if (dir != 0 && RoomAfter(Neighbour(from, dir)) >= m_length + 2)
                best = dir;
        }
        if (best == 0) {
            int bestRoom = -1;
            for (int dir = 1; dir <= 4; dir++) {
                if (dir == Reverse(head->nDirection))
                    continue;
                const int to = Neighbour(from, dir);
                if (!Enterable(to, 1))
                    continue;
                const int room = RoomAfter(to);
                if (room > bestRoom || (room == bestRoom && dir == head->nDirection)) {
                    bestRoom = room;
                    best = dir;
                }
            }
        }
        return best != 0 ? best : head->nDirection;
    }

private:
    void Prepare()
    {
        m_wall.fill(false);
        for (const WallNode* w = m_v->m_pWalls; w; w = w->pNext)
            if (CellOf(w->ptPos) != kNoCell)
                m_wall[CellOf(w->ptPos)] = true;
        m_freeAt.fill(0);
        std::vector<const SnakeNode*> nodes;
        for (const SnakeNode* p = m_v->m_pHead; p; p = p->pNext)
            nodes.push_back(p);
        m_length = (int)nodes.size();
        // One step of margin: a segment grown behind the tail keeps it a step longer.
        for (int i = 0; i < m_length; i++) {
            const int cell = CellOf(nodes[i]->ptPos);
            if (cell != kNoCell)
                m_freeAt[cell] = std::max(m_freeAt[cell], m_length - i + 1);
        }
    }

    bool Enterable(int cell, int atStep) const
    {
        return cell != kNoCell && !m_wall[cell] && m_freeAt[cell] <= atStep;
    }

    int FirstMoveTowards(int from, int target)
    {
        std::array<int, kCols * kRows> firstDir{};
        std::array<int, kCols * kRows> dist;
        dist.fill(-1);
        std::deque<int> queue;
        dist[from] = 0;
        queue.push_back(from);
        while (!queue.empty()) {
            const int cell = queue.front();
            queue.pop_front();
            if (cell == target)
                return firstDir[cell];
            for (int dir = 1; dir <= 4; dir++) {
                if (cell == from && dir == Reverse(m_v->m_pHead->nDirection))
                    continue;
                const int next = Neighbour(cell, dir);
                if (!Enterable(next, dist[cell] + 1) || dist[next] >= 0)
                    continue;
                dist[next] = dist[cell] + 1;
                firstDir[next] = cell == from ? dir : firstDir[cell];
                queue.push_back(next);
            }
        }
        return 0;
    }

    // Cells reachable from a cell entered at the next step, with the body moving on.
    int RoomAfter(int start)
    {
        if (!Enterable(start, 1))
            return 0;
        std::array<int, kCols * kRows> dist;
        dist.fill(-1);
        std::deque<int> queue{start};
        dist[start] = 1;
        int count = 0;
        while (!queue.empty()) {
            const int cell = queue.front();
            queue.pop_front();
            count++;
            for (int dir = 1; dir <= 4; dir++) {
                const int next = Neighbour(cell, dir);
                if (next == kNoCell || dist[next] >= 0 || !Enterable(next, dist[cell] + 1))
                    continue;
                dist[next] = dist[cell] + 1;
                queue.push_back(next);
            }
        }
        return count;
    }

    CTessvanView* m_v;
    std::array<bool, kCols * kRows> m_wall{};
    std::array<int, kCols * kRows> m_freeAt{};
    int m_length = 0;
};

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

TEST(Playthrough, AnAutopilotPassesEveryShippedLevelWithoutDyingAndEveryWipeRuns)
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
        EXPECT_EQ(run.deaths, 0) << "level " << level;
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
        for (const WallNode* w = v->m_pWalls; w; w = w->pNext)
            if (!wall[CellOf(w->ptPos)]) {
                wall[CellOf(w->ptPos)] = true;
                open--;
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
