// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Documents and the single-document template: new, open and save through an archive,
// and the frame and view a document is shown in (made by the backend).
#include "platform/afx/afx_backend.h"
#include "platform/afx/afx_hooks.h"

#include <cstdio>
#include <filesystem>

namespace {

const char kUntitled[] = "\xce\xde\xb1\xea\xcc\xe2";                             // 无标题
const char kCannotOpen[] = "\xce\xde\xb7\xa8\xb4\xf2\xbf\xaa\xce\xc4\xb5\xb5\xa3\xba"; // 无法打开文档：
const char kCannotSave[] = "\xce\xde\xb7\xa8\xb1\xa3\xb4\xe6\xce\xc4\xb5\xb5\xa3\xba"; // 无法保存文档：
const char kSaveAs[] = "\xc1\xed\xb4\xe6\xce\xaa";                               // 另存为

// AfxFrameworkTexts hands out these three in this order. The untitled text is not among them.
const char* const kFrameworkTexts[] = {kSaveAs, kCannotOpen, kCannotSave};

// Set by platform::test::SetSaveFileNameAnswer. While true, the stored answer is used instead of
// asking, and an empty answer cancels the save.
bool g_haveSaveAnswer = false;
std::string g_saveAnswer;

// Where the user wants the document saved; empty when cancelled.
std::string SaveFileName(const char* suggestedGbk)
{
    if (g_haveSaveAnswer)
        return g_saveAnswer;
    return afx::AskSaveFileName(kSaveAs, suggestedGbk);
}

} // namespace

int AfxFrameworkTexts(const char* const** texts)
{
    *texts = kFrameworkTexts;
    // The count follows the array, here 3.
    return (int)(sizeof(kFrameworkTexts) / sizeof(kFrameworkTexts[0]));
}

// --- CDocument ----------------------------------------------------------------------

const CRuntimeClass CDocument::classCDocument = {"CDocument", nullptr, &CObject::classCObject};

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
END_MESSAGE_MAP()

CDocument::~CDocument()
{
    // The view is detached only if it still points at this document, so it is not left pointing at
    // a deleted one.
    if (m_pView && m_pView->m_pDocument == this)
        m_pView->m_pDocument = nullptr;
}

BOOL CDocument::OnNewDocument()
{
    m_strPathName.clear();
    SetTitle(kUntitled);
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName)
{
    std::error_code error;
    // A directory is refused before fopen. The error_code overload keeps a bad path from throwing,
    // and fopen then reports the failure.
    FILE* file = std::filesystem::is_directory(lpszPathName, error) ? nullptr : fopen(lpszPathName, "rb");
    if (!file) {
        afx::ReportFileError(kCannotOpen, lpszPathName);
        return FALSE;
    }
    CArchive ar(file, CArchive::load);
    Serialize(ar);
    fclose(file);
    // A loaded document starts unmodified. The base Serialize reads nothing.
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR lpszPathName)
{
    FILE* file = fopen(lpszPathName, "wb");
    if (!file) {
        afx::ReportFileError(kCannotSave, lpszPathName);
        return FALSE;
    }
    CArchive ar(file, CArchive::store);
    Serialize(ar);
    // The stream's error state is taken before fclose, since the FILE may not be queried after it
    // is closed.
    const bool failed = ferror(file) != 0;
    // A write that only fails when the file is closed is still a failed save.
    if (fclose(file) != 0 || failed) {
        afx::ReportFileError(kCannotSave, lpszPathName);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::Serialize(CArchive&) {}

void CDocument::SetPathName(LPCSTR lpszPathName)
{
    m_strPathName = lpszPathName ? lpszPathName : "";
    // The title is only the file name, converted by afx::PathToGbk. For example, "/tmp/a.sav"
    // gives a title made from "a.sav".
    SetTitle(afx::PathToGbk(std::filesystem::path(m_strPathName).filename().string()).c_str());
    afx::DocumentRenamed(this);
}

void CDocument::OnFileSave()
{
    std::string path = m_strPathName;
    if (path.empty()) {
        // An unsaved document asks for a path, suggesting its title. An empty answer cancels
        // without saving.
        path = SaveFileName(GetTitle());
        if (path.empty())
            return;
    }
    if (!OnSaveDocument(path.c_str()))
        return;
    // The path and title change only after a successful save, and only when the path differs.
    if (m_strPathName != path)
        SetPathName(path.c_str());
}

// --- CSingleDocTemplate -------------------------------------------------------------

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                                       const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass)
{
    m_nIDResource = nIDResource;
    m_pDocClass = pDocClass;
    m_pFrameClass = pFrameClass;
    m_pViewClass = pViewClass;
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    // The template owns its single document, and only a loaded one is stored.
    delete m_pOnlyDoc;
}

static BOOL LoadInto(CDocument* doc, LPCSTR lpszPathName)
{
    // A null path makes a new, untitled document instead of reading a file.
    if (!lpszPathName)
        return doc->OnNewDocument();
    if (!doc->OnOpenDocument(lpszPathName))
        return FALSE;
    // The path is taken only once loading has succeeded.
    doc->SetPathName(lpszPathName);
    return TRUE;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible)
{
    if (CDocument* doc = m_pOnlyDoc) {
        // One document at a time: it is renewed in place, in the same frame.
        if (!LoadInto(doc, lpszPathName))
            return nullptr;
        if (doc->m_pView)
            doc->m_pView->OnInitialUpdate();
        return doc;
    }

    // The document class must be dynamically creatable and derive from CDocument, otherwise
    // nothing is made.
    CObject* object = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    auto* doc = dynamic_cast<CDocument*>(object);
    if (!doc) {
        delete object;
        return nullptr;
    }
    CFrameWnd* frame = afx::CreateFrame(m_pFrameClass, m_pViewClass, doc, m_nIDResource);
    if (!frame) {
        delete doc;
        return nullptr;
    }
    CWinApp* app = AfxGetApp();
    // The first frame made becomes the application's main window.
    if (app && !app->m_pMainWnd)
        app->m_pMainWnd = frame;
    // On failure both objects are freed and m_pOnlyDoc stays null, so the next call starts afresh.
    if (!LoadInto(doc, lpszPathName)) {
        // The frame's destructor clears the application's main window when it is that.
        delete frame;
        delete doc;
        return nullptr;
    }
    m_pOnlyDoc = doc;

    afx::UpdateFrameTitle(frame, doc);
    if (CView* view = frame->GetActiveView())
        view->OnInitialUpdate();
    if (bMakeVisible)
        frame->ShowWindow(app ? app->m_nCmdShow : SW_SHOW);
    return doc;
}

namespace platform::test {

void SetSaveFileNameAnswer(const char* path)
{
    // A null path clears the answer, so the save dialog is asked again. An empty path makes every
    // save cancel.
    g_haveSaveAnswer = path != nullptr;
    g_saveAnswer = path ? path : "";
}

} // namespace platform::test
