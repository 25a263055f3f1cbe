// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Level text and level file conversion and the playability check, shared by levelc and its tests.
#pragma once

#include "LevelFormat.h"

#include <array>
#include <string>
#include <vector>

namespace levelc {

// grid[row][col] is true for a wall cell.
using Grid = std::array<std::array<bool, kLevelCols>, kLevelRows>;

constexpr char kOpenChar = '.';
constexpr char kWallChar = '#';

// The creature enters at column 0 of this row heading right; the first cells it crosses
// must be open or a level could kill it before the player can react.
constexpr int kEntryRow = 14;
constexpr int kEntryRunway = 5;

struct Level {
    std::vector<std::string> comments; // the ';' lines before the grid, without the ';'
    Grid walls{};
};

// An open cell's byte, as the game reads it. A wall byte is 0x80 | offset: negative as a
// signed byte, so it can never decode as open, and never a line end or the text-mode
// end-of-file mark.
inline unsigned char OpenByte(int i) { return LevelOpenByte(i); }
inline unsigned char WallByte(int i) { return (unsigned char)(0x80 | LevelOffsetOf(i)); }
inline bool IsOpenByte(unsigned char b, int i) { return IsLevelOpenByte(b, i); }

inline std::string Where(int row, int col)
{
    return "row " + std::to_string(row + 1) + ", column " + std::to_string(col + 1);
}

// Reads the text form: optional ';' comment lines, then 29 lines of 45 '.' or '#'.
// Blank lines may follow the grid. A '\r' before a line end is ignored.
inline bool ParseText(const std::string& text, Level& level, std::string& error)
{
    level = Level{};
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }

    size_t n = 0;
    while (n < lines.size() && !lines[n].empty() && lines[n][0] == ';')
        level.comments.push_back(lines[n++].substr(1));

    int row = 0;
    for (; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        const std::string at = "line " + std::to_string(n + 1);
        if (row == kLevelRows) {
            if (!line.empty()) {
                error = at + ": more than " + std::to_string(kLevelRows) + " grid rows";
                return false;
            }
            continue;
        }
        if (line.size() != (size_t)kLevelCols) {
            error = at + ": a grid row must have " + std::to_string(kLevelCols) + " cells, this one has " +
                    std::to_string(line.size());
            return false;
        }
        for (int col = 0; col < kLevelCols; ++col) {
            char ch = line[col];
            if (ch != kOpenChar && ch != kWallChar) {
                error = at + ", column " + std::to_string(col + 1) + ": '" + std::string(1, ch) +
                        "' is neither '.' (open) nor '#' (wall)";
                return false;
            }
            level.walls[row][col] = ch == kWallChar;
        }
        ++row;
    }
    if (row != kLevelRows) {
        error = "the grid has " + std::to_string(row) + " rows, it needs " + std::to_string(kLevelRows);
        return false;
    }
    return true;
}

inline std::string FormatText(const Level& level)
{
    std::string text;
    for (const std::string& c : level.comments)
        text += ";" + c + "\n";
    for (const auto& row : level.walls) {
        for (bool wall : row)
            text += wall ? kWallChar : kOpenChar;
        text += '\n';
    }
    return text;
}

inline std::vector<unsigned char> Encode(const Grid& walls)
{
    std::vector<unsigned char> bytes(kLevelBytes);
    for (int i = 0; i < kLevelBytes; ++i)
        bytes[i] = walls[i / kLevelCols][i % kLevelCols] ? WallByte(i) : OpenByte(i);
    return bytes;
}

// Reads a level file. Any byte that is not an open code is a wall, as in the game, but
// the file must be complete and free of bytes a text-mode reader would alter.
inline bool Decode(const std::vector<unsigned char>& bytes, Grid& walls, std::string& error)
{
    if (bytes.size() != (size_t)kLevelBytes) {
        error = "a level file has " + std::to_string(kLevelBytes) + " bytes, this one has " +
                std::to_string(bytes.size());
        return false;
    }
    for (int i = 0; i < kLevelBytes; ++i) {
        unsigned char b = bytes[i];
        if (b == 0x0A || b == 0x0D || b == 0x1A) {
            error = "byte " + std::to_string(i) + " (" + Where(i / kLevelCols, i % kLevelCols) +
                    ") is a line-end or end-of-file mark, which a text-mode reader would alter";
            return false;
        }
        walls[i / kLevelCols][i % kLevelCols] = !IsOpenByte(b, i);
    }
    return true;
}

// Refuses a layout that is unfair to play: walls on the entry runway, open cells the
// creature can never reach (a ball placed there could not be eaten), or a one-cell dead
// end where a long creature cannot turn round.
inline bool CheckLayout(const Grid& walls, std::string& error)
{
    for (int col = 0; col < kEntryRunway; ++col) {
        if (walls[kEntryRow][col]) {
            error = "wall on the entry runway at " + Where(kEntryRow, col) + ": the first " +
                    std::to_string(kEntryRunway) + " cells of row " + std::to_string(kEntryRow + 1) +
                    " must be open";
            return false;
        }
    }

    auto open = [&](int row, int col) {
        return row >= 0 && row < kLevelRows && col >= 0 && col < kLevelCols && !walls[row][col];
    };
    static const int kStep[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};

    std::array<std::array<bool, kLevelCols>, kLevelRows> reached{};
    std::vector<std::pair<int, int>> todo{{kEntryRow, 0}};
    reached[kEntryRow][0] = true;
    while (!todo.empty()) {
        auto [row, col] = todo.back();
        todo.pop_back();
        for (const auto& d : kStep) {
            int r = row + d[0], c = col + d[1];
            if (open(r, c) && !reached[r][c]) {
                reached[r][c] = true;
                todo.push_back({r, c});
            }
        }
    }

    for (int row = 0; row < kLevelRows; ++row) {
        for (int col = 0; col < kLevelCols; ++col) {
            if (walls[row][col])
                continue;
            if (!reached[row][col]) {
                error = "open cell at " + Where(row, col) + " cannot be reached from the entry";
                return false;
            }
            int ways = 0;
            for (const auto& d : kStep)
                ways += open(row + d[0], col + d[1]) ? 1 : 0;
            if (ways < 2) {
                error = "dead end at " + Where(row, col) + ": open cells need at least two open neighbours";
                return false;
            }
        }
    }
    return true;
}

} // namespace levelc
