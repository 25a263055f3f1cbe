// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Windows on Qt widgets: handles, geometry, titles, icons, timers and the paint cycle.
#include "platform/qt/afx_internal.h"
#include "platform/qt/gdi_qt.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace afx {

namespace {
std::mutex g_registryMutex;
std::unordered_map<HWND, CWnd*> g_windows;
uintptr_t g_lastHandle = 0x10000;
const char* const kWindowProperty = "afxWindow";
} // namespace

HWND RegisterWindow(CWnd* wnd)
{
    std::lock_guard<std::mutex> lock(g_registryMutex);
    // Handles are never reused, so a message posted to a closed window is dropped
    // instead of reaching whatever window came next.
    g_lastHandle += 0x10;
    HWND hWnd = reinterpret_cast<HWND>(g_lastHandle);
    g_windows[hWnd] = wnd;
    return hWnd;
}

void UnregisterWindow(HWND hWnd)
{
    std::lock_guard<std::mutex> lock(g_registryMutex);
    g_windows.erase(hWnd);
}

bool IsLiveWindow(HWND hWnd)
{
    std::lock_guard<std::mutex> lock(g_registryMutex);
    return g_windows.count(hWnd) != 0;
}

void AttachWidget(CWnd* wnd, QWidget* widget)
{
    if (!wnd->m_pImpl)
        wnd->m_pImpl = std::make_unique<AfxWindowImpl>(wnd);
    wnd->m_pImpl->widget = widget;
    widget->setProperty(kWindowProperty, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(wnd)));
    wnd->m_hWnd = RegisterWindow(wnd);
}

void DestroyNative(CWnd* wnd)
{
    AfxWindowImpl* impl = wnd->m_pImpl.get();
    if (!impl)
        return;
    for (auto& [id, timer] : impl->timers)
        impl->timerHost.killTimer(timer.qtId);
    impl->timers.clear();
    if (wnd->m_hWnd)
        UnregisterWindow(wnd->m_hWnd);
    wnd->m_hWnd = nullptr;
    if (impl->widget) {
        impl->widget->setProperty(kWindowProperty, QVariant());
        delete impl->widget.data();
    }
    impl->widget = nullptr;
    impl->frame.reset();
    impl->dialog.reset(); // the controls' widgets died with the dialog's
}

QWidget* WidgetOf(const CWnd* wnd)
{
    return wnd && wnd->m_pImpl ? wnd->m_pImpl->widget.data() : nullptr;
}

CWnd* WindowOfWidget(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    QVariant v = widget->property(kWindowProperty);
    return v.isValid() ? reinterpret_cast<CWnd*>(v.value<quintptr>()) : nullptr;
}

namespace {

QEvent::Type TickEventType()
{
    static const QEvent::Type type = (QEvent::Type)QEvent::registerEventType();
    return type;
}

} // namespace

void TimerHost::timerEvent(QTimerEvent* event)
{
    for (auto& [id, timer] : m_wnd->m_pImpl->timers) {
        if (timer.qtId == event->timerId()) {
            timer.due = true;
            PostTick();
            return;
        }
    }
}

// Low priority: every message posted before or after it, that is not handled yet,
// goes first.
void TimerHost::PostTick()
{
    if (m_tickPosted)
        return;
    m_tickPosted = true;
    QCoreApplication::postEvent(this, new QEvent(TickEventType()), Qt::LowEventPriority);
}

bool TimerHost::event(QEvent* event)
{
    if (event->type() != TickEventType())
        return QObject::event(event);
    m_tickPosted = false;
    // Input and close requests come from the window system's own queue, which the
    // event loop empties after the posted events: wait for it.
    if (QWindowSystemInterface::windowSystemEventsQueued() > 0) {
        PostTick();
        return true;
    }
    UINT_PTR nIDEvent = 0;
    bool found = false;
    for (auto& [id, timer] : m_wnd->m_pImpl->timers) {
        if (!timer.due)
            continue;
        if (found) {
            PostTick(); // the next due timer ticks on a later turn
            break;
        }
        timer.due = false;
        nIDEvent = id;
        found = true;
    }
    // The handler may replace the timer or destroy the window: nothing of this object
    // is touched after it.
    if (found)
        m_wnd->DispatchWindowMessage(WM_TIMER, nIDEvent, 0);
    return true;
}

QWidget* OwnerWidget(CWnd* wnd)
{
    if (QWidget* w = WidgetOf(wnd))
        return w->window();
    CWinApp* app = AfxGetApp();
    if (QWidget* w = WidgetOf(app ? app->m_pMainWnd : nullptr))
        return w;
    return QApplication::activeWindow();
}

} // namespace afx

using afx::WidgetOf;

