// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The view's game state: resetting it, building the creature and freeing it.
#include "Board.h"
#include "Directions.h"
#include "TessvanView.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

// Nodes in blocks, handed out one after the other; a freed node is taken again first.
// When the last live node goes (the creature freed for a new game or level), the next
// creature starts again at the first block, so it too lies in list order. Blocks are
// kept: no more are ever held than the most nodes alive at once needed.
class NodePool {
public:
    void* Take()
    {
        ++m_live;
        if (m_free) {
            Slot* slot = m_free;
            m_free = slot->next;
            return slot;
        }
        if (m_nextSlot == kBlockNodes) {
            ++m_nextBlock;
            m_nextSlot = 0;
        }
        if (m_nextBlock == m_blocks.size())
            m_blocks.push_back(std::make_unique<Slot[]>(kBlockNodes));
        return &m_blocks[m_nextBlock][m_nextSlot++];
    }
    void Give(void* p)
    {
        Slot* slot = static_cast<Slot*>(p);
        slot->next = m_free;
        m_free = slot;
        if (--m_live == 0) {
            m_free = nullptr;
            m_nextBlock = 0;
            m_nextSlot = 0;
        }
    }

private:
    union Slot {
        Slot* next;
        alignas(SnakeNode) unsigned char node[sizeof(SnakeNode)];
    };
    static const size_t kBlockNodes = 256;
    std::vector<std::unique_ptr<Slot[]>> m_blocks;
    size_t m_nextBlock = 0, m_nextSlot = 0;
    Slot* m_free = nullptr;
    size_t m_live = 0;
};

// The sanitizer build keeps the heap's own checks on every node.
#if defined(__SANITIZE_ADDRESS__)
const bool kPooled = false;
#else
const bool kPooled = true;
#endif

NodePool& Pool()
{
    static NodePool* pool = new NodePool(); // nodes may outlive any static's destruction
    return *pool;
}

} // namespace

void* SnakeNode::operator new(size_t size)
{
    if (!kPooled || size != sizeof(SnakeNode))
        return ::operator new(size);
    return Pool().Take();
}

void SnakeNode::operator delete(void* p, size_t size) noexcept
{
    if (p == nullptr)
        return;
    if (!kPooled || size != sizeof(SnakeNode))
        ::operator delete(p);
    else
        Pool().Give(p);
}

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
