// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How a frame's view shows the board on the screen: the whole scaling factor of the
// window (its zoom and the screen's pixel density), fullscreen on F11 and Alt+Enter,
// and the pause when the window loses the focus.
#include "platform/qt/afx_internal.h"
#include "platform/port/options.h"
#include "platform/port/screen_mode.h"
#include "platform/afx/afx_hooks.h"

#include <QApplication>
#include <QBackingStore>
#include <QFrame>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <map>

namespace afx {

namespace {

// Both the zoom read from the program's options and the zoom given to SetWindowZoom are clamped to
// 1..kMaxZoom.
const int kMaxZoom = 8;

// What a frame's window was before it went fullscreen, to be put back.
struct WindowedState {
    QRect geometry;
    QSize minimum, maximum;
    // The client edge's QFrame style and line width; fullscreen clears both so the board can reach
    // the screen's edges.
    int edgeStyle = 0;
    int edgeLine = 0;
};
// A frame is fullscreen exactly while it has an entry here. The entry goes when fullscreen ends or
// when the frame's widget is destroyed, so a later frame at the same address does not read as
// fullscreen.
std::map<const CFrameWnd*, WindowedState> g_fullScreen;

// The client edge is the view widget's parent, but only if that parent is a QFrame. Without it
// SetFullScreen does nothing.
QFrame* EdgeOf(QWidget* viewWidget)
{
    return viewWidget ? qobject_cast<QFrame*>(viewWidget->parentWidget()) : nullptr;
}

// The view's widget in a window: the board at the window's factor, in the client edge.
void FixViewSize(QWidget* viewWidget, AfxWindowImpl* impl)
{
    // The widget's size is the board times k in device pixels, divided back by the ratio and
    // rounded up. Board 320x200, zoom 1, ratio 1.5: k = 2, width ceil(426.67) = 427, height
    // ceil(266.67) = 267. The 1e-9 keeps a quotient that is whole up to floating error from
    // rounding up one more.
    const qreal dpr = viewWidget->devicePixelRatioF();
    const int k = platform::WindowScale(impl->zoom, dpr);
    const QSize size((int)std::ceil(impl->boardSize.width() * k / dpr - 1e-9),
                     (int)std::ceil(impl->boardSize.height() * k / dpr - 1e-9));
    viewWidget->setFixedSize(size);
    // The edge is fixed to the view's size plus its frame width on each side.
    if (QFrame* edge = EdgeOf(viewWidget))
        edge->setFixedSize(size + QSize(2 * edge->frameWidth(), 2 * edge->frameWidth()));
}

// Enter on the view, the way the keyboard types it.
void TypeEnter(QWidget* viewWidget)
{
    // Only the press is sent, synchronously, so the view handles it as it would a typed Enter
    // before this returns.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(viewWidget, &press);
}

// Parented to the view widget, so it is deleted with it; installed as that widget's event filter.
class ScreenModes : public QObject {
public:
    ScreenModes(CFrameWnd* frame, CView* view, QWidget* viewWidget)
        : QObject(viewWidget), m_frame(frame), m_view(view), m_widget(viewWidget)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (key->key() == Qt::Key_F11 || (enter && (key->modifiers() & Qt::AltModifier))) {
                // Holding the key repeats the press. The repeats are swallowed without toggling,
                // so the window does not flip in and out of fullscreen.
                if (!key->isAutoRepeat())
                    platform::SetFullScreen(m_frame, !platform::IsFullScreen(m_frame));
                // Consumed, so the game never sees F11 or Alt+Enter.
                return true;
            }
            // Esc is taken only while fullscreen; in a window it reaches the view as usual.
            if (key->key() == Qt::Key_Escape && platform::IsFullScreen(m_frame)) {
                platform::SetFullScreen(m_frame, false);
                return true;
            }
            break;
        }
        case QEvent::WindowDeactivate:
            // Looked at once the event is over: a window that is closing, or active
            // again, keeps its game as it is.
            QMetaObject::invokeMethod(this, [this] { PauseIfAway(); }, Qt::QueuedConnection);
            break;
        // Each change of size or each showing works the scale and origin out again, as fullscreen
        // changes the widget's size.
        case QEvent::Resize:
        case QEvent::Show:
            LayOutBoard(m_widget, m_view->m_pImpl.get());
            break;
        default:
            break;
        }
        // All other events, and the ones handled above, still reach the view.
        return false;
    }

