// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes: a modal QMessageBox with the application's title, an OK button and
// the icon of the box's type; tests answer through a hook instead.
#include "platform/qt/afx_internal.h"
#include "platform/qt/gdi_qt.h"
#include "platform/port/translation.h"
#include "platform/qt/translation_qt.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace {

platform::test::MessageBoxHook g_hook = nullptr;

const UINT kIconMask = 0xF0;

QMessageBox::Icon IconOf(UINT type)
{
    switch (type & kIconMask) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// `shown`, when given, is the text as the user reads it (already in the language shown);
// tests still see the GBK text.
int ShowMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type, const QString* shown = nullptr)
{
    // Boxes without a caption of their own carry the application's title.
    const char* shownCaption = caption ? caption : afx::AppTitleGbk();
    const char* shownText = text ? text : "";
    if (g_hook)
        return g_hook(owner, shownText, shownCaption, type);
    const QString captionShown = platform::TranslatedGbk(platform::kMessageContext, shownCaption);
    const QString textShown = shown ? *shown : platform::TranslatedGbk(platform::kMessageContext, shownText);
    if (!QApplication::instance()) {
        // No window system yet: the message still reaches the user.
        fprintf(stderr, "%s: %s\n", captionShown.toLocal8Bit().constData(), textShown.toLocal8Bit().constData());
        return IDOK;
    }
    QWidget* ownerWidget = afx::OwnerWidget(CWnd::FromHandle(owner));
    QMessageBox box(IconOf(type), captionShown, textShown, QMessageBox::Ok, ownerWidget);
    box.exec();
    // As on Windows, the owner gets the keyboard back when the box closes.
    if (ownerWidget && ownerWidget->isVisible())
        ownerWidget->activateWindow();
    return IDOK;
}

} // namespace

int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    return ShowMessageBox(m_hWnd, lpszText, lpszCaption, nType);
}

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    return ShowMessageBox(hWnd, lpText, lpCaption, uType);
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT)
{
    CWinApp* app = AfxGetApp();
    return ShowMessageBox(app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr, lpszText, nullptr, nType);
}

int afx::MessageBoxShown(LPCSTR textGbk, const QString& shown, UINT type)
{
    CWinApp* app = AfxGetApp();
    return ShowMessageBox(app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr, textGbk, nullptr, type, &shown);
}

namespace platform::test {

std::string ShownText(const char* context, const char* gbk)
{
    return platform::TranslatedGbk(context, gbk).toStdString();
}

void SetMessageBoxHook(MessageBoxHook hook)
{
    g_hook = hook;
}

MessageBoxHook GetMessageBoxHook()
{
    return g_hook;
}

} // namespace platform::test
