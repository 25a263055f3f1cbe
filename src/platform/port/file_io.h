// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Files the program writes and outside files it reads, one way each.
//
// Writing: a file is written whole or not at all. The bytes go to a temporary file of a
// name of its own in the target's folder, which is flushed, synced and then renamed over
// the target; on any failure the temporary is removed, an existing target is left as it
// was, and the message names the file and the system's reason. A target that exists and
// is not a regular file (a device, a FIFO, a folder, a symbolic link), or that is a file
// this run reads (see KeepFromWriters), is refused before anything is written.
//
// Reading: only regular files are read (a FIFO, device or folder is refused at once,
// without waiting for a FIFO's writer), and a size bound is checked from the file's size
// before a byte is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A file as the system knows it, whatever name it is reached by.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// Writers refuse to replace this file from now on (the input of this run, such as the
// recording being replayed). For the rest of the process.
void KeepFromWriters(const FileIdentity& file);
// Forgets every file kept from writers (for tests).
void ClearKeptFromWriters();

// One file being written. Nothing shows at the target until Commit succeeds; destroying
// it uncommitted removes the temporary file.
class FileWriter {
public:
    FileWriter() = default;
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Checks the target and creates the temporary file. False with `error` when the
    // target is refused or the temporary cannot be made.
    bool Open(const std::string& path, std::string& error);
    // Appends bytes (buffered). After a failure every later call fails with the first
    // error.
    bool Write(const void* data, size_t size, std::string& error);
    // Flushes, syncs, closes and renames the temporary over the target.
    bool Commit(std::string& error);
    // Removes the temporary file; the target stays as it was.
    void Abandon();

    bool IsOpen() const { return m_fd >= 0; }
    const std::string& Path() const { return m_path; }
    // The temporary file's name while open (for tests).
    const std::string& TemporaryPath() const { return m_temp; }

private:
    bool Flush(std::string& error);
    bool Fail(const std::string& what, int err, std::string& error);

    std::string m_path;
    std::string m_temp;
    int m_fd = -1;
    std::vector<uint8_t> m_buffer;
    std::string m_failure; // the first failure, repeated by later calls
};

// Whether a FileWriter may replace `path` (the same checks Open makes, with nothing
// made): for a name to check before the work that will write it. False with `error`.
bool CanReplace(const std::string& path, std::string& error);

// The whole of `size` bytes as the file at `path`, by a FileWriter.
bool WriteWholeFile(const std::string& path, const void* data, size_t size, std::string& error);

// Makes the folder that holds `path` and those above it. False with `error` naming the
// folder that could not be made and why.
bool MakeParentFolders(const std::string& path, std::string& error);

// Why an outside file was not read.
enum class ReadRefusal { None, CannotOpen, NotRegular, TooLarge, CannotRead };

struct OutsideFile {
    std::vector<uint8_t> bytes;
    FileIdentity identity;
    uint64_t size = 0;              // the file's size, also when it is too large
    ReadRefusal refusal = ReadRefusal::None;
    std::string error;              // one line, without the file's name: "it is a FIFO, not a regular file"
};

// Reads a regular file of at most `maxBytes`. On failure `refusal` and `error` say why.
bool ReadOutsideFile(const std::string& path, size_t maxBytes, OutsideFile& file);

// What a file at `path` is, in words ("a FIFO", "a folder", "a symbolic link", ...).
std::string DescribeFileType(unsigned mode);

} // namespace platform
