// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Modal dialogs on Qt, built from the resource script's templates: group boxes, radio
// groups, push buttons and icons; their controls' checks for the data exchange; the
// test hook.
#include "platform/qt/afx_internal.h"
#include "platform/qt/gdi_qt.h"
#include "platform/port/translation.h"
#include "platform/qt/translation_qt.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>

namespace {

// Set by SetDialogHook; while it is non-null, DoModal shows the dialog without a modal loop and
// hands it to the hook instead of calling exec.
platform::test::DialogHook g_dialogHook = nullptr;

// The low four style bits pick a button's kind; radio buttons of either kind count as radios.
const DWORD kButtonTypeMask = 0x0F;
const DWORD kBsRadioButton = 0x04;
const DWORD kStaticTypeMask = 0x1F;
const int kIconSize = 32;
const int kDialogFontPixels = 12;

// Dialog units are quarters of the dialog font's average character width and eighths
// of its height, so the controls fit their texts in whatever font shows them.
struct DialogUnits {
    int baseX;
    int baseY;
    // Both round to the nearest pixel: with baseX 6, X(10) is (60 + 2) / 4 = 15; with baseY 14,
    // Y(8) is (112 + 4) / 8 = 14.
    int X(int x) const { return (x * baseX + 2) / 4; }
    int Y(int y) const { return (y * baseY + 4) / 8; }
};

// The 52-letter run is divided by 26, which gives twice the average width; adding 1 and halving
// rounds it. For example, 318 pixels gives 12, then (12 + 1) / 2 = 6. Both bases are clamped to at
// least 1, so a degenerate font never gives zero-sized controls.
DialogUnits UnitsOf(const QFont& font)
{
    const QFontMetrics fm(font);
    const int letters = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return DialogUnits{std::max(1, (letters / 26 + 1) / 2), std::max(1, fm.height())};
}

class DialogWidget : public QDialog {
public:
    DialogWidget(CDialog* dlg, QWidget* owner) : QDialog(owner), m_dlg(dlg) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QDialog::paintEvent(event);
        // The WM_PAINT handlers draw through impl->painter. A paint that arrives while one is
        // already set is skipped, because a nested QPainter on the same widget would fail.
        AfxWindowImpl* impl = m_dlg->m_pImpl.get();
        if (impl->painter)
            return;
        QPainter painter(this);
        impl->painter = &painter;
        m_dlg->DispatchWindowMessage(WM_PAINT, 0, 0);
        // Cleared at once, so no handler keeps a pointer to this stack painter.
        impl->painter = nullptr;
    }

    // Esc, the close button and Enter go the way the buttons do.
    void reject() override { m_dlg->OnCmdMsg(IDCANCEL, CN_COMMAND, nullptr); }
    // QDialog's own close is bypassed: the dialog's IDOK and IDCANCEL handlers decide, and only
    // EndDialog ends the dialog.
    void accept() override { m_dlg->OnCmdMsg(IDOK, CN_COMMAND, nullptr); }

private:
    CDialog* m_dlg;
};

bool IsRadio(const AFX_DIALOG_ITEM& item)
{
    const DWORD type = item.style & kButtonTypeMask;
    return qstrcmp(item.className, "BUTTON") == 0 && (type == BS_AUTORADIOBUTTON || type == kBsRadioButton);
}

// Every class other than BUTTON becomes a label. Its text is translated in the dialog context and
// decoded from GBK.
QWidget* CreateControl(CDialog* dlg, const AFX_DIALOG_ITEM& item, QWidget* parent)
{
    const QString text = platform::TranslatedGbk(platform::kDialogContext, item.text ? item.text : "");
    const DWORD style = item.style;
    if (qstrcmp(item.className, "BUTTON") == 0) {
        const DWORD type = style & kButtonTypeMask;
        if (type == BS_GROUPBOX)
            return new QGroupBox(text, parent);
        if (IsRadio(item)) {
            auto* radio = new QRadioButton(text, parent);
            radio->setAutoExclusive(false); // the template's groups decide, not the parent
            radio->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
            return radio;
        }
        auto* button = new QPushButton(text, parent);
        button->setDefault(type == BS_DEFPUSHBUTTON);
        // Without this, whichever push button has focus would take Enter; only the template's
        // default button should.
        button->setAutoDefault(false);
        const int nID = item.nID;
        // The connection's context is the button, so the handler goes away with it. The ID is
        // copied because the template item is not captured.
        QObject::connect(button, &QPushButton::clicked, button, [dlg, nID] { dlg->OnCmdMsg((UINT)nID, CN_COMMAND, nullptr); });
        return button;
    }
    auto* label = new QLabel(parent);
    if ((style & kStaticTypeMask) == SS_ICON) {
        // An icon control takes the size of the icon it shows.
        label->setPixmap(afx::IconFromHandle(afx::LoadIconResource(item.iconID)).pixmap(kIconSize, kIconSize));
        // The fixed size is what BuildControls checks to leave this control at its own size.
        label->setFixedSize(kIconSize, kIconSize);
        return label;
    }
    label->setText(text);
    return label;
}

