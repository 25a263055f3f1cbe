// The application framework the game is written on: application, document template,
// frame window, view, dialogs with radio-group exchange, message maps, menus and
// accelerators from the resource script, window timers, message boxes, settings.
#pragma once

#include "platform/gdi.h"
#include "platform/win.h"

#include <memory>
#include <string>
#include <vector>

// --- window messages and command codes ------------------------------------------
#define WM_PAINT 0x000F
#define WM_GETMINMAXINFO 0x0024
#define WM_SETICON 0x0080
#define WM_KEYDOWN 0x0100
#define WM_COMMAND 0x0111
#define WM_TIMER 0x0113
#define WM_USER 0x0400

#define ICON_SMALL 0
#define ICON_BIG 1

#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5

// Message box types and results.
#define MB_OK 0x00000000u
#define MB_ICONERROR 0x00000010u
#define MB_ICONHAND 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONINFORMATION 0x00000040u
#define IDOK 1
#define IDCANCEL 2

// Window styles the shell sets.
#define WS_OVERLAPPED 0x00000000u
#define WS_OVERLAPPEDWINDOW 0x00CF0000u
#define WS_MAXIMIZEBOX 0x00010000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_THICKFRAME 0x00040000u
#define WS_SYSMENU 0x00080000u
#define WS_BORDER 0x00800000u
#define WS_DLGFRAME 0x00400000u
#define WS_CAPTION 0x00C00000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
#define WS_POPUP 0x80000000u
#define WS_EX_CLIENTEDGE 0x00000200u
#define FWS_ADDTOTITLE 0x00008000u
#define CW_USEDEFAULT ((int)0x80000000)
#define DS_MODALFRAME 0x00000080u
#define DS_SETFONT 0x00000040u
#define BS_PUSHBUTTON 0x00000000u
#define BS_DEFPUSHBUTTON 0x00000001u
#define BS_AUTORADIOBUTTON 0x00000009u
#define BS_GROUPBOX 0x00000007u
#define SS_ICON 0x00000003u

// Standard command identifiers.
#define ID_FILE_NEW 0xE100
#define ID_FILE_OPEN 0xE101
#define ID_FILE_SAVE 0xE103
#define ID_EDIT_COPY 0xE122
#define ID_EDIT_CUT 0xE123
#define ID_EDIT_PASTE 0xE125
#define ID_EDIT_UNDO 0xE12B
#define ID_NEXT_PANE 0xE150
#define ID_PREV_PANE 0xE151
#define ID_APP_ABOUT 0xE140
#define ID_APP_EXIT 0xE141
#define AFX_IDS_APP_TITLE 0xE000

// Accelerator flags.
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    void* hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// --- the resource script ----------------------------------------------------------
// The program describes its menu, accelerators, dialogs, strings, icon and bitmaps as
// data, and registers the table before the framework starts (AfxSetResources).

enum AFX_MENU_KIND { AFX_MENU_POPUP, AFX_MENU_ITEM, AFX_MENU_SEPARATOR, AFX_MENU_END };
struct AFX_MENU_ENTRY {
    AFX_MENU_KIND kind;
    UINT nID;     // command of an item
    LPCSTR text;  // GBK; "&" marks the mnemonic, "\t" starts the shortcut text
};
struct AFX_MENU {
    UINT nID;
    const AFX_MENU_ENTRY* entries; // popups open with AFX_MENU_POPUP and close with AFX_MENU_END
    int count;
};

struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};
struct AFX_ACCEL_TABLE {
    UINT nID;
    const ACCEL* entries;
    int count;
};

struct AFX_DIALOG_ITEM {
    LPCSTR className; // "BUTTON", "STATIC"
    LPCSTR text;      // GBK
    int nID;          // -1 for none
    int x, y, cx, cy; // dialog units
    DWORD style;
    UINT iconID;      // for an SS_ICON static
};
struct AFX_DIALOG {
    UINT nID;
    LPCSTR caption; // GBK
    int x, y, cx, cy;
    DWORD style;
    LPCSTR fontName; // GBK
    int pointSize;
    const AFX_DIALOG_ITEM* items;
    int count;
};

struct AFX_STRING {
    UINT nID;
    LPCSTR text; // GBK
};

struct AFX_BINARY {
    UINT nID;
    const unsigned char* data; // a BMP file (bitmaps) or a PNG file (icon sizes)
    size_t size;
};

struct AFX_RESOURCES {
    const AFX_MENU* menus;
    int menuCount;
    const AFX_ACCEL_TABLE* accels;
    int accelCount;
    const AFX_DIALOG* dialogs;
    int dialogCount;
    const AFX_STRING* strings;
    int stringCount;
    const AFX_BINARY* bitmaps; // 24-bit BMP files
    int bitmapCount;
    const AFX_BINARY* icons;   // one entry per size of an icon; several entries share an ID
    int iconCount;
};

void AfxSetResources(const AFX_RESOURCES* resources);
const AFX_RESOURCES* AfxGetResources();
const AFX_BINARY* AfxFindBitmap(UINT nID);

