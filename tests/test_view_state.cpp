// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The view's game state: defaults, the nine-segment creature, resetting and freeing.
#include "support/ViewFixture.h"

#include <algorithm>
#include <vector>

using namespace viewtest;

TEST(ViewState, AFreshViewHasTheDefaultsAndNoCreature)
{
    GameDir g;
    CTessvanView* v = g.v;
    EXPECT_EQ(v->m_nTimerInterval, 150);
    EXPECT_EQ(v->m_nSnakeColor, 2);
    EXPECT_EQ(v->m_nLevel, 1);
    EXPECT_EQ(v->m_nLives, 3);
    EXPECT_EQ(v->m_nEaten, 0);
    EXPECT_EQ(v->m_bPlaying, 0);
    EXPECT_EQ(v->m_bFoodPlaced, 0);
    EXPECT_EQ(v->m_bPaused, 0);
    EXPECT_EQ(v->m_pHead, nullptr);
    EXPECT_GE(v->m_nWallTile, 0);
    EXPECT_LT(v->m_nWallTile, 6);
    EXPECT_EQ(v->m_bStartScreen, 1); // the display exists once the view was first shown
}

TEST(ViewState, NewGameBuildsANineSegmentCreatureInARowLeftOfTheStartCell)
{
    GameDir g;
    CTessvanView* v = g.v;
    v->m_nSnakeColor = 0;
    g.h->Command(ID_FILE_NEW);

    std::vector<SnakeNode*> nodes = Nodes(v);
    ASSERT_EQ(nodes.size(), 9u);
    EXPECT_EQ(v->m_pHead->nDirection, 3);
    for (int i = 0; i < 9; i++) {
        EXPECT_EQ(nodes[i]->ptPos.x, 5 - 10 * i) << "segment " << i;
        EXPECT_EQ(nodes[i]->ptPos.y, 155) << "segment " << i;
        EXPECT_EQ(nodes[i]->nColor, 0) << "segment " << i;
    }
    EXPECT_EQ(v->m_pTail, nodes[8]);
    EXPECT_EQ(nodes[8]->pNext, nullptr);
}

TEST(ViewState, ResetGameClearsTheGameButKeepsTheSettingsAndTheCreature)
{
    GameDir g;
    CTessvanView* v = g.v;
    g.h->Command(ID_FILE_NEW);
    v->m_nTimerInterval = 100;
    v->m_nSnakeColor = 3;
    v->m_nEaten = 17;
    v->m_nLives = 1;
    v->m_nLevel = 4;
    v->m_bFoodPlaced = 1;
    v->m_bPaused = 1;
    v->m_nLifeBar = 50;
    v->m_nLevelBar = 60;
    v->m_nHeadFrame = 2;
    SnakeNode* head = v->m_pHead;

    v->ResetGame();

    EXPECT_EQ(v->m_nTimerInterval, 100);
    EXPECT_EQ(v->m_nSnakeColor, 3);
    EXPECT_EQ(v->m_pHead, head);
    EXPECT_EQ(v->m_nEaten, 0);
    EXPECT_EQ(v->m_nLives, 3);
    EXPECT_EQ(v->m_nLevel, 1);
    EXPECT_EQ(v->m_bPlaying, 0);
    EXPECT_EQ(v->m_bFoodPlaced, 0);
    EXPECT_EQ(v->m_bPaused, 0);
    EXPECT_EQ(v->m_bStartScreen, 0);
    EXPECT_EQ(v->m_nLifeBar, 0);
    EXPECT_EQ(v->m_nLevelBar, 0);
    EXPECT_EQ(v->m_nHeadFrame, 0);
    EXPECT_EQ(v->m_pWalls, nullptr);
}

TEST(ViewState, NewGameDuringAGameStartsOverWithAFreshCreature)
{
    GameDir g;
    CTessvanView* v = g.v;
    g.h->Command(ID_FILE_NEW);
    for (int i = 0; i < 3; i++)
        v->OnTimer(1);
    v->m_nEaten = 7;
    v->m_nLives = 1;

    g.h->Command(ID_FILE_NEW);

    ASSERT_EQ(Nodes(v).size(), 9u);
    EXPECT_TRUE(Same(v->m_pHead->ptPos, {5, 155}));
    EXPECT_EQ(v->m_nEaten, 0);
    EXPECT_EQ(v->m_nLives, 3);
    EXPECT_EQ(v->m_nLevel, 1);
    EXPECT_EQ(v->m_bPlaying, 1);
}

TEST(ViewState, FreeSnakeEmptiesTheListAndIsHarmlessWithoutOne)
{
    GameDir g;
    CTessvanView* v = g.v;
    v->FreeSnake(); // no creature yet
    EXPECT_EQ(v->m_pHead, nullptr);
    v->CreateSnake();
    v->CreateSnake(); // the first one is freed, not leaked (checked under the leak checker)
    ASSERT_EQ(Nodes(v).size(), 9u);
    v->FreeSnake();
    EXPECT_EQ(v->m_pHead, nullptr);
    v->FreeSnake();
    EXPECT_EQ(v->m_pHead, nullptr);
}

// Nodes come from a pool: however they are freed and taken again, no two live nodes share
// memory and none is overwritten; a creature built head first after the last node went
// lies in memory in list order, node after node within a block of the pool (where the
// pool is in use: not in the sanitizer build).
TEST(ViewState, SnakeNodesNeverShareMemoryAndANewCreatureLiesInListOrder)
{
    std::vector<SnakeNode*> live;
    auto take = [&live](int n) {
        for (int i = 0; i < n; ++i) {
            SnakeNode* node = new SnakeNode();
            EXPECT_EQ(node->pNext, nullptr); // value-initialised like any new node
            live.push_back(node);
        }
    };
    take(600); // more than one block
    std::vector<SnakeNode*> kept;
    for (size_t i = 0; i < live.size(); ++i) {
        if (i % 3 == 1)
            delete live[i];
        else
            kept.push_back(live[i]);
    }
    live = kept;
    take(450); // the freed ones again, then fresh ones
    for (size_t i = 0; i < live.size(); ++i)
        live[i]->nColor = (int)i;
    std::vector<SnakeNode*> sorted = live;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 1; i < sorted.size(); ++i)
        ASSERT_GE((char*)sorted[i] - (char*)sorted[i - 1], (ptrdiff_t)sizeof(SnakeNode));
    for (size_t i = 0; i < live.size(); ++i)
        ASSERT_EQ(live[i]->nColor, (int)i);
    for (SnakeNode* node : live)
        delete node;

    live.clear();
    take(200);
#if !defined(__SANITIZE_ADDRESS__)
    for (size_t i = 1; i < live.size(); ++i)
        EXPECT_EQ((char*)live[i] - (char*)live[i - 1], (ptrdiff_t)sizeof(SnakeNode)) << "node " << i;
#endif
    for (SnakeNode* node : live)
        delete node;
}
