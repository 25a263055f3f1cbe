// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The game's window in a benchmark: the program's document, frame and view, built through
// its document template the way start-up builds them, in the current directory.
#pragma once

#include "MainFrm.h"
#include "Tessvan.h"
#include "TessvanDoc.h"
#include "TessvanView.h"
#include "platform/hooks/test_hooks.h"
#include "res/Tessvan_rc.h"
#include "resource.h"

namespace bench {

struct BenchView {
    CSingleDocTemplate* tmpl = nullptr;
    CMainFrame* frame = nullptr;
    CTessvanView* view = nullptr;
};

// Opens the game's window, shown or not; the game runs on clock, or on the real clock
// when it is null. The window lives to the end of the process, like the program's.
inline BenchView OpenBenchView(platform::VirtualClock* clock, bool visible)
{
    AfxSetResources(TessvanResources());
    platform::test::EnsureApplication();
    if (clock)
        platform::SetClock(clock); // before the view exists: it seeds the random numbers from the clock
    BenchView opened;
    opened.tmpl = new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CTessvanDoc), RUNTIME_CLASS(CMainFrame),
                                         RUNTIME_CLASS(CTessvanView));
    theApp.m_pMainWnd = nullptr; // the new frame becomes the main window, as at start-up
    opened.tmpl->OpenDocumentFile(nullptr, visible ? TRUE : FALSE);
    opened.frame = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
    opened.view = dynamic_cast<CTessvanView*>(opened.frame->GetActiveView());
    return opened;
}

} // namespace bench
