// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Level files: the board's reader and wall list, the board picture, the level tool and the shipped levels.
#include "../tools/LevelCheck.h"
#include "LevelFormat.h"
#include "Board.h"
#include "TessvanView.h"
#include "support/DeepFolder.h"
#include "support/ViewHarness.h"
#include "support/Surfaces.h"
#include "platform/hooks/test_hooks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef LEVELC_PATH
#error "the build passes the level tool's path as LEVELC_PATH"
#endif

namespace fs = std::filesystem;

namespace {

using Cell = std::pair<int, int>; // cell centre x, y
using Cells = std::vector<Cell>;
using Bytes = std::vector<unsigned char>;

// A cell is 10 pixels square and the grid starts 10 pixels in, so column 0, row 0 is centred at
// (15, 15) and column 44, row 28 at (455, 295).
Cell Centre(int col, int row) { return {15 + 10 * col, 15 + 10 * row}; }

// Written the way a level file is meant to be: an open cell is the open code plus the
// running offset, a wall '#'. restartPerRow makes the classic mistake of starting the
// offset again on every row.
Bytes LevelBytes(const std::function<bool(int col, int row)>& isWall, bool restartPerRow = false)
{
    Bytes bytes;
    // The offset runs on through the whole file in row-major order, so the byte for an open cell
    // depends on its position across rows, not just within its row.
    int offset = kLevelOffsetFirst;
    for (int row = 0; row < kLevelRows; row++) {
        // Restarting here makes row 0 identical to the correct file and every later row differ
        // from it.
        if (restartPerRow)
            offset = kLevelOffsetFirst;
        for (int col = 0; col < kLevelCols; col++) {
            // A wall is always written as '#', whatever the offset; only open cells carry the
            // running offset.
            bytes.push_back(isWall(col, row) ? '#' : (unsigned char)(kLevelOpenCode + offset));
            // After kLevelOffsetLast the offset wraps to kLevelOffsetFirst, so it cycles and never
            // goes past the range.
            offset = offset == kLevelOffsetLast ? kLevelOffsetFirst : offset + 1;
        }
    }
    return bytes;
}

bool NoWalls(int, int) { return false; }
bool AllWalls(int, int) { return true; }

// A few walls in the first and last columns and rows, as columns and rows and as cell
// centres, in file order.
const Cells kFewCells = {{0, 0}, {44, 0}, {0, 1}, {22, 14}, {7, 20}, {44, 28}};
// The same cells as kFewCells turned into pixel centres, in row-major order, because Walls()
// reports the list in the order the file is read.
const Cells kFewWalls = {Centre(0, 0), Centre(44, 0), Centre(0, 1), Centre(22, 14), Centre(7, 20), Centre(44, 28)};
bool FewWalls(int col, int row)
{
    // A linear search is enough for six cells.
    for (const Cell& c : kFewCells)
        if (c == Cell(col, row))
            return true;
    return false;
}

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    // The level/ folder may not exist yet, so the parent directories are made first.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    // A fatal assertion inside a helper returns only from the helper, and the calling test goes on
    // with a failure recorded.
    ASSERT_TRUE(out.good()) << path;
}

