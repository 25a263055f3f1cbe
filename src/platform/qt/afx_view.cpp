// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The view's window: the display's pixels shown in its client area, keys and paint
// messages routed to the view, and the window bridge the display draws through.
#include "platform/qt/afx_internal.h"
#include "platform/qt/gdi_qt.h"
#include "platform/port/pixel_scale.h"
#include "platform/win/window_bridge.h"

#include <QKeyEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace afx {

namespace {

// What only a view's window has: the block of the display's pixels being presented,
// wrapped without a copy, and where it goes in the client area. The wrapper is kept
// while the same block comes again, so a frame allocates nothing; its pixels are only
// read while the display is handing them over. The display leaves each pixel's top
// byte 0; a window kept with an alpha channel (as a compositor may keep it) would take
// that for a hole, so there the block goes through an opaque copy, also kept.
struct AfxViewState {
    QImage pixels;
    QImage opaque;
    QRect block;             // the block handed over, in board pixels
    QRect rect;              // the union of the parts being shown
    QRect shown;             // where it shows, in the widget's own coordinates
    // Only the parts of a block that changed are shown again, when the display tells
    // what changed since the picture the window shows: that picture's number (0: none
    // known) and what it was shown with. A new scaled copy, another place or factor,
    // an expose or a hidden window show the next block whole.
    uint64_t picture = 0;
    int pictureGeneration = -1;
    QPoint pictureOrigin;
    int pictureScale = 0;
    std::vector<QRect> parts; // in board pixels
    QRegion shownRegion;
    bool presenting = false; // inside PresentNow's synchronous repaint
    bool repaintAfterPaint = false; // a repaint was asked for during the paint message
};

// Where a block of the board lies in the view's device pixels.
QRect DeviceRectOf(const AfxWindowImpl* impl, const QRect& board)
{
    const int k = impl->boardScale;
    return QRect(impl->boardOrigin.x() + board.x() * k, impl->boardOrigin.y() + board.y() * k, board.width() * k,
                 board.height() * k);
}

// A view's window paints in one of two ways: it presents the pixels the display hands
// over at once ("present these pixels now"), or, when the window system exposes it,
// asks the view to draw again ("repaint on an expose"). The view keeps no picture of
// its own: its paint message presents the frame again.
class ViewWidget : public QWidget {
public:
    ViewWidget(CView* view, QWidget* parent) : QWidget(parent), m_view(view)
    {
        // Every pixel comes from the display; Qt need not clear anything first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // An input method would swallow the arrows and Enter while composing.
        setAttribute(Qt::WA_InputMethodEnabled, false);
        setFocusPolicy(Qt::StrongFocus);
    }

