// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The framework's drawing objects: a device context that draws text onto a window, the
// one that brackets a window's paint cycle, and a bitmap loaded from the resources.
// Each is a thin shell over the GDI calls of gdi.h.
#pragma once

#include "platform/win/gdi.h"
#include "platform/win/win.h"

class CWnd;
class CDC {
public:
    HDC m_hDC = nullptr;
    virtual ~CDC() = default;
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
