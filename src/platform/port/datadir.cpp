// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The data folder: the current one when it holds the game's files, else the installed
// one next to the executable, or the one --data names.
#include "platform/port/datadir.h"

#include "platform/port/options.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace platform {

namespace {

bool HoldsFirstLevel(const fs::path& dir)
{
    std::error_code error;
    return fs::is_regular_file(dir / "level" / "1.lev", error);
}

// Qt's own single-dash options that take the next argument as their value: that value
// is not a file of ours and must reach Qt as typed.
bool TakesQtValue(const char* arg)
{
    static const char* const kOptions[] = {
        "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-display", "-geometry",
        "-qwindowgeometry", "-title", "-qwindowtitle", "-qwindowicon", "-style", "-stylesheet",
        "-session", "-name", "-qmljsdebugger",
    };
    for (const char* option : kOptions)
        if (std::strcmp(arg, option) == 0)
            return true;
    return false;
}

std::string Absolute(const std::string& path, const fs::path& base)
{
    if (path.empty() || fs::path(path).is_absolute())
        return path;
    return (base / path).lexically_normal().string();
}

} // namespace

std::string ChooseDataFolder(const std::string& explicitDir, const std::string& currentDir,
                             const std::string& executablePath, const std::string& fromBin)
{
    if (!explicitDir.empty())
        return explicitDir;
    if (!currentDir.empty() && HoldsFirstLevel(currentDir))
        return currentDir;
    if (executablePath.empty() || fromBin.empty())
        return std::string();
    const fs::path installed = (fs::path(executablePath).parent_path() / fromBin).lexically_normal();
    std::error_code error;
    return fs::is_directory(installed, error) ? installed.string() : std::string();
}

std::string ExecutablePath()
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

bool EnterDataFolder(ProgramOptions& options, const std::string& executablePath, const std::string& fromBin,
                     std::string& error)
{
    static std::deque<std::string> s_arguments; // argv entries we rewrote; a deque never moves them

    // Asked relatively, so that a current folder deeper than a path may be long is still found.
    if (options.dataDir.empty() && HoldsFirstLevel("."))
        return true;

    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    const std::string chosen = ChooseDataFolder(options.dataDir, ec ? std::string() : here.string(),
                                                executablePath, fromBin);
    if (chosen.empty() || (!ec && chosen == here.string()))
        return true; // staying here: every path already means what the user typed

    if (!options.dataDir.empty() && !fs::is_directory(options.dataDir, ec)) {
        error = "--data " + options.dataDir + ": not a folder";
        return false;
    }
    if (ec || here.empty()) {
        error = "cannot read the current folder, so relative paths cannot be kept";
        return false;
    }
    ProgramOptions resolved = options;
    for (std::string* path : {&resolved.recordFile, &resolved.replayFile, &resolved.renderFile})
        *path = Absolute(*path, here);
    std::deque<std::string> rewritten;
    std::vector<size_t> rewrittenAt;
    for (size_t i = 1; i < resolved.rest.size(); ++i) {
        const char* arg = resolved.rest[i];
        if (arg[0] == '-') {
            if (TakesQtValue(arg))
                ++i;
            continue;
        }
        std::string absolute = Absolute(arg, here);
        if (absolute != arg) {
            rewritten.push_back(std::move(absolute));
            rewrittenAt.push_back(i);
        }
    }
    if (chdir(chosen.c_str()) != 0) {
        error = "cannot enter the data folder " + chosen + ": " + std::strerror(errno);
        return false;
    }
    for (size_t k = 0; k < rewritten.size(); ++k) {
        s_arguments.push_back(std::move(rewritten[k]));
        resolved.rest[rewrittenAt[k]] = s_arguments.back().data();
    }
    options = std::move(resolved);
    return true;
}

} // namespace platform
