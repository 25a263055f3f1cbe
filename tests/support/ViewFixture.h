// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Shared setup of the view tests: a working directory with open levels, the expected
// ball of the current second, laying out the creature, and surface comparisons.
#pragma once

#include "LevelFormat.h"
#include "TessvanView.h"
#include "resource.h"
#include "support/Surfaces.h"
#include "support/ViewHarness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace viewtest {

// Writes level n with the given wall cells (play-area columns and rows from 0).
inline void WriteLevel(const std::string& dir, int n, const std::vector<std::pair<int, int>>& walls = {})
{
    std::filesystem::create_directories(dir + "/level");
    std::vector<unsigned char> bytes(kLevelBytes);
    for (int i = 0; i < kLevelBytes; i++)
        bytes[i] = LevelOpenByte(i);
    for (auto [c, r] : walls)
        bytes[r * kLevelCols + c] = '#';
    std::string path = dir + "/level/" + std::to_string(n) + ".lev";
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// A fresh working directory that `fill` furnishes, entered for the fixture's lifetime,
// and the harness built inside it.
struct HarnessInDir {
    template <class Fill>
    explicit HarnessInDir(Fill fill, bool show = false)
    {
        fill(tmp.path());
        cwd = std::make_unique<ScopedCurrentDir>(tmp.path());
        h = std::make_unique<ViewHarness>(show);
        v = h->view;
    }
    ~HarnessInDir()
    {
        h.reset();
        cwd.reset();
    }
    TempDir tmp;
    std::unique_ptr<ScopedCurrentDir> cwd;
    std::unique_ptr<ViewHarness> h;
    CTessvanView* v = nullptr;
};

// The game's picture, sounds and music and `levels` open levels (level 1 with the given
// wall cells).
struct GameDir : HarnessInDir {
    explicit GameDir(int levels = 1, bool show = false, const std::vector<std::pair<int, int>>& level1Walls = {})
        : HarnessInDir(
              [&](const std::string& dir) {
                  std::filesystem::create_directories(dir + "/backmap");
                  std::filesystem::copy_file(DataDir() + "/backmap/1.jpg", dir + "/backmap/1.jpg");
                  for (const char* sub : {"sound", "music"})
                      if (std::filesystem::exists(DataDir() + "/" + sub))
                          std::filesystem::copy(DataDir() + "/" + sub, dir + "/" + sub,
                                                std::filesystem::copy_options::recursive);
                  for (int n = 1; n <= levels; n++)
                      WriteLevel(dir, n, n == 1 ? level1Walls : std::vector<std::pair<int, int>>{});
              },
              show)
    {
    }
};

struct Ball {
    POINT pt;
    int kind;
};

// The ball a placement attempt makes in the current second.
inline Ball ExpectedBall()
{
    srand((unsigned)GetCalendarTime());
    int r1 = rand();
    int r2 = rand();
    int r3 = rand();
    return {{(r2 % 45 + 1) * 10 + 5, (r1 % 29 + 1) * 10 + 5}, r3 % 4};
}

inline std::vector<SnakeNode*> Nodes(CTessvanView* v)
{
    std::vector<SnakeNode*> nodes;
    for (SnakeNode* p = v->m_pHead; p; p = p->pNext)
        nodes.push_back(p);
    return nodes;
}

// Puts the head on a cell with a direction and the body in a line behind it.
inline void LayOut(CTessvanView* v, POINT head, int dir, POINT bodyStep)
{
    v->m_pHead->nDirection = dir;
    int i = 0;
    for (SnakeNode* p : Nodes(v)) {
        p->ptPos = {head.x + bodyStep.x * i, head.y + bodyStep.y * i};
        p->ptPrev = p->ptPos;
        i++;
    }
}

inline bool Same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

// A 590 x 310 scratch surface of the view's DirectDraw object.
inline IDirectDrawSurface* Scratch(CTessvanView* v, int w = 590, int h = 310)
{
    IDirectDrawSurface* s = nullptr;
    EXPECT_EQ(CreateOffscreen(v->m_pDD, w, h, &s), DD_OK);
    return s;
}

inline void Blt(IDirectDrawSurface* dst, RECT d, IDirectDrawSurface* src, const RECT* s, bool keyed)
{
    RECT sr = s ? *s : RECT{};
    dst->Blt(&d, src, s ? &sr : nullptr, DDBLT_WAIT | (keyed ? DDBLT_KEYSRC : 0), nullptr);
}

inline void Fill(IDirectDrawSurface* s, uint32_t color)
{
    for (int y = 0; y < s->Height(); y++)
        for (int x = 0; x < s->Width(); x++)
            s->Pixels()[y * s->PitchPixels() + x] = color;
}

// Number of pixels that differ inside the rectangle.
inline int CountDiff(IDirectDrawSurface* a, IDirectDrawSurface* b, RECT r)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            if (PixelAt(a, x, y) != PixelAt(b, x, y))
                n++;
    return n;
}

} // namespace viewtest
