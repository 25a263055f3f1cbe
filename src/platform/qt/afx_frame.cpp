// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The frame window: its Qt window sized from the classic outer size, the menu bar and
// accelerators from the resource script, and command routing to view, document,
// frame and application.
#include "platform/qt/afx_internal.h"
#include "platform/qt/gdi_qt.h"
#include "platform/win/message_hooks.h"
#include "platform/port/translation.h"
#include "platform/qt/translation_qt.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace afx {

namespace {

// The window metrics the outer sizes of the resource script were made for.
const int kSizingBorder = 4;
const int kFixedBorder = 3;
const int kCaptionHeight = 19;
const int kMenuHeight = 19;
const int kClientEdge = 2;
// Outer size of a frame that asks for none.
const int kDefaultWidth = 640;
const int kDefaultHeight = 480;

class FrameWidget : public QWidget {
public:
    explicit FrameWidget(CFrameWnd* frame) : m_frame(frame) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->accept();
        // Closing the main window ends the message loop; the program destroys the
        // frame (and with it the view) once the loop has returned.
        CWinApp* app = AfxGetApp();
        if (app && app->m_pMainWnd == m_frame)
            QCoreApplication::quit();
    }

private:
    CFrameWnd* m_frame;
};

int BorderWidth(DWORD style)
{
    if (style & WS_THICKFRAME)
        return kSizingBorder;
    if (style & WS_DLGFRAME)
        return kFixedBorder;
    return (style & WS_BORDER) ? 1 : 0;
}