private:
    // A running game is one whose step timer runs; a paused game, the start screen and
    // a finished game have none, and stay as they are.
    void PauseIfAway()
    {
        // Enter is typed only if the window is still shown and not active again, and a timer still
        // runs.
        if (m_widget->window()->isVisible() && !m_widget->isActiveWindow() && m_view->m_pImpl &&
            !m_view->m_pImpl->timers.empty())
            TypeEnter(m_widget);
    }

    CFrameWnd* m_frame;
    CView* m_view;
    QWidget* m_widget;
};

} // namespace

// The board's size is read from the widget as it is now. The view widget must therefore still have
// the board's size here, before FixViewSize scales it. The zoom must also be set first, as
// FixViewSize reads it.
void InstallScreenModes(CFrameWnd* frame, CView* view)
{
    QWidget* viewWidget = WidgetOf(view);
    AfxWindowImpl* impl = view->m_pImpl.get();
    if (!viewWidget || !impl)
        return;
    impl->boardSize = viewWidget->size();
    impl->zoom = std::clamp(TheProgramOptions().zoom, 1, kMaxZoom);
    FixViewSize(viewWidget, impl);
    LayOutBoard(viewWidget, impl);
    viewWidget->installEventFilter(new ScreenModes(frame, view, viewWidget));
    QObject::connect(WidgetOf(frame), &QObject::destroyed, [frame] { g_fullScreen.erase(frame); });
}

void LayOutBoard(QWidget* viewWidget, AfxWindowImpl* impl)
{
    // With no board yet there is nothing to place, and the scale stays as it was.
    if (impl->boardSize.isEmpty())
        return;
    const qreal dpr = viewWidget->devicePixelRatioF();
    const int deviceW = (int)std::lround(viewWidget->width() * dpr);
    const int deviceH = (int)std::lround(viewWidget->height() * dpr);
    const int boardW = impl->boardSize.width();
    const int boardH = impl->boardSize.height();
    // Fullscreen takes the largest factor the widget holds; a window takes its zoom times the
    // pixel density.
    const int k = impl->fitToWidget ? platform::FitScale(deviceW, deviceH, boardW, boardH)
                                    : platform::WindowScale(impl->zoom, dpr);
    impl->boardScale = k;
    // Centres the scaled board. Example: 1920x1080 device pixels, board 320x200, fit factor
    // min(6,5) = 5, so the board is 1600x1000 at (160,40). When the widget is smaller than the
    // board, it is pinned to 0.
    impl->boardOrigin = QPoint(std::max(0, (deviceW - boardW * k) / 2), std::max(0, (deviceH - boardH * k) / 2));
    impl->boardDpr = dpr;
    // Scaled pixels need a copy of their own; made here, once per size, not per frame.
    const bool direct = k == 1 && dpr == 1.0;
    // At factor 1 and ratio 1 the board is shown as it is, and the scaled copy is dropped (an
    // empty size).
    const QSize scaled = direct ? QSize() : QSize(boardW * k, boardH * k);
    // A new or dropped copy bumps the generation. A new copy starts black, so whatever presents it
    // can tell that it holds no board yet.
    if (impl->scaledBoard.size() != scaled) {
        impl->scaledBoard = scaled.isEmpty() ? QImage() : QImage(scaled, QImage::Format_RGB32);
        impl->scaledBoard.fill(Qt::black);
        ++impl->scaledGeneration;
    }
    viewWidget->update();
}

} // namespace afx

