// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The player's language for this run: chosen from --lang or the environment and loaded
// from the translations built into the program.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The languages with a translation built in ("en", ...), the game's own Chinese not
// among them.
std::vector<std::string> AvailableLanguages();

// Chooses the language (platform/translation.h's ChooseLanguage with this process's
// environment) and shows its texts from now on; "" and no catalog for the game's own.
// `warning` gets a line for the user when --lang names a language without translation.
std::string UseLanguage(const std::string& override, std::string* warning);

// Shows the texts of `code` ("" for the game's own); false when there is none.
bool LoadLanguage(const std::string& code);

} // namespace platform
