// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The application class and the About box.
#pragma once

#include "platform/afx/afx.h"

// The main window's title, which names the game's own version; --version prints it too.
extern const char g_szTessvanTitle[];

class CTessvanApp : public CWinApp {
public:
    CTessvanApp();
    ~CTessvanApp() override;
    BOOL InitInstance() override;
    void OnAppAbout();

    DECLARE_MESSAGE_MAP()
};

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    ~CAboutDlg() override;
    enum { IDD = 100 };
    void OnPaint();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};

extern CTessvanApp theApp;
