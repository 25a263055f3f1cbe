// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Posted messages (from any thread) and the hooks that tie the window system to the
// rest of the platform.
#include "platform/qt/afx_internal.h"
#include "platform/win/window_bridge.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>

#include <mutex>

namespace afx {

namespace {

QEvent::Type PostedMessageType()
{
    static const QEvent::Type type = (QEvent::Type)QEvent::registerEventType();
    return type;
}

struct PostedMessage : QEvent {
    PostedMessage(HWND h, UINT m, WPARAM w, LPARAM l)
        : QEvent(PostedMessageType()), hWnd(h), message(m), wParam(w), lParam(l)
    {
    }
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Lives on the window thread; Qt queues events to it from any thread in order.
class PostedMessageReceiver : public QObject {
protected:
    bool event(QEvent* e) override
    {
        if (e->type() != PostedMessageType())
            return QObject::event(e);
        auto* m = static_cast<PostedMessage*>(e);
        // A window closed since the message was posted gets nothing.
        if (CWnd* wnd = CWnd::FromHandle(m->hWnd))
            wnd->DispatchWindowMessage(m->message, m->wParam, m->lParam);
        return true;
    }
};

std::mutex g_receiverMutex;
PostedMessageReceiver* g_receiver = nullptr;

bool PrimaryScreenSize(int* width, int* height)
{
    if (!QGuiApplication::instance())
        return false;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    *width = screen->geometry().width();
    *height = screen->geometry().height();
    return true;
}

} // namespace

void InstallWindowHooks()
{
    {
        std::lock_guard<std::mutex> lock(g_receiverMutex);
        if (!g_receiver)
            g_receiver = new PostedMessageReceiver;
    }
    RegisterWindowBridge();
    platform::SetScreenSizeHook(PrimaryScreenSize);
    // A pause needs no help to keep the window painted: every presented frame is
    // repainted and flushed to the screen at once.
}

void RemoveWindowHooks()
{
    platform::SetScreenSizeHook(nullptr);
    platform::SetWindowBridge(nullptr, nullptr);
    std::lock_guard<std::mutex> lock(g_receiverMutex);
    delete g_receiver;
    g_receiver = nullptr;
}

} // namespace afx

BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard<std::mutex> lock(afx::g_receiverMutex);
    if (!afx::g_receiver || !afx::IsLiveWindow(hWnd))
        return FALSE;
    QCoreApplication::postEvent(afx::g_receiver, new afx::PostedMessage(hWnd, Msg, wParam, lParam));
    return TRUE;
}

namespace platform::test {

void EnsureApplication()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "tessvan-test";
        static char* argv[] = {name, nullptr};
        auto* app = new QApplication(argc, argv); // lives as long as the test process
        app->setQuitOnLastWindowClosed(false);
    }
    afx::InstallWindowHooks();
}

void ProcessEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace platform::test
