// The view's window: the display's pixels shown in its client area, keys and paint
// messages routed to the view, and the window bridge the display draws through.
#include "platform/afx_internal.h"
#include "platform/window_bridge.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

namespace afx {

namespace {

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

protected:
    void paintEvent(QPaintEvent* event) override
    {
        AfxWindowImpl* impl = m_view->m_pImpl.get();
        QPainter painter(this);
        const QRect dirty = event->rect();
        if (impl->pixels.isNull())
            painter.fillRect(dirty, Qt::black);
        else
            painter.drawImage(dirty.topLeft(), impl->pixels, dirty);

        if (impl->showingPixels) {
            // Only new pixels are shown here; a part that was waiting for a real
            // repaint still gets its paint message afterwards.
            if (!impl->shownRect.contains(dirty))
                QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
            return;
        }
        if (impl->painter)
            return;
        impl->painter = &painter;
        m_view->DispatchWindowMessage(WM_PAINT, 0, 0);
        impl->painter = nullptr;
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
    CView* m_view;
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
    *clientSize = SIZE{widget->width(), widget->height()};
    return true;
}

void CopyOpaque(const uint32_t* src, uint32_t* dst, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = src[i] | 0xFF000000u;
}

void ViewShowPixels(HWND hWnd, int x, int y, int width, int height, const uint32_t* pixels, int pitchPixels)
{
    CWnd* wnd = CWnd::FromHandle(hWnd);
    QWidget* widget = WidgetOf(wnd);
    if (!widget)
        return;
    AfxWindowImpl* impl = wnd->m_pImpl.get();
    if (impl->pixels.size() != widget->size()) {
        impl->pixels = QImage(widget->size(), QImage::Format_RGB32);
        impl->pixels.fill(Qt::black);
    }
    const QRect shown = QRect(x, y, width, height) & impl->pixels.rect();
    if (shown.isEmpty())
        return;
    for (int row = shown.top(); row <= shown.bottom(); ++row) {
        const uint32_t* src = pixels + (ptrdiff_t)(row - y) * pitchPixels + (shown.left() - x);
        auto* dst = reinterpret_cast<uint32_t*>(impl->pixels.scanLine(row)) + shown.left();
        CopyOpaque(src, dst, shown.width());
    }

    if (impl->painter) {
        // Presented from inside the view's own paint message: draw straight away.
        impl->painter->drawImage(shown.topLeft(), impl->pixels, shown);
        return;
    }
    if (!widget->isVisible())
        return;
    // Repaint now, not later: a frame presented during a blocking pause must show.
    impl->showingPixels = true;
    impl->shownRect = shown;
    widget->repaint(shown);
    impl->showingPixels = false;
}

} // namespace

void RegisterWindowBridge()
{
    platform::SetWindowBridge(ViewClientArea, ViewShowPixels);
}

} // namespace afx

// --- CView --------------------------------------------------------------------------

const CRuntimeClass CView::classCView = {"CView", nullptr, &CObject::classCObject};

void CView::OnInitialUpdate()
{
    Invalidate(TRUE);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    // The view's border becomes the sunken client edge; the frame drops its own.
    if (cs.style & WS_BORDER) {
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
        cs.style &= ~WS_BORDER;
    }
    return CWnd::PreCreateWindow(cs);
}

const AFX_MSGMAP* CView::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
    static const AFX_MSGMAP map = {&CWnd::GetThisMessageMap, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CView::GetMessageMap() const
{
    return GetThisMessageMap();
}
