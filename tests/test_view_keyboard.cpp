// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The keys: steering rules (no reversal, one turn per step, no vertical turn in the
// start column) and Enter pausing and resuming the step timer.
#include "support/ViewFixture.h"
#include "platform/hooks/test_hooks.h"

using namespace viewtest;

struct KeyCase {
    const char* name;
    BOOL playing;
    BOOL turnAllowed;
    int dir;
    LONG headX;
    UINT key;
    int wantDir;
    BOOL wantTurnAllowed;
};

TEST(ViewKeyboard, ArrowKeysFollowTheSteeringRules)
{
    const KeyCase cases[] = {
        {"up while moving right", 1, 1, 3, 15, VK_UP, 2, 0},
        {"down while moving right", 1, 1, 3, 15, VK_DOWN, 4, 0},
        {"left while moving right is a reversal", 1, 1, 3, 15, VK_LEFT, 3, 1},
        {"right while moving left is a reversal", 1, 1, 1, 105, VK_RIGHT, 1, 1},
        {"down while moving up is a reversal", 1, 1, 2, 105, VK_DOWN, 2, 1},
        {"up while moving down is a reversal", 1, 1, 4, 105, VK_UP, 4, 1},
        {"left while moving up", 1, 1, 2, 105, VK_LEFT, 1, 0},
        {"right while moving down", 1, 1, 4, 105, VK_RIGHT, 3, 0},
        {"the current direction uses the turn", 1, 1, 3, 15, VK_RIGHT, 3, 0},
        {"turn already used", 1, 0, 3, 15, VK_UP, 3, 0},
        {"reversal refused even with the turn used", 1, 0, 2, 105, VK_DOWN, 2, 0},
        {"up in the start column", 1, 1, 3, 5, VK_UP, 3, 1},
        {"down in the start column", 1, 1, 3, 5, VK_DOWN, 3, 1},
        {"left in the start column", 1, 1, 3, 5, VK_LEFT, 3, 1},
        {"right in the start column", 1, 1, 3, 5, VK_RIGHT, 3, 0},
        {"no game", 0, 1, 3, 15, VK_UP, 3, 1},
        {"other keys", 1, 1, 3, 15, 'A', 3, 1},
    };
    GameDir g;
    CTessvanView* v = g.v;
    g.h->Command(ID_FILE_NEW);
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        v->m_bPlaying = c.playing;
        v->m_bTurnAllowed = c.turnAllowed;
        v->m_pHead->nDirection = c.dir;
        v->m_pHead->ptPos = {c.headX, 155};
        g.h->Key(c.key);
        EXPECT_EQ(v->m_pHead->nDirection, c.wantDir);
        EXPECT_EQ(v->m_bTurnAllowed, c.wantTurnAllowed);
    }
}

TEST(ViewKeyboard, OnlyTheFirstTurnBetweenTwoStepsCounts)
{
    GameDir g;
    CTessvanView* v = g.v;
    g.h->Command(ID_FILE_NEW);
    g.h->Key(VK_UP); // still in the start cell: refused
    EXPECT_EQ(v->m_pHead->nDirection, 3);
    v->OnTimer(1);

    g.h->Key(VK_UP);
    g.h->Key(VK_LEFT);
    EXPECT_EQ(v->m_pHead->nDirection, 2);
    v->OnTimer(1);
    EXPECT_TRUE(Same(v->m_pHead->ptPos, {15, 145}));
    g.h->Key(VK_LEFT); // after the step the second half of the U-turn is taken
    EXPECT_EQ(v->m_pHead->nDirection, 1);

    // Held down: repeats are refused until the next step.
    g.h->Key(VK_DOWN);
    g.h->Key(VK_DOWN);
    EXPECT_EQ(v->m_pHead->nDirection, 1);
}

TEST(ViewKeyboard, EnterPausesAndResumesTheStepTimerWithTheCurrentInterval)
{
    GameDir g;
    CTessvanView* v = g.v;
    g.h->Command(ID_FILE_NEW);
    ASSERT_EQ(platform::test::TimerPeriod(v, 1), 150u);
    v->OnTimer(1);

    g.h->Key(VK_RETURN);
    EXPECT_EQ(v->m_bPaused, 1);
    EXPECT_EQ(platform::test::TimerPeriod(v, 1), 0u);

    g.h->Key(VK_DOWN); // one turn may still be made while paused
    EXPECT_EQ(v->m_pHead->nDirection, 4);

    v->m_nTimerInterval = 250;
    g.h->Key(VK_RETURN);
    EXPECT_EQ(v->m_bPaused, 0);
    EXPECT_EQ(platform::test::TimerPeriod(v, 1), 250u);
}

TEST(ViewKeyboard, KeysWithoutAGameDoNothing)
{
    GameDir g;
    CTessvanView* v = g.v;
    for (UINT k : {VK_RETURN, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN})
        g.h->Key(k);
    EXPECT_EQ(v->m_bPaused, 0);
    EXPECT_EQ(platform::test::TimerPeriod(v, 1), 0u);

    g.h->Command(ID_FILE_NEW);
    g.h->Command(ID_GAME_END); // the creature is freed: arrows must not touch it
    for (UINT k : {VK_RETURN, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN})
        g.h->Key(k);
    EXPECT_EQ(v->m_pHead, nullptr);
    EXPECT_EQ(v->m_bPaused, 0);
    EXPECT_EQ(platform::test::TimerPeriod(v, 1), 0u);
}