// Controls are created in template order and appended to the dialog state, which must already
// exist.
void BuildControls(CDialog* dlg, const AFX_DIALOG& tmpl, QWidget* window, const DialogUnits& du)
{
    std::vector<AfxDialogControl>& controls = dlg->m_pImpl->dialog->controls;
    QButtonGroup* group = nullptr;
    for (int i = 0; i < tmpl.count; ++i) {
        const AFX_DIALOG_ITEM& item = tmpl.items[i];
        // Every control that starts a group ends the radio group before it.
        if (item.style & WS_GROUP)
            group = nullptr;
        QWidget* widget = CreateControl(dlg, item, window);
        // A widget without a fixed width, which here means every control except an icon, takes the
        // template's rectangle converted to pixels. An icon is only moved to the template's
        // position.
        if (widget->maximumWidth() == QWIDGETSIZE_MAX)
            widget->setGeometry(du.X(item.x), du.Y(item.y), du.X(item.cx), du.Y(item.cy));
        else
            widget->move(du.X(item.x), du.Y(item.y));
        AfxDialogControl control;
        control.nID = item.nID;
        control.style = item.style;
        control.radio = IsRadio(item);
        control.widget = widget;
        // Consecutive radios share one exclusive group until a control with WS_GROUP resets it.
        // The group is parented to the window and goes with it.
        if (control.radio) {
            if (!group) {
                group = new QButtonGroup(window);
                group->setExclusive(true);
            }
            group->addButton(static_cast<QRadioButton*>(widget));
            control.group = group;
        }
        // The index of an entry equals its template index; DialogControlChecked and
        // SetDialogControlChecked rely on this.
        controls.push_back(std::move(control));
    }
}

// Returns the first control with that ID, or null when the window has no dialog state.
AfxDialogControl* FindControl(CWnd* wnd, int nID)
{
    if (!wnd || !wnd->m_pImpl || !wnd->m_pImpl->dialog)
        return nullptr;
    for (AfxDialogControl& c : wnd->m_pImpl->dialog->controls)
        if (c.nID == nID)
            return &c;
    return nullptr;
}

// Checks or clears one radio button; an exclusive group would refuse to clear its last.
void SetRadioChecked(AfxDialogControl& c, bool checked)
{
    auto* button = qobject_cast<QAbstractButton*>(c.widget.data());
    if (!button || button->isChecked() == checked)
        return;
    // Clearing goes through a brief non-exclusive spell. After it the group may have no button
    // checked.
    if (c.group && !checked) {
        c.group->setExclusive(false);
        button->setChecked(false);
        c.group->setExclusive(true);
        return;
    }
    button->setChecked(checked);
}

bool IsChecked(const AfxDialogControl& c)
{
    auto* button = qobject_cast<QAbstractButton*>(c.widget.data());
    return button && button->isChecked();
}

} // namespace

// --- CDialog ------------------------------------------------------------------------

