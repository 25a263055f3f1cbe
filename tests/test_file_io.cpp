// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Every file the program writes appears whole or not at all, never over a special file
// or the file being read; outside files are read only when regular and within bounds.
#include "Colours.h"
#include "StepTimer.h"
#include "platform/port/file_io.h"
#include "platform/replay/picture_output.h"
#include "platform/replay/recording.h"
#include "support/ViewHarness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The names in a folder, to see that no temporary file stays behind.
std::vector<std::string> Names(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A disk that is full after `bytes`: the file-size limit, with the signal it sends ignored
// as the program ignores it.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }

private:
    rlimit m_old{};
    void (*m_oldSignal)(int) = nullptr;
};

platform::Recording SmallRecording(uint32_t steps)
{
    platform::Recording r;
    r.programVersion = "test";
    r.stepMs = kDefaultStepInterval;
    r.color = kColorYellow;
    r.levels = {{1, true, 1305, 42}};
    r.end = platform::RecordedEnd::GameOver;
    r.steps = steps;
    for (uint32_t i = 0; i < steps; i += 7)
        r.events.push_back({i, platform::EventKind::Key, 0x25 + (int64_t)(i % 4)});
    return r;
}

const int kW = 64, kH = 48;

// A picture different for every seed, so a GIF of it does not compress to nothing.
std::vector<uint32_t> Picture(uint32_t seed)
{
    std::vector<uint32_t> p((size_t)kW * kH);
    for (size_t i = 0; i < p.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        p[i] = (seed >> 8) & 0xFFFFFF;
    }
    return p;
}

// The three writers of the program, each writing a file of some kilobytes.
struct Writer {
    const char* name;
    const char* file;
    std::function<bool(const std::string&, std::string&)> write;
};

const std::vector<Writer>& Writers()
{
    static const std::vector<Writer> writers = {
        {"recording", "game.tvr",
         [](const std::string& path, std::string& error) {
             return platform::SaveRecording(path, SmallRecording(20000), error);
         }},
        {"PNG", "picture.png",
         [](const std::string& path, std::string& error) {
             const std::vector<uint32_t> p = Picture(1);
             return platform::WritePng(path, p.data(), kW, kH, error);
         }},
        {"GIF", "animation.gif",
         [](const std::string& path, std::string& error) {
             platform::GifWriter gif;
             if (!gif.Open(path, kW, kH, error))
                 return false;
             for (uint32_t i = 0; i < 8; ++i) {
                 const std::vector<uint32_t> p = Picture(i);
                 if (!gif.AddFrame(p.data(), 10, error))
                     return false;
             }
             return gif.Close(error);
         }},
    };
    return writers;
}

} // namespace

TEST(FileWriting, AFullDiskLeavesTheOldFileWholeNoTemporaryAndSaysWhy)
{
    for (const Writer& w : Writers()) {
        TempDir tmp;
        const std::string path = tmp.file(w.file);
        WriteAll(path, "the good old file");
        std::string error;
        {
            FullDisk disk(1024);
            EXPECT_FALSE(w.write(path, error)) << w.name;
        }
        EXPECT_NE(error.find(path), std::string::npos) << w.name << ": " << error;
        EXPECT_NE(error.find(strerror(EFBIG)), std::string::npos) << w.name << ": " << error;
        const std::vector<uint8_t> kept = ReadAll(path);
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "the good old file") << w.name;
        EXPECT_EQ(Names(tmp.path()), std::vector<std::string>{w.file}) << w.name;
        // With room the same writer replaces it.
        EXPECT_TRUE(w.write(path, error)) << w.name << ": " << error;
        EXPECT_GT(ReadAll(path).size(), 1024u) << w.name;
        EXPECT_EQ(Names(tmp.path()), std::vector<std::string>{w.file}) << w.name;
    }
}

