// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The level file's scramble: shared by the game's reader, the level tool and the tests.
#pragma once

#include <string>

// A level file holds 29 rows of 45 bytes, the top row first. An open cell is stored as
// kLevelOpenCode plus the running offset of its byte; any other byte is a wall. The
// offset starts at kLevelOffsetFirst, rises by one per byte and, after it has been
// used at kLevelOffsetLast, starts again; it runs on across row ends.
constexpr int kLevelCols = 45;
constexpr int kLevelRows = 29;
constexpr int kLevelBytes = kLevelCols * kLevelRows; // 1305
constexpr int kLevelOpenCode = 48;
constexpr int kLevelOffsetFirst = 7;
constexpr int kLevelOffsetLast = 55;

// The scramble offset of byte i of a level file.
constexpr int LevelOffsetOf(int i)
{
    return kLevelOffsetFirst + i % (kLevelOffsetLast - kLevelOffsetFirst + 1);
}

// The byte of an open cell at byte i.
constexpr unsigned char LevelOpenByte(int i)
{
    return (unsigned char)(kLevelOpenCode + LevelOffsetOf(i));
}

// Whether byte b at byte i is an open cell: the byte as a signed 8-bit value, less the
// offset, is the open code.
constexpr bool IsLevelOpenByte(unsigned char b, int i)
{
    return (int)(signed char)b - LevelOffsetOf(i) == kLevelOpenCode;
}

// The file of level n in the data folder, named the Windows way (OpenDataFile and
// ToNativePath turn it into this system's form).
inline std::string LevelFileName(int nLevel)
{
    return "level\\" + std::to_string(nLevel) + ".lev";
}
