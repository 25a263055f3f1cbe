// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The application: start-up and message loop on QApplication, the command line, the
// settings store with its recent-file list, and resources looked up by identifier.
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

CWinApp* g_app = nullptr;
std::string g_appName;      // GBK
std::string g_registryKey;  // GBK
int g_exitCode = 0;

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

const char* AppTitleGbk()
{
    if (g_appName.empty()) {
        // An application constructed without a name takes the title string's.
        const char* title = AfxFindString(AFX_IDS_APP_TITLE);
        g_appName = title ? title : "";
        if (g_app)
            g_app->m_pszAppName = g_appName.c_str();
    }
    return g_appName.c_str();
}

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

CWinApp::CWinApp(LPCSTR lpszAppName)
{
    g_app = this;
    if (lpszAppName) {
        g_appName = lpszAppName;
        m_pszAppName = g_appName.c_str();
    }
}

CWinApp::~CWinApp()
{
    delete m_pDocTemplate;
    m_pDocTemplate = nullptr;
    if (g_app == this)
        g_app = nullptr;
}

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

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
    return g_exitCode;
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

void CWinApp::AddDocTemplate(CSingleDocTemplate* pTemplate)
{
    if (m_pDocTemplate && m_pDocTemplate != pTemplate)
        delete m_pDocTemplate;
    m_pDocTemplate = pTemplate;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    for (int i = 1; i < m_argc; ++i) {
        const char* arg = m_argv[i];
        // Flags start with '-' here ('/' starts a path): none of them matters to this program.
        if (!arg || arg[0] == '-')
            continue;
        if (rCmdInfo.m_strFileName.empty()) {
            rCmdInfo.m_strFileName = arg;
            rCmdInfo.m_nShellCommand = CCommandLineInfo::FileOpen;
        }
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // The application's own New handler, reached through its message map.
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr))
            OnFileNew();
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
        return m_pDocTemplate && m_pDocTemplate->OpenDocumentFile(rCmdInfo.m_strFileName.c_str()) != nullptr;
    case CCommandLineInfo::FileNothing:
        return TRUE;
    }
    return FALSE;
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return afx::LoadIconResource(nIDResource);
}

void CWinApp::OnFileNew()
{
    if (m_pDocTemplate)
        m_pDocTemplate->OpenDocumentFile(nullptr);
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

void AfxEnableControlContainer() {}

CWinApp* AfxGetApp()
{
    return g_app;
}

LPCSTR AfxGetAppName()
{
    return afx::AppTitleGbk();
}

HINSTANCE AfxGetInstanceHandle()
{
    static char module;
    return reinterpret_cast<HINSTANCE>(&module);
}

namespace {

QtMessageHandler g_qtMessages = nullptr;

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

int AfxWinMain(int argc, char** argv)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return 1;
    static int qtArgc;
    qtArgc = argc;
    if (!TheProgramOptions().renderFile.empty())
        g_qtMessages = qInstallMessageHandler(DropQtWarnings);
    QApplication qapp(qtArgc, argv);
    // The program ends when its main window closes, not when a message box does.
    qapp.setQuitOnLastWindowClosed(false);
    // The installed desktop entry's name: Wayland desktops match the window to its menu
    // entry and icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tessvan.tessvan"));
    afx::InstallWindowHooks();
    platform::WatchEndSignals();
    app->m_argc = qtArgc; // Qt took its own options out
    app->m_argv = argv;
    app->m_nCmdShow = SW_SHOWNORMAL;
    afx::AppTitleGbk();

    // The controllers come with the sound module, which loads on a thread of its own
    // once the window's first frame is shown; the keyboard plays meanwhile.
    if (TheProgramOptions().renderFile.empty())
        platform::WhenSoundModuleLoaded([] { platform::StartGamepads(); });

    int status;
    if (!app->InitInstance()) {
        delete app->m_pMainWnd;
        app->m_pMainWnd = nullptr;
        app->ExitInstance();
        status = 1; // the program could not start: say so to whoever started it
    } else {
        const int ended = platform::RunAppStartedHook();
        g_exitCode = ended >= 0 ? ended : QApplication::exec();
        // The loop ended with the main window closed: the frame and its view go now.
        delete app->m_pMainWnd;
        app->m_pMainWnd = nullptr;
        status = app->ExitInstance();
    }
    platform::StopGamepads();
    delete app->m_pDocTemplate;
    app->m_pDocTemplate = nullptr;
    g_icons.clear(); // pictures go before the window system does
    afx::RemoveWindowHooks();
    return status;
}

namespace platform {

void CloseMainWindow()
{
    CWinApp* app = AfxGetApp();
    if (QWidget* w = afx::WidgetOf(app ? app->m_pMainWnd : nullptr))
        w->close();
}

} // namespace platform
