// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The kept games folder: naming, listing, keeping, trimming, and the best scores.
#include "platform/replay/kept_games.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

// sizeof kExtension - 1 is its length, 4, which is used below to cut the extension off a name.
const char kExtension[] = ".tvr";

// Accepts only names laid out as KeptGameName writes them and reads level and score from them. The
// result must be 8 because %n is not counted. %n marks where the scan stopped so the rest can be
// checked; "..._score-120-2.tvr" leaves "-2.tvr", and skipping its digits leaves ".tvr".
bool ParseName(const std::string& name, uint32_t& level, uint32_t& score)
{
    int y, mo, d, h, mi, s, used = 0;
    unsigned lv, sc;
    if (sscanf(name.c_str(), "%4d-%2d-%2d_%2d-%2d-%2d_level-%3u_score-%5u%n", &y, &mo, &d, &h, &mi, &s, &lv, &sc,
               &used) != 8)
        return false;
    std::string rest = name.substr((size_t)used);
    // A second game in the same second gets "-2", "-3" ... before the extension.
    if (rest.size() > 1 && rest[0] == '-') {
        size_t i = 1;
        while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9')
            i++;
        // A dash with no digits, as in "-.tvr", is rejected.
        if (i == 1)
            return false;
        rest = rest.substr(i);
    }
    if (rest != kExtension)
        return false;
    level = lv;
    score = sc;
    return true;
}

// Orders by start time, and within one second by name length first, then by name. This puts "x"
// before "x-2" and "x-9" before "x-10", where a plain string comparison would put "x-10" first.
bool Earlier(const KeptGame& a, const KeptGame& b)
{
    if (a.started != b.started)
        return a.started < b.started;
    // The same second: "x.tvr" came before "x-2.tvr".
    const std::string sa = a.name.substr(0, a.name.size() - (sizeof kExtension - 1));
    const std::string sb = b.name.substr(0, b.name.size() - (sizeof kExtension - 1));
    return sa.size() != sb.size() ? sa.size() < sb.size() : sa < sb;
}

} // namespace

// Uses XDG_DATA_HOME only when it is an absolute path, then HOME. An empty result means no folder:
// listing returns nothing and KeepGame fails.
std::string KeptGamesFolder()
{
    const char* data = getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return std::string(data) + "/tessvan/games";
    const char* home = getenv("HOME");
    if (home && home[0])
        return std::string(home) + "/.local/share/tessvan/games";
    return std::string();
}

// Level and score are clamped to the widths ParseName reads back (%3u, %5u); padding only widens
// short values, so level 3 and score 120 give "level-03_score-120".
std::string KeptGameName(int64_t started, uint32_t level, uint32_t score)
{
    const time_t t = (time_t)started;
    struct tm local {};
    localtime_r(&t, &local);
    char text[96];
    snprintf(text, sizeof text, "%04d-%02d-%02d_%02d-%02d-%02d_level-%02u_score-%03u%s", local.tm_year + 1900,
             local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, std::min(level, 999u),
             std::min(score, 99999u), kExtension);
    return text;
}

// The start is the value of the first Calendar event; a recording without one counts as started at
// 0.
int64_t RecordingStarted(const Recording& recording)
{
    for (const RecordedEvent& e : recording.events)
        if (e.kind == EventKind::Calendar)
            return e.value;
    return 0;
}

// Returns the highest level among present entries, or 0 when none is present.
uint32_t RecordingLevel(const Recording& recording)
{
    uint32_t level = 0;
    for (const RecordedLevel& l : recording.levels)
        if (l.present)
            level = std::max(level, l.level);
    return level;
}

// Gathers the .tvr regular files first, then checks each one. A file is skipped when its name does
// not parse, it fails to load, or its highest recorded level differs from its name; each skip adds
// a note when notes is given. The result is sorted oldest first.
std::vector<KeptGame> ListKeptGames(const std::string& folder, std::vector<std::string>* notes)
{
    std::vector<KeptGame> games;
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec))
        return games;
    std::vector<fs::path> files;
    // The error_code overloads keep an unreadable folder from throwing; the loop stops at the
    // first error and keeps what it found.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() == kExtension && it->is_regular_file(ec))
            files.push_back(p);
    }
    for (const fs::path& p : files) {
        KeptGame g;
        g.path = p.string();
        g.name = p.filename().string();
        Recording rec;
        std::string error;
        if (!ParseName(g.name, g.level, g.score)) {
            if (notes)
                notes->push_back(g.name + ": skipped, the name is not a kept game's");
            continue;
        }
        if (!LoadRecording(g.path, rec, error)) {
            if (notes)
                notes->push_back(g.name + ": skipped, " + error);
            continue;
        }
        if (RecordingLevel(rec) != g.level) {
            if (notes)
                notes->push_back(g.name + ": skipped, the recording reached level " +
                                 std::to_string(RecordingLevel(rec)) + ", not the level in its name");
            continue;
        }
        g.started = RecordingStarted(rec);
        g.stepMs = rec.stepMs;
        g.color = rec.color;
        g.end = rec.end;
        games.push_back(std::move(g));
    }
    std::sort(games.begin(), games.end(), Earlier);
    return games;
}

