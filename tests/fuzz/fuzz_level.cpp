// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: a level file's bytes through BuildBoard to the wall list and the
// board picture, read from a level folder under a temporary working directory.
#include "LevelFormat.h"
#include "TessvanView.h"
#include "platform/win/ddraw.h"
#include "support/Surfaces.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const uint32_t kBackgroundColour = 0x00123456;
const uint32_t kTileColour = 0x00AA5500;
const int kLevel = 2; // a missing level 1 would end the process

// The view is made without a window: BuildBoard needs only its surfaces.
struct BoardView : CTessvanView {
};

BoardView* g_pView = nullptr;
std::string g_strDir; // the working directory BuildBoard reads levels under
std::string g_strLevelPath;

void Fill(IDirectDrawSurface* pSurface, uint32_t colour)
{
    for (int y = 0; y < pSurface->Height(); y++)
        for (int x = 0; x < pSurface->Width(); x++)
            pSurface->Pixels()[y * pSurface->PitchPixels() + x] = colour;
}

void WriteLevel(const uint8_t* pData, size_t nSize)
{
    FILE* fp = fopen(g_strLevelPath.c_str(), "wb");
    if (!fp || (nSize && fwrite(pData, 1, nSize, fp) != nSize) || fclose(fp) != 0)
        abort();
}

std::vector<POINT> BuildWalls(const uint8_t* pData, size_t nSize)
{
    WriteLevel(pData, nSize);
    g_pView->FreeWalls();
    g_pView->m_nLevel = kLevel;
    // The game reads levels under the current directory; the fuzzer's own paths may be
    // relative to the one it started in, so it gets that back at once.
    char szStarted[4096];
    if (!getcwd(szStarted, sizeof szStarted) || chdir(g_strDir.c_str()) != 0)
        abort();
    g_pView->BuildBoard();
    if (chdir(szStarted) != 0)
        abort();
    if (g_pView->m_nLevel != kLevel) // the file exists, so the level sequence goes on
        abort();
    std::vector<POINT> walls;
    for (WallNode* pWall = g_pView->m_pWalls; pWall; pWall = pWall->pNext) {
        walls.push_back(pWall->ptPos);
        if (walls.size() > (size_t)kLevelBytes)
            abort();
    }
    return walls;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char szTemplate[] = "/tmp/tessvan-fuzz-level.XXXXXX";
    const char* pszDir = mkdtemp(szTemplate);
    if (!pszDir || mkdir((std::string(pszDir) + "/level").c_str(), 0700) != 0)
        abort();
    g_strDir = pszDir;
    g_strLevelPath = g_strDir + "/level/" + std::to_string(kLevel) + ".lev";

    g_pView = new BoardView;
    if (FAILED(DirectDrawCreate(nullptr, &g_pView->m_pDD, nullptr)) ||
        FAILED(CreateOffscreen(g_pView->m_pDD, 590, 310, &g_pView->m_pBackup)) ||
        FAILED(CreateOffscreen(g_pView->m_pDD, 590, 310, &g_pView->m_pBackground)) ||
        FAILED(CreateOffscreen(g_pView->m_pDD, 20, 20, &g_pView->m_pWallTile[0])))
        abort();
    Fill(g_pView->m_pBackground, kBackgroundColour);
    Fill(g_pView->m_pWallTile[0], kTileColour);
    DDCOLORKEY key = {0, 0};
    g_pView->m_pWallTile[0]->SetColorKey(DDCKEY_SRCBLT, &key);
    g_pView->m_nWallTile = 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::vector<POINT> walls = BuildWalls(pData, nSize);

    // Walls come in file order, each on a play-area cell centre, and only from bytes
    // the file holds.
    int nPrevious = -1;
    for (const POINT& pt : walls) {
        const int c = (pt.x - 15) / 10, r = (pt.y - 15) / 10;
        if (pt.x != 15 + 10 * c || pt.y != 15 + 10 * r || c < 0 || c >= kLevelCols || r < 0 || r >= kLevelRows)
            abort();
        const int nIndex = r * kLevelCols + c;
        if (nIndex <= nPrevious || (size_t)nIndex >= nSize)
            abort();
        nPrevious = nIndex;
    }

    // The picture agrees with the list: a tile on every wall cell, background elsewhere.
    IDirectDrawSurface* pBoard = g_pView->m_pBackup;
    size_t nWall = 0;
    for (int r = 0; r < kLevelRows; r++) {
        for (int c = 0; c < kLevelCols; c++) {
            const int x = 15 + 10 * c, y = 15 + 10 * r;
            const bool bWall = nWall < walls.size() && walls[nWall].x == x && walls[nWall].y == y;
            nWall += bWall;
            const uint32_t pixel = pBoard->Pixels()[y * pBoard->PitchPixels() + x] & 0x00FFFFFF;
            if (pixel != (bWall ? kTileColour : kBackgroundColour))
                abort();
        }
    }

    // Bytes after the last cell change nothing.
    if (nSize > (size_t)kLevelBytes) {
        const std::vector<POINT> cut = BuildWalls(pData, kLevelBytes);
        if (cut.size() != walls.size())
            abort();
        for (size_t i = 0; i < cut.size(); i++)
            if (cut[i].x != walls[i].x || cut[i].y != walls[i].y)
                abort();
    }
    // Freed within the input, or the fuzzer takes every wall list for a leak and runs
    // the input again to look for one.
    g_pView->FreeWalls();
    return 0;
}
