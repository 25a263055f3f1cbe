// The level file's scramble: shared by the game's reader and the level tool.
#pragma once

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
