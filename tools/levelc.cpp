// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// levelc: compiles a level's text to a .lev file, decompiles a .lev to text, checks either.
#include "LevelCheck.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "usage: levelc compile LEVEL.txt OUT.lev   text level -> level file\n"
    "       levelc decompile LEVEL.lev          prints the level as text\n"
    "       levelc check LEVEL.txt|LEVEL.lev    exit 0 when the level is valid\n"
    "Text: optional ';' comment lines, then 29 lines of 45 cells, '.' open, '#' wall.\n";

// Returns false only when the file cannot be opened or a hard read error occurs; an empty file
// succeeds with no bytes.
bool ReadFile(const std::string& path, std::vector<unsigned char>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reading to the end sets eof and fail, so only bad() marks a real read error.
    return !in.bad();
}

bool EndsWith(const std::string& s, const char* suffix)
{
    size_t n = std::strlen(suffix);
    // The size test comes first so that s.size() - n cannot wrap around when the name is shorter
    // than the suffix.
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

int Fail(const std::string& path, const std::string& message)
{
    std::cerr << "levelc: " << path << ": " << message << "\n";
    return 1;
}

// Loads either form by its name: ".lev" is a level file, anything else text.
int Load(const std::string& path, levelc::Level& level)
{
    std::vector<unsigned char> bytes;
    if (!ReadFile(path, bytes))
        return Fail(path, std::string("cannot read: ") + std::strerror(errno));
    std::string error;
    // The suffix test is case-sensitive, so "X.LEV" is parsed as text; a level file fills only the
    // walls, while text fills the whole level.
    bool ok = EndsWith(path, ".lev") ? levelc::Decode(bytes, level.walls, error)
                                     : levelc::ParseText(std::string(bytes.begin(), bytes.end()), level, error);
    return ok ? 0 : Fail(path, error);
}

int Compile(const std::string& in, const std::string& out)
{
    levelc::Level level;
    // Load's nonzero code (1) becomes this command's exit status.
    if (int rc = Load(in, level))
        return rc;
    std::string error;
    // The layout is checked before the output is opened, so a failing level leaves any existing
    // OUT file untouched.
    if (!levelc::CheckLayout(level.walls, error))
        return Fail(in, error);
    std::vector<unsigned char> bytes = levelc::Encode(level.walls);
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    file.close();
    // Checking the stream after close() catches a failed open, write or flush in one test.
    if (!file)
        return Fail(out, "cannot write");
    return 0;
}

int Decompile(const std::string& in)
{
    levelc::Level level;
    if (int rc = Load(in, level))
        return rc;
    std::cout << levelc::FormatText(level);
    // The exit status is 1 when writing the text to stdout failed.
    return std::cout ? 0 : 1;
}

int Check(const std::string& in)
{
    levelc::Level level;
    if (int rc = Load(in, level))
        return rc;
    std::string error;
    if (!levelc::CheckLayout(level.walls, error))
        return Fail(in, error);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // argv[0] is dropped, so args[0] is the command word.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "compile")
        return Compile(args[1], args[2]);
    if (args.size() == 2 && args[0] == "decompile")
        return Decompile(args[1]);
    if (args.size() == 2 && args[0] == "check")
        return Check(args[1]);
    std::cerr << kUsage;
    return 2;
}