Qt::WindowFlags FrameFlags(DWORD style, bool fixedSize)
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    if ((style & WS_CAPTION) == WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    if (style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & WS_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    if ((style & WS_MAXIMIZEBOX) && !fixedSize)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

QMenuBar* BuildMenuBar(CFrameWnd* frame, const AFX_MENU& menu, QWidget* parent, std::vector<QMenu*>* menus)
{
    auto* bar = new QMenuBar(parent);
    std::vector<QMenu*> open; // popups being filled, innermost last
    for (int i = 0; i < menu.count; ++i) {
        const AFX_MENU_ENTRY& e = menu.entries[i];
        const QString text = platform::TranslatedGbk(platform::kMenuContext, e.text ? e.text : "");
        switch (e.kind) {
        case AFX_MENU_POPUP: {
            QMenu* popup = open.empty() ? bar->addMenu(text) : open.back()->addMenu(text);
            QObject::connect(popup, &QMenu::aboutToShow, popup, [frame, popup] { UpdateMenu(frame, popup); });
            menus->push_back(popup);
            open.push_back(popup);
            break;
        }
        case AFX_MENU_ITEM: {
            if (open.empty())
                break;
            // Qt shows the text after the tab as the item's shortcut, as Windows does.
            QAction* action = open.back()->addAction(text);
            const UINT nID = e.nID;
            action->setData(nID);
            QObject::connect(action, &QAction::triggered, action, [frame, nID] { frame->OnCommand(nID); });
            break;
        }
        case AFX_MENU_SEPARATOR:
            if (!open.empty())
                open.back()->addSeparator();
            break;
        case AFX_MENU_END:
            if (!open.empty())
                open.pop_back();
            break;
        }
    }
    return bar;
}

void AddAccelerators(CFrameWnd* frame, const AFX_ACCEL_TABLE& table, QWidget* window)
{
    for (int i = 0; i < table.count; ++i) {
        const ACCEL& a = table.entries[i];
        int key = (a.fVirt & FVIRTKEY) ? QtKeyFromVirtualKey(a.key) : (int)QChar(a.key).toUpper().unicode();
        if (key == 0)
            continue;
        if (a.fVirt & FCONTROL)
            key |= Qt::ControlModifier;
        if (a.fVirt & FSHIFT)
            key |= Qt::ShiftModifier;
        if (a.fVirt & FALT)
            key |= Qt::AltModifier;
        auto* shortcut = new QShortcut(QKeySequence(key), window);
        shortcut->setContext(Qt::WindowShortcut);
        const UINT nID = a.cmd;
        QObject::connect(shortcut, &QShortcut::activated, shortcut, [frame, nID] { frame->OnCommand(nID); });
    }
}

struct FrameGeometry {
    int outerWidth, outerHeight; // as the shell asked, under the classic metrics
    int edge;                    // width of the view's edge
    int clientWidth, clientHeight;
};

// The client area the outer size leaves under the classic metrics; the Qt window is
// sized around exactly that, whatever the desktop's own decorations are.
FrameGeometry GeometryOf(const CREATESTRUCT& cs, const CREATESTRUCT& viewCs, bool hasMenu)
{
    const DWORD style = (DWORD)cs.style;
    FrameGeometry g{};
    g.outerWidth = cs.cx == CW_USEDEFAULT ? kDefaultWidth : cs.cx;
    g.outerHeight = cs.cy == CW_USEDEFAULT ? kDefaultHeight : cs.cy;
    const bool viewEdge = (viewCs.dwExStyle & WS_EX_CLIENTEDGE) || (cs.dwExStyle & WS_EX_CLIENTEDGE);
    g.edge = viewEdge ? kClientEdge : ((DWORD)viewCs.style & WS_BORDER) ? 1 : 0;
    const int border = BorderWidth(style);
    const int caption = (style & WS_CAPTION) == WS_CAPTION ? kCaptionHeight : 0;
    g.clientWidth = std::max(0, g.outerWidth - 2 * border - 2 * g.edge);
    g.clientHeight = std::max(0, g.outerHeight - 2 * border - caption - (hasMenu ? kMenuHeight : 0) - 2 * g.edge);
    return g;
}

// The frame's window: menu bar and accelerators, then the view inside its edge.
QWidget* BuildFrameWindow(CFrameWnd* frame, CView* view, DWORD style, DWORD viewStyle, const AFX_MENU* menu,
                          UINT nIDResource, const FrameGeometry& g)
{
    auto* window = new FrameWidget(frame);
    AttachWidget(frame, window);
    frame->m_pImpl->style = style;
    frame->m_pImpl->frame = std::make_unique<AfxFrameState>();
    AfxFrameState& state = *frame->m_pImpl->frame;
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (menu) {
        state.menuBar = BuildMenuBar(frame, *menu, window, &state.menus);
        layout->setMenuBar(state.menuBar);
    }
    if (const AFX_ACCEL_TABLE* accels = AfxFindAccelerators(nIDResource))
        AddAccelerators(frame, *accels, window);

    auto* edgeFrame = new QFrame(window);
    if (g.edge == kClientEdge)
        edgeFrame->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    else if (g.edge == 1)
        edgeFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
    edgeFrame->setLineWidth(g.edge);
    auto* inner = new QVBoxLayout(edgeFrame);
    inner->setContentsMargins(0, 0, 0, 0);
    QWidget* viewWidget = CreateViewWidget(view, edgeFrame, g.clientWidth, g.clientHeight);
    inner->addWidget(viewWidget);
    edgeFrame->setFixedSize(g.clientWidth + 2 * g.edge, g.clientHeight + 2 * g.edge);
    layout->addWidget(edgeFrame);
    AttachWidget(view, viewWidget);
    view->m_pImpl->style = viewStyle;
    window->setFocusProxy(viewWidget);
    InstallScreenModes(frame, view); // the zoom sizes the view before the window is sized
    layout->activate();
    return window;
}

// Fixed or resizable within the limits WM_GETMINMAXINFO gives, with its buttons.
void ApplySizeLimits(CFrameWnd* frame, QWidget* window, DWORD style, const FrameGeometry& g)
{
    const QSize natural = window->layout()->totalSizeHint();
    MINMAXINFO mmi{};
    mmi.ptMinTrackSize = POINT{112, 27};
    mmi.ptMaxTrackSize = POINT{0x7FFF, 0x7FFF};
    frame->DispatchWindowMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    const bool fixedSize = !(style & WS_THICKFRAME) || (mmi.ptMinTrackSize.x == mmi.ptMaxTrackSize.x &&
                                                        mmi.ptMinTrackSize.y == mmi.ptMaxTrackSize.y);
    window->setWindowFlags(FrameFlags(style, fixedSize));
    if (fixedSize) {
        window->setFixedSize(natural);
    } else {
        window->setMinimumSize(natural);
        window->setMaximumSize(std::max<int>(natural.width(), mmi.ptMaxTrackSize.x - (g.outerWidth - natural.width())),
                               std::max<int>(natural.height(), mmi.ptMaxTrackSize.y - (g.outerHeight - natural.height())));
        window->resize(natural);
    }
}

} // namespace

CFrameWnd* CreateFrame(const CRuntimeClass* frameClass, const CRuntimeClass* viewClass, CDocument* doc,
                       UINT nIDResource)
{
    CREATESTRUCT cs, viewCs;
    CFrameWnd* frame;
    CView* view;
    if (!NewFrameWithView(frameClass, viewClass, doc, &frame, &view, &cs, &viewCs))
        return nullptr;

    const AFX_MENU* menu = AfxFindMenu(nIDResource);
    const DWORD style = (DWORD)cs.style;
    const FrameGeometry geometry = GeometryOf(cs, viewCs, menu != nullptr);
    QWidget* window = BuildFrameWindow(frame, view, style, (DWORD)viewCs.style, menu, nIDResource, geometry);
    ApplySizeLimits(frame, window, style, geometry);
    if (cs.x != CW_USEDEFAULT && cs.y != CW_USEDEFAULT) {
        // A zoomed window grows about the place the frame chose, kept on the screen.
        const QSize growth = WidgetOf(view)->size() - QSize(geometry.clientWidth, geometry.clientHeight);
        window->move(std::max(0, cs.x - growth.width() / 2), std::max(0, cs.y - growth.height() / 2));
    }
    window->setWindowTitle(platform::DecodeGbk(cs.lpszName ? cs.lpszName : ""));
    return frame;
}

void UpdateMenu(CFrameWnd* frame, QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || action->menu() || !action->data().isValid())
            continue;
        action->setEnabled(CommandEnabled(frame, action->data().toUInt(), action->isEnabled()));
    }
}

void UpdateFrameTitle(CFrameWnd* frame, CDocument* doc)
{
    if (!frame->m_pImpl || !(frame->m_pImpl->style & FWS_ADDTOTITLE) || !doc)
        return;
    std::string title = doc->GetTitle();
    title += " - ";
    title += AppTitleGbk();
    frame->SetWindowText(title.c_str());
}

} // namespace afx
