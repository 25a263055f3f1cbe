// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the real frame and view headless (offscreen Qt) on a virtual clock, with
// message boxes recorded instead of shown.
#pragma once

#include "MainFrm.h"
#include "TessvanView.h"
#include "platform/afx/afx.h"
#include "platform/win/ddraw.h"
#include "platform/win/win.h"

#include <string>
#include <vector>

struct ShownMessage {
    std::string text;    // UTF-8
    std::string caption; // UTF-8
    UINT type;
};

// Records every message box while alive (answers IDOK).
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    std::vector<ShownMessage> shown;

private:
    MessageRecorder* m_outer = nullptr;
};

// Changes the current directory for its lifetime.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const std::string& dir);
    ~ScopedCurrentDir();

private:
    std::string m_old;
};

// A fresh temporary directory, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return m_path; }
    std::string file(const std::string& rel) const { return m_path + "/" + rel; }

private:
    std::string m_path;
};

// Absolute path of the project's data/ (level, sound, music, backmap); nothing is copied.
std::string DataDir();

class ViewHarness {
public:
    // Creates document, frame and view through the program's document template, as
    // start-up does (the view's OnInitialUpdate creates the display). The window is
    // not shown unless show is true. Runs in the current directory.
    explicit ViewHarness(bool show = false);
    ~ViewHarness(); // destroys the frame and with it the view

    CTessvanView* view = nullptr;
    CMainFrame* frame = nullptr;
    platform::VirtualClock clock;
    MessageRecorder messages;

    void Pump(); // handles pending window-system events once
    // Sends a key press to the view the way the window system delivers it.
    void Key(UINT vk);
    // Runs a menu command through the frame's command routing.
    void Command(UINT nID);

private:
    CSingleDocTemplate* m_template = nullptr;
    CWnd* m_previousMainWnd = nullptr;
};

inline uint32_t PixelAt(IDirectDrawSurface* s, int x, int y)
{
    return s->ReadPixels()[y * s->PitchPixels() + x] & 0x00FFFFFFu;
}