namespace platform {

int WindowScale(int zoom, double devicePixelRatio)
{
    // Zoom below 1 counts as 1, and so does a ratio below 1. The product is rounded up: zoom 2 at
    // ratio 1.25 gives 2.5, so 3. The 1e-6 keeps 2.0000001 at 2.
    const double wanted = std::max(1, zoom) * std::max(1.0, devicePixelRatio);
    return std::max(1, (int)std::ceil(wanted - 1e-6));
}

int FitScale(int screenW, int screenH, int boardW, int boardH)
{
    if (boardW <= 0 || boardH <= 0)
        return 1;
    // The largest whole factor at which the board fits both ways: 1920x1080 with 320x200 gives
    // min(6,5) = 5. It is never below 1, even if the board is larger than the screen.
    return std::max(1, std::min(screenW / boardW, screenH / boardH));
}

void SetWindowZoom(CFrameWnd* frame, int zoom)
{
    CView* view = frame ? frame->GetActiveView() : nullptr;
    QWidget* viewWidget = afx::WidgetOf(view);
    QWidget* window = afx::WidgetOf(frame);
    if (!viewWidget || !window)
        return;
    AfxWindowImpl* impl = view->m_pImpl.get();
    impl->zoom = std::clamp(zoom, 1, afx::kMaxZoom);
    // While fullscreen only the zoom is stored; FixViewSize applies it when the window returns.
    if (IsFullScreen(frame))
        return; // taken up again when the window comes back
    // Read before the view is resized: a window whose minimum equals its maximum has a fixed size,
    // which must follow the new view.
    const bool fixedSize = window->minimumSize() == window->maximumSize();
    afx::FixViewSize(viewWidget, impl);
    if (QLayout* layout = window->layout()) {
        // Activating the layout first makes its size hint reflect the view's new fixed size.
        layout->activate();
        if (fixedSize)
            window->setFixedSize(layout->totalSizeHint());
    }
    afx::LayOutBoard(viewWidget, impl);
}

bool IsFullScreen(const CFrameWnd* frame)
{
    return afx::g_fullScreen.count(frame) != 0;
}

void SetFullScreen(CFrameWnd* frame, bool on)
{
    QWidget* window = afx::WidgetOf(frame);
    CView* view = frame ? frame->GetActiveView() : nullptr;
    QWidget* viewWidget = afx::WidgetOf(view);
    QFrame* edge = afx::EdgeOf(viewWidget);
    // Asking for the state the frame is already in does nothing. So does a frame without a window,
    // active view or client edge.
    if (!window || !viewWidget || !edge || on == IsFullScreen(frame))
        return;
    AfxWindowImpl* impl = view->m_pImpl.get();
    QMenuBar* menuBar = frame->m_pImpl->frame ? frame->m_pImpl->frame->menuBar : nullptr;
    if (on) {
        // Saved before anything changes, so leaving fullscreen can restore the window as it was.
        afx::WindowedState& was = afx::g_fullScreen[frame];
        was.geometry = window->geometry();
        was.minimum = window->minimumSize();
        was.maximum = window->maximumSize();
        was.edgeStyle = edge->frameStyle();
        was.edgeLine = edge->lineWidth();
        if (menuBar)
            menuBar->hide();
        edge->setFrameStyle(QFrame::NoFrame);
        edge->setLineWidth(0);
        // FixViewSize left the view and edge at fixed sizes; the limits are lifted so all three
        // can stretch to the screen.
        for (QWidget* w : {viewWidget, static_cast<QWidget*>(edge), window}) {
            w->setMinimumSize(0, 0);
            w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        impl->fitToWidget = true;
        window->showFullScreen();
    } else {
        // Copied before the erase, since a reference to the map entry would dangle.
        const afx::WindowedState was = afx::g_fullScreen[frame];
        afx::g_fullScreen.erase(frame);
        impl->fitToWidget = false;
        // The window leaves fullscreen first. The edge, menu bar and view size come back next, and
        // the saved limits and geometry last. The view is re-fixed at the current zoom, which
        // SetWindowZoom may have changed meanwhile.
        window->showNormal();
        edge->setFrameStyle(was.edgeStyle);
        edge->setLineWidth(was.edgeLine);
        if (menuBar)
            menuBar->show();
        afx::FixViewSize(viewWidget, impl);
        window->setMinimumSize(was.minimum);
        window->setMaximumSize(was.maximum);
        window->setGeometry(was.geometry);
    }
    afx::LayOutBoard(viewWidget, impl);
    // The focus goes back to the view, so its keys, and the filter's F11 and Esc, keep arriving
    // there.
    viewWidget->setFocus();
}

namespace test {

int ViewScale(const CWnd* view)
{
    // 0 for a window without native state.
    return view && view->m_pImpl ? view->m_pImpl->boardScale : 0;
}

POINT ViewPictureOrigin(const CWnd* view)
{
    if (!view || !view->m_pImpl)
        return POINT{0, 0};
    return POINT{view->m_pImpl->boardOrigin.x(), view->m_pImpl->boardOrigin.y()};
}

bool MenuBarShown(CFrameWnd* frame)
{
    return frame && frame->m_pImpl && frame->m_pImpl->frame && frame->m_pImpl->frame->menuBar &&
           frame->m_pImpl->frame->menuBar->isVisible();
}

bool GrabScreen(CWnd* wnd, std::vector<uint32_t>* pixels, int* width, int* height)
{
    QWidget* widget = afx::WidgetOf(wnd);
    if (!widget || !widget->screen())
        return false;
    QWidget* top = widget->window();
    const QPoint origin = widget->mapTo(top, QPoint(0, 0));
    // Reads the screen itself: the part of the top-level window that the widget covers, in the
    // widget's logical size. The result is false when the widget has no screen or the grab fails.
    const QImage image = widget->screen()
                             ->grabWindow(top->winId(), origin.x(), origin.y(), widget->width(), widget->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return false;
    afx::PixelsOfImage(image, pixels, width, height);
    return true;
}

bool GrabStored(CWnd* wnd, std::vector<uint32_t>* pixels, int* width, int* height)
{
    QWidget* widget = afx::WidgetOf(wnd);
    if (!widget)
        return false;
    QWidget* top = widget->window();
    QBackingStore* store = top->backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    // Only a backing store that is a QImage can be read; any other paint device gives false.
    if (!device || device->devType() != QInternal::Image)
        return false;
    const QImage& image = *static_cast<const QImage*>(device);
    const qreal dpr = image.devicePixelRatio();
    const QPoint origin = widget->mapTo(top, QPoint(0, 0));
    // The widget's rectangle is scaled by the image's pixel ratio into device pixels, then clipped
    // to the image; an empty overlap gives false.
    const QRect area(QPoint((int)std::lround(origin.x() * dpr), (int)std::lround(origin.y() * dpr)),
                     QSize((int)std::lround(widget->width() * dpr), (int)std::lround(widget->height() * dpr)));
    const QRect inside = area.intersected(image.rect());
    if (inside.isEmpty())
        return false;
    afx::PixelsOfImage(image.copy(inside).convertToFormat(QImage::Format_RGB32), pixels, width, height);
    return true;
}

void SetWindowUpdates(CWnd* wnd, bool on)
{
    if (QWidget* widget = afx::WidgetOf(wnd))
        widget->setUpdatesEnabled(on);
}

void DeactivateWindows()
{
    QApplication::setActiveWindow(nullptr);
    // Lets the events that follow the deactivation be handled before the test goes on.
    QCoreApplication::processEvents();
}

} // namespace test

} // namespace platform
