// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The view's static board: the level picture in the board surface and the wall list.
#include "Board.h"
#include "GameTexts.h"
#include "LevelFormat.h"
#include "TessvanView.h"
#include "platform/win/win.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

static_assert(kPlayCols == kLevelCols && kPlayRows == kLevelRows, "a level file holds the play area");

// Scales the whole tile into the 10 x 10 cell at (left, top), its black showing the
// board through. A lost board surface is restored and the tile skipped: the next
// BuildBoard draws it again.
void BltTile(LPDIRECTDRAWSURFACE pBoard, LPDIRECTDRAWSURFACE pTile, int left, int top)
{
    RECT rcCell = {left, top, left + kCellSize, top + kCellSize};
    if (pBoard->Blt(&rcCell, pTile, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr) == DDERR_SURFACELOST)
        pBoard->Restore();
}

} // namespace

void CTessvanView::BuildBoard()
{
    // Without a board surface the display never came up; the walls still load so the
    // game's collisions stay right.
    LPDIRECTDRAWSURFACE pBoard = m_pBackup;
    LPDIRECTDRAWSURFACE pTile = m_pWallTile[m_nWallTile];

    if (pBoard) {
        if (pBoard->Blt(nullptr, m_pBackground, nullptr, DDBLT_WAIT, nullptr) == DDERR_SURFACELOST)
            pBoard->Restore();

        for (int i = 0; i < kBoardCols; i++) {
            BltTile(pBoard, pTile, kCellSize * i, 0);
            BltTile(pBoard, pTile, kCellSize * i, kBoardHeight - kCellSize);
        }
        for (int j = 0; j < kBoardRows; j++) {
            BltTile(pBoard, pTile, 0, kCellSize * j);
            BltTile(pBoard, pTile, kBoardWidth - kCellSize, kCellSize * j);
            BltTile(pBoard, pTile, kDividerLeft, kCellSize * j);
        }
    }

    LoadLevel(m_nLevel);

    if (pBoard) {
        for (WallNode* pWall = m_pWalls; pWall; pWall = pWall->pNext)
            BltTile(pBoard, pTile, pWall->ptPos.x - kHalfCell, pWall->ptPos.y - kHalfCell);
    }
}

void CTessvanView::LoadLevel(int nLevel)
{
    // Relative to the working directory, as the other data files are: an absolute path
    // would fail in a working directory deeper than the system's path limit.
    const std::string strName = LevelFileName(nLevel);

    FILE* fp = OpenDataFile(strName.c_str(), "rb");
    if (!fp) {
        if (nLevel == 1) {
            // The game cannot start without its first level; whoever started it is told
            // so by the status too.
            MessageBox(kszMissLevelFile);
            exit(1);
        }
        m_nLevel = 0; // no further level: the game has been won
        return;
    }

    unsigned char abCells[kLevelBytes];
    size_t nRead = fread(abCells, 1, sizeof abCells, fp);
    fclose(fp);

    for (int r = 0; r < kLevelRows; r++) {
        for (int c = 0; c < kLevelCols; c++) {
            int i = r * kLevelCols + c;
            // Bytes a short file lacks count as open cells.
            bool bWall = (size_t)i < nRead && !IsLevelOpenByte(abCells[i], i);
            if (bWall)
                AddWall(kPlayLeft + kHalfCell + kCellSize * c, kPlayTop + kHalfCell + kCellSize * r);
        }
    }
}

void CTessvanView::AddWall(int x, int y)
{
    WallNode* pNode = new WallNode;
    pNode->ptPos.x = x;
    pNode->ptPos.y = y;
    pNode->pNext = nullptr;

    if (!m_pWalls) {
        m_pWalls = pNode;
        return;
    }
    WallNode* pLast = m_pWalls;
    while (pLast->pNext)
        pLast = pLast->pNext;
    pLast->pNext = pNode;
}

void CTessvanView::FreeWalls()
{
    if (!m_pWalls)
        return;
    WallNode* pNode = m_pWalls;
    while (pNode) {
        WallNode* pNext = pNode->pNext;
        delete pNode;
        pNode = pNext;
    }
    m_pWalls = nullptr;
}
