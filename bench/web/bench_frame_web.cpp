// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// ComposeFrame with a 100-segment creature in the web build (WebAssembly, built as the
// page's program is, Asyncify included), against a memcpy of one board-sized frame in
// the same run; run under node beside the desktop's bench_frame. The scene is the
// desktop benchmark's: 300 wall cells, a ball to eat, four lives, 17 balls eaten.
//
// Each figure is the median over batches of frames, after a warm-up long enough for the
// engine to have replaced its first quick translation of the program with its optimised
// one: a single mean would mostly tell how often the machine took the processor away
// (the desktop benchmark counts its thread's processor time for the same reason).
#include "Board.h"
#include "MainFrm.h"
#include "StepTimer.h"
#include "Tessvan.h"
#include "TessvanDoc.h"
#include "TessvanView.h"
#include "res/Tessvan_rc.h"
#include "resource.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

const int kBatch = 20;            // frames per timed batch
const double kWarmUpMs = 500;     // composing before anything is timed

POINT Cell(int c, int r)
{
    return POINT{kPlayLeft + kHalfCell + kCellSize * c, kPlayTop + kHalfCell + kCellSize * r};
}

// The desktop benchmark's creature: n segments winding row by row over the play area.
void MakeLongSnake(CTessvanView* view, int n)
{
    view->FreeSnake();
    SnakeNode* prev = nullptr;
    for (int i = 0; i < n; i++) {
        const int r = i / kPlayCols, c = i % kPlayCols;
        SnakeNode* node = new SnakeNode();
        node->ptPos = Cell(r % 2 ? kPlayCols - 1 - c : c, r);
        node->ptPrev = node->ptPos;
        node->nColor = i % 4;
        if (prev)
            prev->pNext = node;
        else
            view->m_pHead = node;
        prev = node;
    }
    view->m_pTail = prev;
    view->m_pHead->nDirection = 3;
}

// Nanoseconds per call of `work`, the median over `batches` batches of kBatch calls.
template <typename Work> double MedianNs(int batches, Work work)
{
    std::vector<double> perCall;
    for (int b = 0; b < batches; b++) {
        const double start = emscripten_get_now();
        for (int i = 0; i < kBatch; i++)
            work(i);
        perCall.push_back((emscripten_get_now() - start) * 1e6 / kBatch);
    }
    std::nth_element(perCall.begin(), perCall.begin() + (ptrdiff_t)perCall.size() / 2, perCall.end());
    return perCall[perCall.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = std::max(argc > 1 ? atoi(argv[1]) : 2000, kBatch);
    if (chdir("/data") != 0)
        return 2;
    platform::VirtualClock clock;
    platform::SetClock(&clock);
    AfxSetResources(TessvanResources());
    auto* tmpl = new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CTessvanDoc), RUNTIME_CLASS(CMainFrame),
                                        RUNTIME_CLASS(CTessvanView));
    theApp.m_pMainWnd = nullptr;
    tmpl->OpenDocumentFile(nullptr, FALSE);
    auto* view = dynamic_cast<CTessvanView*>(dynamic_cast<CFrameWnd*>(theApp.m_pMainWnd)->GetActiveView());
    view->OnFileNew();
    view->KillTimer(kStepTimerID);
    view->FreeWalls();
    for (int r = 0; r < 20; r++)
        for (int c = 30; c < 45; c++)
            view->AddWall(Cell(c, r).x, Cell(c, r).y);
    view->m_ptFood = Cell(10, 27);
    view->m_nFoodKind = 1;
    view->m_bFoodPlaced = 1;
    view->m_nEaten = 17;
    view->m_nLives = 4;
    MakeLongSnake(view, 100);

    const size_t bytes = (size_t)kBoardWidth * kBoardHeight * 4;
    std::vector<unsigned char> from(bytes, 0x5A), to(bytes);
    auto copy = [&](int i) {
        memcpy(to.data(), from.data(), bytes);
        from[(size_t)i % bytes] = to[(size_t)(i * 7) % bytes]; // keeps every copy
    };
    auto compose = [&](int) { view->ComposeFrame(); };
    for (const double start = emscripten_get_now(); emscripten_get_now() - start < kWarmUpMs;) {
        copy(0);
        compose(0);
    }
    const int batches = rounds / kBatch;
    const double memcpyNs = MedianNs(batches, copy);
    const double composeNs = MedianNs(batches, compose);
    printf("wasm memcpy_ns %.0f compose100_ns %.0f ratio %.2f\n", memcpyNs, composeNs, composeNs / memcpyNs);
    return 0;
}
