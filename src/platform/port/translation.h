// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The texts the program shows in the player's language. The game's own Chinese texts
// are the source language; a catalog (filled by a backend from a compiled translation
// file) gives a text's translation by its context and source text, both UTF-8. This part
// knows no window system: it picks the language from the environment and puts the
// numbers of a formatted text back into its translation.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Where a text is shown: the catalog keeps one entry per context and source text.
extern const char kMenuContext[];      // menu titles and items
extern const char kDialogContext[];    // dialog captions and controls
extern const char kTextContext[];      // texts drawn by TextOutA (board, About box)
extern const char kMessageContext[];   // message box texts and captions
extern const char kFrameworkContext[]; // the framework's own texts (file dialogs)

// The translation of `source` in `context`, or false when the catalog has none.
typedef bool (*TranslationCatalog)(const char* context, const std::string& source, std::string* translation);

// Shows the catalog's texts from now on (null: the game's own texts again).
void SetTranslationCatalog(TranslationCatalog catalog);
bool TranslationActive();

// The text to show in place of `text` (UTF-8): its catalog entry, or else the entry of
// the source it was formatted from, with the numbers it holds put back; else `text`
// itself. A number formatted as "%3d" (right-aligned in three characters) matches
// "%3d" in a source text; in the translation "%3d" takes the number as the game
// formatted it and "%d" takes it without the padding, in their order.
std::string TranslateText(const char* context, const std::string& text);

// The source a formatted text came from ("%3d" in place of each number) and the
// numbers as they stand in it; false when it holds no such number.
bool FormattedSource(const std::string& text, std::string* source, std::vector<std::string>* fields);

// Puts the numbers back into a translation (see TranslateText).
std::string FillTranslation(const std::string& translation, const std::vector<std::string>& fields);

// The environment variables that name the user's language, in the usual order.
struct LocaleEnvironment {
    std::string language;    // LANGUAGE: a colon-separated list of preferences
    std::string lcAll;       // LC_ALL
    std::string lcMessages;  // LC_MESSAGES
    std::string lang;        // LANG
};
LocaleEnvironment LocaleFromEnvironment();

// The language whose translation to show, one of `available` (like "en" or "pt_BR"), or
// "" for the game's own Chinese texts. `override` is --lang's value (empty when not
// given): it alone decides, and a value with no translation sets `warning` to a line
// for the user. Without it the environment decides the usual way: the first of LC_ALL,
// LC_MESSAGES and LANG that is set is the locale; under "C" or "POSIX" (or none) the
// game's own texts show; otherwise each entry of LANGUAGE and then the locale is tried,
// as "ll_CC" and then "ll", and the first with a translation wins. Chinese is the
// game's own language: a Chinese entry with no translation of its own ends the search.
std::string ChooseLanguage(const std::string& override, const LocaleEnvironment& env,
                           const std::vector<std::string>& available, std::string* warning);

} // namespace platform