// Orders by higher score, then higher level, then the earlier game, so a later tie ranks below an
// earlier one. The list is taken by value and cut to count.
std::vector<KeptGame> BestGames(std::vector<KeptGame> games, size_t count)
{
    std::stable_sort(games.begin(), games.end(), [](const KeptGame& a, const KeptGame& b) {
        if (a.score != b.score)
            return a.score > b.score;
        if (a.level != b.level)
            return a.level > b.level;
        return Earlier(a, b);
    });
    if (games.size() > count)
        games.resize(count);
    return games;
}

// Names the file from the recording's own start and level and the given score. A taken name is
// retried as stem-2, stem-3 and so on, up to stem-999.
bool KeepGame(const std::string& folder, const Recording& recording, uint32_t score, std::string& error,
              std::string* savedPath)
{
    if (folder.empty()) {
        error = "there is no folder for kept games (neither XDG_DATA_HOME nor HOME is set)";
        return false;
    }
    const std::string name = KeptGameName(RecordingStarted(recording), RecordingLevel(recording), score);
    const std::string stem = name.substr(0, name.size() - (sizeof kExtension - 1));
    std::string path = folder + "/" + name;
    std::error_code ec;
    for (int n = 2; fs::exists(path, ec) && n < 1000; n++)
        path = folder + "/" + stem + "-" + std::to_string(n) + kExtension;
    if (!SaveRecording(path, recording, error))
        return false;
    if (savedPath)
        *savedPath = path;
    // Trimming runs after the save, so the new file is counted in it.
    TrimKeptGames(folder);
    return true;
}

// Keeps the kKeptRecent newest listed games and the best ones, and removes every other listed
// file. Files that ListKeptGames skipped are never touched, and a failed removal is ignored.
void TrimKeptGames(const std::string& folder)
{
    const std::vector<KeptGame> games = ListKeptGames(folder);
    if (games.size() <= kKeptRecent)
        return;
    std::set<std::string> keep;
    for (size_t i = games.size() - kKeptRecent; i < games.size(); i++)
        keep.insert(games[i].path);
    for (const KeptGame& g : BestGames(games))
        keep.insert(g.path);
    for (const KeptGame& g : games) {
        std::error_code ec;
        if (!keep.count(g.path))
            fs::remove(g.path, ec);
    }
}

// Names colours 0 to 3; any other value shows as "?".
const char* ColourName(uint32_t color)
{
    static const char* const kNames[] = {"red", "blue", "yellow", "green"};
    return color < 4 ? kNames[color] : "?";
}

// Builds a terminal table whose header spacing matches each row's field widths; score 120 prints
// as "  120", filling five columns.
std::string FormatBestScores(const std::vector<KeptGame>& best)
{
    if (best.empty())
        return "No games kept yet: play one, and it shows here.\n";
    std::string out = "  #  score  level  date              speed   colour\n";
    for (size_t i = 0; i < best.size(); i++) {
        const KeptGame& g = best[i];
        const time_t t = (time_t)g.started;
        struct tm local {};
        localtime_r(&t, &local);
        char line[160];
        snprintf(line, sizeof line, "%3zu  %5u  %5u  %04d-%02d-%02d %02d:%02d  %3u ms  %s\n", i + 1, g.score, g.level,
                 local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, g.stepMs,
                 ColourName(g.color));
        out += line;
    }
    return out;
}

// what names a kept game when it is "best", "last" or one to three digits. Anything else is
// treated as a file path: the function returns true with path untouched. "last" is the newest
// game, a number n is the nth best, and "best" means 1; "0" fails the range check.
bool ResolveKeptGame(const std::string& what, const std::string& folder, std::string& path, bool& isName,
                     std::string& error)
{
    isName = what == "best" || what == "last" ||
             (!what.empty() && what.size() <= 3 && what.find_first_not_of("0123456789") == std::string::npos);
    if (!isName)
        return true;
    const std::vector<KeptGame> games = ListKeptGames(folder);
    if (games.empty()) {
        error = "no game is kept yet (in " + (folder.empty() ? std::string("no folder") : folder) + ")";
        return false;
    }
    if (what == "last") {
        path = games.back().path;
        return true;
    }
    const std::vector<KeptGame> best = BestGames(games);
    // Three digits at most, so stoul cannot overflow here.
    const size_t n = what == "best" ? 1 : (size_t)std::stoul(what);
    if (n < 1 || n > best.size()) {
        error = "there is no game " + what + " in the best scores (1 to " + std::to_string(best.size()) + ")";
        return false;
    }
    path = best[n - 1].path;
    return true;
}

} // namespace platform
