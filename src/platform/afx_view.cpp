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
        if (impl->showingPixels) {
            const QRect part = dirty & impl->shownRect;
            painter.drawImage(part.topLeft(), impl->shownPixels, part.translated(-impl->shownRect.topLeft()));
            // Only new pixels are shown here; a part that was waiting for a real
            // repaint still gets its paint message afterwards.
            if (!impl->shownRect.contains(dirty))
                QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
            return;
        }
        if (impl->painter)
            return;
        // The view draws everything it shows in its paint message (it presents the
        // frame again), so the window keeps no copy of its own.
        painter.fillRect(dirty, Qt::black);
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

void ViewShowPixels(HWND hWnd, int x, int y, int width, int height, const uint32_t* pixels, int pitchPixels)
{
    CWnd* wnd = CWnd::FromHandle(hWnd);
    QWidget* widget = WidgetOf(wnd);
    if (!widget)
        return;
    AfxWindowImpl* impl = wnd->m_pImpl.get();
    const QRect shown = QRect(x, y, width, height) & widget->rect();
    if (shown.isEmpty())
        return;
    // The display's pixels, wrapped as they are (the top byte is ignored): no copy. The
    // wrapper is kept while the same block comes again, so a frame allocates nothing.
    const uint32_t* first = pixels + (ptrdiff_t)(shown.top() - y) * pitchPixels + (shown.left() - x);
    const qsizetype bytesPerLine = (qsizetype)pitchPixels * (qsizetype)sizeof(uint32_t);
    QImage& block = impl->shownPixels;
    if (block.constBits() != reinterpret_cast<const uchar*>(first) || block.size() != shown.size() ||
        block.bytesPerLine() != bytesPerLine)
        block = QImage(reinterpret_cast<const uchar*>(first), shown.width(), shown.height(), bytesPerLine,
                       QImage::Format_RGB32);

    if (impl->painter) {
        // Presented from inside the view's own paint message: draw straight away.
        impl->painter->drawImage(shown.topLeft(), block);
        return;
    }
    // A hidden window shows nothing; its paint message presents again once shown.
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