std::string ReadFile(const std::string& path)
{
    // If the file cannot be opened the stream yields no characters, so the result is an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Cells Walls(const CTessvanView* view)
{
    Cells cells;
    // Follows pNext from the head, so the cells keep the list's order, duplicates included.
    for (const WallNode* p = view->m_pWalls; p; p = p->pNext)
        cells.push_back({p->ptPos.x, p->ptPos.y});
    return cells;
}

Cells GridWalls(const levelc::Grid& grid)
{
    Cells cells;
    // Row-major order with true meaning a wall, so the result compares directly with Walls() for a
    // level loaded from the same grid.
    for (int row = 0; row < kLevelRows; row++)
        for (int col = 0; col < kLevelCols; col++)
            if (grid[row][col])
                cells.push_back(Centre(col, row));
    return cells;
}

struct RunResult {
    // The tool's exit code, or -1 when it could not run or did not exit normally.
    int status;
    std::string output;
};

// Runs the level tool; with mergeErrors its messages are part of the output.
RunResult RunLevelc(const std::string& args, bool mergeErrors = true)
{
    // The path is wrapped in single quotes for the shell; " 2>&1" sends the tool's error stream
    // into the same pipe.
    std::string command = std::string("'") + LEVELC_PATH + "' " + args + (mergeErrors ? " 2>&1" : "");
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {-1, "cannot run " + command};
    std::string output;
    char buffer[4096];
    size_t n;
    // Reads until the tool closes its output, so everything it prints is collected before its
    // status is taken.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    int status = pclose(pipe);
    // An exit by a signal has no exit code, and it is reported as -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Single quotes keep a path that contains spaces as one shell argument.
std::string Quote(const std::string& path) { return "'" + path + "'"; }

// The view of a real frame, in a fresh working directory holding the background
// picture and an open level 1.
class Levels : public ::testing::Test {
protected:
    // The files are written before changing directory, and the harness is made after the change,
    // so the view starts in the directory that holds backmap/ and level/.
    void SetUp() override
    {
        fs::create_directories(dir.file("backmap"));
        fs::copy_file(DataDir() + "/backmap/1.jpg", dir.file("backmap/1.jpg"));
        WriteLevel(1, LevelBytes(NoWalls));
        cwd = std::make_unique<ScopedCurrentDir>(dir.path());
        harness = std::make_unique<ViewHarness>();
        view = harness->view;
        // Each test starts from an empty wall list, whatever building the harness loaded.
        view->FreeWalls();
    }
    void TearDown() override
    {
        // Teardown runs in reverse order: the view goes while still in the temporary directory,
        // then the old working directory comes back.
        harness.reset();
        cwd.reset();
    }

    void WriteLevel(int n, const Bytes& bytes) { WriteBytes(dir.file("level/" + std::to_string(n) + ".lev"), bytes); }
    Cells Load(int n)
    {
        // LoadLevel appends to the list, so it is emptied first; otherwise walls from the previous
        // case would add up.
        view->FreeWalls();
        view->LoadLevel(n);
        return Walls(view);
    }

    TempDir dir;
    std::unique_ptr<ScopedCurrentDir> cwd;
    std::unique_ptr<ViewHarness> harness;
    CTessvanView* view = nullptr;
};

TEST_F(Levels, DecodeEveryCellInFileOrder)
{
    Cells everyCell;
    for (int row = 0; row < kLevelRows; row++)
        for (int col = 0; col < kLevelCols; col++)
            everyCell.push_back(Centre(col, row));
    // 45 columns by 29 rows is 1305 cells; the 200 wall bytes after them must be ignored.
    Bytes openThenJunk = LevelBytes(NoWalls);
    openThenJunk.insert(openThenJunk.end(), 200, '#');
    // Fifty bytes cover all 45 cells of row 0 and the first 5 of row 1, so those 50 centres are
    // the walls and the rest are open.
    Bytes fiftyWalls(50, '#');

    struct Case {
        const char* name;
        Bytes bytes;
        Cells walls;
    } cases[] = {
        {"all open", LevelBytes(NoWalls), {}},
        {"all walls", LevelBytes(AllWalls), everyCell},
        {"a few walls, the offset running across rows", LevelBytes(FewWalls), kFewWalls},
        {"bytes after the 1305th are not read", openThenJunk, {}},
        {"a short file: the missing cells are open", fiftyWalls, Cells(everyCell.begin(), everyCell.begin() + 50)},
        {"an empty file", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case rewrites the same level 2 file and reloads it.
        WriteLevel(2, c.bytes);
        EXPECT_EQ(Load(2), c.walls);
    }
    // Index 45 is column 0 of row 1, which is (15, 25); index 1304 is the last cell, column 44 of
    // row 28.
    EXPECT_EQ(everyCell[0], Cell(15, 15));
    EXPECT_EQ(everyCell[45], Cell(15, 25));
    EXPECT_EQ(everyCell[1304], Cell(455, 295));
}

TEST_F(Levels, AnOffsetRestartedOnEveryRowReadsAsWallsFromTheSecondRowOn)
{
    // Row 0 matches the correct file, so only its two walls appear there; from row 1 on the test
    // expects every cell to read as a wall, open or not.
    WriteLevel(2, LevelBytes(FewWalls, true));
    Cells expected = {Centre(0, 0), Centre(44, 0)};
    for (int row = 1; row < kLevelRows; row++)
        for (int col = 0; col < kLevelCols; col++)
            expected.push_back(Centre(col, row));
    EXPECT_EQ(Load(2), expected);
}

// Reports the box instead of showing it, so the dying process can tell the parent.
int ReportMessage(HWND, const char* text, const char* caption, UINT)
{
    // "Miss level file!\n.lev 文件丢失！"
    const char* expected = "Miss level file!\n.lev \xce\xc4\xbc\xfe\xb6\xaa\xca\xa7\xa3\xa1";
    // The text is compared byte for byte against the expected message.
    bool exact = text && std::strcmp(text, expected) == 0;
    // The caption must be the application's name; both pointers are checked for null first.
    bool appCaption = caption && AfxGetAppName() && std::strcmp(caption, AfxGetAppName()) == 0;
    // The child writes its verdict to stderr, where EXPECT_EXIT matches it against the expected
    // text.
    fprintf(stderr, "shown: %s, %s\n", exact ? "exact text" : "other text", appCaption ? "app caption" : "other caption");
    return IDOK;
}

TEST_F(Levels, AMissingFirstLevelShowsItsMessageAndEndsTheProgramWithAFailureStatus)
{
    // With the threadsafe style the child process runs the test binary again from the start, so
    // the fixture is rebuilt there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With level 1 gone, BuildBoard has no first level to read.
    fs::remove(dir.file("level/1.lev"));
    EXPECT_EXIT(
        {
            platform::test::SetMessageBoxHook(ReportMessage);
            view->m_nLevel = 1;
            view->BuildBoard();
        },
        ::testing::ExitedWithCode(1), "shown: exact text, app caption");
}

// Only the child process counts messages; the parent's copy stays at zero.
int g_nShown = 0;
int CountMessage(HWND, const char*, const char*, UINT)
{
    g_nShown++;
    return IDOK;
}

TEST_F(Levels, AMissingLaterLevelEndsTheSequenceSilently)
{
    WriteLevel(2, LevelBytes(FewWalls));
    view->m_nLevel = 2;
    view->BuildBoard();
    // Level 2 exists here, so it loads normally and keeps its number and walls.
    EXPECT_EQ(view->m_nLevel, 2);
    EXPECT_EQ(Walls(view), kFewWalls);

    // In a child process, so that ending the program here (right only for level 1)
    // shows up as a failure instead of a quietly finished test.
    const int kCarriedOn = 42;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::test::SetMessageBoxHook(CountMessage);
            view->FreeWalls();
            view->m_nLevel = 3;
            view->BuildBoard();
            fprintf(stderr, "after: level %d, walls %s, messages %d\n", view->m_nLevel,
                    view->m_pWalls ? "some" : "none", g_nShown);
            fflush(stderr);
            _exit(kCarriedOn);
        },
        ::testing::ExitedWithCode(kCarriedOn), "after: level 0, walls none, messages 0");
}

TEST_F(Levels, AWorkingDirectoryDeeperThanThePathLimitStillFindsItsLevels)
{
    DeepFolder deep(PATH_MAX + 100);
    // The directory path must really be longer than PATH_MAX, or the test would prove nothing.
    ASSERT_GT(deep.Length(), (size_t)PATH_MAX);
    // The relative path writes the level under the current, deep directory.
    WriteBytes("level/2.lev", LevelBytes(FewWalls));
    view->m_nLevel = 2; // a level after the first: not finding it ends nothing but the sequence
    view->BuildBoard();
    EXPECT_EQ(view->m_nLevel, 2) << "the level was taken for missing";
    EXPECT_EQ(Walls(view), kFewWalls);
}

TEST_F(Levels, TheWallListAppendsInOrderKeepsDuplicatesAndFreesSafely)
{
    // Freeing an empty list must leave the head null.
    view->FreeWalls(); // already empty
    EXPECT_EQ(view->m_pWalls, nullptr);

    view->AddWall(15, 15);
    view->AddWall(455, 295);
    // Adding the same centre again gives a second node at the end; nothing removes duplicates.
    view->AddWall(15, 15);
    EXPECT_EQ(Walls(view), (Cells{{15, 15}, {455, 295}, {15, 15}}));

    view->FreeWalls();
    EXPECT_EQ(view->m_pWalls, nullptr);
    // A second free on the now empty list must also leave the head null.
    view->FreeWalls();
    EXPECT_EQ(view->m_pWalls, nullptr);
}

IDirectDrawSurface* NewBoardSurface(CTessvanView* view)
{
    IDirectDrawSurface* board = nullptr;
    // On failure the expectation records it and the null surface is returned for the caller to
    // check.
    EXPECT_EQ(CreateOffscreen(view->m_pDD, kBoardWidth, kBoardHeight, &board), DD_OK);
    return board;
}

// The board as it should look: `base` under the tile at every frame, divider and wall cell.
IDirectDrawSurface* ExpectedBoard(CTessvanView* view, IDirectDrawSurface* base, const Cells& walls)
{
    IDirectDrawSurface* board = NewBoardSurface(view);
    if (!board)
        return nullptr;
    // The whole base picture goes under the tiles first.
    board->Blt(nullptr, base, nullptr, DDBLT_WAIT, nullptr);

    std::vector<Cell> tiles; // top-left corners
    for (int x = 0; x < kBoardWidth; x += 10)
        tiles.insert(tiles.end(), {{x, 0}, {x, 300}});
    for (int y = 0; y < kBoardHeight; y += 10)
        tiles.insert(tiles.end(), {{0, y}, {460, y}, {580, y}});
    for (const Cell& w : walls)
        tiles.push_back({w.first - 5, w.second - 5});
    for (const Cell& t : tiles) {
        RECT rc = {t.first, t.second, t.first + 10, t.second + 10};
        // The colour key lets the base show through the tile's transparent pixels, as on the real
        // board.
        board->Blt(&rc, view->m_pWallTile[view->m_nWallTile], nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr);
    }
    return board;
}

void Fill(IDirectDrawSurface* surface, uint32_t color)
{
    // Fills Height times PitchPixels, so the padding at the end of each row is filled too.
    for (int i = 0; i < surface->Height() * surface->PitchPixels(); i++)
        surface->Pixels()[i] = color;
}

int CountDiff(IDirectDrawSurface* a, IDirectDrawSurface* b, RECT r)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            n += PixelAt(a, x, y) != PixelAt(b, x, y);
    return n;
}

