// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The document: holds nothing; the game lives in the view.
#pragma once

#include "platform/afx/afx.h"

class CTessvanDoc : public CDocument {
protected:
    CTessvanDoc();
    DECLARE_DYNCREATE(CTessvanDoc)

public:
    ~CTessvanDoc() override;
    BOOL OnNewDocument() override;
    void Serialize(CArchive& ar) override;

    DECLARE_MESSAGE_MAP()
};
