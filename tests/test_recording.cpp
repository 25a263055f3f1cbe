// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The recording file: what is written reads back the same, and every way a file can be
// wrong is refused with a message saying which.
#include "Replay.h"
#include "platform/replay/recording.h"
#include "support/ViewHarness.h"
#include "support/ViewFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using platform::EventKind;
using platform::Recording;

namespace {

// Builds a recording full of edge values: a level entry marked absent with zero size and digest, a
// step count above 65535, a digest using all 64 bits, and events on step 0 and on step 70000,
// which equals the step count.
Recording SampleRecording()
{
    Recording r;
    r.programVersion = "1.0.0.1";
    r.stepMs = 100;
    r.color = 3;
    r.levels = {{1, true, 1305, 0x0123456789ABCDEFull}, {2, false, 0, 0}};
    r.end = platform::RecordedEnd::Won;
    r.steps = 70000;
    // Calendar seconds far from zero and going backwards (a clock set back), keys at the
    // very first and the very last step.
    r.events = {{0, EventKind::Calendar, 1765432100},
                {0, EventKind::Key, VK_DOWN},
                {1, EventKind::Calendar, 1765432099},
                {1, EventKind::Calendar, -5},
                {69999, EventKind::Key, VK_RETURN},
                {70000, EventKind::Key, VK_RETURN},
                {70000, EventKind::Calendar, INT64_MAX / 2}};
    return r;
}

// The ASSERT on each size returns from the function on a mismatch, so the index loops below never
// read past the shorter list; each event failure names its index.
void ExpectSame(const Recording& a, const Recording& b)
{
    EXPECT_EQ(a.programVersion, b.programVersion);
    EXPECT_EQ(a.stepMs, b.stepMs);
    EXPECT_EQ(a.color, b.color);
    ASSERT_EQ(a.levels.size(), b.levels.size());
    for (size_t i = 0; i < a.levels.size(); i++) {
        EXPECT_EQ(a.levels[i].level, b.levels[i].level);
        EXPECT_EQ(a.levels[i].present, b.levels[i].present);
        EXPECT_EQ(a.levels[i].size, b.levels[i].size);
        EXPECT_EQ(a.levels[i].digest, b.levels[i].digest);
    }
    EXPECT_EQ(a.end, b.end);
    EXPECT_EQ(a.steps, b.steps);
    ASSERT_EQ(a.events.size(), b.events.size());
    for (size_t i = 0; i < a.events.size(); i++) {
        EXPECT_EQ(a.events[i].step, b.events[i].step) << "event " << i;
        EXPECT_EQ(a.events[i].kind, b.events[i].kind) << "event " << i;
        EXPECT_EQ(a.events[i].value, b.events[i].value) << "event " << i;
    }
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // The stream is a temporary, so it is closed and flushed at the end of this statement, before
    // a caller resizes or reads the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
}

} // namespace

TEST(RecordingFile, ASavedRecordingLoadsBackFieldForFieldIntoFoldersMadeForIt)
{
    // The parent folders "state/tessvan" do not exist beforehand, so saving must create them.
    TempDir tmp;
    const std::string path = tmp.file("state/tessvan/last.tvr");
    std::string error;
    ASSERT_TRUE(platform::SaveRecording(path, SampleRecording(), error)) << error;
    // Exactly one entry in the folder means saving left nothing beside last.tvr.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.file("state/tessvan")),
                            std::filesystem::directory_iterator()),
              1);
    Recording back;
    ASSERT_TRUE(platform::LoadRecording(path, back, error)) << error;
    ExpectSame(SampleRecording(), back);
}

