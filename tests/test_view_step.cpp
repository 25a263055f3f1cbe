// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The game step: placing the ball, eating and growing, the extra life, moving and the
// three kinds of collision; driven through the step timer's handler on the virtual clock.
#include "support/ViewFixture.h"

#include "platform/win/mmsystem.h"
#include "platform/hooks/test_hooks.h"

using namespace viewtest;

namespace {

// Moves the virtual clock to the next second whose ball cell satisfies ok().
template <class F> Ball AdvanceToSecondWhere(ViewHarness& h, F ok)
{
    for (int i = 0; i < 200; i++) {
        Ball b = ExpectedBall();
        if (ok(b))
            return b;
        h.clock.Advance(1000);
    }
    ADD_FAILURE() << "no second found";
    return ExpectedBall();
}

bool OnCreature(CTessvanView* v, POINT pt)
{
    for (SnakeNode* p : Nodes(v))
        if (Same(p->ptPos, pt))
            return true;
    return false;
}

int CountSounds(const std::vector<platform::test::AudioCall>& log, const char* file)
{
    int n = 0;
    for (const auto& c : log)
        if (c.what == "sndPlaySound" && c.name.find(file) != std::string::npos)
            n++;
    return n;
}

} // namespace

TEST(ViewStep, TheFirstStepPlacesTheBallMovesTheHeadInAndShowsTheFrame)
{
    GameDir g;
    CTessvanView* v = g.v;
    g.h->Command(ID_FILE_NEW);
    Ball b = ExpectedBall();

    v->OnTimer(1);

    EXPECT_EQ(v->m_bFoodPlaced, 1);
    EXPECT_TRUE(Same(v->m_ptFood, b.pt));
    EXPECT_EQ(v->m_nFoodKind, b.kind);
    std::vector<SnakeNode*> n = Nodes(v);
    EXPECT_TRUE(Same(n[0]->ptPos, {15, 155}));
    EXPECT_TRUE(Same(n[1]->ptPos, {5, 155}));
    EXPECT_TRUE(Same(n[2]->ptPos, {-5, 155}));
    EXPECT_TRUE(Same(n[8]->ptPos, {-65, 155}));
    EXPECT_TRUE(Same(n[8]->ptPrev, {-75, 155}));
    EXPECT_EQ(v->m_bTurnAllowed, 1);
    EXPECT_EQ(v->m_nHeadFrame, 1); // one frame composed
    EXPECT_EQ(v->m_nLives, 3);
}

TEST(ViewStep, ATakenCellIsRetriedAndStaysTakenForTheRestOfThatSecond)
{
    GameDir g;
    CTessvanView* v = g.v;
    g.h->Command(ID_FILE_NEW);
    // A wall on this second's cell, away from the head's way along row 155.
    Ball taken = AdvanceToSecondWhere(*g.h, [](Ball b) { return b.pt.y != 155; });
    v->AddWall(taken.pt.x, taken.pt.y);

    v->OnTimer(1);
    EXPECT_EQ(v->m_bFoodPlaced, 0);
    EXPECT_TRUE(Same(v->m_ptFood, taken.pt)); // every attempt of the second drew the same cell
    v->OnTimer(1);
    EXPECT_EQ(v->m_bFoodPlaced, 0);

    g.h->clock.Advance(1000);
    Ball next = AdvanceToSecondWhere(*g.h, [&](Ball b) { return !Same(b.pt, taken.pt) && !OnCreature(v, b.pt); });
    v->OnTimer(1);
    EXPECT_EQ(v->m_bFoodPlaced, 1);
    EXPECT_TRUE(Same(v->m_ptFood, next.pt));
    EXPECT_EQ(v->m_nFoodKind, next.kind);
}

TEST(ViewStep, ABallUnderTheCreatureIsNotPlaced)
{
    GameDir g;
    CTessvanView* v = g.v;
    g.h->Command(ID_FILE_NEW);
    v->OnTimer(1);
    v->m_bFoodPlaced = 0;
    // The creature's last segment lies on this second's cell.
    Ball b = AdvanceToSecondWhere(*g.h, [](Ball b) { return b.pt.y != 155; });
    v->m_pTail->ptPos = b.pt;

    v->OnTimer(1);
    EXPECT_EQ(v->m_bFoodPlaced, 0);
}

