// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The language chosen from the environment, and the lookup of a shown text in the
// catalog with the numbers of a formatted text carried over.
#include "platform/port/translation.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace platform {

// The context is part of every catalog key, so one text can be shown differently in a menu and in
// a dialog.
const char kMenuContext[] = "Menu";
const char kDialogContext[] = "Dialog";
const char kTextContext[] = "Text";
const char kMessageContext[] = "MessageBox";
const char kFrameworkContext[] = "Framework";

namespace {

// Null means no translation: TranslateText then returns each text unchanged.
TranslationCatalog g_catalog = nullptr;

// The panel draws the same few texts every step: each is looked up once.
std::unordered_map<std::string, std::string>& Cache()
{
    static std::unordered_map<std::string, std::string> cache;
    return cache;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

void SetTranslationCatalog(TranslationCatalog catalog)
{
    g_catalog = catalog;
    // The cached texts came from the previous catalog, so they are dropped.
    Cache().clear();
}

bool TranslationActive()
{
    return g_catalog != nullptr;
}

// Turns a shown text into its "%3d" form: each run of digits, with an optional minus and enough
// spaces before it to pad it to three characters, becomes "%3d" and is kept with its padding in
// fields, e.g. "Level  7 of 12" gives "Level%3d of%3d" with fields "  7" and " 12".
bool FormattedSource(const std::string& text, std::string* source, std::vector<std::string>* fields)
{
    source->clear();
    fields->clear();
    size_t i = 0;
    while (i < text.size()) {
        // A run of digits, with a minus sign and the spaces that pad it to three.
        size_t end = i;
        while (end < text.size() && text[end] == ' ')
            ++end;
        size_t digits = end;
        if (digits < text.size() && text[digits] == '-')
            ++digits;
        size_t stop = digits;
        while (stop < text.size() && IsDigit(text[stop]))
            ++stop;
        // Without this, in "x78" the 7 is kept as text for lack of padding and the 8 would become
        // a field of its own.
        const bool previousIsDigit = i > 0 && IsDigit(text[i - 1]);
        if (stop > digits && !previousIsDigit) {
            const size_t number = stop - end; // the digits and the sign
            const size_t padding = number >= 3 ? 0 : 3 - number;
            // A number of three or more characters needs no spaces; a shorter one with too few
            // spaces before it stays plain text.
            if (end - i >= padding) {
                // Spaces before the field's own padding belong to the text.
                source->append(text, i, end - i - padding);
                fields->push_back(text.substr(end - padding, stop - (end - padding)));
                source->append("%3d");
                i = stop;
                continue;
            }
        }
        if (end > i) { // spaces not followed by a field
            source->append(text, i, end - i);
            i = end;
            continue;
        }
        source->push_back(text[i]);
        ++i;
    }
    // True only when a field was found, which is when a second catalog lookup can help.
    return !fields->empty();
}

std::string FillTranslation(const std::string& translation, const std::vector<std::string>& fields)
{
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < translation.size(); ++i) {
        // "%3d" takes the field with its padding, "%d" takes it without; placeholders beyond the
        // fields are dropped.
        const bool padded = translation.compare(i, 3, "%3d") == 0;
        const bool bare = translation.compare(i, 2, "%d") == 0;
        if (!padded && !bare) {
            out.push_back(translation[i]);
            continue;
        }
        if (next < fields.size()) {
            const std::string& field = fields[next++];
            out += padded ? field : field.substr(field.find_first_not_of(' '));
        }
        // Skips the rest of the placeholder, since the loop adds one more.
        i += padded ? 2 : 1;
    }
    return out;
}

std::string TranslateText(const char* context, const std::string& text)
{
    if (!g_catalog || text.empty())
        return text;
    // The NUL between context and text keeps different pairs from joining into the same key.
    std::string key = context;
    key.push_back('\0');
    key += text;
    auto& cache = Cache();
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;

    std::string shown;
    std::string source;
    std::vector<std::string> fields;
    // The exact text is tried first; its "%3d" form is tried only when that is missing.
    if (!g_catalog(context, text, &shown)) {
        if (FormattedSource(text, &source, &fields) && g_catalog(context, source, &shown))
            shown = FillTranslation(shown, fields);
        else
            shown = text;
    }
    // At 1024 entries the whole cache is dropped, bounding its size.
    if (cache.size() >= 1024)
        cache.clear();
    cache.emplace(std::move(key), shown);
    return shown;
}

// --- the language ----------------------------------------------------------------------

LocaleEnvironment LocaleFromEnvironment()
{
    auto get = [](const char* name) {
        const char* value = getenv(name);
        return std::string(value ? value : "");
    };
    return {get("LANGUAGE"), get("LC_ALL"), get("LC_MESSAGES"), get("LANG")};
}

namespace {

// "en_US.UTF-8@euro" -> "en_US"; "pt-BR" -> "pt_BR"; "" for anything that is no name.
std::string LanguageName(const std::string& value)
{
    // Codeset and modifier are cut off and dashes become underscores; an empty name, one over 16
    // characters or one with other characters gives "".
    std::string name = value.substr(0, value.find_first_of(".@"));
    std::replace(name.begin(), name.end(), '-', '_');
    if (name.empty() || name.size() > 16)
        return std::string();
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_'))
            return std::string();
    return name;
}

bool IsCLocale(const std::string& value)
{
    const std::string name = value.substr(0, value.find_first_of(".@"));
    return name == "C" || name == "POSIX";
}

enum class Found { Translation, OwnTexts, Nothing };

// Tries "ll_CC" and then "ll" of one preference.
Found Look(const std::string& value, const std::vector<std::string>& available, std::string* code)
{
    const std::string name = LanguageName(value);
    if (name.empty())
        return Found::Nothing;
    const std::string language = name.substr(0, name.find('_'));
    for (const std::string& candidate : {name, language}) {
        if (std::find(available.begin(), available.end(), candidate) != available.end()) {
            *code = candidate;
            return Found::Translation;
        }
    }
    // zh is the game's own language: with no zh translation it ends the search with no translation
    // at all.
    return language == "zh" ? Found::OwnTexts : Found::Nothing;
}

} // namespace

std::string ChooseLanguage(const std::string& override, const LocaleEnvironment& env,
                           const std::vector<std::string>& available, std::string* warning)
{
    warning->clear();
    std::string code;
    if (!override.empty()) {
        // A C or POSIX override, or zh without a catalog, returns the empty code without a
        // warning.
        if (IsCLocale(override) || Look(override, available, &code) != Found::Nothing)
            return code;
        std::string known = "zh_CN (the game's own)";
        for (const std::string& a : available)
            known += ", " + a;
        *warning = "no translation for the language \"" + override + "\" (there are: " + known +
                   "); showing the game's own texts";
        return std::string();
    }

    // LC_ALL over LC_MESSAGES over LANG; a C locale turns translation off before LANGUAGE is read.
    std::string locale = !env.lcAll.empty() ? env.lcAll : !env.lcMessages.empty() ? env.lcMessages : env.lang;
    if (locale.empty() || IsCLocale(locale))
        return std::string();
    std::vector<std::string> preferences;
    size_t start = 0;
    // Splits LANGUAGE on ':', skipping empty pieces; the <= lets the piece after the last colon
    // through, and an empty LANGUAGE adds nothing.
    while (start <= env.language.size()) {
        size_t colon = env.language.find(':', start);
        if (colon == std::string::npos)
            colon = env.language.size();
        if (colon > start)
            preferences.push_back(env.language.substr(start, colon - start));
        start = colon + 1;
    }
    // The locale is tried last, e.g. LANGUAGE "de:fr" with only fr available gives "fr".
    preferences.push_back(locale);
    for (const std::string& preference : preferences) {
        switch (Look(preference, available, &code)) {
        case Found::Translation: return code;
        case Found::OwnTexts: return std::string();
        case Found::Nothing: break;
        }
    }
    return std::string();
}

} // namespace platform
