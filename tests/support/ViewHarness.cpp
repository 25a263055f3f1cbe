// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The headless harness: the program's own frame and view on a virtual clock, message
// boxes recorded, temporary directories and the project's data directory.
#include "support/ViewHarness.h"

#include "Tessvan.h"
#include "TessvanDoc.h"
#include "resource.h"
#include "platform/hooks/test_hooks.h"
#include "platform/port/translation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

// --- message boxes ------------------------------------------------------------------

namespace {

MessageRecorder* g_recorder = nullptr;
platform::test::MessageBoxHook g_previousHook = nullptr;

int RecordMessage(HWND, const char* text, const char* caption, UINT type)
{
    if (g_recorder)
        g_recorder->shown.push_back(
            ShownMessage{platform::test::ShownText(platform::kMessageContext, text),
                         platform::test::ShownText(platform::kMessageContext, caption), type});
    return IDOK;
}

} // namespace

MessageRecorder::MessageRecorder()
{
    // Recorders nest: the innermost one records, the outer one resumes afterwards.
    m_outer = g_recorder;
    if (!g_recorder)
        g_previousHook = platform::test::GetMessageBoxHook();
    g_recorder = this;
    platform::test::SetMessageBoxHook(RecordMessage);
}

MessageRecorder::~MessageRecorder()
{
    g_recorder = m_outer;
    if (!g_recorder)
        platform::test::SetMessageBoxHook(g_previousHook);
}

// --- directories --------------------------------------------------------------------

ScopedCurrentDir::ScopedCurrentDir(const std::string& dir) : m_old(GetCurrentDirectoryString())
{
    std::filesystem::current_path(dir);
}

ScopedCurrentDir::~ScopedCurrentDir()
{
    std::error_code error;
    std::filesystem::current_path(m_old, error);
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tessvan-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary directory");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}

std::string DataDir()
{
    if (const char* source = getenv("TESSVAN_SOURCE_DIR"))
        return std::string(source) + "/data";
#ifdef TESSVAN_SOURCE_DIR
    return std::string(TESSVAN_SOURCE_DIR) + "/data";
#else
    // Built from the source tree: this file lies in tests/support.
    return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data").string();
#endif
}

// --- the harness --------------------------------------------------------------------

ViewHarness::ViewHarness(bool show)
{
    platform::test::EnsureApplication();
    // Before the view exists: it seeds the random numbers from the clock.
    platform::SetClock(&clock);
    m_template = new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CTessvanDoc), RUNTIME_CLASS(CMainFrame),
                                        RUNTIME_CLASS(CTessvanView));
    m_previousMainWnd = theApp.m_pMainWnd;
    theApp.m_pMainWnd = nullptr; // the new frame becomes the main window, as at start-up
    if (!m_template->OpenDocumentFile(nullptr, show ? TRUE : FALSE)) {
        ADD_FAILURE() << "the document template made no frame";
        return;
    }
    frame = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
    view = frame ? dynamic_cast<CTessvanView*>(frame->GetActiveView()) : nullptr;
    if (!view)
        ADD_FAILURE() << "no view in the frame";
}

ViewHarness::~ViewHarness()
{
    delete frame; // the view goes with it
    delete m_template;
    theApp.m_pMainWnd = m_previousMainWnd;
    platform::SetClock(nullptr);
    // Nothing queued for the windows just closed may reach the next test's.
    platform::test::ProcessEvents();
}

void ViewHarness::Pump()
{
    platform::test::ProcessEvents();
}

void ViewHarness::Key(UINT vk)
{
    // Repeat count 1, as a single press arrives.
    view->DispatchWindowMessage(WM_KEYDOWN, vk, 1);
}

void ViewHarness::Command(UINT nID)
{
    frame->DispatchWindowMessage(WM_COMMAND, nID, 0);
}
