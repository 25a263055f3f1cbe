// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The document: holds nothing, so it stores and loads nothing.
#include "TessvanDoc.h"

IMPLEMENT_DYNCREATE(CTessvanDoc, CDocument)

BEGIN_MESSAGE_MAP(CTessvanDoc, CDocument)
END_MESSAGE_MAP()

CTessvanDoc::CTessvanDoc() {}

CTessvanDoc::~CTessvanDoc() {}

BOOL CTessvanDoc::OnNewDocument()
{
    return CDocument::OnNewDocument();
}

void CTessvanDoc::Serialize(CArchive& ar)
{
    // The game keeps nothing in its document.
    (void)ar;
}
