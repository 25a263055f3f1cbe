// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The view's game state: resetting it, building the creature and freeing it.
#include "Board.h"
#include "Directions.h"
#include "TessvanView.h"

#include <cstdlib>

void CTessvanView::ResetGame()
{
    FreeWalls();
    m_bPlaying = 0;
    m_bFoodPlaced = 0;
    m_bStartScreen = 0;
    m_bPaused = 0;
    m_nEaten = 0;
    m_nLives = 3;
    m_nLevel = 1;
    m_nLevelBar = 0;
    m_nLifeBar = 0;
    m_nHeadFrame = 0;
    srand((unsigned)GetCalendarTime());
    m_nWallTile = rand() % 6;
}

void CTessvanView::CreateSnake()
{
    FreeSnake();

    SnakeNode* pNode = new SnakeNode();
    pNode->nDirection = kDirRight;
    pNode->ptPos.x = kStartX;
    pNode->ptPos.y = kStartY;
    pNode->pNext = NULL;
    pNode->nColor = m_nSnakeColor;
    m_pHead = pNode;

    // The body starts off the board to the left and follows the head in, a cell per step.
    for (int i = 0; i < 8; i++) {
        SnakeNode* pBody = new SnakeNode();
        pBody->ptPos.x = pNode->ptPos.x - kCellSize;
        pBody->ptPos.y = pNode->ptPos.y;
        pBody->pNext = NULL;
        pBody->nColor = m_nSnakeColor;
        pNode->pNext = pBody;
        pNode = pBody;
    }
    m_pTail = pNode;
}

void CTessvanView::FreeSnake()
{
    if (m_pHead == NULL)
        return;
    SnakeNode* pNode = m_pHead;
    while (pNode != NULL) {
        SnakeNode* pNext = pNode->pNext;
        delete pNode;
        pNode = pNext;
    }
    m_pHead = NULL;
}