// --- run-time classes ---------------------------------------------------------------
class CObject;
struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;
    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                                                      \
public:                                                                                                  \
    static const CRuntimeClass class##class_name;                                                       \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                                    \
    DECLARE_DYNAMIC(class_name)                                                                          \
    static CObject* CreateObject();

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                 \
    CObject* class_name::CreateObject() { return new class_name; }                                     \
    const CRuntimeClass class_name::class##class_name = {#class_name, &class_name::CreateObject,          \
                                                          RUNTIME_CLASS(base_class_name)};               \
    const CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    static const CRuntimeClass classCObject;
#ifdef _DEBUG
    virtual void AssertValid() const {}
#endif
};

// --- message maps -------------------------------------------------------------------
class CCmdTarget;
class CCmdUI;
typedef void (CCmdTarget::*AFX_PMSG)();

enum AfxSig {
    AfxSig_end = 0,
    AfxSig_vv,      // void OnCommand()
    AfxSig_cmdui,   // void OnUpdate(CCmdUI*)
    AfxSig_timer,   // void OnTimer(UINT_PTR)
    AfxSig_key,     // void OnKeyDown(UINT, UINT, UINT)
    AfxSig_paint,   // void OnPaint()
    AfxSig_minmax,  // void OnGetMinMaxInfo(MINMAXINFO*)
    AfxSig_lwl,     // LRESULT OnMessage(WPARAM, LPARAM)
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage; // window message, WM_COMMAND for commands
    UINT nCode;    // CN_COMMAND or CN_UPDATE_COMMAND_UI
    UINT nID;      // command identifier
    UINT nLastID;
    int nSig;
    AFX_PMSG pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                                                                            \
protected:                                                                                               \
    static const AFX_MSGMAP* GetThisMessageMap();                                                        \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                           \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }                    \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                      \
    {                                                                                                    \
        using ThisClass [[maybe_unused]] = theClass; /* unused by an empty map */                         \
        typedef baseClass TheBaseClass;                                                                  \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                                \
    {0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0}                                                                \
    }                                                                                                    \
    ;                                                                                                    \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};        \
    return &messageMap;                                                                                  \
    }

// Handlers of every signature are stored as one type and cast back by signature when
// dispatched, as the message map entries record.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcast-function-type"
template <class T, class F> inline AFX_PMSG AfxPmsg(F T::*pfn)
{
    return reinterpret_cast<AFX_PMSG>(pfn);
}
#pragma GCC diagnostic pop

#define ON_COMMAND(id, memberFxn)                                                                        \
    {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSig_vv,                                          \
     AfxPmsg(static_cast<void (ThisClass::*)()>(&ThisClass::memberFxn))},
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                              \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(id), AfxSig_cmdui,                             \
     AfxPmsg(static_cast<void (ThisClass::*)(CCmdUI*)>(&ThisClass::memberFxn))},
#define ON_WM_TIMER()                                                                                    \
    {WM_TIMER, 0, 0, 0, AfxSig_timer, AfxPmsg(static_cast<void (ThisClass::*)(UINT_PTR)>(&ThisClass::OnTimer))},
#define ON_WM_KEYDOWN()                                                                                  \
    {WM_KEYDOWN, 0, 0, 0, AfxSig_key,                                                                    \
     AfxPmsg(static_cast<void (ThisClass::*)(UINT, UINT, UINT)>(&ThisClass::OnKeyDown))},
#define ON_WM_PAINT()                                                                                    \
    {WM_PAINT, 0, 0, 0, AfxSig_paint, AfxPmsg(static_cast<void (ThisClass::*)()>(&ThisClass::OnPaint))},
#define ON_WM_GETMINMAXINFO()                                                                            \
    {WM_GETMINMAXINFO, 0, 0, 0, AfxSig_minmax,                                                           \
     AfxPmsg(static_cast<void (ThisClass::*)(MINMAXINFO*)>(&ThisClass::OnGetMinMaxInfo))},
#define ON_MESSAGE(message, memberFxn)                                                                   \
    {(UINT)(message), 0, 0, 0, AfxSig_lwl,                                                               \
     AfxPmsg(static_cast<LRESULT (ThisClass::*)(WPARAM, LPARAM)>(&ThisClass::memberFxn))},

// Filled instead of calling the handler when OnCmdMsg is asked (CN_COMMAND with this
// as pExtra) whether anything handles a command.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    AFX_PMSG pmf;
};

class CCmdTarget : public CObject {
public:
    // Routes a command (nCode CN_COMMAND) or an update request (CN_UPDATE_COMMAND_UI,
    // pExtra = CCmdUI*) through the message maps; TRUE when a handler took it.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra);
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

// Finds the entry for a message in a class's map chain (platform use).
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* map, UINT nMessage, UINT nCode, UINT nID);

class CCmdUI {
public:
    UINT m_nID = 0;
    BOOL m_bEnabled = TRUE;
    BOOL m_bEnableChanged = FALSE;
    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL bOn = TRUE)
    {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
};