// The rectangle spans the whole board surface, for counting differing pixels everywhere.
const RECT kWholeBoard = {0, 0, kBoardWidth, kBoardHeight};

TEST_F(Levels, TheBoardShowsTheTileOnFrameDividerAndWallsAndTheBackgroundElsewhere)
{
    ASSERT_NE(view->m_pBackup, nullptr);
    ASSERT_NE(view->m_pBackground, nullptr);
    WriteLevel(1, LevelBytes(FewWalls));
    // The same level is built once with each of the six wall tiles.
    for (int tile = 0; tile < 6; tile++) {
        SCOPED_TRACE("tile " + std::to_string(tile));
        ASSERT_NE(view->m_pWallTile[tile], nullptr);
        view->FreeWalls();
        view->m_nLevel = 1;
        view->m_nWallTile = tile;
        view->BuildBoard();

        IDirectDrawSurface* bare = ExpectedBoard(view, view->m_pBackground, {});
        IDirectDrawSurface* expected = ExpectedBoard(view, view->m_pBackground, kFewWalls);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(CountDiff(view->m_pBackup, expected, kWholeBoard), 0);
        // The tile must be visible, or the comparison above proves nothing about walls.
        EXPECT_GT(CountDiff(expected, bare, {230, 150, 240, 160}), 0);
        bare->Release();
        expected->Release();
    }
}