TEST(ViewStep, EatingGrowsOntoTheCellTheTailLeftThenMoves)
{
    GameDir g;
    CTessvanView* v = g.v;
    g.h->Command(ID_FILE_NEW);
    v->OnTimer(1);
    // The ball lies right ahead: the head reaches it in this step and eats in the next.
    v->m_ptFood = {25, 155};
    v->m_nFoodKind = 1;
    v->m_bFoodPlaced = 1;
    v->OnTimer(1);
    EXPECT_EQ(v->m_nEaten, 0);
    SnakeNode* oldTail = v->m_pTail;
    POINT tailLeft = oldTail->ptPrev;
    POINT tailAt = oldTail->ptPos;

    platform::test::StartAudioLog();
    v->OnTimer(1);
    auto log = platform::test::TakeAudioLog();

    std::vector<SnakeNode*> n = Nodes(v);
    ASSERT_EQ(n.size(), 10u);
    SnakeNode* added = n[9];
    EXPECT_EQ(v->m_pTail, added);
    EXPECT_EQ(oldTail->pNext, added);
    EXPECT_EQ(added->nColor, 1);
    EXPECT_TRUE(Same(added->ptPrev, tailLeft)); // placed on the cell the tail had left...
    EXPECT_TRUE(Same(added->ptPos, tailAt));    // ...then moved along with the rest
    EXPECT_TRUE(Same(v->m_pHead->ptPos, {35, 155}));
    EXPECT_EQ(v->m_nEaten, 1);
    EXPECT_EQ(v->m_bFoodPlaced, 0);
    EXPECT_EQ(v->m_nLives, 3);
    ASSERT_EQ(CountSounds(log, "Eat.wav"), 1);
    for (const auto& c : log) {
        if (c.name.find("Eat.wav") != std::string::npos) {
            EXPECT_EQ(c.flags, (DWORD)SND_ASYNC);
        }
    }

    v->OnTimer(1); // the next ball comes at the start of the following step
    EXPECT_EQ(v->m_bFoodPlaced, 1);
}

TEST(ViewStep, TheThirtiethBallAddsALifeBeforeTheLevelIsPassed)
{
    GameDir g; // one level only: passing it ends the course
    CTessvanView* v = g.v;
    g.h->Command(ID_FILE_NEW);
    v->OnTimer(1);
    v->m_nEaten = 29;
    v->m_ptFood = v->m_pHead->ptPos;
    v->m_bFoodPlaced = 1;

    // The level sequence pauses: note the lives it finds.
    static int livesSeenInLevelSequence;
    livesSeenInLevelSequence = -1;
    g.h->clock.onSleepCtx = v;
    g.h->clock.onSleep = [](void* ctx, uint32_t) {
        if (livesSeenInLevelSequence < 0)
            livesSeenInLevelSequence = static_cast<CTessvanView*>(ctx)->m_nLives;
    };
    platform::test::StartAudioLog();
    v->OnTimer(1);
    auto log = platform::test::TakeAudioLog();
    g.h->clock.onSleep = nullptr;

    EXPECT_EQ(v->m_nEaten, 30);
    EXPECT_EQ(v->m_nLives, 4);
    EXPECT_EQ(livesSeenInLevelSequence, 4);
    EXPECT_EQ(v->m_nLevel, 0); // no level 2: the course is passed...
    EXPECT_EQ(platform::test::TimerPeriod(v, 1), 0u);
    EXPECT_TRUE(Same(v->m_pHead->ptPos, {5, 155})); // ...and the step ends without a move
    // The eat sound comes first, then the level's.
    ASSERT_GE(log.size(), 2u);
    EXPECT_NE(log[0].name.find("Eat.wav"), std::string::npos);
    EXPECT_NE(log[1].name.find("pass.wav"), std::string::npos);

    // The game is won: Enter must not start the step timer again at level 0.
    g.h->Key(VK_RETURN);
    EXPECT_EQ(platform::test::TimerPeriod(v, 1), 0u);
    EXPECT_EQ(v->m_bPaused, 0);
}

