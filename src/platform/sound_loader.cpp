// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The sound module, found where the program lies and opened once.
#include "platform/sound_loader.h"

#include "platform/datadir.h"
#include "platform/test_hooks.h"

#include <cstdio>
#include <filesystem>
#include <mutex>

#include <dlfcn.h>

// The installed module folder as seen from the installed program's folder.
#ifndef TESSVAN_MODULE_FROM_BIN
#define TESSVAN_MODULE_FROM_BIN "../lib/tessvan"
#endif

namespace fs = std::filesystem;

namespace platform {

namespace {

// Guards every global below; SoundModule and UseSoundModuleAt each hold it for their whole run.
std::mutex g_mutex;
// Set by the first search, found or not, so a failure is printed once and later calls return the
// same result until a test resets it.
bool g_tried = false;
const TessvanSoundTable* g_table = nullptr;
std::string g_forcedPath; // a test's choice
bool g_forced = false;

} // namespace

// Candidate paths in the order they are tried: the module file beside the executable, then in the
// folder fromBin leads to. For example, "/opt/t/bin/tessvan" with "../lib/tessvan" gives the file
// in /opt/t/bin, then in /opt/t/lib/tessvan.
std::vector<std::string> SoundModulePaths(const std::string& executablePath, const std::string& fromBin)
{
    const fs::path exe(executablePath);
    // A relative path gives no folder to search; the empty list makes SoundModule report the
    // program's path as unknown.
    if (!exe.is_absolute() || !exe.has_parent_path())
        return {};
    const fs::path dir = exe.parent_path();
    std::vector<std::string> paths{(dir / kSoundModuleFile).string()};
    // An empty or absolute fromBin adds no second path.
    if (!fromBin.empty() && fs::path(fromBin).is_relative())
        paths.push_back((dir / fromBin / kSoundModuleFile).lexically_normal().string());
    return paths;
}

const TessvanSoundTable* OpenSoundModule(const std::string& path, std::string& error)
{
    std::error_code ec;
    // Checked before dlopen so the message can tell a missing file from one that is not a regular
    // file.
    if (!fs::is_regular_file(path, ec)) {
        error = path + (fs::exists(path, ec) ? ": not a regular file" : ": no such file");
        return nullptr;
    }
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        error = why ? why : path + ": cannot be loaded";
        return nullptr;
    }
    auto entry = reinterpret_cast<TessvanSoundModuleEntry>(dlsym(lib, TESSVAN_SOUND_MODULE_ENTRY));
    const TessvanSoundTable* table = entry ? entry() : nullptr;
    if (!table) {
        error = path + ": not a Tessvan sound module";
        // Only an accepted module stays loaded; any other library is closed again.
        dlclose(lib);
        return nullptr;
    }
    // Both must match, since the caller reads the entries at the offsets of its own table layout.
    if (table->version != TESSVAN_SOUND_MODULE_VERSION || table->tableSize != sizeof(TessvanSoundTable)) {
        error = table->version != TESSVAN_SOUND_MODULE_VERSION
                    ? path + ": sound module of version " + std::to_string(table->version) + ", this program needs " +
                          std::to_string(TESSVAN_SOUND_MODULE_VERSION)
                    : path + ": sound module built with another table layout";
        dlclose(lib);
        return nullptr;
    }
    return table; // stays loaded for the rest of the program
}

const TessvanSoundTable* SoundModule()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_tried)
        return g_table;
    g_tried = true;
    const std::vector<std::string> paths = g_forced ? std::vector<std::string>{g_forcedPath}
                                                    : SoundModulePaths(ExecutablePath(), TESSVAN_MODULE_FROM_BIN);
    // A module that is there but does not load says more than one that is missing.
    std::string why, missing;
    for (const std::string& path : paths) {
        std::string error;
        // The first path that loads wins; later paths are not tried.
        if ((g_table = OpenSoundModule(path, error)))
            return g_table;
        // The first error of a file that exists is kept, and missing paths are named only when no
        // candidate existed at all.
        if (!fs::exists(path))
            missing += (missing.empty() ? "" : ", ") + path;
        else if (why.empty())
            why = error;
    }
    if (why.empty())
        why = paths.empty() ? "the program's own path is unknown" : "not found at " + missing;
    std::fprintf(stderr, "tessvan: no sound: cannot load the sound module (%s)\n", why.c_str());
    return nullptr;
}

namespace test {

void UseSoundModuleAt(const char* path)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Null restores the normal search; either way the next SoundModule call searches again.
    g_forced = path != nullptr;
    g_forcedPath = path ? path : "";
    g_tried = false;
    g_table = nullptr;
}

} // namespace test

} // namespace platform
