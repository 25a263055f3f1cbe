// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Documents on Qt: the file dialog a save asks through, the box that reports a file it
// cannot open or save, file names in the program's texts, and the recent-file list and
// frame title that follow a document's name.
#include "platform/qt/afx_internal.h"
#include "platform/qt/gdi_qt.h"
#include "platform/port/translation.h"
#include "platform/qt/translation_qt.h"

#include <QFileDialog>

namespace afx {

std::string PathToGbk(const std::string& path)
{
    return EncodeGbk(QString::fromLocal8Bit(path));
}

void ReportFileError(const char* whatGbk, const char* path)
{
    std::string text = whatGbk;
    text += PathToGbk(path);
    // The file's name stays as it is; only the words before it are translated.
    const QString shown = platform::TranslatedGbk(platform::kFrameworkContext, whatGbk) + QString::fromLocal8Bit(path);
    MessageBoxShown(text.c_str(), shown, MB_ICONEXCLAMATION);
}

std::string AskSaveFileName(const char* captionGbk, const char* suggestedGbk)
{
    QString name = QFileDialog::getSaveFileName(OwnerWidget(nullptr),
                                                platform::TranslatedGbk(platform::kFrameworkContext, captionGbk),
                                                platform::DecodeGbk(suggestedGbk));
    return name.toLocal8Bit().toStdString();
}

void DocumentRenamed(CDocument* doc)
{
    AddToRecentFileList(doc->GetPathName());
    // The frame shows the new name where it shows the document's.
    if (QWidget* w = WidgetOf(doc->m_pView))
        if (auto* frame = dynamic_cast<CFrameWnd*>(WindowOfWidget(w->window())))
            UpdateFrameTitle(frame, doc);
}

} // namespace afx
