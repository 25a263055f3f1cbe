// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The application class: start-up in the framework's order, and the About box.
#include "Tessvan.h"
#include "GameTexts.h"

#include "MainFrm.h"
#include "TessvanDoc.h"
#include "TessvanView.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CTessvanApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
END_MESSAGE_MAP()

// No name given: the framework takes the application's title from the string table.
CTessvanApp::CTessvanApp() {}

CTessvanApp::~CTessvanApp() {}

CTessvanApp theApp;

const char g_szTessvanTitle[] = "Tessvan 1.0a";

BOOL CTessvanApp::InitInstance()
{
    AfxEnableControlContainer();
    Enable3dControls();

    SetRegistryKey("Local AppWizard-Generated Applications");
    LoadStdProfileSettings(4);

    CSingleDocTemplate* pDocTemplate = new CSingleDocTemplate(
        IDR_MAINFRAME, RUNTIME_CLASS(CTessvanDoc), RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CTessvanView));
    AddDocTemplate(pDocTemplate);

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;

    m_pMainWnd->UpdateWindow();
    m_pMainWnd->SetWindowText(g_szTessvanTitle);
    HICON hIcon = LoadIcon(IDR_MAINFRAME);
    m_pMainWnd->SendMessage(WM_SETICON, ICON_BIG, (LPARAM)hIcon);
    m_pMainWnd->ShowWindow(SW_SHOW);
    return TRUE;
}

void CTessvanApp::OnAppAbout()
{
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}

// --- the About box ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialog(CAboutDlg::IDD) {}

CAboutDlg::~CAboutDlg() {}

void CAboutDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
}

void CAboutDlg::OnPaint()
{
    CPaintDC dc(this);
    // On the dialog's own background, right of the icon.
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(63, 10, kszAboutVersion);
    dc.TextOut(63, 30, kszAboutCredit);
    dc.TextOut(63, 50, kszAboutRules);
}