// --- CWnd ---------------------------------------------------------------------------

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    afx::DestroyNative(this);
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    std::lock_guard<std::mutex> lock(afx::g_registryMutex);
    auto it = afx::g_windows.find(hWnd);
    return it == afx::g_windows.end() ? nullptr : it->second;
}

// A frame's client area lies below its menu bar.
static int ClientTop(const CWnd* wnd)
{
    const AfxWindowImpl* impl = wnd->m_pImpl.get();
    return impl && impl->frame && impl->frame->menuBar ? impl->frame->menuBar->height() : 0;
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    *lpRect = RECT{0, 0, 0, 0};
    if (m_pImpl && !m_pImpl->boardSize.isEmpty()) {
        // A view's client area is its board, however large the window shows it.
        lpRect->right = m_pImpl->boardSize.width();
        lpRect->bottom = m_pImpl->boardSize.height();
    } else if (QWidget* w = WidgetOf(this)) {
        lpRect->right = w->width();
        lpRect->bottom = std::max(0, w->height() - ClientTop(this));
    }
}

void CWnd::ClientToScreen(POINT* lpPoint) const
{
    if (QWidget* w = WidgetOf(this)) {
        QPoint p = w->mapToGlobal(QPoint(lpPoint->x, lpPoint->y + ClientTop(this)));
        lpPoint->x = p.x();
        lpPoint->y = p.y();
    }
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void*)
{
    if (!WidgetOf(this))
        return 0;
    KillTimer(nIDEvent); // the same identifier replaces a running timer
    // A precise Qt timer that falls due during a blocking handler fires once when the
    // handler returns and then keeps its period: missed ticks are not made up.
    const int qtId = m_pImpl->timerHost.startTimer((int)std::max<UINT>(nElapse, 10), Qt::PreciseTimer);
    if (qtId == 0)
        return 0;
    m_pImpl->timers[nIDEvent] = afx::WindowTimer{qtId, nElapse};
    return nIDEvent ? nIDEvent : 1;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    if (!m_pImpl)
        return FALSE;
    auto it = m_pImpl->timers.find(nIDEvent);
    if (it == m_pImpl->timers.end())
        return FALSE;
    m_pImpl->timerHost.killTimer(it->second.qtId);
    m_pImpl->timers.erase(it);
    return TRUE;
}

void CWnd::SetWindowText(LPCSTR lpszString)
{
    if (QWidget* w = WidgetOf(this))
        w->setWindowTitle(platform::DecodeGbk(lpszString ? lpszString : ""));
}

void CWnd::Invalidate(BOOL)
{
    if (QWidget* w = WidgetOf(this))
        w->update();
}

void CWnd::UpdateWindow()
{
    QWidget* w = WidgetOf(this);
    if (w && w->isVisible())
        QCoreApplication::sendPostedEvents(w->window(), QEvent::UpdateRequest);
}

// The off-screen platforms (rendering a replay, the tests) keep no stacking order of
// windows, and complain on stderr at every raise.
static bool WindowsHaveStackingOrder()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    QWidget* w = WidgetOf(this);
    if (!w)
        return FALSE;
    const bool wasVisible = w->isVisible();
    if (nCmdShow == SW_HIDE) {
        w->hide();
        return wasVisible;
    }
    w->show();
    if (w->isWindow()) {
        if (WindowsHaveStackingOrder())
            w->raise();
        w->activateWindow();
    }
    return wasVisible;
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    QWidget* w = WidgetOf(this);
    if (!w)
        return nullptr;
    HICON& slot = bBigIcon ? m_pImpl->bigIcon : m_pImpl->smallIcon;
    HICON previous = slot;
    slot = hIcon;
    // Qt keeps one icon of several sizes per window; the big one wins.
    HICON shown = m_pImpl->bigIcon ? m_pImpl->bigIcon : m_pImpl->smallIcon;
    w->setWindowIcon(afx::IconFromHandle(shown));
    return previous;
}

HWND GetActiveWindow()
{
    if (CWnd* wnd = afx::WindowOfWidget(QApplication::activeWindow()))
        return wnd->m_hWnd;
    CWinApp* app = AfxGetApp();
    return app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
}

// --- the paint cycle ----------------------------------------------------------------

CPaintDC::CPaintDC(CWnd* pWnd)
{
    // Outside a paint event there is nothing to paint on; drawing calls then fail.
    if (pWnd && pWnd->m_pImpl && pWnd->m_pImpl->painter)
        m_hDC = platform::CreatePainterDC(pWnd->m_pImpl->painter);
}

CPaintDC::~CPaintDC()
{
    if (m_hDC)
        platform::DeletePainterDC(m_hDC);
    m_hDC = nullptr;
}
