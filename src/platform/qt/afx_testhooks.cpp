// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Test hooks that look at windows the way a user sees them: timers, menu states, keys
// typed on a window, the window's frame and menu bar, and its picture.
#include "platform/qt/afx_internal.h"
#include "platform/port/screen_mode.h"
#include "platform/afx/afx_hooks.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

// Qt's own entry for a typed key to try the window's shortcuts first (as QTest does).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace afx {

void PixelsOfImage(const QImage& image, std::vector<uint32_t>* pixels, int* width, int* height)
{
    *width = image.width();
    *height = image.height();
    // Fills width times height entries, row by row; an empty image leaves the vector empty.
    pixels->resize((size_t)image.width() * image.height());
    for (int y = 0; y < image.height(); ++y) {
        // Callers pass 32-bit RGB images. The mask drops the top byte, leaving 0x00RRGGBB.
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            (*pixels)[(size_t)y * image.width() + x] = row[x] & 0x00FFFFFFu;
    }
}

} // namespace afx

namespace platform::test {

namespace {

// Shows the window's top-level window if need be and makes it the active one, as a
// click on it would; returns it.
QWidget* RaiseTopLevel(QWidget* widget)
{
    QWidget* top = widget->window();
    if (!top->isVisible())
        top->show();
    top->activateWindow();
    // Also sets Qt's active window directly, not only asking the window system.
    QApplication::setActiveWindow(top);
    return top;
}

// Only FCONTROL, FSHIFT and FALT are mapped; other bits are ignored.
Qt::KeyboardModifiers QtModifiers(UINT modifiers)
{
    Qt::KeyboardModifiers mods;
    if (modifiers & FCONTROL)
        mods |= Qt::ControlModifier;
    if (modifiers & FSHIFT)
        mods |= Qt::ShiftModifier;
    if (modifiers & FALT)
        mods |= Qt::AltModifier;
    return mods;
}

} // namespace

UINT TimerPeriod(const CWnd* wnd, UINT_PTR nIDEvent)
{
    if (!wnd || !wnd->m_pImpl)
        return 0;
    auto it = wnd->m_pImpl->timers.find(nIDEvent);
    // 0 when the window, its native state or the timer is missing.
    return it == wnd->m_pImpl->timers.end() ? 0 : it->second.period;
}

BOOL IsCommandEnabled(CFrameWnd* frame, UINT nID)
{
    if (!frame || !frame->m_pImpl || !frame->m_pImpl->frame)
        return FALSE;
    for (QMenu* menu : frame->m_pImpl->frame->menus) {
        for (QAction* action : menu->actions()) {
            // The first item with this command's ID in any of the frame's menus is used; items
            // that open submenus are skipped.
            if (action->data().isValid() && action->data().toUInt() == nID && !action->menu()) {
                // What the user sees when the menu opens.
                QMetaObject::invokeMethod(menu, "aboutToShow", Qt::DirectConnection);
                return action->isEnabled();
            }
        }
    }
    // A command on no menu is asked of the update handlers directly.
    return afx::CommandEnabled(frame, nID, true);
}

void ActivateWindow(CWnd* wnd)
{
    QWidget* widget = afx::WidgetOf(wnd);
    if (!widget)
        return;
    RaiseTopLevel(widget);
    widget->setFocus();
    // Activation and focus events are handled before this returns.
    QCoreApplication::processEvents();
}

void PressKey(CWnd* wnd, UINT vk, UINT modifiers)
{
    QWidget* widget = afx::WidgetOf(wnd);
    if (!widget)
        return;
    QWidget* top = RaiseTopLevel(widget);
    QCoreApplication::processEvents();

    const Qt::KeyboardModifiers mods = QtModifiers(modifiers);
    const int key = afx::QtKeyFromVirtualKey(vk);
    // The key goes to the top-level window's focus widget, or to the window itself when nothing
    // has the focus.
    QWidget* target = top->focusWidget() ? top->focusWidget() : top;
    QString text;
    // Only unmodified letters carry text, in lower case; any other key, or a letter with a
    // modifier, has none.
    if (mods == Qt::NoModifier && key >= Qt::Key_A && key <= Qt::Key_Z)
        text = QChar('a' + (key - Qt::Key_A));

    // A shortcut that takes the key ends it there: neither press nor release is sent.
    if (qt_sendShortcutOverrideEvent(target, 0, key, mods, text, false, 1))
        return;
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
}

namespace {

QWindow* TopLevelWindow(CWnd* wnd)
{
    QWidget* widget = afx::WidgetOf(wnd);
    return widget ? widget->window()->windowHandle() : nullptr;
}

} // namespace

// Unlike PressKey, the press and release are queued as window-system input. They are delivered
// only when events are next processed, in order with other queued input.
void QueueKey(CWnd* wnd, UINT vk, UINT modifiers)
{
    QWindow* window = TopLevelWindow(wnd);
    if (!window)
        return;
    const int key = afx::QtKeyFromVirtualKey(vk);
    const Qt::KeyboardModifiers mods = QtModifiers(modifiers);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(window, QEvent::KeyPress,
                                                                                         key, mods);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(window, QEvent::KeyRelease,
                                                                                         key, mods);
}

void QueueClose(CWnd* wnd)
{
    if (QWindow* window = TopLevelWindow(wnd))
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(window);
}

namespace {

class LaterRepaintCounter : public QObject {
public:
    using QObject::QObject;
    // The number of UpdateLater events the watched widget received since WatchLaterRepaints.
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateLater)
            ++count;
        return false;
    }
};