TEST(FileWriting, TargetsThatAreNotRegularFilesOrTheRunsInputAreRefusedUntouched)
{
    struct Case {
        const char* name;
        // Makes the target at `path`; false when this system cannot (the case is skipped).
        std::function<bool(const std::string& path, const std::string& dir)> make;
        const char* says;
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string& p, const std::string&) { return mkfifo(p.c_str(), 0644) == 0; }, "a FIFO"},
        {"a character device",
         [](const std::string& p, const std::string&) {
             return mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; // as /dev/null
         },
         "a character device"},
        {"a symbolic link",
         [](const std::string& p, const std::string& dir) {
             WriteAll(dir + "/pointed.txt", "pointed at");
             return symlink("pointed.txt", p.c_str()) == 0;
         },
         "a symbolic link"},
        {"a folder", [](const std::string& p, const std::string&) { return mkdir(p.c_str(), 0755) == 0; },
         "a folder"},
        {"the file this run reads",
         [](const std::string& p, const std::string&) {
             WriteAll(p, "the recording being played");
             struct stat st;
             stat(p.c_str(), &st);
             platform::KeepFromWriters({(uint64_t)st.st_dev, (uint64_t)st.st_ino});
             return true;
         },
         "the file this run reads"},
        {"another name of the file this run reads",
         [](const std::string& p, const std::string& dir) {
             const std::string input = dir + "/input.tvr";
             WriteAll(input, "the recording being played");
             struct stat st;
             stat(input.c_str(), &st);
             platform::KeepFromWriters({(uint64_t)st.st_dev, (uint64_t)st.st_ino});
             return link(input.c_str(), p.c_str()) == 0;
         },
         "the file this run reads"},
    };
    for (const Case& c : cases) {
        for (const Writer& w : Writers()) {
            TempDir tmp;
            const std::string path = tmp.file(w.file);
            if (!c.make(path, tmp.path())) {
                ADD_FAILURE() << c.name << ": cannot be made here (" << strerror(errno) << ")";
                continue;
            }
            struct stat before;
            ASSERT_EQ(lstat(path.c_str(), &before), 0);
            const std::vector<std::string> names = Names(tmp.path());
            std::string error;
            EXPECT_FALSE(platform::CanReplace(path, error)) << c.name;
            EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
            EXPECT_FALSE(w.write(path, error)) << c.name << ", " << w.name;
            EXPECT_NE(error.find(path), std::string::npos) << c.name << ", " << w.name << ": " << error;
            EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ", " << w.name << ": " << error;
            struct stat after;
            ASSERT_EQ(lstat(path.c_str(), &after), 0);
            EXPECT_EQ(after.st_mode, before.st_mode) << c.name << ", " << w.name;
            EXPECT_EQ(after.st_ino, before.st_ino) << c.name << ", " << w.name;
            EXPECT_EQ(after.st_size, before.st_size) << c.name << ", " << w.name;
            EXPECT_EQ(Names(tmp.path()), names) << c.name << ", " << w.name;
            platform::ClearKeptFromWriters();
        }
    }
}

TEST(FileWriting, TwoWritersOfOneFileAtOnceEachLeaveAWholeFile)
{
    // Two copies of the program saving the same last game at the same moment: each
    // writes a temporary of its own, and the file is always one of the two, whole.
    TempDir tmp;
    const std::string path = tmp.file("last.tvr");
    const std::vector<uint8_t> a = platform::SerializeRecording(SmallRecording(3000));
    const std::vector<uint8_t> b = platform::SerializeRecording(SmallRecording(50));
    platform::FileWriter first, second;
    std::string error;
    ASSERT_TRUE(first.Open(path, error)) << error;
    ASSERT_TRUE(second.Open(path, error)) << error;
    EXPECT_NE(first.TemporaryPath(), second.TemporaryPath());
    ASSERT_TRUE(first.Write(a.data(), a.size() / 2, error)) << error;
    ASSERT_TRUE(second.Write(b.data(), b.size(), error)) << error;
    ASSERT_TRUE(first.Write(a.data() + a.size() / 2, a.size() - a.size() / 2, error)) << error;
    ASSERT_TRUE(second.Commit(error)) << error;
    EXPECT_EQ(ReadAll(path), b);
    ASSERT_TRUE(first.Commit(error)) << error;
    EXPECT_EQ(ReadAll(path), a);
    platform::Recording back;
    EXPECT_TRUE(platform::LoadRecording(path, back, error)) << error;
    EXPECT_EQ(Names(tmp.path()), std::vector<std::string>{"last.tvr"});

    // One given up leaves nothing of itself.
    {
        platform::FileWriter abandoned;
        ASSERT_TRUE(abandoned.Open(path, error)) << error;
        ASSERT_TRUE(abandoned.Write("x", 1, error)) << error;
    }
    EXPECT_EQ(ReadAll(path), a);
    EXPECT_EQ(Names(tmp.path()), std::vector<std::string>{"last.tvr"});
}

