// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The kept games window: a list of the best games and the recent ones, and buttons that
// play one back, save it as a GIF or PNG, or show the folder. Playing and saving run the
// program itself (--replay, --render), so the game's window is never part of this one.
#include "platform/port/games_window.h"

#include "platform/replay/kept_games.h"
#include "platform/port/options.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <ctime>

namespace platform {

namespace {

// Turns a start time in seconds since the epoch into local "YYYY-MM-DD HH:MM" text, 16 characters
// that fit the 32-byte buffer. Seconds are left out, so two games started in the same minute show
// the same date.
QString DateText(int64_t started)
{
    const time_t t = (time_t)started;
    struct tm local {};
    localtime_r(&t, &local);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return QString::fromLatin1(text);
}

// Gives each recorded ending its text for the last column. A value outside the listed cases falls
// through to an empty string.
QString EndText(RecordedEnd end)
{
    switch (end) {
    case RecordedEnd::NewGame: return QStringLiteral("新游戏 new game");
    case RecordedEnd::EndGame: return QStringLiteral("结束游戏 ended");
    case RecordedEnd::GameOver: return QStringLiteral("GAME OVER");
    case RecordedEnd::Won: return QStringLiteral("通过全程 won");
    case RecordedEnd::Closed: return QStringLiteral("关闭 closed");
    }
    return QString();
}

// A top-level widget with a two-branch tree of kept games, three buttons and a status line. Each
// game row carries its file path in column 0's user data, and that path is what every action works
// from.
class GamesWindow : public QWidget {
public:
    // The program and its arguments are kept as a command line; Play and Save append --replay and
    // --render options to programArgs to start a child process.
    GamesWindow(const std::string& program, const std::vector<std::string>& programArgs)
        : m_program(QString::fromStdString(program))
    {
        for (const std::string& a : programArgs)
            m_args << QString::fromStdString(a);
        setWindowTitle(QStringLiteral("Tessvan: 最高分与回放 Best scores and replays"));
        setObjectName(QStringLiteral("tessvan-games"));
        auto* layout = new QVBoxLayout(this);
        m_list = new QTreeWidget(this);
        m_list->setColumnCount(6);
        m_list->setHeaderLabels({QStringLiteral("#"), QStringLiteral("Scores 分数"), QStringLiteral("关 Level"),
                                 QStringLiteral("Date 日期"), QStringLiteral("Speed 速度"),
                                 QStringLiteral("How it ended 结局")});
        m_list->setRootIsDecorated(true);
        m_list->setAllColumnsShowFocus(true);
        m_list->header()->setStretchLastSection(true);
        layout->addWidget(m_list);
        auto* buttons = new QHBoxLayout;
        m_play = new QPushButton(QStringLiteral("&Play 回放"), this);
        m_save = new QPushButton(QStringLiteral("Save as &GIF/PNG 保存..."), this);
        m_folder = new QPushButton(QStringLiteral("Show in &folder 打开文件夹"), this);
        buttons->addWidget(m_play);
        buttons->addWidget(m_save);
        buttons->addWidget(m_folder);
        buttons->addStretch();
        layout->addLayout(buttons);
        m_status = new QLabel(this);
        m_status->setObjectName(QStringLiteral("status"));
        layout->addWidget(m_status);
        // Activating a row (double-click or Enter) plays it, as the Play button does. Changing the
        // current row rechecks which buttons are usable.
        connect(m_play, &QPushButton::clicked, this, [this] { Play(); });
        connect(m_save, &QPushButton::clicked, this, [this] { Save(); });
        connect(m_folder, &QPushButton::clicked, this, [this] { ShowFolder(); });
        connect(m_list, &QTreeWidget::itemActivated, this, [this] { Play(); });
        connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { Enable(); });
        // Fill runs after the signals are connected and calls Enable itself, which also covers an
        // empty list where no row ever becomes current.
        Fill();
        resize(640, 420);
    }

private:
    // Lists the folder once; files it skipped are only reported on standard error. The best branch
    // numbers its rows from 1, and the recent branch walks the list backwards, because
    // ListKeptGames sorts oldest first.
    void Fill()
    {
        const std::string folder = KeptGamesFolder();
        std::vector<std::string> notes;
        const std::vector<KeptGame> games = ListKeptGames(folder, &notes);
        for (const std::string& note : notes)
            fprintf(stderr, "tessvan: %s\n", note.c_str());
        const std::vector<KeptGame> best = BestGames(games);
        auto* bestRoot = new QTreeWidgetItem(m_list, {QString(), QStringLiteral("Best scores 最高分")});
        for (size_t i = 0; i < best.size(); i++)
            Add(bestRoot, best[i], QString::number(i + 1));
        auto* recentRoot = new QTreeWidgetItem(m_list, {QString(), QStringLiteral("Recent games 最近的游戏")});
        for (auto it = games.rbegin(); it != games.rend(); ++it)
            Add(recentRoot, *it, QString());
        // Leaving out ItemIsSelectable means a branch heading cannot be selected, and headings
        // carry no path anyway.
        for (QTreeWidgetItem* root : {bestRoot, recentRoot})
            root->setFlags(Qt::ItemIsEnabled);
        m_list->expandAll();
        // Columns 0 to 4 fit their contents, while the sixth stretches to the window edge.
        for (int c = 0; c < 5; c++)
            m_list->resizeColumnToContents(c);
        if (games.empty()) {
            m_status->setText(QStringLiteral("No games kept yet: play one. 还没有保存的游戏。"));
        } else {
            // Starts on the best branch's first row, the top score, with focus on the list so
            // Enter plays it at once.
            m_list->setCurrentItem(bestRoot->child(0));
            m_list->setFocus();
        }
        Enable();
    }