int CDialog::DoModal()
{
    // A missing template, or no QApplication, gives -1 without creating anything.
    const AFX_DIALOG* tmpl = AfxFindDialog(m_nIDTemplate);
    if (!tmpl || !QApplication::instance())
        return -1;
    auto* window = new DialogWidget(this, afx::OwnerWidget(m_pParentWnd));
    afx::AttachWidget(this, window);
    AfxWindowImpl* impl = m_pImpl.get();
    impl->style = tmpl->style;
    // Made before BuildControls and OnInitDialog, which both need it; each DoModal starts from
    // fresh state.
    impl->dialog = std::make_unique<AfxDialogState>();
    AfxDialogState& state = *impl->dialog;

    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (tmpl->style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    window->setWindowFlags(flags);
    window->setWindowTitle(platform::TranslatedGbk(platform::kDialogContext, tmpl->caption ? tmpl->caption : ""));
    QFont font;
    font.setFamilies(platform::TextFontFamilies());
    font.setPixelSize(kDialogFontPixels);
    window->setFont(font);
    // The dialog's size comes from the same units as its controls, so a wider font grows both
    // alike.
    const DialogUnits du = UnitsOf(font);
    window->setFixedSize(du.X(tmpl->cx), du.Y(tmpl->cy));
    BuildControls(this, *tmpl, window, du);

    // OnInitDialog may already call EndDialog; the dialog is then never shown, and its result
    // stands.
    OnInitDialog();
    if (!state.ended) {
        if (g_dialogHook) {
            window->show();
            g_dialogHook(this);
            if (!state.ended)
                EndDialog(IDCANCEL); // a hook that forgets to close it must not hang the test
        } else {
            window->exec();
        }
    }
    // The result and the owner are read while the window and its state are still attached, before
    // DestroyNative.
    const int result = state.modalResult;
    QWidget* owner = window->parentWidget();
    afx::DestroyNative(this);
    // As on Windows, the owner gets the keyboard back when its modal dialog closes.
    if (owner && owner->isVisible())
        owner->activateWindow();
    return result;
}

void CDialog::EndDialog(int nResult)
{
    if (!m_pImpl || !m_pImpl->dialog)
        return;
    // The result is recorded even without a QDialog. done() ends exec's loop and hides a dialog
    // shown for the hook.
    m_pImpl->dialog->ended = true;
    m_pImpl->dialog->modalResult = nResult;
    if (auto* window = qobject_cast<QDialog*>(m_pImpl->widget.data()))
        window->done(nResult);
}

namespace afx {

// One entry per control, in template order, with the ID, style and radio flag.
std::vector<DialogControlInfo> DialogControls(CWnd* dlg)
{
    std::vector<DialogControlInfo> controls;
    if (dlg && dlg->m_pImpl && dlg->m_pImpl->dialog)
        for (const AfxDialogControl& c : dlg->m_pImpl->dialog->controls)
            controls.push_back({c.nID, c.style, c.radio});
    return controls;
}

bool DialogControlChecked(CWnd* dlg, size_t index)
{
    // An out-of-range index, or a window that is no dialog, reads as unchecked.
    if (!dlg || !dlg->m_pImpl || !dlg->m_pImpl->dialog || index >= dlg->m_pImpl->dialog->controls.size())
        return false;
    return IsChecked(dlg->m_pImpl->dialog->controls[index]);
}

// Out-of-range indexes are ignored. Checking goes through SetRadioChecked, so clearing works
// inside an exclusive group.
void SetDialogControlChecked(CWnd* dlg, size_t index, bool checked)
{
    if (dlg && dlg->m_pImpl && dlg->m_pImpl->dialog && index < dlg->m_pImpl->dialog->controls.size())
        SetRadioChecked(dlg->m_pImpl->dialog->controls[index], checked);
}

} // namespace afx

namespace platform::test {

void SetDialogHook(DialogHook hook)
{
    g_dialogHook = hook;
}

// click() emits clicked, so a push button runs the same OnCmdMsg path as a user's click, and a
// radio toggles within its group. Unknown IDs do nothing.
void ClickDialogControl(CDialog* dlg, int nID)
{
    AfxDialogControl* c = FindControl(dlg, nID);
    if (auto* button = c ? qobject_cast<QAbstractButton*>(c->widget.data()) : nullptr)
        button->click();
}

// The first entry is the caption, with both widths zero. Each control with text then gives the
// width its text needs beside the width it has, so a test can spot a translation that does not
// fit.
std::vector<DialogText> DialogTexts(CDialog* dlg)
{
    std::vector<DialogText> texts;
    if (!dlg || !dlg->m_pImpl || !dlg->m_pImpl->dialog)
        return texts;
    if (QWidget* window = dlg->m_pImpl->widget)
        texts.push_back({window->windowTitle().toStdString(), 0, 0});
    for (const AfxDialogControl& c : dlg->m_pImpl->dialog->controls) {
        QWidget* w = c.widget.data();
        if (!w)
            continue;
        // The text's own width and what the control puts beside it.
        auto width = [w](QString text) { return w->fontMetrics().horizontalAdvance(text.remove(QLatin1Char('&'))); };
        QStyle* style = w->style();
        // A radio needs its indicator and the spacing to the label; a push button needs its margin
        // on both sides.
        if (auto* radio = qobject_cast<QRadioButton*>(w))
            texts.push_back({radio->text().toStdString(),
                             width(radio->text()) + style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
                                 style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w),
                             radio->width()});
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts.push_back({button->text().toStdString(),
                             width(button->text()) + 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w),
                             button->width()});
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            texts.push_back({box->title().toStdString(), width(box->title()) + 8, box->width()});
        else if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty())
            texts.push_back({label->text().toStdString(), width(label->text()), label->width()});
    }
    return texts;
}

// False both for an unknown ID and for a control that is not a checked button.
BOOL IsDialogControlChecked(CDialog* dlg, int nID)
{
    AfxDialogControl* c = FindControl(dlg, nID);
    return c && IsChecked(*c);
}

} // namespace platform::test
