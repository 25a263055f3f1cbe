// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a file whole or not at all, and reading an outside file within bounds.
#include "platform/port/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Write gathers small pieces up to this many bytes before calling write; a piece at least this
// large skips the buffer.
const size_t kBufferSize = 64 * 1024;
// Room left in a name for the temporary's dot, tag and ending.
const size_t kMaxBaseInTemp = 200;

// Guards g_kept, which KeepFromWriters fills and RefuseTarget reads on every Open, Commit and
// CanReplace.
std::mutex g_keptMutex;
std::vector<FileIdentity> g_kept;

bool IsKept(const struct stat& st)
{
    // Device and inode together, so the kept file is recognised under any name or hard link that
    // reaches it.
    const FileIdentity id{(uint64_t)st.st_dev, (uint64_t)st.st_ino};
    std::lock_guard<std::mutex> lock(g_keptMutex);
    return std::find(g_kept.begin(), g_kept.end(), id) != g_kept.end();
}

// "a/b/f" gives "a/b", "f" gives "." and "/f" gives "/"; the temporary is made in this folder, so
// the final rename stays inside one filesystem.
std::string Folder(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Ten base-62 characters taken from one 64-bit draw; the lock lets writers on several threads take
// turns with the shared static engine.
std::string RandomTag()
{
    static std::mutex mutex;
    static std::mt19937_64 engine{std::random_device{}()};
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::lock_guard<std::mutex> lock(mutex);
    std::string tag;
    uint64_t v = engine();
    for (int i = 0; i < 10; ++i) {
        tag += kDigits[v % 62];
        v /= 62;
    }
    return tag;
}

// Why an existing target may not be replaced; empty when it may.
std::string RefuseTarget(const std::string& path)
{
    struct stat st;
    // lstat, not stat, so a symbolic link at the target is judged as the link itself and refused;
    // a missing target (ENOENT) may be created, and any other lstat error refuses it with the
    // system's reason.
    if (lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? std::string() : std::string(strerror(errno));
    if (!S_ISREG(st.st_mode))
        return "it is " + DescribeFileType(st.st_mode) + ", not a regular file; it was left as it is";
    if (IsKept(st))
        return "it is the file this run reads; it was left as it is";
    return std::string();
}

// Loops until every byte is out, because write may take fewer bytes than asked; a call cut short
// by a signal (EINTR) is tried again.
bool WriteAll(int fd, const uint8_t* p, size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write that takes nothing would loop for ever, so it is reported with EIO and the
        // caller's strerror has a reason to print.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        size -= (size_t)n;
    }
    return true;
}

} // namespace

std::string DescribeFileType(unsigned mode)
{
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISLNK(mode))
        return "a symbolic link";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISREG(mode))
        return "a regular file";
    return "a special file";
}

// Each identity is added at most once, however often it is kept.
void KeepFromWriters(const FileIdentity& file)
{
    std::lock_guard<std::mutex> lock(g_keptMutex);
    if (std::find(g_kept.begin(), g_kept.end(), file) == g_kept.end())
        g_kept.push_back(file);
}

void ClearKeptFromWriters()
{
    std::lock_guard<std::mutex> lock(g_keptMutex);
    g_kept.clear();
}

FileWriter::~FileWriter()
{
    Abandon();
}

// Abandon runs first, so the temporary is gone and m_fd is -1; later Write and Commit calls then
// return this stored message. An err of 0 leaves out the system's reason.
bool FileWriter::Fail(const std::string& what, int err, std::string& error)
{
    Abandon();
    m_failure = what + (err ? std::string(": ") + strerror(err) : std::string());
    error = m_failure;
    return false;
}

