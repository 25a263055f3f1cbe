// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// ComposeFrame with a 100-segment creature in the web build (WebAssembly, built as the
// page's program is, Asyncify included), against a memcpy of one board-sized frame in
// the same run; run under node by bench/web/frame.sh beside the desktop's bench_frame.
#include "Board.h"
#include "MainFrm.h"
#include "StepTimer.h"
#include "Tessvan.h"
#include "TessvanDoc.h"
#include "TessvanView.h"
#include "res/Tessvan_rc.h"
#include "resource.h"

#include <emscripten.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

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

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? atoi(argv[1]) : 2000;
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
    MakeLongSnake(view, 100);

    const size_t bytes = (size_t)kBoardWidth * kBoardHeight * 4;
    std::vector<unsigned char> from(bytes, 0x5A), to(bytes);
    double start = emscripten_get_now();
    for (int i = 0; i < rounds; i++) {
        memcpy(to.data(), from.data(), bytes);
        from[(size_t)i % bytes] = to[(size_t)(i * 7) % bytes]; // keeps every copy
    }
    const double memcpyNs = (emscripten_get_now() - start) * 1e6 / rounds;
    for (int i = 0; i < 50; i++)
        view->ComposeFrame();
    start = emscripten_get_now();
    for (int i = 0; i < rounds; i++)
        view->ComposeFrame();
    const double composeNs = (emscripten_get_now() - start) * 1e6 / rounds;
    printf("wasm memcpy_ns %.0f compose100_ns %.0f ratio %.2f\n", memcpyNs, composeNs, composeNs / memcpyNs);
    return 0;
}