TEST_F(Levels, ALostBoardSurfaceIsRestoredAndTheTilesStillDrawn)
{
    ASSERT_NE(view->m_pBackup, nullptr);
    WriteLevel(1, LevelBytes(FewWalls));
    IDirectDrawSurface* board = view->m_pBackup;
    IDirectDrawSurface* marked = NewBoardSurface(view);
    ASSERT_NE(marked, nullptr);
    // Both surfaces get the same colour, so the pixels that a skipped background copy leaves
    // behind are known in advance.
    Fill(board, 0x123456);
    Fill(marked, 0x123456);

    // The board surface is marked as lost before BuildBoard runs.
    platform::test::LoseSurface(board);
    view->m_nLevel = 1;
    view->BuildBoard();

    // After BuildBoard the surface is no longer lost: it was restored.
    EXPECT_EQ(board->IsLost(), DD_OK);
    EXPECT_EQ(Walls(view), kFewWalls);
    // Only the background copy failed; it is not repeated, so the old pixels stay.
    IDirectDrawSurface* expected = ExpectedBoard(view, marked, kFewWalls);
    EXPECT_EQ(CountDiff(board, expected, kWholeBoard), 0);
    marked->Release();
    expected->Release();
}

// A level text: the given walls on an open grid, optional comments first.
std::string LevelText(const Cells& wallCells = {}, const std::string& comments = "")
{
    // Starts as an all-open grid of '.' cells; comment lines, if any, are put in front unchanged.
    std::vector<std::string> rows(kLevelRows, std::string(kLevelCols, '.'));
    for (const Cell& c : wallCells)
        rows[c.second][c.first] = '#';
    std::string text = comments;
    for (const std::string& r : rows)
        text += r + "\n";
    return text;
}

