// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The sound module, found where the program lies and opened once.
#include "platform/port/sound_loader.h"

#include "platform/port/datadir.h"
#include "platform/port/sound_loader_hooks.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The installed module folder as seen from the installed program's folder.
#ifndef TESSVAN_MODULE_FROM_BIN
#define TESSVAN_MODULE_FROM_BIN "../lib/tessvan"
#endif

namespace fs = std::filesystem;

namespace platform {

namespace {

// g_mutex guards all the state below; g_tried makes SoundModule search only once, whether it found
// a module or not.
std::mutex g_mutex;
bool g_tried = false;
const TessvanSoundTable* g_table = nullptr;
std::string g_forcedPath; // a test's choice
// Set by UseSoundModuleAt; while true, g_forcedPath is the one path tried.
bool g_forced = false;

template <typename Ehdr, typename Phdr>
bool CheckProgramHeaders(int fd, uint64_t fileSize, std::string& why)
{
    Ehdr header;
    if (pread(fd, &header, sizeof header, 0) != (ssize_t)sizeof header) {
        why = "it is cut short inside its ELF header";
        return false;
    }
    // Entries of another size cannot be read as Phdr, and a file with no program headers is
    // refused outright.
    if (header.e_phentsize != sizeof(Phdr) || header.e_phnum == 0) {
        why = "its ELF header lists no program headers of this machine's kind";
        return false;
    }
    // In 64 bits, so offset plus count times size cannot wrap.
    const uint64_t tableEnd = (uint64_t)header.e_phoff + (uint64_t)header.e_phnum * sizeof(Phdr);
    if (header.e_phoff > fileSize || tableEnd > fileSize) {
        why = "it is cut short: its program headers lie past its end";
        return false;
    }
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Phdr ph;
        if (pread(fd, &ph, sizeof ph, (off_t)(header.e_phoff + (uint64_t)i * sizeof ph)) != (ssize_t)sizeof ph) {
            why = "its program headers cannot be read";
            return false;
        }
        // A segment with no file bytes names no range of the file and needs no check.
        if (ph.p_filesz == 0)
            continue;
        // Offset is checked first, so fileSize - offset cannot underflow and offset + filesz is
        // never formed unchecked; e.g. size 1000, offset 900, filesz 200: 200 > 100, refused with
        // "1000 bytes where its segments need 1100".
        if ((uint64_t)ph.p_offset > fileSize || (uint64_t)ph.p_filesz > fileSize - (uint64_t)ph.p_offset) {
            why = "it is cut short: " + std::to_string(fileSize) + " bytes where its segments need " +
                  std::to_string((uint64_t)ph.p_offset + (uint64_t)ph.p_filesz);
            return false;
        }
    }
    return true;
}

} // namespace

bool IsWholeLibrary(const std::string& path, std::string& why)
{
    // O_NONBLOCK keeps a FIFO or device from blocking the open before fstat refuses it; O_NOCTTY
    // keeps a terminal from becoming the controlling one.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = std::string("it cannot be opened (") + strerror(errno) + ")";
        return false;
    }
    struct stat st;
    unsigned char ident[EI_NIDENT] = {};
    bool ok = false;
    // Checked in order: a regular file, the ELF magic, then the class that picks the 32- or 64-bit
    // layout.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "it is not a regular file";
    } else if (pread(fd, ident, sizeof ident, 0) != (ssize_t)sizeof ident ||
               memcmp(ident, ELFMAG, SELFMAG) != 0) {
        why = "it is not an ELF library";
    } else if (ident[EI_CLASS] == ELFCLASS64) {
        ok = CheckProgramHeaders<Elf64_Ehdr, Elf64_Phdr>(fd, (uint64_t)st.st_size, why);
    } else if (ident[EI_CLASS] == ELFCLASS32) {
        ok = CheckProgramHeaders<Elf32_Ehdr, Elf32_Phdr>(fd, (uint64_t)st.st_size, why);
    } else {
        why = "it is an ELF file of no known class";
    }
    // Every branch above falls through here, so the descriptor is closed on each outcome.
    close(fd);
    return ok;
}

std::vector<std::string> SoundModulePaths(const std::string& executablePath, const std::string& fromBin)
{
    const fs::path exe(executablePath);
    // A relative or bare path gives no places at all, which SoundModule reports as the program's
    // path being unknown.
    if (!exe.is_absolute() || !exe.has_parent_path())
        return {};
    const fs::path dir = exe.parent_path();
    std::vector<std::string> paths{(dir / kSoundModuleFile).string()};
    // An absolute fromBin is ignored; lexically_normal folds the ".." textually, e.g.
    // /opt/t/bin/tessvan with "../lib/tessvan" gives /opt/t/lib/tessvan/libtessvan-sound.so.
    if (!fromBin.empty() && fs::path(fromBin).is_relative())
        paths.push_back((dir / fromBin / kSoundModuleFile).lexically_normal().string());
    return paths;
}

const TessvanSoundTable* OpenSoundModule(const std::string& path, std::string& error)
{
    std::error_code ec;
    // The error_code overloads keep these checks from throwing.
    if (!fs::is_regular_file(path, ec)) {
        error = path + (fs::exists(path, ec) ? ": not a regular file" : ": no such file");
        return nullptr;
    }
    // A library cut short (a full disk, a torn install) would be mapped past its end and
    // kill the program with SIGBUS on first touch: it is not loaded at all.
    std::string why;
    if (!IsWholeLibrary(path, why)) {
        error = path + ": " + why;
        return nullptr;
    }
    // RTLD_NOW resolves every symbol now, so a missing one fails here rather than mid-game;
    // RTLD_LOCAL keeps the module's symbols out of later lookups.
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
        dlclose(lib);
        return nullptr;
    }
    // Both the version and the table size must match; the message names the version when that is
    // what differs.
    if (table->version != TESSVAN_SOUND_MODULE_VERSION || table->tableSize != sizeof(TessvanSoundTable)) {
        error = table->version != TESSVAN_SOUND_MODULE_VERSION
                    ? path + ": sound module of version " + std::to_string(table->version) + ", this program needs " +
                          std::to_string(TESSVAN_SOUND_MODULE_VERSION)
                    : path + ": sound module built with another table layout";
        dlclose(lib);
        return nullptr;
    }
    // The handle is not kept, so the library is never closed.
    return table; // stays loaded for the rest of the program
}

const TessvanSoundTable* SoundModule()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Later calls return the first answer, null included, without searching again.
    if (g_tried)
        return g_table;
    g_tried = true;
    const std::vector<std::string> paths = g_forced ? std::vector<std::string>{g_forcedPath}
                                                    : SoundModulePaths(ExecutablePath(), TESSVAN_MODULE_FROM_BIN);
    // A module that is there but does not load says more than one that is missing.
    std::string why, missing;
    for (const std::string& path : paths) {
        std::string error;
        if ((g_table = OpenSoundModule(path, error)))
            return g_table;
        // Each failed place is sorted: absent paths are listed, and the first present one that
        // failed gives its error, e.g. both absent gives "not found at A, B".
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
    g_forced = path != nullptr;
    g_forcedPath = path ? path : "";
    // Clearing g_tried makes the next SoundModule call search again.
    g_tried = false;
    g_table = nullptr;
}

bool SoundModuleOpened()
{
    // If another thread holds the mutex, an open may be under way: the answer is false instead of
    // waiting.
    std::unique_lock<std::mutex> lock(g_mutex, std::try_to_lock);
    return lock.owns_lock() && g_table != nullptr;
}

} // namespace test

} // namespace platform