// QPointer becomes null when the widget, and the counter with it, is deleted.
QPointer<LaterRepaintCounter> g_laterRepaints;

} // namespace

void WatchLaterRepaints(CWnd* wnd)
{
    // The previous counter goes, so counting restarts at 0. A window without a widget leaves no
    // counter, and LaterRepaints then answers 0.
    delete g_laterRepaints;
    if (QWidget* widget = afx::WidgetOf(wnd)) {
        g_laterRepaints = new LaterRepaintCounter(widget); // goes with the window
        widget->installEventFilter(g_laterRepaints);
    }
}

int LaterRepaints()
{
    return g_laterRepaints ? g_laterRepaints->count : 0;
}

void QueueWindowGeometry(CWnd* wnd, int x, int y, int width, int height)
{
    if (QWindow* window = TopLevelWindow(wnd))
        QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::AsynchronousDelivery>(
            window, QRect(x, y, width, height));
}

WindowInfo GetWindowInfo(const CWnd* wnd)
{
    WindowInfo info{};
    QWidget* w = afx::WidgetOf(wnd);
    if (!w)
        return info;
    const Qt::WindowFlags flags = w->windowFlags();
    // A top-level window reports its own position; a child reports its top-left corner in global
    // coordinates.
    info.x = w->isWindow() ? w->pos().x() : w->mapToGlobal(QPoint(0, 0)).x();
    info.y = w->isWindow() ? w->pos().y() : w->mapToGlobal(QPoint(0, 0)).y();
    info.width = w->width();
    info.height = w->height();
    info.visible = w->isVisible();
    // Resizable unless the minimum and maximum sizes are equal.
    info.resizable = w->minimumSize() != w->maximumSize();
    info.minimizeButton = flags.testFlag(Qt::WindowMinimizeButtonHint);
    info.maximizeButton = flags.testFlag(Qt::WindowMaximizeButtonHint);
    info.closeButton = flags.testFlag(Qt::WindowCloseButtonHint);
    info.title = w->windowTitle().toStdString();
    // Only the width of each available icon size is listed.
    for (const QSize& size : w->windowIcon().availableSizes())
        info.iconSizes.push_back(size.width());
    info.inputMethod = w->testAttribute(Qt::WA_InputMethodEnabled);
    return info;
}

std::vector<MenuInfo> GetMenuBar(CFrameWnd* frame)
{
    std::vector<MenuInfo> bar;
    if (!frame || !frame->m_pImpl || !frame->m_pImpl->frame || !frame->m_pImpl->frame->menuBar)
        return bar;
    for (QAction* top : frame->m_pImpl->frame->menuBar->actions()) {
        MenuInfo menu{top->text().toStdString(), {}};
        if (QMenu* popup = top->menu())
            for (QAction* item : popup->actions())
                menu.items.push_back(item->isSeparator() ? "-" : item->text().toStdString());
        bar.push_back(menu);
    }
    return bar;
}

bool GrabWindow(CWnd* wnd, std::vector<uint32_t>* pixels, int* width, int* height)
{
    QWidget* w = afx::WidgetOf(wnd);
    if (!w)
        return false;
    // Renders the widget's own painting rather than reading the screen, so covered or off-screen
    // windows still give their picture.
    const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    afx::PixelsOfImage(image, pixels, width, height);
    return true;
}

int SeeThroughPixels(CWnd* wnd)
{
    QWidget* w = afx::WidgetOf(wnd);
    if (!w)
        return -1;
    // Rendered onto a fully transparent image. Every pixel the widget leaves less than fully
    // opaque is counted; a window without a widget gives -1.
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w->render(&image);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(row[x]) != 255;
    }
    return count;
}

} // namespace platform::test