TEST(LevelTool, RefusesMalformedAndUnfairLevelsWithAClearMessage)
{
    TempDir dir;
    std::string open = LevelText();
    std::string shortRow = open;
    // The fourth line starts at 3 * (kLevelCols + 1) because of its newline; removing one
    // character leaves it 44 cells long.
    shortRow.erase(3 * (kLevelCols + 1), 1);
    std::string badChar = open;
    badChar[5 * (kLevelCols + 1) + 7] = 'x';
    Bytes lev = levelc::Encode(levelc::Grid{});
    std::string levText(lev.begin(), lev.end());
    std::string levEof = levText;
    // Putting a 0x1a byte inside an otherwise valid file must be refused as an end-of-file mark.
    levEof[100] = '\x1a';

    struct Case {
        const char* name;
        const char* file;
        std::string content;
        const char* message; // nullptr: valid
    } cases[] = {
        {"open grid with comments", "ok.txt", LevelText({}, ";Name\n;what it is\n"), nullptr},
        {"28 rows", "a.txt", open.substr(kLevelCols + 1), "the grid has 28 rows"},
        {"30 rows", "b.txt", open + open.substr(0, kLevelCols + 1), "more than 29 grid rows"},
        {"a row of 44 cells", "c.txt", shortRow, "line 4: a grid row must have 45 cells, this one has 44"},
        {"a stray character", "d.txt", badChar, "line 6, column 8: 'x' is neither"},
        {"a wall on the entry runway", "e.txt", LevelText({{2, 14}}), "entry runway at row 15, column 3"},
        {"a walled-in cell", "f.txt", LevelText({{9, 4}, {11, 4}, {10, 3}, {10, 5}}),
         "open cell at row 5, column 11 cannot be reached"},
        {"a one-cell dead end", "g.txt", LevelText({{9, 5}, {11, 5}, {10, 6}}), "dead end at row 6, column 11"},
        {"a level file of all open cells", "ok.lev", levText, nullptr},
        {"a level file one byte short", "h.lev", levText.substr(1), "this one has 1304"},
        {"a level file with an end-of-file mark", "i.lev", levEof, "end-of-file mark"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.file(c.file);
        WriteBytes(path, Bytes(c.content.begin(), c.content.end()));
        RunResult r = RunLevelc("check " + Quote(path));
        if (!c.message) {
            EXPECT_EQ(r.status, 0) << r.output;
            continue;
        }
        // Each refusal exits with 1 and names both the problem and the file.
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.file), std::string::npos) << r.output;
    }
}

