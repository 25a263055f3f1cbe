// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog: the colour and difficulty radio groups bound to their indices.
#include "OptionDlg.h"

#include "resource.h"

BEGIN_MESSAGE_MAP(COptionDlg, CDialog)
END_MESSAGE_MAP()

COptionDlg::COptionDlg(CWnd* pParent) : CDialog(COptionDlg::IDD, pParent)
{
    m_nColor = -1;
    m_nDifficulty = -1;
}

COptionDlg::~COptionDlg() {}

void COptionDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_RED, m_nColor);
    DDX_Radio(pDX, IDC_VERYEASY, m_nDifficulty);
}
