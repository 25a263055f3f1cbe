// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The application whatever window system runs it: its name, the document template, the
// command line and the shell commands, and the run from start-up to exit (AfxWinMain).
#include "platform/afx/afx_backend.h"
#include "platform/win/message_hooks.h"

#include <string>

namespace {

CWinApp* g_app = nullptr;
std::string g_appName; // GBK
int g_exitCode = 0;

} // namespace

namespace afx {

const char* AppTitleGbk()
{
    if (g_appName.empty()) {
        // An application constructed without a name takes the title string's.
        const char* title = AfxFindString(AFX_IDS_APP_TITLE);
        g_appName = title ? title : "";
        if (g_app)
            g_app->m_pszAppName = g_appName.c_str();
    }
    return g_appName.c_str();
}

int ExitCode()
{
    return g_exitCode;
}

} // namespace afx

// --- CWinApp ------------------------------------------------------------------------

CWinApp::CWinApp(LPCSTR lpszAppName)
{
    g_app = this;
    if (lpszAppName) {
        g_appName = lpszAppName;
        m_pszAppName = g_appName.c_str();
    }
}

CWinApp::~CWinApp()
{
    delete m_pDocTemplate;
    m_pDocTemplate = nullptr;
    if (g_app == this)
        g_app = nullptr;
}

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

void CWinApp::AddDocTemplate(CSingleDocTemplate* pTemplate)
{
    if (m_pDocTemplate && m_pDocTemplate != pTemplate)
        delete m_pDocTemplate;
    m_pDocTemplate = pTemplate;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    for (int i = 1; i < m_argc; ++i) {
        const char* arg = m_argv[i];
        // Flags start with '-' here ('/' starts a path): none of them matters to this program.
        if (!arg || arg[0] == '-')
            continue;
        if (rCmdInfo.m_strFileName.empty()) {
            rCmdInfo.m_strFileName = arg;
            rCmdInfo.m_nShellCommand = CCommandLineInfo::FileOpen;
        }
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // The application's own New handler, reached through its message map.
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr))
            OnFileNew();
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
        return m_pDocTemplate && m_pDocTemplate->OpenDocumentFile(rCmdInfo.m_strFileName.c_str()) != nullptr;
    case CCommandLineInfo::FileNothing:
        return TRUE;
    }
    return FALSE;
}

void CWinApp::OnFileNew()
{
    if (m_pDocTemplate)
        m_pDocTemplate->OpenDocumentFile(nullptr);
}

void AfxEnableControlContainer() {}

CWinApp* AfxGetApp()
{
    return g_app;
}

LPCSTR AfxGetAppName()
{
    return afx::AppTitleGbk();
}

HINSTANCE AfxGetInstanceHandle()
{
    static char module;
    return reinterpret_cast<HINSTANCE>(&module);
}

int AfxWinMain(int argc, char** argv)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return 1;
    // The window system may keep the count it was given for the whole run.
    static int s_argc;
    s_argc = argc;
    afx::StartWindowSystem(&s_argc, argv);
    app->m_argc = s_argc; // the window system took its own options out
    app->m_argv = argv;
    app->m_nCmdShow = SW_SHOWNORMAL;
    afx::AppTitleGbk();

    int status;
    if (!app->InitInstance()) {
        delete app->m_pMainWnd;
        app->m_pMainWnd = nullptr;
        app->ExitInstance();
        status = 1; // the program could not start: say so to whoever started it
    } else {
        const int ended = platform::RunAppStartedHook();
        g_exitCode = ended >= 0 ? ended : afx::RunEventLoop();
        // The loop ended with the main window closed: the frame and its view go now.
        delete app->m_pMainWnd;
        app->m_pMainWnd = nullptr;
        status = app->ExitInstance();
    }
    delete app->m_pDocTemplate;
    app->m_pDocTemplate = nullptr;
    afx::StopWindowSystem();
    return status;
}
