// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Modal dialogs whatever window system shows them: OK and Cancel, and the data exchange
// between a dialog's radio groups and the program's values.
#include "platform/afx/afx_backend.h"

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

CDialog::~CDialog() = default;

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx{bSaveAndValidate, this};
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

// The radio group that starts at control nIDC (up to the next control with WS_GROUP)
// and the index of its checked button: -1 when none is.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    CWnd* dlg = pDX->m_pDlgWnd;
    if (!dlg)
        return;
    const std::vector<afx::DialogControlInfo> controls = afx::DialogControls(dlg);
    size_t first = 0;
    while (first < controls.size() && controls[first].nID != nIDC)
        ++first;
    if (first == controls.size())
        return;
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    for (size_t i = first; i < controls.size(); ++i) {
        const afx::DialogControlInfo& c = controls[i];
        if (i > first && (c.style & WS_GROUP))
            break;
        if (!c.radio)
            continue; // other controls inside the group do not count
        if (pDX->m_bSaveAndValidate) {
            if (afx::DialogControlChecked(dlg, i))
                value = index;
        } else {
            afx::SetDialogControlChecked(dlg, i, index == value);
        }
        ++index;
    }
}