// --- device contexts ----------------------------------------------------------------
class CWnd;
class CDC {
public:
    HDC m_hDC = nullptr;
    virtual ~CDC() = default;
    HDC GetSafeHdc() const { return m_hDC; }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    BOOL TextOut(int x, int y, LPCSTR text) { return ::TextOutA(m_hDC, x, y, text, (int)strlen_(text)); }

private:
    static size_t strlen_(LPCSTR s)
    {
        size_t n = 0;
        while (s && s[n])
            ++n;
        return n;
    }
};

// Begins the paint cycle of a window in its constructor and ends it in its destructor.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

private:
    CWnd* m_pWnd;
};

class CBitmap {
public:
    HBITMAP m_hObject = nullptr;
    ~CBitmap() { DeleteObject(); }
    BOOL LoadBitmap(UINT nIDResource);
    int GetBitmap(BITMAP* pBitMap) { return ::GetObjectA((HGDIOBJ)m_hObject, sizeof(BITMAP), pBitMap); }
    BOOL DeleteObject();
    operator HBITMAP() const { return m_hObject; }
};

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
    void GetWindowRect(LPRECT lpRect) const;
    void ClientToScreen(POINT* lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, void* lpfnTimer);
    BOOL KillTimer(UINT_PTR nIDEvent);
    int MessageBox(LPCSTR lpszText, LPCSTR lpszCaption = nullptr, UINT nType = MB_OK);
    void SetWindowText(LPCSTR lpszString); // GBK
    void Invalidate(BOOL bErase = TRUE);
    void UpdateWindow();
    BOOL ShowWindow(int nCmdShow);
    void CenterWindow();
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    CWnd* GetDlgItem(int nID) const;
    void CheckRadioButton(int nIDFirst, int nIDLast, int nIDCheck);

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

BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam); // thread-safe
HWND GetActiveWindow();
int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);

class CDocument : public CCmdTarget {
public:
    ~CDocument() override;
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCSTR lpszPathName);
    virtual BOOL OnSaveDocument(LPCSTR lpszPathName);
    virtual void Serialize(class CArchive& ar);
    void OnFileSave();
    BOOL IsModified() const { return m_bModified; }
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

class CArchive {
public:
    enum Mode { store = 0, load = 1 };
    CArchive(FILE* file, Mode mode) : m_file(file), m_mode(mode) {}
    BOOL IsStoring() const { return m_mode == store; }
    BOOL IsLoading() const { return m_mode == load; }
    FILE* m_file;

private:
    Mode m_mode;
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

namespace platform::test {
// Message boxes in tests: the hook answers instead of a modal box (return IDOK etc.).
typedef int (*MessageBoxHook)(HWND owner, const char* textGbk, const char* captionGbk, UINT type);
void SetMessageBoxHook(MessageBoxHook hook);
// Modal dialogs in tests: called once the dialog is shown; it may click controls
// (ClickDialogControl) and must end the dialog (EndDialog).
typedef void (*DialogHook)(CDialog* dlg);
void SetDialogHook(DialogHook hook);
void ClickDialogControl(CDialog* dlg, int nID);
BOOL IsDialogControlChecked(CDialog* dlg, int nID);
// Period of a running window timer, 0 when it is not running.
UINT TimerPeriod(const CWnd* wnd, UINT_PTR nIDEvent);
// Creates the window system for tests (offscreen) if none exists.
void EnsureApplication();
// Processes pending window-system events (posted messages, keys) once.
void ProcessEvents();
// The enabled state the menu would show for a command right now.
BOOL IsCommandEnabled(CFrameWnd* frame, UINT nID);
// File name that the save dialog answers with ("" cancels).
void SetSaveFileNameAnswer(const char* path);
// The hook in force (to put it back after replacing it).
MessageBoxHook GetMessageBoxHook();
// Types a key on the window's top-level window as the window system would deliver it:
// accelerators first, then the focused window. Modifiers are FCONTROL, FSHIFT, FALT.
// The window is shown and activated first.
void PressKey(CWnd* wnd, UINT vk, UINT modifiers = 0);
// What the window system shows of a window (its native top-level for a frame).
struct WindowInfo {
    int x, y;          // position of the window on the screen
    int width, height; // size of the window without the window manager's decorations
    bool visible;
    bool resizable;    // false when its minimum and maximum sizes are equal
    bool minimizeButton, maximizeButton, closeButton;
    std::string title; // UTF-8
    std::vector<int> iconSizes; // the square sizes of the window's icon
    bool inputMethod;  // whether an input method may compose text in it
};
WindowInfo GetWindowInfo(const CWnd* wnd);
// The menu bar of a frame: each menu's title and items in UTF-8, "-" for a separator.
struct MenuInfo {
    std::string title;
    std::vector<std::string> items;
};
std::vector<MenuInfo> GetMenuBar(CFrameWnd* frame);
// The window's current picture (0x00RRGGBB, row by row), painted afresh.
bool GrabWindow(CWnd* wnd, std::vector<uint32_t>* pixels, int* width, int* height);
} // namespace platform::test