    // Adds one game row under root. place is the rank text in the best branch and empty in the
    // recent one. The speed column reads like "120 ms, red", built from stepMs and the colour
    // name.
    void Add(QTreeWidgetItem* root, const KeptGame& g, const QString& place)
    {
        auto* item = new QTreeWidgetItem(
            root, {place, QString::number(g.score), QString::number(g.level), DateText(g.started),
                   QStringLiteral("%1 ms, %2").arg(g.stepMs).arg(QString::fromLatin1(ColourName(g.color))),
                   EndText(g.end)});
        // Selected, and through it Play and Save, read the path back from here.
        item->setData(0, Qt::UserRole, QString::fromStdString(g.path));
        item->setTextAlignment(1, Qt::AlignRight);
        item->setTextAlignment(2, Qt::AlignRight);
    }

    // Returns the path of the current row. It is empty when nothing is current or a branch heading
    // is, because headings get no user data.
    QString Selected() const
    {
        const QTreeWidgetItem* item = m_list->currentItem();
        return item ? item->data(0, Qt::UserRole).toString() : QString();
    }

    // Only Play and Save depend on a chosen row; the folder button needs none and stays enabled.
    void Enable()
    {
        const bool chosen = !Selected().isEmpty();
        m_play->setEnabled(chosen);
        m_save->setEnabled(chosen);
    }

    // Starts a separate, detached copy of the program to replay the file, so this window stays
    // responsive. Only whether the process started is reported, not how the replay went.
    void Play()
    {
        const QString path = Selected();
        if (path.isEmpty())
            return;
        if (QProcess::startDetached(m_program, m_args + QStringList{QStringLiteral("--replay"), path}))
            m_status->setText(QStringLiteral("Playing 回放 %1").arg(QFileInfo(path).fileName()));
        else
            m_status->setText(QStringLiteral("Could not start %1").arg(m_program));
    }

    void Save()
    {
        const QString path = Selected();
        if (path.isEmpty())
            return;
        // Suggests the recording's name with .gif in place of its last suffix, so "a-2.tvr"
        // becomes "a-2.gif".
        const QString suggested = QFileInfo(path).completeBaseName() + QStringLiteral(".gif");
        QString out = QFileDialog::getSaveFileName(this, QStringLiteral("Save as GIF or PNG 保存"), suggested,
                                                   QStringLiteral("Animated GIF (*.gif);;Final picture PNG (*.png)"),
                                                   nullptr, QFileDialog::DontUseNativeDialog);
        if (out.isEmpty())
            return;
        // A name that RenderKindOf maps to RenderKind::None gets .gif appended, so "clip" becomes
        // "clip.gif". A recognised extension stays as typed.
        if (RenderKindOf(out.toStdString()) == RenderKind::None)
            out += QStringLiteral(".gif");
        m_status->setText(QStringLiteral("Saving 保存 %1 ...").arg(out));
        // The window is disabled so the processEvents calls cannot start a second Play or Save.
        // The first call paints the status text and the disabled look before the wait.
        setEnabled(false);
        QApplication::processEvents();
        QProcess render;
        render.setProcessChannelMode(QProcess::MergedChannels);
        render.start(m_program, m_args + QStringList{QStringLiteral("--replay"), path, QStringLiteral("--render"), out});
        // A render takes seconds; the window keeps painting meanwhile.
        while (!render.waitForFinished(50))
            QApplication::processEvents();
        setEnabled(true);
        // Success needs both a normal exit and exit code 0.
        if (render.exitStatus() == QProcess::NormalExit && render.exitCode() == 0) {
            m_status->setText(QStringLiteral("Saved 已保存 %1").arg(out));
        } else {
            // Only the last line of the merged output is shown; output ending "reading\nerror:
            // disk full" shows "error: disk full".
            const QString said = QString::fromLocal8Bit(render.readAll()).trimmed().section(QLatin1Char('\n'), -1);
            m_status->setText(QStringLiteral("Not saved 未保存: %1").arg(said));
        }
    }

    // Creates the folder first so there is something to open before any game is kept. If nothing
    // opens it, the path is shown in the status line instead.
    void ShowFolder()
    {
        const QString folder = QString::fromStdString(KeptGamesFolder());
        QDir().mkpath(folder);
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
            m_status->setText(QStringLiteral("The folder is %1").arg(folder));
        else
            m_status->setText(QStringLiteral("Opened 已打开 %1").arg(folder));
    }

    QString m_program;
    QStringList m_args;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_play = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_folder = nullptr;
    QLabel* m_status = nullptr;
};

} // namespace

int RunGamesWindow(int argc, char** argv, const std::string& program, const std::vector<std::string>& programArgs)
{
    // QApplication holds on to argc by reference, so it gets a variable whose address stays valid.
    static int qtArgc;
    qtArgc = argc;
    QApplication app(qtArgc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tessvan.tessvan"));
    GamesWindow window(program, programArgs);
    window.show();
    // Returns the event loop's exit code; by default the loop ends when the last window, this one,
    // closes.
    return app.exec();
}

} // namespace platform