    // Shows a block of pixels in the client area now, also during a blocking pause.
    // The block lies in the client area: the display has clipped it.
    // The block is in board pixels; the window shows it at its factor.
    // Told what changed since an earlier picture, only that is shown when the window
    // still shows that picture.
    void PresentNow(const QRect& rect, const uint32_t* pixels, int pitchPixels,
                    const platform::ShownChanges* changes = nullptr)
    {
        AfxWindowImpl* impl = m_view->m_pImpl.get();
        // A hidden window shows nothing; its paint message presents again once shown.
        if (!impl->painter && !isVisible()) {
            m_state.picture = 0;
            return;
        }
        const bool follows = changes && changes->since != 0 && changes->since == m_state.picture &&
                             !impl->painter && m_state.block == rect &&
                             m_state.pictureGeneration == impl->scaledGeneration &&
                             m_state.pictureOrigin == impl->boardOrigin && m_state.pictureScale == impl->boardScale &&
                             QRect(QPoint(0, 0), impl->boardSize).contains(rect);
        m_state.picture = changes ? changes->picture : 0;
        m_state.pictureGeneration = impl->scaledGeneration;
        m_state.pictureOrigin = impl->boardOrigin;
        m_state.pictureScale = impl->boardScale;
        m_state.block = rect;
        m_state.parts.clear();
        if (follows) {
            for (int i = 0; i < changes->count; ++i) {
                const RECT& r = changes->rects[i];
                const QRect part = QRect(rect.left() + r.left, rect.top() + r.top, r.right - r.left, r.bottom - r.top)
                                       .intersected(rect);
                if (part.isEmpty())
                    continue;
                // A row of tiles may come as runs side by side: one part draws it at once.
                if (!m_state.parts.empty()) {
                    QRect& last = m_state.parts.back();
                    if (last.top() == part.top() && last.height() == part.height() && last.right() + 1 == part.left()) {
                        last.setRight(part.right());
                        continue;
                    }
                }
                m_state.parts.push_back(part);
            }
            if (m_state.parts.empty())
                return; // nothing new to show
        } else {
            m_state.parts.push_back(rect);
        }
        if (impl->scaledBoard.isNull()) {
            const qsizetype bytesPerLine = (qsizetype)pitchPixels * (qsizetype)sizeof(uint32_t);
            QImage& block = m_state.pixels;
            if (block.constBits() != reinterpret_cast<const uchar*>(pixels) || block.size() != rect.size() ||
                block.bytesPerLine() != bytesPerLine)
                block = QImage(reinterpret_cast<const uchar*>(pixels), rect.width(), rect.height(), bytesPerLine,
                               QImage::Format_RGB32); // read through constBits() only: never copied
        } else {
            // Scaled into the window's own copy, which lives as long as the factor does.
            const int k = impl->boardScale;
            QImage& scaled = impl->scaledBoard;
            const int pitch = (int)(scaled.bytesPerLine() / (qsizetype)sizeof(uint32_t));
            uint32_t* bits = reinterpret_cast<uint32_t*>(scaled.bits());
            for (const QRect& part : m_state.parts) {
                const uint32_t* from = pixels + (ptrdiff_t)(part.top() - rect.top()) * pitchPixels + (part.left() - rect.left());
                uint32_t* out = bits + (ptrdiff_t)part.top() * k * pitch + part.left() * k;
                platform::ScaleUpNearest(from, pitchPixels, part.width(), part.height(), k, out, pitch);
            }
        }
        QRect bounds;
        for (const QRect& part : m_state.parts)
            bounds = bounds.united(part);
        m_state.rect = bounds;
        const qreal dpr = devicePixelRatioF();
        QRegion shown;
        for (const QRect& part : m_state.parts) {
            const QRect device = DeviceRectOf(impl, part);
            shown += QRectF(QPointF(device.topLeft()) / dpr, QSizeF(device.size()) / dpr).toAlignedRect();
        }
        m_state.shown = shown.boundingRect();
        m_state.shownRegion = shown;

        // Presented from inside the view's own paint message: draw with its painter.
        if (QPainter* painter = impl->painter) {
            DrawPresented(*painter);
            return;
        }
        m_state.presenting = true;
        repaint(m_state.shownRegion);
        m_state.presenting = false;
    }

protected:
    bool event(QEvent* event) override
    {
        // A repaint asked for while the paint message runs a modal loop (a message box
        // shown from inside it) is posted for later by Qt, and posted again each time it
        // comes round while the paint is still going on: a busy loop for as long as the
        // box is open. It is kept for when the paint message is over instead.
        if (event->type() == QEvent::UpdateLater && m_view->m_pImpl->painter) {
            m_state.repaintAfterPaint = true;
            return true;
        }
        return QWidget::event(event);
    }

    void paintEvent(QPaintEvent* event) override
    {
        if (m_state.presenting) {
            QPainter painter(this);
            DrawPresented(painter);
            // Only new pixels are shown here; a part that was waiting for a real
            // repaint still gets its paint message afterwards.
            if (!(event->region() - m_state.shownRegion).isEmpty())
                QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
            return;
        }
        RepaintOnExpose(event->rect());
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const UINT vk = VirtualKeyFromQt(event->key(), event->modifiers());
        if (vk == 0) {
            QWidget::keyPressEvent(event);
            return;
        }
        // Repeat count 1, the scan code, and bit 30 for a key that was already down.
        LPARAM lParam = 1 | (LPARAM)((event->nativeScanCode() & 0xFF) << 16);
        if (event->isAutoRepeat())
            lParam |= (LPARAM)1 << 30;
        m_view->DispatchWindowMessage(WM_KEYDOWN, vk, lParam);
    }

    // Tab is a key like any other for the game, not a move to another control.
    bool focusNextPrevChild(bool) override { return false; }

private:
    // Whether the pixels painted on keep an alpha channel: anything but a picture
    // known to have none counts as keeping one.
    static bool KeepsAlpha(QPainter& painter)
    {
        const QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
        if (!device || device->devType() != QInternal::Image)
            return true;
        return static_cast<const QImage*>(device)->hasAlphaChannel();
    }

    // The one place the presented block reaches the window's pixels. With several parts
    // each is clipped to its own rectangle (ClipToOwnRect); the painter has its own clip
    // back afterwards.
    void DrawPresented(QPainter& painter)
    {
        const bool clipEach = m_state.parts.size() > 1;
        if (clipEach)
            painter.save();
        DrawParts(painter);
        if (clipEach)
            painter.restore();
    }

