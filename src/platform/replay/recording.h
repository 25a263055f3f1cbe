// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A recorded game: what crossed into the game while it was played (settings, level
// files, keys, step ticks and calendar seconds), and its file format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct FileIdentity;

// Version 1 of the file; a reader refuses any other.
constexpr uint32_t kRecordingVersion = 1;
// No game comes near this; anything bigger is not a recording of ours.
constexpr size_t kMaxRecordingBytes = 16u << 20;

// A level file as the game found it when the recording was made.
struct RecordedLevel {
    uint32_t level = 0;
    bool present = false; // a missing file is part of the game too: it ends the last level
    uint32_t size = 0;
    uint64_t digest = 0;
};

// How the game ended.
enum class RecordedEnd : uint8_t { NewGame = 0, EndGame = 1, GameOver = 2, Won = 3, Closed = 4 };

enum class EventKind : uint8_t { Key = 1, Calendar = 2 };

// An event is tagged with the number of step ticks begun before it: a key with step N
// reached the game before tick N; a calendar read with step N was made during tick N-1
// (step 0: while the game was being set up).
struct RecordedEvent {
    uint32_t step = 0;
    EventKind kind = EventKind::Key;
    int64_t value = 0; // virtual-key code, or calendar seconds
};

struct Recording {
    std::string programVersion;
    // The settings the game was played with, as the game numbers them; whoever records
    // fills them in from the game (0 until then: no step period is valid as 0).
    uint32_t stepMs = 0;
    uint32_t color = 0;
    std::vector<RecordedLevel> levels;
    RecordedEnd end = RecordedEnd::Closed;
    uint32_t steps = 0; // step ticks delivered in all
    std::vector<RecordedEvent> events;
};

std::vector<uint8_t> SerializeRecording(const Recording& recording);

// Reads a recording from bytes; on failure `error` holds one line saying what is wrong.
bool ParseRecording(const uint8_t* data, size_t size, Recording& recording, std::string& error);

// File forms of the two above. Loading reads only a regular file of at most
// kMaxRecordingBytes; `identity`, when given, receives the file read. Saving writes the
// file whole or not at all (platform/port/file_io.h); missing folders are made.
bool LoadRecording(const std::string& path, Recording& recording, std::string& error,
                   FileIdentity* identity = nullptr);
bool SaveRecording(const std::string& path, const Recording& recording, std::string& error);

// 64-bit FNV-1a of a block of bytes.
uint64_t DigestBytes(const uint8_t* data, size_t size);

// The level file as a recording describes it (present, size and digest).
RecordedLevel DescribeLevelFile(uint32_t level, const std::string& path);

} // namespace platform