bool FileWriter::Open(const std::string& path, std::string& error)
{
    // Opening again drops any earlier temporary and failure, so one FileWriter can write several
    // files in turn.
    Abandon();
    m_failure.clear();
    m_path = path;
    // An empty path, or one that ends in a slash, cannot name a file, so it is refused before the
    // filesystem is touched.
    if (path.empty() || path.back() == '/') {
        m_failure = "cannot write \"" + path + "\": it names no file";
        error = m_failure;
        return false;
    }
    const std::string refusal = RefuseTarget(path);
    if (!refusal.empty()) {
        m_failure = "cannot write " + path + ": " + refusal;
        error = m_failure;
        return false;
    }
    // A replaced file keeps its permissions; a new one gets the usual ones.
    struct stat st;
    const bool replacing = lstat(path.c_str(), &st) == 0;
    // 07777 keeps the setuid, setgid and sticky bits as well; fchmod applies them unchanged, while
    // a new file's 0666 is reduced by the process umask at open.
    const mode_t mode = replacing ? (st.st_mode & 07777) : 0666;

    const std::string folder = Folder(path);
    // Cutting the base name keeps the temporary's name to at most 217 characters: a dot, 200
    // characters, a dot, the 10-character tag and ".part".
    const std::string base = BaseName(path).substr(0, kMaxBaseInTemp);
    int err = 0;
    // O_EXCL makes open fail when the name already exists, so a clash is tried again with a new
    // tag, up to 100 times; any other error stops at once. O_NOFOLLOW refuses a symbolic link
    // placed at the temporary's name.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = (folder == "/" ? "/" : folder + "/") + "." + base + "." + RandomTag() + ".part";
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_temp = std::move(temp);
            break;
        }
        err = errno;
        if (err != EEXIST)
            break;
    }
    // err holds the last open's errno here: EEXIST when all 100 names were taken.
    if (m_fd < 0)
        return Fail("cannot write " + path, err, error);
    // Only a replaced file gets the old file's mode; a new file keeps the mode open gave it.
    if (replacing && fchmod(m_fd, mode) != 0)
        return Fail("cannot write " + path, errno, error);
    m_buffer.reserve(kBufferSize);
    return true;
}

bool FileWriter::Flush(std::string& error)
{
    if (m_buffer.empty())
        return true;
    if (!WriteAll(m_fd, m_buffer.data(), m_buffer.size()))
        return Fail("cannot write " + m_path, errno, error);
    m_buffer.clear();
    return true;
}

bool FileWriter::Write(const void* data, size_t size, std::string& error)
{
    if (m_fd < 0) {
        error = m_failure.empty() ? "cannot write " + m_path + ": it is not open" : m_failure;
        return false;
    }
    const auto* p = static_cast<const uint8_t*>(data);
    // Example: 60000 bytes buffered plus a 10000-byte piece comes to more than 65536, so the
    // buffer is written out and the piece starts an empty buffer. A piece of 65536 or more goes
    // straight to the file after that flush, so the bytes stay in order.
    if (m_buffer.size() + size > kBufferSize) {
        if (!Flush(error))
            return false;
        if (size >= kBufferSize) {
            if (!WriteAll(m_fd, p, size))
                return Fail("cannot write " + m_path, errno, error);
            return true;
        }
    }
    m_buffer.insert(m_buffer.end(), p, p + size);
    return true;
}