TEST(RecordingFile, DamagedRecordingsAreRefusedSayingWhatIsWrong)
{
    const std::vector<uint8_t> good = platform::SerializeRecording(SampleRecording());
    // Each call copies the good bytes and XORs one byte, so every case starts from an unmodified
    // file.
    auto flipped = [&](size_t at, uint8_t mask) {
        std::vector<uint8_t> b = good;
        b[at] ^= mask;
        return b;
    };
    // Keeps the first `keep` bytes; `keep` must not exceed good.size().
    auto cut = [&](size_t keep) { return std::vector<uint8_t>(good.begin(), good.begin() + (ptrdiff_t)keep); };
    std::vector<uint8_t> newer = good;
    // Byte 4 set to 2 is expected to be reported as format version 2, so this case fails on the
    // version and not on the checksum.
    newer[4] = 2;
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* says;
    };
    // The offsets 18, 30, 8 and the distances from the end depend on the layout SerializeRecording
    // writes; a change to that layout can move a case onto a different field and a different
    // message.
    const Case cases[] = {
        {"empty", {}, "not a Tessvan recording"},
        {"another kind of file", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0}, "not a Tessvan recording"},
        {"cut inside the preamble", cut(7), "truncated"},
        {"cut inside the header", cut(20), "truncated"},
        {"cut inside the events", cut(good.size() - 9), "truncated"},
        {"cut before the checksum", cut(good.size() - 1), "truncated"},
        {"another format version", newer, "format version 2; this program reads version 1"},
        {"a byte too many", longer, "damaged"},
        {"a bit flipped in the settings", flipped(18, 0x01), "damaged (its checksum"},
        {"a bit flipped in a level digest", flipped(30, 0x40), "damaged (its checksum"},
        {"a bit flipped in the last event", flipped(good.size() - 6, 0x80), "damaged (its checksum"},
        {"a bit flipped in the checksum", flipped(good.size() - 1, 0x10), "damaged (its checksum"},
        {"a body length beyond the file", flipped(8, 0x01), "truncated"},
        {"too large", std::vector<uint8_t>(platform::kMaxRecordingBytes + 1, 'T'), "too large"},
    };
    // Each case only needs its expected text somewhere in the error, so a message can carry more
    // detail and still pass.
    for (const Case& c : cases) {
        Recording r;
        std::string error;
        EXPECT_FALSE(platform::ParseRecording(c.bytes.data(), c.bytes.size(), r, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
}

TEST(RecordingFile, AFileThatLiesAboutItsEventsIsRefusedEvenWithAGoodChecksum)
{
    // Written by something else with a valid checksum: the fields themselves are checked.
    Recording r = SampleRecording();
    struct Case {
        const char* name;
        void (*spoil)(Recording&);
        const char* says;
    };
    // The sample has 7 events, so the appended one is reported as "event 8", and index 1 as "event
    // 2": events are numbered from 1 in messages.
    const Case cases[] = {
        {"a key after the last step", [](Recording& x) { x.events.push_back({x.steps + 1, EventKind::Key, VK_UP}); },
         "event 8"},
        {"a key code of no key", [](Recording& x) { x.events[1].value = 0x1234; }, "event 2"},
        {"a colour of no creature", [](Recording& x) { x.color = 9; }, "colour"},
        {"a step of no speed", [](Recording& x) { x.stepMs = 0; }, "step period"},
        {"no level", [](Recording& x) { x.levels.clear(); }, "level list"},
    };
    for (const Case& c : cases) {
        // Spoiling a fresh copy keeps each case to a single fault.
        Recording spoilt = r;
        c.spoil(spoilt);
        // Serializing the spoilt recording writes a matching checksum, so only the checks on the
        // fields themselves can refuse it.
        const std::vector<uint8_t> bytes = platform::SerializeRecording(spoilt);
        Recording back;
        std::string error;
        EXPECT_FALSE(platform::ParseRecording(bytes.data(), bytes.size(), back, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
}

TEST(RecordingFile, AHugeFileIsRefusedWithoutReadingItAll)
{
    TempDir tmp;
    const std::string path = tmp.file("huge.tvr");
    WriteAll(path, platform::SerializeRecording(SampleRecording()));
    // 4 << 30 is 4294967296 bytes; the loader must refuse the file on its size alone.
    std::filesystem::resize_file(path, (std::uintmax_t)4 << 30); // sparse: 4 GiB claimed
    Recording r;
    std::string error;
    EXPECT_FALSE(platform::LoadRecording(path, r, error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    // A missing file gives a different message from one that is too large.
    EXPECT_FALSE(platform::LoadRecording(tmp.file("absent.tvr"), r, error));
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
}

TEST(RecordingFile, OtherLevelFilesAreNamedWhenARecordingIsChecked)
{
    TempDir tmp;
    viewtest::WriteLevel(tmp.path(), 1);
    viewtest::WriteLevel(tmp.path(), 2, {{3, 4}});
    // LevelFilePath gives the relative paths seen in the messages, such as "level/2.lev", so they
    // resolve inside the temporary folder.
    ScopedCurrentDir cwd(tmp.path());
    Recording r;
    for (uint32_t n = 1; n <= 3; n++)
        r.levels.push_back(platform::DescribeLevelFile(n, LevelFilePath((int)n)));
    std::string error;
    // Checked against the same folder it was described from, the recording must pass before any
    // change is made.
    ASSERT_TRUE(CheckRecordedLevels(r, error)) << error;
    ASSERT_FALSE(r.levels[2].present);

    struct Case {
        const char* name;
        void (*change)(const std::string& dir);
        const char* says;
    };
    const Case cases[] = {
        {"a wall more", [](const std::string& d) { viewtest::WriteLevel(d, 2, {{3, 4}, {5, 6}}); },
         "level 2 (level/2.lev) differs"},
        {"a level gone", [](const std::string& d) { std::filesystem::remove(d + "/level/1.lev"); },
         "level 1 (level/1.lev) is missing"},
        {"a level more", [](const std::string& d) { viewtest::WriteLevel(d, 3); },
         "level 3 (level/3.lev) exists here"},
    };
    for (const Case& c : cases) {
        // The files are restored before each case, because the change made in the case before
        // would otherwise still be there; level 3 is removed because "a level more" creates it.
        viewtest::WriteLevel(tmp.path(), 1);
        viewtest::WriteLevel(tmp.path(), 2, {{3, 4}});
        std::filesystem::remove(tmp.path() + "/level/3.lev");
        c.change(tmp.path());
        EXPECT_FALSE(CheckRecordedLevels(r, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
}
