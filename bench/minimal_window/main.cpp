// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick of the start-up benchmark: a Qt Widgets program with one window and one
// menu bar that creates the file named by its argument once its first frame is painted,
// as the game's first frame makes its sound stack create its output file.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QWidget>

#include <cstdio>

namespace {

const char* g_markFile = nullptr;

class View : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), Qt::darkBlue);
        if (g_markFile) {
            if (FILE* f = std::fopen(g_markFile, "wb"))
                std::fclose(f);
            g_markFile = nullptr;
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    g_markFile = argc > 1 ? argv[1] : nullptr;
    QMainWindow window;
    window.menuBar()->addMenu("Game")->addAction("New Game");
    window.setCentralWidget(new View);
    window.resize(590, 330);
    window.show();
    return app.exec();
}