bool FileWriter::Commit(std::string& error)
{
    if (m_fd < 0) {
        error = m_failure.empty() ? "cannot write " + m_path + ": it is not open" : m_failure;
        return false;
    }
    if (!Flush(error))
        return false;
    // EINVAL and ENOTSUP are taken to mean a file that cannot be synced, not a failure, and the
    // commit goes on.
    if (fsync(m_fd) != 0 && errno != EINVAL && errno != ENOTSUP)
        return Fail("cannot write " + m_path, errno, error);
    // m_fd is cleared before close so that Fail, which calls Abandon, does not close the
    // descriptor a second time.
    const int fd = m_fd;
    m_fd = -1;
    if (close(fd) != 0) {
        const int err = errno;
        unlink(m_temp.c_str());
        // m_temp is cleared once the file is unlinked, so the Abandon inside Fail does not unlink
        // the name again.
        m_temp.clear();
        return Fail("cannot write " + m_path, err, error);
    }
    // The target may have changed since Open: look again just before replacing it.
    const std::string refusal = RefuseTarget(m_path);
    // Checked again now that the temporary is complete: a target that has become a link, a device
    // or a kept file since Open is not replaced, and the temporary is removed.
    if (!refusal.empty()) {
        unlink(m_temp.c_str());
        m_temp.clear();
        return Fail("cannot write " + m_path + ": " + refusal, 0, error);
    }
    // rename replaces the target in one step inside the folder, so a reader finds either the old
    // file or the new one, never a part of one.
    if (rename(m_temp.c_str(), m_path.c_str()) != 0) {
        const int err = errno;
        unlink(m_temp.c_str());
        m_temp.clear();
        return Fail("cannot write " + m_path, err, error);
    }
    // An empty m_temp marks the commit as done, so the destructor's Abandon has nothing to remove.
    m_temp.clear();
    // The new name itself is kept by syncing the folder; where that is not possible the
    // file is still whole under one of its two names.
    const int dir = open(Folder(m_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened or synced does not fail the commit, because the rename has
    // already taken place.
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

// Works in any state: it closes and removes only what is there, so the destructor and Fail can
// both call it.
void FileWriter::Abandon()
{
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty()) {
        unlink(m_temp.c_str());
        m_temp.clear();
    }
    m_buffer.clear();
}

// Makes the same name and target checks as the start of Open, but creates no temporary; the target
// may still change before a later Open, which checks it again.
bool CanReplace(const std::string& path, std::string& error)
{
    if (path.empty() || path.back() == '/') {
        error = "cannot write \"" + path + "\": it names no file";
        return false;
    }
    const std::string refusal = RefuseTarget(path);
    if (!refusal.empty()) {
        error = "cannot write " + path + ": " + refusal;
        return false;
    }
    return true;
}

bool WriteWholeFile(const std::string& path, const void* data, size_t size, std::string& error)
{
    FileWriter writer;
    // Stops at the first step that fails; the writer's destructor then removes any temporary.
    return writer.Open(path, error) && writer.Write(data, size, error) && writer.Commit(error);
}

bool MakeParentFolders(const std::string& path, std::string& error)
{
    const std::string folder = Folder(path);
    // A bare name, or a file just under the root, needs no folder made.
    if (folder == "." || folder == "/")
        return true;
    // Each folder from the top down, so the message names the one that failed.
    size_t pos = 0;
    // Walks every prefix that ends before a slash: for "/x/y/f" the folder is "/x/y" and the
    // prefixes are "/x" then "/x/y"; for "a/b/f" they are "a" then "a/b". Searching from pos + 1
    // skips a leading slash, so "/" is never one of the prefixes.
    while (pos != std::string::npos) {
        pos = folder.find('/', pos + 1);
        const std::string part = folder.substr(0, pos);
        struct stat st;
        // stat follows links, so a link to a folder counts as a folder; an existing thing that is
        // not a folder stops the walk with its type named.
        if (stat(part.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                error = "cannot make the folder " + part + ": it is " + DescribeFileType(st.st_mode);
                return false;
            }
            continue;
        }
        // EEXIST is accepted because another process may make the same folder between stat and
        // mkdir.
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            error = "cannot make the folder " + part + ": " + strerror(errno);
            return false;
        }
    }
    return true;
}

bool ReadOutsideFile(const std::string& path, size_t maxBytes, OutsideFile& file)
{
    // Every field is reset, so an OutsideFile used again keeps nothing from an earlier read.
    file = OutsideFile();
    auto refuse = [&](ReadRefusal why, const std::string& text) {
        file.refusal = why;
        file.error = text;
        file.bytes.clear();
        return false;
    };
    // Not blocking: a FIFO opens at once without a writer, and is refused below.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return refuse(ReadRefusal::CannotOpen, "it cannot be opened (" + std::string(strerror(errno)) + ")");
    // Closes the descriptor on every return below, refusals included.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat st;
    if (fstat(fd, &st) != 0)
        return refuse(ReadRefusal::CannotRead, "it cannot be read (" + std::string(strerror(errno)) + ")");
    // Filled in before the type and size checks, and refuse leaves it alone, so the caller gets
    // the identity even for a refused file.
    file.identity = FileIdentity{(uint64_t)st.st_dev, (uint64_t)st.st_ino};
    if (!S_ISREG(st.st_mode))
        return refuse(ReadRefusal::NotRegular, "it is " + DescribeFileType(st.st_mode) + ", not a regular file");
    file.size = (uint64_t)st.st_size;
    // Checked before any byte is read, so an oversized file is refused without reading it, and
    // size still reports its length.
    if (file.size > maxBytes)
        return refuse(ReadRefusal::TooLarge, "it is too large (" + std::to_string(file.size) + " bytes, more than " +
                                                 std::to_string(maxBytes) + ")");
    // Switches back to blocking reads for the regular file; if the flags cannot be read, they stay
    // as they were opened.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // The file may grow while it is read: never more than one byte past the bound.
    file.bytes.resize((size_t)file.size + 1);
    size_t got = 0;
    for (;;) {
        // Example: maxBytes 1000 and a reported size of 100 give a buffer of 101. If the file has
        // grown and fills all 101, the buffer grows to min(1001, 4298) = 1001; once 1001 bytes are
        // in, got is past the bound and the loop stops. A file still 100 bytes long ends with a
        // zero-byte read.
        if (got == file.bytes.size()) {
            if (got > maxBytes)
                break;
            file.bytes.resize(std::min(maxBytes + 1, got * 2 + 4096));
        }
        const ssize_t n = read(fd, file.bytes.data() + got, file.bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return refuse(ReadRefusal::CannotRead, "it cannot be read (" + std::string(strerror(errno)) + ")");
        }
        if (n == 0)
            break;
        got += (size_t)n;
    }
    file.bytes.resize(got);
    // One byte past the bound shows that the file grew beyond it; size is raised to the count
    // actually read when that is larger.
    if (got > maxBytes) {
        file.size = std::max<uint64_t>(file.size, got);
        return refuse(ReadRefusal::TooLarge, "it is too large (more than " + std::to_string(maxBytes) + " bytes)");
    }
    return true;
}

} // namespace platform