TEST(LevelTool, CompilesFairLevelsThatDecompileToTheirGridAndRefusesOthers)
{
    TempDir dir;
    std::string grid = LevelText(kFewCells);
    WriteBytes(dir.file("few.txt"), Bytes(grid.begin(), grid.end()));
    std::string withComment = ";A name\n" + grid;
    WriteBytes(dir.file("named.txt"), Bytes(withComment.begin(), withComment.end()));

    for (const char* name : {"few", "named"}) {
        SCOPED_TRACE(name);
        std::string lev = dir.file(std::string(name) + ".lev");
        RunResult compiled = RunLevelc("compile " + Quote(dir.file(std::string(name) + ".txt")) + " " + Quote(lev));
        ASSERT_EQ(compiled.status, 0) << compiled.output;
        EXPECT_EQ(ReadFile(lev).size(), (size_t)kLevelBytes);
        // Error output is kept out, so only the grid text is compared.
        RunResult text = RunLevelc("decompile " + Quote(lev), false);
        EXPECT_EQ(text.status, 0);
        EXPECT_EQ(text.output, grid);
    }

    // A wall at (0, 14) lies on the entry runway, so compile refuses it and must leave no .lev
    // file behind.
    std::string unfair = LevelText({{0, 14}});
    WriteBytes(dir.file("unfair.txt"), Bytes(unfair.begin(), unfair.end()));
    RunResult refused = RunLevelc("compile " + Quote(dir.file("unfair.txt")) + " " + Quote(dir.file("unfair.lev")));
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.output.find("entry runway"), std::string::npos) << refused.output;
    EXPECT_FALSE(fs::exists(dir.file("unfair.lev")));

    RunResult missing = RunLevelc("check " + Quote(dir.file("none.txt")));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("cannot read"), std::string::npos) << missing.output;

    RunResult usage = RunLevelc("frobnicate");
    // An unknown command exits with 2 and prints the usage line.
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.output.find("usage: levelc"), std::string::npos) << usage.output;
}

// The levels the game ships: numbered without gaps, enough of them for every wipe to be
// seen in one game, each compiled from its text, fair, and read by the game as written.
TEST(ShippedLevels, EachMatchesItsTextPassesTheCheckAndLoadsAsWritten)
{
    const std::string source = TESSVAN_SOURCE_DIR;
    int count = 0;
    // Counts levels numbered 1, 2, 3 and so on, stopping at the first missing number.
    while (fs::exists(source + "/data/level/" + std::to_string(count + 1) + ".lev"))
        count++;
    EXPECT_GE(count, 10);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(source + "/data/level"))
        files += entry.path().extension() == ".lev";
    EXPECT_EQ(files, count) << "level files past a gap are never played";

    // The view reads level/N.lev relative to the working directory, so it runs inside the shipped
    // data folder.
    ScopedCurrentDir inData(source + "/data");
    ViewHarness harness;
    for (int n = 1; n <= count; n++) {
        SCOPED_TRACE("level " + std::to_string(n));
        char name[32];
        // Source texts are zero-padded, so level 3 reads from levels/03.txt.
        snprintf(name, sizeof name, "/levels/%02d.txt", n);
        std::string txt = source + name;
        std::string lev = source + "/data/level/" + std::to_string(n) + ".lev";

        levelc::Level level;
        std::string error;
        ASSERT_TRUE(levelc::ParseText(ReadFile(txt), level, error)) << error;
        EXPECT_FALSE(level.comments.empty()) << "each level names itself";
        size_t walls = GridWalls(level.walls).size();
        // Walls must take fewer than a quarter of the cells.
        EXPECT_LT(walls, (size_t)kLevelBytes / 4) << "room is left for a long creature and its balls";

        RunResult check = RunLevelc("check " + Quote(lev));
        EXPECT_EQ(check.status, 0) << check.output;
        RunResult text = RunLevelc("decompile " + Quote(lev), false);
        levelc::Level gridOnly = level;
        gridOnly.comments.clear();
        EXPECT_EQ(text.output, levelc::FormatText(gridOnly));

        harness.view->FreeWalls();
        harness.view->LoadLevel(n);
        // The game's reader must produce the same walls as the text grid.
        EXPECT_EQ(Walls(harness.view), GridWalls(level.walls));
    }
    harness.view->FreeWalls();
}

} // namespace