TEST(ViewStep, TheTenthBallWithAFurtherLevelRestartsFromTheStartCellInTheSameStep)
{
    GameDir g(2);
    CTessvanView* v = g.v;
    g.h->Command(ID_FILE_NEW);
    v->OnTimer(1);
    v->m_nEaten = 9;
    v->m_ptFood = v->m_pHead->ptPos;
    v->m_bFoodPlaced = 1;

    v->OnTimer(1);

    EXPECT_EQ(v->m_nEaten, 10);
    EXPECT_EQ(v->m_nLives, 3);
    EXPECT_EQ(v->m_nLevel, 2);
    EXPECT_TRUE(Same(v->m_pHead->ptPos, {15, 155}));
    EXPECT_EQ(platform::test::TimerPeriod(v, 1), 150u);
}

struct CollisionCase {
    const char* name;
    POINT head;
    int dir;
    POINT bodyStep;
    POINT wall; // {0, 0} for none
    bool dies;
};

TEST(ViewStep, TheHeadDiesOnTheEdgesOfThePlayAreaAndOnWallsOnly)
{
    const CollisionCase cases[] = {
        {"left edge x=5", {15, 105}, 1, {10, 0}, {0, 0}, true},
        {"right edge x=465", {455, 105}, 3, {-10, 0}, {0, 0}, true},
        {"top edge y=5", {105, 15}, 2, {0, 10}, {0, 0}, true},
        {"bottom edge y=305", {105, 295}, 4, {0, -10}, {0, 0}, true},
        {"wall ahead", {105, 105}, 3, {-10, 0}, {115, 105}, true},
        {"last cells inside", {445, 285}, 3, {-10, 0}, {0, 0}, false},
        {"wall elsewhere", {105, 105}, 3, {-10, 0}, {115, 115}, false},
    };
    for (const CollisionCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameDir g;
        CTessvanView* v = g.v;
        g.h->Command(ID_FILE_NEW);
        v->OnTimer(1);
        v->m_bFoodPlaced = 1;
        v->m_ptFood = {235, 235};
        LayOut(v, c.head, c.dir, c.bodyStep);
        if (c.wall.x)
            v->AddWall(c.wall.x, c.wall.y);

        v->OnTimer(1);

        if (c.dies) {
            EXPECT_EQ(v->m_nLives, 2);
            EXPECT_TRUE(Same(v->m_pHead->ptPos, {5, 155}));
        } else {
            EXPECT_EQ(v->m_nLives, 3);
            EXPECT_EQ(v->m_bTurnAllowed, 1);
        }
    }
}

TEST(ViewStep, TheHeadDiesOnItsBodyButMayFollowItsTail)
{
    GameDir g;
    CTessvanView* v = g.v;
    g.h->Command(ID_FILE_NEW);
    v->OnTimer(1);
    v->m_bFoodPlaced = 1;
    v->m_ptFood = {235, 235};
    std::vector<SnakeNode*> n = Nodes(v);

    // Curled up: the head turns up into the sixth segment's cell.
    const POINT curl[9] = {{35, 55}, {35, 65}, {45, 65}, {45, 55}, {45, 45}, {35, 45}, {25, 45}, {15, 45}, {15, 35}};
    for (int i = 0; i < 9; i++)
        n[i]->ptPos = curl[i];
    n[0]->nDirection = 2;
    v->OnTimer(1);
    EXPECT_EQ(v->m_nLives, 2);

    // The head moves into the cell the tail leaves in the same step.
    v->OnTimer(1); // leave the start cell again
    n = Nodes(v);
    for (int i = 0; i < 8; i++)
        n[i]->ptPos = {205, 205 - 10 * i};
    n[0]->ptPos = {105, 105};
    n[0]->nDirection = 3;
    n[8]->ptPos = {115, 105};
    v->OnTimer(1);
    EXPECT_EQ(v->m_nLives, 2);
    EXPECT_TRUE(Same(v->m_pHead->ptPos, {115, 105}));
    EXPECT_EQ(v->m_bTurnAllowed, 1);
}

TEST(ViewStep, OtherTimersOnlyReachTheDefaultHandling)
{
    GameDir g;
    CTessvanView* v = g.v;
    g.h->Command(ID_FILE_NEW);
    v->OnTimer(2);
    EXPECT_TRUE(Same(v->m_pHead->ptPos, {5, 155}));
    EXPECT_EQ(v->m_bFoodPlaced, 0);
}