TEST(FileWriting, NamesStayTheBytesTheyWereGivenAndFoldersThatCannotBeMadeAreNamed)
{
    TempDir tmp;
    std::string error;
    for (const Writer& w : Writers()) {
        const std::string name = std::string("out\xff\xfe ") + w.file;
        ASSERT_TRUE(w.write(tmp.file(name), error)) << w.name << ": " << error;
        EXPECT_TRUE(fs::is_regular_file(tmp.file(name))) << w.name;
    }
    EXPECT_EQ(Names(tmp.path()).size(), Writers().size());

    // A state folder that cannot be made is reported as such, not as a missing file.
    WriteAll(tmp.file("state"), "a file where a folder should be");
    const std::string last = tmp.file("state/tessvan/last.tvr");
    EXPECT_FALSE(platform::SaveRecording(last, SmallRecording(10), error));
    EXPECT_NE(error.find("cannot make the folder " + tmp.file("state")), std::string::npos) << error;
    if (geteuid() != 0) { // permissions do not hold for root
        fs::create_directory(tmp.file("locked"));
        chmod(tmp.file("locked").c_str(), 0555);
        EXPECT_FALSE(platform::SaveRecording(tmp.file("locked/tessvan/last.tvr"), SmallRecording(10), error));
        EXPECT_NE(error.find(strerror(EACCES)), std::string::npos) << error;
    }
}

TEST(OutsideFiles, OnlyRegularFilesWithinTheBoundAreReadAndNoneWaitsForAWriter)
{
    TempDir tmp;
    mkfifo(tmp.file("fifo").c_str(), 0644);
    WriteAll(tmp.file("small"), "12345");
    {
        std::ofstream big(tmp.file("big"));
    }
    fs::resize_file(tmp.file("big"), 16842752); // sparse
    struct Case {
        const char* name;
        std::string path;
        platform::ReadRefusal refusal;
        const char* says;
    };
    const Case cases[] = {
        {"a FIFO without a writer", tmp.file("fifo"), platform::ReadRefusal::NotRegular, "a FIFO, not a regular file"},
        {"a device", "/dev/zero", platform::ReadRefusal::NotRegular, "a character device"},
        {"a folder", tmp.path(), platform::ReadRefusal::NotRegular, "a folder"},
        {"a file too large", tmp.file("big"), platform::ReadRefusal::TooLarge, "16842752 bytes"},
        {"a missing file", tmp.file("absent"), platform::ReadRefusal::CannotOpen, strerror(ENOENT)},
        {"a file within the bound", tmp.file("small"), platform::ReadRefusal::None, ""},
    };
    for (const Case& c : cases) {
        platform::OutsideFile file;
        EXPECT_EQ(platform::ReadOutsideFile(c.path, 1 << 20, file), c.refusal == platform::ReadRefusal::None)
            << c.name;
        EXPECT_EQ(file.refusal, c.refusal) << c.name;
        EXPECT_NE(file.error.find(c.says), std::string::npos) << c.name << ": " << file.error;
    }
    platform::OutsideFile small;
    ASSERT_TRUE(platform::ReadOutsideFile(tmp.file("small"), 5, small));
    EXPECT_EQ(std::string(small.bytes.begin(), small.bytes.end()), "12345");
    EXPECT_FALSE(platform::ReadOutsideFile(tmp.file("small"), 4, small));

    // The recording reader says the same, with the file's own size.
    platform::Recording r;
    std::string error;
    EXPECT_FALSE(platform::LoadRecording(tmp.file("fifo"), r, error));
    EXPECT_NE(error.find("a FIFO"), std::string::npos) << error;
    EXPECT_FALSE(platform::LoadRecording(tmp.file("big"), r, error));
    EXPECT_NE(error.find("too large to be a recording (16842752 bytes)"), std::string::npos) << error;
}
