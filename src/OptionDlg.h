// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog: the creature's colour and the game's speed.
#pragma once

#include "platform/afx/afx.h"

class COptionDlg : public CDialog {
public:
    explicit COptionDlg(CWnd* pParent = nullptr);
    ~COptionDlg() override;

    enum { IDD = 139 };
    int m_nColor;      // colour index (Colours.h) of the selected button, -1 for none
    int m_nDifficulty; // index of the selected difficulty button, -1 for none

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
