// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The application on Qt: the window system's start, event loop and end (QApplication),
// the settings store with its recent-file list, icons, and the file dialog of Open.
#include "platform/port/end_signals.h"
#include "platform/qt/afx_internal.h"
#include "platform/win/message_hooks.h"
#include "platform/qt/gdi_qt.h"
#include "platform/port/gamepad.h"
#include "platform/win/mmsystem.h"
#include "platform/port/options.h"

#include <QApplication>
#include <QFileDialog>
#include <QIcon>
#include <QPixmap>
#include <QSettings>
#include <QStringEncoder>

#include <cstdio>
#include <map>

namespace {

std::string g_registryKey;  // GBK

// The framework's standard settings, as read at start-up.
struct StdSettings {
    bool loaded = false;
    int maxRecent = 0;
    std::vector<std::string> recent; // most recent first
    int previewPages = 0;
};
StdSettings g_settings;

std::map<HICON, QIcon> g_icons;
uintptr_t g_lastIcon = 0x20000;

std::unique_ptr<QSettings> OpenSettings()
{
    return std::make_unique<QSettings>(platform::DecodeGbk(g_registryKey.c_str()), afx::AppTitle());
}

} // namespace

namespace afx {

QString AppTitle()
{
    return platform::DecodeGbk(AppTitleGbk());
}

std::string EncodeGbk(const QString& text)
{
    QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    if (encoder.isValid()) {
        QByteArray bytes = encoder.encode(text);
        if (!encoder.hasError())
            return bytes.toStdString();
    }
    std::string ascii;
    for (QChar c : text)
        ascii += c.unicode() < 0x80 ? (char)c.unicode() : '?';
    return ascii;
}

HICON LoadIconResource(UINT nID)
{
    const AFX_RESOURCES* res = AfxGetResources();
    QIcon icon;
    for (int i = 0; res && i < res->iconCount; ++i) {
        const AFX_BINARY& b = res->icons[i];
        QPixmap pixmap;
        if (b.nID == nID && b.data && pixmap.loadFromData(b.data, (uint)b.size, "PNG"))
            icon.addPixmap(pixmap);
    }
    if (icon.isNull())
        return nullptr;
    g_lastIcon += 0x10;
    HICON hIcon = reinterpret_cast<HICON>(g_lastIcon);
    g_icons[hIcon] = icon;
    return hIcon;
}

QIcon IconFromHandle(HICON hIcon)
{
    auto it = g_icons.find(hIcon);
    return it == g_icons.end() ? QIcon() : it->second;
}

void AddToRecentFileList(const std::string& path)
{
    if (!g_settings.loaded || g_settings.maxRecent <= 0 || path.empty())
        return;
    auto& list = g_settings.recent;
    std::erase(list, path);
    list.insert(list.begin(), path);
    if ((int)list.size() > g_settings.maxRecent)
        list.resize((size_t)g_settings.maxRecent);
}

} // namespace afx

// --- CWinApp ------------------------------------------------------------------------

int CWinApp::ExitInstance()
{
    if (g_settings.loaded && !g_registryKey.empty()) {
        auto settings = OpenSettings();
        for (int i = 0; i < g_settings.maxRecent; ++i) {
            const QString key = QStringLiteral("Recent File List/File%1").arg(i + 1);
            if (i < (int)g_settings.recent.size())
                settings->setValue(key, QString::fromLocal8Bit(g_settings.recent[(size_t)i]));
            else
                settings->remove(key);
        }
        if (g_settings.previewPages != 0)
            settings->setValue(QStringLiteral("Settings/PreviewPages"), g_settings.previewPages);
        settings->sync();
    }
    return afx::ExitCode();
}

void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey)
{
    g_registryKey = lpszRegistryKey ? lpszRegistryKey : "";
    m_pszRegistryKey = g_registryKey.c_str();
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    g_settings = StdSettings();
    g_settings.loaded = true;
    g_settings.maxRecent = (int)nMaxMRU;
    if (g_registryKey.empty())
        return;
    auto settings = OpenSettings();
    for (UINT i = 0; i < nMaxMRU; ++i) {
        const QString path = settings->value(QStringLiteral("Recent File List/File%1").arg(i + 1)).toString();
        if (!path.isEmpty())
            g_settings.recent.push_back(path.toLocal8Bit().toStdString());
    }
    g_settings.previewPages = settings->value(QStringLiteral("Settings/PreviewPages"), 0).toInt();
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return afx::LoadIconResource(nIDResource);
}

void CWinApp::OnFileOpen()
{
    if (!m_pDocTemplate)
        return;
    QString name = QFileDialog::getOpenFileName(afx::OwnerWidget(nullptr));
    if (!name.isEmpty())
        m_pDocTemplate->OpenDocumentFile(name.toLocal8Bit().constData());
}

void CWinApp::OnAppExit()
{
    if (QWidget* w = afx::WidgetOf(m_pMainWnd))
        w->close();
}

namespace {

QtMessageHandler g_qtMessages = nullptr;
// The window system for the program's run (StartWindowSystem to StopWindowSystem).
std::unique_ptr<QApplication> g_qapp;

// Rendering a replay runs without a screen and often without a desktop session: Qt's
// warnings about either (no runtime folder, an off-screen window) are no news there and
// would break up the progress line. Its errors still show.
void DropQtWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg)
        return;
    if (g_qtMessages)
        g_qtMessages(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

namespace afx {

void StartWindowSystem(int* argc, char** argv)
{
    if (!TheProgramOptions().renderFile.empty())
        g_qtMessages = qInstallMessageHandler(DropQtWarnings);
    g_qapp = std::make_unique<QApplication>(*argc, argv);
    // The program ends when its main window closes, not when a message box does.
    g_qapp->setQuitOnLastWindowClosed(false);
    // The installed desktop entry's name: Wayland desktops match the window to its menu
    // entry and icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tessvan.tessvan"));
    InstallWindowHooks();
    platform::WatchEndSignals();
    // The controllers come with the sound module, which loads on a thread of its own
    // once the window's first frame is shown; the keyboard plays meanwhile.
    if (TheProgramOptions().renderFile.empty())
        platform::WhenSoundModuleLoaded([] { platform::StartGamepads(); });
}

int RunEventLoop()
{
    return QApplication::exec();
}

void StopWindowSystem()
{
    platform::StopGamepads();
    g_icons.clear(); // pictures go before the window system does
    RemoveWindowHooks();
    g_qapp.reset();
}

} // namespace afx

namespace platform {

void CloseMainWindow()
{
    CWinApp* app = AfxGetApp();
    if (QWidget* w = afx::WidgetOf(app ? app->m_pMainWnd : nullptr))
        w->close();
}

} // namespace platform
