// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Run-time classes and message maps: how a framework class names itself for dynamic
// creation, and the tables that route window messages and commands to its handlers.
#pragma once

#include "platform/win/winuser.h"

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