    void DrawParts(QPainter& painter)
    {
        const AfxWindowImpl* impl = m_view->m_pImpl.get();
        if (impl->scaledBoard.isNull()) {
            // One board pixel to one screen pixel: straight from the display's surface
            // where the window keeps no alpha channel.
            const bool keepsAlpha = KeepsAlpha(painter);
            const QImage& block = m_state.pixels;
            const int pitch = (int)(block.bytesPerLine() / (qsizetype)sizeof(uint32_t));
            for (const QRect& part : m_state.parts) {
                const QPoint at = part.topLeft() + impl->boardOrigin;
                const QRect source = part.translated(-m_state.block.topLeft());
                ClipToOwnRect(painter, QRect(at, part.size()));
                if (!keepsAlpha) {
                    painter.drawImage(at, block, source);
                    continue;
                }
                platform::OpaqueImage(reinterpret_cast<const uint32_t*>(block.constBits()) +
                                          (ptrdiff_t)source.top() * pitch + source.left(),
                                      pitch, source.width(), source.height(), &m_state.opaque);
                painter.drawImage(at, m_state.opaque);
            }
            return;
        }
        // The scaled copy, drawn in device pixels one to one: left to the painter's own
        // scaling, a fractional desktop scale would resample it. The widget itself may
        // start between two device pixels (a 1.5 scale puts an odd position on a half
        // pixel): the block goes to the nearest whole one.
        const QTransform widgetTransform = painter.worldTransform();
        painter.resetTransform();
        const QTransform toDevice = painter.deviceTransform();
        const qreal dpr = impl->boardDpr;
        for (const QRect& part : m_state.parts) {
            const QRect source = DeviceRectOf(impl, part).translated(-impl->boardOrigin);
            const QPointF at(std::round(toDevice.dx()) + impl->boardOrigin.x() + source.x() - toDevice.dx(),
                             std::round(toDevice.dy()) + impl->boardOrigin.y() + source.y() - toDevice.dy());
            painter.setWorldTransform(QTransform(1 / dpr, 0, 0, 1 / dpr, at.x() / dpr, at.y() / dpr));
            ClipToOwnRect(painter, QRectF(0, 0, source.width(), source.height()));
            painter.drawImage(QPointF(0, 0), impl->scaledBoard, source);
        }
        painter.setWorldTransform(widgetTransform);
    }

    // Several parts shown at once make the paint message's region a list of rectangles;
    // Qt then draws an image line by line and, for a tall one, over its pool threads,
    // which costs more in waking them than the copy itself. Clipped to the part's own
    // rectangle (where the image goes anyway) it is one plain copy. One part alone is
    // the whole region already.
    void ClipToOwnRect(QPainter& painter, const QRectF& rect) const
    {
        if (m_state.parts.size() > 1)
            painter.setClipRect(rect);
    }

    void RepaintOnExpose(const QRect& dirty)
    {
        AfxWindowImpl* impl = m_view->m_pImpl.get();
        // A repaint asked for during the view's own paint message is part of it.
        if (impl->painter)
            return;
        QPainter painter(this);
        painter.fillRect(dirty, Qt::black); // also the border round a scaled board
        m_state.picture = 0; // shown whole, if at all
        impl->painter = &painter;
        m_view->DispatchWindowMessage(WM_PAINT, 0, 0);
        impl->painter = nullptr;
        if (m_state.repaintAfterPaint) {
            m_state.repaintAfterPaint = false;
            update(); // posted: it comes once this paint event is over
        }
    }

    CView* m_view;
    AfxViewState m_state;
};

} // namespace

QWidget* CreateViewWidget(CView* view, QWidget* parent, int width, int height)
{
    auto* widget = new ViewWidget(view, parent);
    widget->setFixedSize(width, height);
    return widget;
}

namespace {

bool ViewClientArea(HWND hWnd, POINT* screenOrigin, SIZE* clientSize)
{
    QWidget* widget = WidgetOf(CWnd::FromHandle(hWnd));
    if (!widget)
        return false;
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    *screenOrigin = POINT{origin.x(), origin.y()};
    // The program sees the board, whatever the factor the window shows it at.
    const AfxWindowImpl* impl = CWnd::FromHandle(hWnd)->m_pImpl.get();
    const QSize board = impl->boardSize.isEmpty() ? widget->size() : impl->boardSize;
    *clientSize = SIZE{board.width(), board.height()};
    return true;
}

void ViewShowPixels(HWND hWnd, int x, int y, int width, int height, const uint32_t* pixels, int pitchPixels)
{
    if (auto* widget = dynamic_cast<ViewWidget*>(WidgetOf(CWnd::FromHandle(hWnd))))
        widget->PresentNow(QRect(x, y, width, height), pixels, pitchPixels);
}

void ViewShowChangedPixels(HWND hWnd, int x, int y, int width, int height, const uint32_t* pixels, int pitchPixels,
                           const platform::ShownChanges& changes)
{
    if (auto* widget = dynamic_cast<ViewWidget*>(WidgetOf(CWnd::FromHandle(hWnd))))
        widget->PresentNow(QRect(x, y, width, height), pixels, pitchPixels, &changes);
}

} // namespace

void RegisterWindowBridge()
{
    platform::SetWindowBridge(ViewClientArea, ViewShowPixels, ViewShowChangedPixels);
}

} // namespace afx
