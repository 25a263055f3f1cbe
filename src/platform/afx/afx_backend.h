// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The framework's two halves. Its neutral sources (afx/*.cpp) hold what needs no window
// system: command routing, the document and its template, dialog data exchange, the
// application's start and end. What they must ask of the window system is declared
// here and defined by each backend beside its window classes (qt/afx_*.cpp, the page's
// in web/afx_web.cpp); the few neutral helpers a backend calls back are here too.
#pragma once

#include "platform/afx/afx.h"

#include <cstddef>
#include <string>
#include <vector>

namespace afx {

// --- the application: neutral ------------------------------------------------------

// The application's title (GBK): the name it was constructed with, else the title string.
const char* AppTitleGbk();
// The code the run's event loop ended with (what ExitInstance returns).
int ExitCode();

// --- the application: the backend's --------------------------------------------------

// Brings the window system up for the program's run, before InitInstance; it may take
// its own options out of the command line (*argc then shrinks).
void StartWindowSystem(int* argc, char** argv);
// Runs the event loop until the main window closes; its exit code.
int RunEventLoop();
// Takes the window system down, once the main window and the document template are gone.
void StopWindowSystem();

// --- frames: neutral ----------------------------------------------------------------

// Whether a command of the frame's menu or accelerators may run now: its update
// handler decides, else whether anything handles it.
bool CommandEnabled(CFrameWnd* frame, UINT nID, bool current);

// The frame and view objects of a new frame, before any window exists: each made from
// its class and asked PreCreateWindow about the shell's structure (*cs, *viewCs: the
// frame's overlapped window with the application's title, the view's bordered child),
// the view tied to the frame and to the document. False, with nothing left, when a class
// makes no such object or refuses.
bool NewFrameWithView(const CRuntimeClass* frameClass, const CRuntimeClass* viewClass, CDocument* doc,
                      CFrameWnd** frame, CView** view, CREATESTRUCT* cs, CREATESTRUCT* viewCs);

// --- frames and documents: the backend's -------------------------------------------

// Creates a frame of the class with its window, menu bar, accelerators and a view of
// the view class showing the document. Null when the frame refuses to be created.
CFrameWnd* CreateFrame(const CRuntimeClass* frameClass, const CRuntimeClass* viewClass, CDocument* doc,
                       UINT nIDResource);
// "Document - Application" for frames that add the document's name to their title,
// where the window system shows a title for it.
void UpdateFrameTitle(CFrameWnd* frame, CDocument* doc);
// A document took a new file name (CDocument::SetPathName): the recent-file list and the
// title of the frame showing it follow, where the backend keeps them.
void DocumentRenamed(CDocument* doc);
// A file name as the program's texts hold it (GBK).
std::string PathToGbk(const std::string& path);
// Tells the user that a document's file could not be opened or saved: `whatGbk` is the
// framework's own words (AfxFrameworkTexts), the file's name follows them.
void ReportFileError(const char* whatGbk, const char* path);
// Where the user wants the document saved, asked under the caption with a name
// suggested (both GBK); empty when cancelled.
std::string AskSaveFileName(const char* captionGbk, const char* suggestedGbk);

// --- dialogs: the backend's ----------------------------------------------------------

// A control of a running dialog, in its template's order.
struct DialogControlInfo {
    int nID;
    DWORD style;
    bool radio; // a radio button
};
// The controls of the dialog while it runs (none when it does not).
std::vector<DialogControlInfo> DialogControls(CWnd* dlg);
// Whether the index'th control is checked; checks or clears it.
bool DialogControlChecked(CWnd* dlg, size_t index);
void SetDialogControlChecked(CWnd* dlg, size_t index, bool checked);

} // namespace afx
