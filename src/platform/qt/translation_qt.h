// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The translations on Qt: the compiled translation files built into the program, loaded
// into a QTranslator that serves as the catalog of the shown texts.
#pragma once

#include <QString>

namespace platform {

// GBK bytes decoded and put into the chosen language (platform/translation.h), in the
// context where the text shows.
QString TranslatedGbk(const char* context, const char* gbk, int len = -1);
QString TranslatedText(const char* context, const QString& text);

} // namespace platform
