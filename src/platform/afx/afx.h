// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The application framework the game is written on: application, document template,
// frame window, view, dialogs with radio-group exchange, menus and accelerators from
// the resource script, window timers, message boxes, settings.
#pragma once

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_msgmap.h"
#include "platform/win/resources.h"
#include "platform/win/gdi.h"
#include "platform/win/win.h"
#include "platform/win/winuser.h"

#include <memory>
#include <string>

// --- windows ------------------------------------------------------------------------
class CDocument;
class CView;
class CFrameWnd;
struct AfxWindowImpl; // the native (Qt) side of a window

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    static CWnd* FromHandle(HWND hWnd);

    void GetClientRect(LPRECT lpRect) const;
    void ClientToScreen(POINT* lpPoint) const;
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, void* lpfnTimer);
    BOOL KillTimer(UINT_PTR nIDEvent);
    int MessageBox(LPCSTR lpszText, LPCSTR lpszCaption = nullptr, UINT nType = MB_OK);
    void SetWindowText(LPCSTR lpszString); // GBK
    void Invalidate(BOOL bErase = TRUE);
    void UpdateWindow();
    BOOL ShowWindow(int nCmdShow);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);

    // Framework defaults, called by handlers that pass a message on.
    void OnTimer(UINT_PTR nIDEvent);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnPaint();
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI);

    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);

    // Delivers a window message through the message map, as the window system would.
    LRESULT DispatchWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);

    std::unique_ptr<AfxWindowImpl> m_pImpl;

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;
};


class CDocument : public CCmdTarget {
public:
    ~CDocument() override;
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCSTR lpszPathName);
    virtual BOOL OnSaveDocument(LPCSTR lpszPathName);
    virtual void Serialize(class CArchive& ar);
    void OnFileSave();
    void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }
    const char* GetTitle() const { return m_strTitle.c_str(); }
    void SetTitle(LPCSTR title) { m_strTitle = title ? title : ""; }
    const char* GetPathName() const { return m_strPathName.c_str(); }
    // Names the document after its file and adds the file to the recent-file list.
    void SetPathName(LPCSTR lpszPathName);
    CView* m_pView = nullptr;

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;
    static const CRuntimeClass classCDocument; // base of the game's document

protected:
    BOOL m_bModified = FALSE;
    std::string m_strTitle;
    std::string m_strPathName;
};

// The game's document reads and writes nothing through its archive, so the archive
// keeps only its file; the mode it was opened in is taken and not kept.
class CArchive {
public:
    enum Mode { store = 0, load = 1 };
    CArchive(FILE* file, Mode) : m_file(file) {}
    FILE* m_file;
};

class CView : public CWnd {
public:
    CDocument* GetDocument() const { return m_pDocument; }
    virtual void OnInitialUpdate();
    virtual void OnDraw(CDC* pDC) = 0;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    CDocument* m_pDocument = nullptr;
    static const CRuntimeClass classCView; // base of the game's view for dynamic creation

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;
};

class CFrameWnd : public CWnd {
public:
    ~CFrameWnd() override;
    CView* GetActiveView() const { return m_pViewActive; }
    CView* m_pViewActive = nullptr;
    // Routes commands to the active view first, then the frame, then the application.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra) override;
    // Adds the sunken client edge and the standard frame style.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // A command from the menu or an accelerator: dropped when its item is disabled.
    BOOL OnCommand(UINT nID);

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;
    static const CRuntimeClass classCFrameWnd; // base of the game's frame
};

class CDataExchange {
public:
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

// Radio-group exchange: the index counts radio buttons from the group's first button
// in control order up to the next control that starts a group; -1 for none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);

class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;
    virtual int DoModal();
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    void EndDialog(int nResult);
    UINT m_nIDHelp;
    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
};

class CDocTemplate : public CCmdTarget {
public:
    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
};

class CSingleDocTemplate : public CDocTemplate {
public:
    CSingleDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                       const CRuntimeClass* pViewClass);
    // Creates (or re-initialises) the document, the frame and the view; opens the file
    // when a name is given. Null when that fails.
    CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE);
    ~CSingleDocTemplate() override; // deletes the document
    CDocument* m_pOnlyDoc = nullptr;
};

class CCommandLineInfo {
public:
    enum { FileNew, FileOpen, FileNothing } m_nShellCommand = FileNew;
    std::string m_strFileName;
};

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;
    virtual BOOL InitInstance();
    virtual int ExitInstance();

    CWnd* m_pMainWnd = nullptr;
    LPCSTR m_pszAppName = nullptr; // GBK; from string AFX_IDS_APP_TITLE when not given
    LPCSTR m_pszRegistryKey = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;

    void Enable3dControls() {}
    void SetRegistryKey(LPCSTR lpszRegistryKey);
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void AddDocTemplate(CSingleDocTemplate* pTemplate);
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    HICON LoadIcon(UINT nIDResource) const;
    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;

    CSingleDocTemplate* m_pDocTemplate = nullptr;
    int m_argc = 0;
    char** m_argv = nullptr;
};

void AfxEnableControlContainer();
CWinApp* AfxGetApp();
LPCSTR AfxGetAppName();
HINSTANCE AfxGetInstanceHandle();

// Runs the program: creates the window system, calls InitInstance and the message
// loop, then ExitInstance. Returns the exit status.
int AfxWinMain(int argc, char** argv);

// The texts the framework itself shows (GBK), for the translations: how many, and where.
int AfxFrameworkTexts(const char* const** texts);

namespace platform {
// Closes the main window, which ends the message loop.
void CloseMainWindow();
} // namespace platform
