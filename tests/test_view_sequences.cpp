// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Deaths, the end of a game, completed levels and the final win, driven through the step
// timer's handler on the virtual clock; every pause, sound and picture is watched.
#include "support/ViewFixture.h"

#include "platform/win/gdi.h"
#include "platform/win/mmsystem.h"
#include "platform/hooks/test_hooks.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace viewtest;

namespace {

// 恭喜你通过第  1关，您的总分是 10颗
const char kPassed1Score10[] = "\xb9\xa7\xcf\xb2\xc4\xe3\xcd\xa8\xb9\xfd\xb5\xda  1\xb9\xd8\xa3\xac\xc4\xfa\xb5\xc4\xd7"
                               "\xdc\xb7\xd6\xca\xc7 10\xbf\xc5";
// 欢迎进入第  2关
const char kWelcome2[] = "\xbb\xb6\xd3\xad\xbd\xf8\xc8\xeb\xb5\xda  2\xb9\xd8";
// 恭喜你通过全程，您的总分是 30颗
const char kAllPassed30[] = "\xb9\xa7\xcf\xb2\xc4\xe3\xcd\xa8\xb9\xfd\xc8\xab\xb3\xcc\xa3\xac\xc4\xfa\xb5\xc4\xd7\xdc"
                            "\xb7\xd6\xca\xc7 30\xbf\xc5";
// 你可以尝试更高的难度，如需要更多的关卡，请联系作者。
const char kTryHarder[] = "\xc4\xe3\xbf\xc9\xd2\xd4\xb3\xa2\xca\xd4\xb8\xfc\xb8\xdf\xb5\xc4\xc4\xd1\xb6\xc8\xa3\xac\xc8"
                          "\xe7\xd0\xe8\xd2\xaa\xb8\xfc\xb6\xe0\xb5\xc4\xb9\xd8\xbf\xa8\xa3\xac\xc7\xeb\xc1\xaa\xcf"
                          "\xb5\xd7\xf7\xd5\xdf\xa1\xa3";
// 你通过了第  0关，您的总分是  4颗
const char kLevel0Score4[] = "\xc4\xe3\xcd\xa8\xb9\xfd\xc1\xcb\xb5\xda  0\xb9\xd8\xa3\xac\xc4\xfa\xb5\xc4\xd7\xdc\xb7"
                             "\xd6\xca\xc7  4\xbf\xc5";

// Converts each GBK byte constant with the test hooks' converter and compares it with UTF-8 text,
// so the byte strings used as expectations below can be checked against readable text.
TEST(ViewSequenceTexts, TheExpectedTextsAreTheIntendedChinese)
{
    using platform::test::GbkToUtf8;
    EXPECT_EQ(GbkToUtf8(kPassed1Score10), "恭喜你通过第  1关，您的总分是 10颗");
    EXPECT_EQ(GbkToUtf8(kWelcome2), "欢迎进入第  2关");
    EXPECT_EQ(GbkToUtf8(kAllPassed30), "恭喜你通过全程，您的总分是 30颗");
    EXPECT_EQ(GbkToUtf8(kTryHarder), "你可以尝试更高的难度，如需要更多的关卡，请联系作者。");
    EXPECT_EQ(GbkToUtf8(kLevel0Score4), "你通过了第  0关，您的总分是  4颗");
}

// Pixels in row order, one entry per pixel with no row padding; At reads them with a fixed row
// length of 590, so only snapshots of 590-pixel-wide surfaces can be indexed with it.
typedef std::vector<uint32_t> Picture;

// Reads every pixel through PixelAt rather than copying rows, so a surface whose pitch is wider
// than its width still yields exactly Width × Height entries.
Picture Snapshot(IDirectDrawSurface* s)
{
    Picture p;
    for (int y = 0; y < s->Height(); y++)
        for (int x = 0; x < s->Width(); x++)
            p.push_back(PixelAt(s, x, y));
    return p;
}

// Index y * 590 + x, e.g. (35, 155) is entry 155 * 590 + 35 = 91485.
uint32_t At(const Picture& p, int x, int y) { return p[y * 590 + x]; }

// A text position and its GBK bytes, handed unchanged to TextOutA.
struct Text {
    int x, y;
    const char* gbk;
};

// The picture a closing message should leave: the given board with the texts drawn the
// way the game draws them (the font is the platform's business).
Picture WithTexts(CTessvanView* v, const Picture& board, std::vector<Text> texts)
{
    // The scratch surface's rows may be longer than 590 pixels, so the board is written at y *
    // PitchPixels + x while it is read at y * 590 + x.
    IDirectDrawSurface* s = Scratch(v);
    for (int y = 0; y < 310; y++)
        for (int x = 0; x < 590; x++)
            s->Pixels()[y * s->PitchPixels() + x] = At(board, x, y);
    HDC hdc;
    EXPECT_EQ(s->GetDC(&hdc), DD_OK);
    // Transparent background, two pixels of extra character spacing and pure yellow: the picture
    // matches the game's only if the game draws its messages with these same settings.
    SetBkMode(hdc, TRANSPARENT);
    SetTextCharacterExtra(hdc, 2);
    SetTextColor(hdc, RGB(255, 255, 0));
    for (const Text& t : texts)
        TextOutA(hdc, t.x, t.y, t.gbk, (int)strlen(t.gbk));
    // The DC is released before the pixels are read back by Snapshot.
    s->ReleaseDC(hdc);
    Picture p = Snapshot(s);
    // The returned vector holds its own copy, so the scratch surface can go.
    s->Release();
    return p;
}

// Yellow pixels the texts added to the board inside a box: the text really shows.
int YellowAdded(const Picture& board, const Picture& shown, RECT box)
{
    // Counts only pixels that are yellow and differ from the board, so yellow already on the board
    // never counts towards the text.
    int n = 0;
    for (int y = box.top; y < box.bottom; y++)
        for (int x = box.left; x < box.right; x++) {
            uint32_t c = At(shown, x, y);
            // Yellow here means the bits from 16 up and the green byte above 0xC0 and blue below
            // 0x60; 0xFFFF00 passes, 0xC0C000 does not.
            bool yellow = (c >> 16) > 0xC0 && ((c >> 8) & 0xFF) > 0xC0 && (c & 0xFF) < 0x60;
            if (yellow && c != At(board, x, y))
                n++;
        }
    return n;
}

// Walks a's length, so b must be at least as long; pictures of the same surface always are.
int CountDiffPictures(const Picture& a, const Picture& b)
{
    int n = 0;
    for (size_t i = 0; i < a.size(); i++)
        n += a[i] != b[i];
    return n;
}

std::string BaseName(const std::string& path)
{
    // Cuts after the last slash or backslash; a name with neither comes back whole, and an empty
    // name gives the empty string seen in "snd(,0)".
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Watches a sequence: the sounds in order with the pauses between them, the step timer
// at each pause, and the picture at every pause of half a second or more.
struct SequenceLog {
    ViewHarness* h;
    CTessvanView* v;
    // Sounds as "snd(name,flags)" or the call's name, and pauses as "sleep N", in the order they
    // happened.
    std::vector<std::string> events;
    // Period of timer 1 at each pause, 0 while the timer is stopped; one entry per sleep.
    std::vector<UINT> timerAtSleep;
    std::vector<Picture> frames; // pauses >= 100 ms
    // Called at the end of each recorded sleep; user carries whatever data it needs.
    void (*extra)(SequenceLog*, uint32_t ms) = nullptr;
    void* user = nullptr;

    // Installs itself as the clock's sleep hook with this as context, so the log must live until
    // the sequence under test has finished sleeping.
    SequenceLog(ViewHarness* harness, CTessvanView* view) : h(harness), v(view)
    {
        platform::test::StartAudioLog();
        h->clock.ResetSlept();
        h->clock.onSleepCtx = this;
        // Captures nothing, so it converts to the plain function pointer onSleep takes; the log
        // arrives through ctx.
        h->clock.onSleep = [](void* ctx, uint32_t ms) {
            SequenceLog* log = static_cast<SequenceLog*>(ctx);
            // Audio is drained before the sleep is recorded, so a sound played just before a pause
            // is listed ahead of it.
            log->DrainAudio();
            log->events.push_back("sleep " + std::to_string(ms));
            log->timerAtSleep.push_back(platform::test::TimerPeriod(log->v, 1));
            // A 500 ms face pause is pictured, a 20 ms wipe pause is not: the 155 wipe pauses of a
            // level change add no frames.
            if (ms >= 100)
                log->frames.push_back(Snapshot(log->v->m_pBack));
            if (log->extra)
                log->extra(log, ms);
        };
    }
    // Clearing the hook keeps later sleeps from writing into a destroyed log.
    ~SequenceLog() { h->clock.onSleep = nullptr; }

    void DrainAudio()
    {
        // Only sndPlaySound keeps its arguments, reduced to the file's base name; other calls,
        // such as MCI_CLOSE, appear by name alone.
        for (const auto& c : platform::test::TakeAudioLog()) {
            if (c.what == "sndPlaySound")
                events.push_back("snd(" + BaseName(c.name) + "," + std::to_string(c.flags) + ")");
            else
                events.push_back(c.what);
        }
    }
    std::vector<std::string> Finish()
    {
        // Picks up sounds made after the last pause, which no sleep would have drained.
        DrainAudio();
        return events;
    }
};

// Builds the expected event lists, e.g. Concat({{"a"}, Repeat("sleep 500", 2)}) gives a, sleep
// 500, sleep 500.
std::vector<std::string> Repeat(const std::string& s, int n) { return std::vector<std::string>(n, s); }

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A sprite sheet whose every cell is one solid colour telling its column and row.
uint32_t CellColor(int col, int row) { return 0x400000u | (uint32_t)(col * 0x30 + 0x10) << 8 | (row * 0x30 + 0x10); }

// Swaps one of the view's surface pointers for a sheet of solid cells for as long as the object
// lives; slot is a reference to the view's own member, so the game draws from the swapped sheet.
struct SheetSwap {
    LPDIRECTDRAWSURFACE& slot;
    LPDIRECTDRAWSURFACE old;
    LPDIRECTDRAWSURFACE mine;
    SheetSwap(CTessvanView* v, LPDIRECTDRAWSURFACE& s, int w, int h, int cell) : slot(s), old(s)
    {
        mine = Scratch(v, w, h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                mine->Pixels()[y * mine->PitchPixels() + x] = CellColor(x / cell, y / cell);
        // The colour key is 0 to 0, and CellColor always sets 0x400000, so no cell of the sheet is
        // transparent; CellColor(1, 3) is 0x4040A0.
        DDCOLORKEY key = {0, 0};
        mine->SetColorKey(DDCKEY_SRCBLT, &key);
        slot = mine;
    }
    ~SheetSwap()
    {
        // Puts the view's own surface back before releasing the sheet it drew from.
        slot = old;
        mine->Release();
    }
};

// True for an empty rectangle, since no pixel is checked.
bool AllPixels(const Picture& p, RECT r, uint32_t color)
{
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            if (At(p, x, y) != color)
                return false;
    return true;
}

bool SameInside(const Picture& a, const Picture& b, RECT r)
{
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            if (At(a, x, y) != At(b, x, y))
                return false;
    return true;
}

// New game with a ball parked in the bottom-right corner, away from the snake's way along
// row 155, then `steps` steps.
void StartGame(GameDir& g, int steps)
{
    g.h->Command(ID_FILE_NEW);
    // Set after ID_FILE_NEW, so the game starts with the ball at a cell the test chooses.
    g.v->m_bFoodPlaced = 1;
    g.v->m_ptFood = {455, 295};
    g.v->m_nFoodKind = 0;
    for (int i = 0; i < steps; i++)
        g.v->OnTimer(1);
}

// Makes the next step eat the ball on the head's cell as the tenth, twentieth... ball.
void PrepareLastBallOfLevel(CTessvanView* v, int nEaten)
{
    // With nEaten 9 and the ball on the head's position, the next OnTimer is expected to reach the
    // tenth ball.
    v->m_nEaten = nEaten;
    v->m_bFoodPlaced = 1;
    v->m_ptFood = v->m_pHead->ptPos;
}

// Pairs map to cell centres index * 10 + 15, first x then y: {3, 14} gives (45, 155), as {10, 10}
// gives (115, 115) in the level-two test.
const std::vector<std::pair<int, int>> kWallAt45x155 = {{3, 14}}; // the fourth cell of the start row

} // namespace

TEST(ViewGameOver, ADeathWithALifeLeftShowsFiveFacesOverTheHeadsOldCellThenRestartsOnTheStartCell)
{
    GameDir g(1, false, kWallAt45x155);
    CTessvanView* v = g.v;
    v->m_nSnakeColor = 1;
    // Three steps from x 5: 15, 25, 35; the fourth step would land on the wall at 45.
    StartGame(g, 3); // head at (35, 155), the wall just ahead
    SheetSwap faces(v, v->m_pFaceSheet, 100, 80, 20);
    SheetSwap balls(v, v->m_pBall[1], 20, 20, 20);
    WallNode* pWalls = v->m_pWalls;
    Picture board = Snapshot(v->m_pBackup);

    SequenceLog log(g.h.get(), v);
    v->OnTimer(1);

    // 6 × 500 + 1000 = 4000 ms: a first 500 ms pause, five face pauses, then one second of bare
    // board.
    EXPECT_EQ(log.Finish(), Concat({{"snd(death.wav,1)"}, Repeat("sleep 500", 6), {"sleep 1000"}}));
    EXPECT_EQ(g.h->clock.SleptMs(), 4000u);
    ASSERT_EQ(log.frames.size(), 7u);
    const RECT rcFace = {25, 145, 45, 165}; // B = (35, 155), the cell the head left
    for (int j = 0; j < 5; j++) {
        // Frame 0 precedes the faces; frames 1 to 5 show face j from column j of row 1, the row
        // chosen by snake colour 1.
        const Picture& f = log.frames[1 + j];
        EXPECT_TRUE(AllPixels(f, rcFace, CellColor(j, 1))) << "face " << j;
        // The body is drawn from the swapped one-cell ball sheet, hence CellColor(0, 0).
        EXPECT_TRUE(AllPixels(f, {10, 150, 20, 160}, CellColor(0, 0))) << "body segment at (15, 155)";
        EXPECT_TRUE(AllPixels(f, {0, 150, 10, 160}, CellColor(0, 0))) << "body segment at (5, 155)";
        EXPECT_TRUE(SameInside(f, board, {45, 150, 50, 160})) << "the head on the wall is not drawn";
    }
    EXPECT_EQ(CountDiffPictures(log.frames[6], board), 0) << "the bare board during the last second";
    for (UINT period : log.timerAtSleep)
        EXPECT_EQ(period, 150u) << "the step timer keeps running";

    EXPECT_EQ(v->m_nLives, 2);
    EXPECT_EQ(v->m_bPlaying, 1);
    EXPECT_EQ(v->m_pWalls, pWalls);
    EXPECT_EQ(v->m_bFoodPlaced, 1);
    EXPECT_TRUE(Same(v->m_ptFood, {455, 295}));
    EXPECT_EQ(v->m_pHead->nDirection, 3);
    std::vector<SnakeNode*> nodes = Nodes(v);
    EXPECT_EQ(nodes.size(), 9u);
    // All nine segments are stacked on the start cell, the layout a new game starts from.
    for (SnakeNode* p : nodes)
        EXPECT_TRUE(Same(p->ptPos, {5, 155}));
    EXPECT_EQ(platform::test::TimerPeriod(v, 1), 150u);

    v->OnTimer(1); // the next step carries the head out of the start cell again
    EXPECT_TRUE(Same(v->m_pHead->ptPos, {15, 155}));
    EXPECT_TRUE(Same(v->m_pHead->pNext->ptPos, {5, 155}));
}

TEST(ViewGameOver, TheThirdDeathEndsTheGameWithTheScoreAndGameOverOverTheBareBoard)
{
    GameDir g(1, false, kWallAt45x155);
    CTessvanView* v = g.v;
    StartGame(g, 0);
    v->m_nEaten = 4;
    // From the start cell four steps reach the wall at 45, so each round costs one life.
    for (int nLivesAfter : {2, 1}) {
        for (int i = 0; i < 4; i++)
            v->OnTimer(1);
        ASSERT_EQ(v->m_nLives, nLivesAfter);
    }
    // Three steps leave the head at 35, so the step under test is the third death.
    for (int i = 0; i < 3; i++)
        v->OnTimer(1);
    Picture board = Snapshot(v->m_pBackup);

    SequenceLog log(g.h.get(), v);
    v->OnTimer(1);

    EXPECT_EQ(log.Finish(),
              Concat({{"snd(death.wav,1)", "sleep 500", "MCI_CLOSE", "snd(gameover.wav,1)"}, Repeat("sleep 500", 5)}));
    EXPECT_EQ(g.h->clock.SleptMs(), 3000u);
    ASSERT_EQ(log.timerAtSleep.size(), 6u);
    EXPECT_EQ(log.timerAtSleep[0], 150u);
    // Entry 0 is the pause after the death sound; entry 1 follows MCI_CLOSE, by which time the
    // timer is already stopped.
    EXPECT_EQ(log.timerAtSleep[1], 0u) << "stopped before the faces";

    // The score line carries the 4 balls set on m_nEaten.
    Picture expected = WithTexts(v, board, {{100, 125, kLevel0Score4}, {170, 155, "GAME OVER"}});
    EXPECT_EQ(CountDiffPictures(Snapshot(v->m_pBack), expected), 0);
    EXPECT_GT(YellowAdded(board, expected, {170, 150, 300, 185}), 30) << "GAME OVER shows";
    EXPECT_GT(YellowAdded(board, expected, {100, 120, 460, 150}), 30) << "the score line shows";

    // The final death does not lower the count below 1.
    EXPECT_EQ(v->m_nLives, 1);
    EXPECT_EQ(v->m_bPlaying, 0);
    EXPECT_EQ(v->m_pHead, nullptr);
    EXPECT_EQ(v->m_pWalls, nullptr);
    EXPECT_EQ(platform::test::TimerPeriod(v, 1), 0u);

    // No game any more: the keys do nothing and the picture stays.
    for (UINT vk : {VK_RETURN, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN})
        g.h->Key(vk);
    EXPECT_EQ(platform::test::TimerPeriod(v, 1), 0u);
    EXPECT_EQ(v->m_bPaused, 0);
    EXPECT_EQ(CountDiffPictures(Snapshot(v->m_pBack), expected), 0);
}

TEST(ViewGameOver, AtMostOneStepFollowsRightAfterADeathSequence)
{
    GameDir g(1, false, kWallAt45x155);
    CTessvanView* v = g.v;
    // A 100 ms interval makes the 400 ms of real time spent dying equal four periods.
    v->m_nTimerInterval = 100;
    StartGame(g, 3);
    // Let every pause take a tenth of its length in real time, so timer periods pass.
    g.h->clock.onSleep = [](void*, uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms / 10)); };
    v->OnTimer(1); // dies: 400 ms of real time, four timer periods
    g.h->clock.onSleep = nullptr;
    ASSERT_EQ(v->m_nLives, 2);
    ASSERT_TRUE(Same(v->m_pHead->ptPos, {5, 155}));

    // Five pumps may deliver several queued timer messages; the head moving only from 5 to 15
    // shows a single step was taken.
    for (int i = 0; i < 5; i++)
        g.h->Pump();
    EXPECT_TRUE(Same(v->m_pHead->ptPos, {15, 155})) << "head at x " << v->m_pHead->ptPos.x;
}

TEST(ViewLevelPassed, TheTenthBallShowsTheBigHeadsTheTextsAndTheWipeThenTheSnakeStartsLevelTwo)
{
    GameDir g(2);
    WriteLevel(g.tmp.path(), 2, {{10, 10}});
    CTessvanView* v = g.v;
    StartGame(g, 1);
    PrepareLastBallOfLevel(v, 9);
    v->m_nLevelBar = 200;
    Picture oldBoard = Snapshot(v->m_pBackup);
    // Reseeds with the same calendar time and takes the first draw, so the expected tile matches
    // only if the level change seeds from that time and its first rand picks the tile.
    srand((unsigned)GetCalendarTime());
    const int nExpectedTile = rand() % 6;

    SequenceLog log(g.h.get(), v);
    v->OnTimer(1);

    EXPECT_EQ(log.Finish(), Concat({{"snd(Eat.wav,1)", "snd(pass.wav,9)"}, Repeat("sleep 500", 6), {"snd(,0)"},
                                    {"sleep 1000", "sleep 100"}, Repeat("sleep 20", 155), {"sleep 100"}}));
    EXPECT_EQ(g.h->clock.SleptMs(), 4000u + 3100u + 200u);
    for (UINT period : log.timerAtSleep)
        EXPECT_EQ(period, 0u) << "the step timer is stopped throughout";
    EXPECT_EQ(platform::test::TimerPeriod(v, 1), 150u) << "and runs again afterwards";

    // Six 500 ms pauses, the 1000 ms pause and both 100 ms pauses give nine frames; frame 6 is the
    // second with texts, frame 8 the last.
    ASSERT_EQ(log.frames.size(), 9u);
    Picture expected = WithTexts(v, oldBoard, {{100, 125, kPassed1Score10}, {100, 155, kWelcome2}});
    EXPECT_EQ(CountDiffPictures(log.frames[6], expected), 0) << "the texts over the old board";
    EXPECT_GT(YellowAdded(oldBoard, expected, {100, 120, 460, 180}), 60);
    EXPECT_EQ(CountDiffPictures(log.frames[8], Snapshot(v->m_pBackup)), 0) << "the wipe revealed the new board";

    EXPECT_EQ(v->m_nLevel, 2);
    EXPECT_EQ(v->m_nWallTile, nExpectedTile);
    EXPECT_EQ(v->m_nLevelBar, 0);
    EXPECT_EQ(v->m_nEaten, 10);
    EXPECT_EQ(v->m_nLives, 3);
    EXPECT_EQ(v->m_bFoodPlaced, 0);
    ASSERT_NE(v->m_pWalls, nullptr);
    // Level file cell {10, 10} becomes the wall at (115, 115).
    EXPECT_TRUE(Same(v->m_pWalls->ptPos, {115, 115}));
    EXPECT_EQ(v->m_pWalls->pNext, nullptr);
    // The same step made the first move of the new level; the body unfolds from the start cell.
    std::vector<SnakeNode*> nodes = Nodes(v);
    EXPECT_EQ(nodes.size(), 10u);
    EXPECT_TRUE(Same(nodes[0]->ptPos, {15, 155}));
    EXPECT_EQ(nodes[0]->nDirection, 3);
    for (size_t i = 1; i < nodes.size(); i++)
        EXPECT_TRUE(Same(nodes[i]->ptPos, {5, 155})) << "segment " << i;
}

struct BigHeadCase {
    POINT head;
    // grows picks the square's half size: 16 for pictures 2 to 4 instead of 10.
    bool grows; // the last three pictures are 32 x 32
};

// Printed field by field: the bytes of the struct would show its padding, which
// differs from run to run.
void PrintTo(const BigHeadCase& c, std::ostream* os)
{
    *os << "head (" << c.head.x << ", " << c.head.y << ")" << (c.grows ? ", grows" : "");
}

// Runs one case per BigHeadCase value listed in the instantiation below.
class ViewBigHeads : public ::testing::TestWithParam<BigHeadCase> {};

TEST_P(ViewBigHeads, FivePicturesAlternateColumnsOneAndThreeAndGrowOnlyClearOfTheEdges)
{
    const BigHeadCase c = GetParam();
    GameDir g(2);
    CTessvanView* v = g.v;
    v->m_nSnakeColor = 3;
    StartGame(g, 1);
    SheetSwap heads(v, v->m_pBigHeads, 128, 128, 32);
    v->m_pHead->ptPos = c.head;
    PrepareLastBallOfLevel(v, 9);

    SequenceLog log(g.h.get(), v);
    v->OnTimer(1);

    ASSERT_GE(log.frames.size(), 6u);
    for (int k = 0; k < 5; k++) {
        // Half size 10 gives a 20 × 20 square, 16 a 32 × 32 one, both centred on the head.
        const int r = (k >= 2 && c.grows) ? 16 : 10;
        const RECT rc = {c.head.x - r, c.head.y - r, c.head.x + r, c.head.y + r};
        // Pictures alternate columns 1, 3, 1, 3, 1 of row 3, the row chosen by snake colour 3.
        const int col = (k % 2 == 0) ? 1 : 3;
        const Picture& now = log.frames[1 + k];
        const Picture& before = log.frames[k];
        EXPECT_TRUE(AllPixels(now, rc, CellColor(col, 3))) << "picture " << k;
        // Nothing outside the square changes.
        const RECT ring = {std::max(0, (int)rc.left - 1), std::max(0, (int)rc.top - 1),
                           std::min(590, (int)rc.right + 1), std::min(310, (int)rc.bottom + 1)};
        int changedOutside = 0;
        for (int y = ring.top; y < ring.bottom; y++)
            for (int x = ring.left; x < ring.right; x++) {
                bool inside = x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
                if (!inside && At(now, x, y) != At(before, x, y))
                    changedOutside++;
            }
        EXPECT_EQ(changedOutside, 0) << "picture " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Cells, ViewBigHeads,
                         ::testing::Values(BigHeadCase{{15, 15}, false},   // x - 16 < 0
                                           BigHeadCase{{15, 155}, false},  // the first column
                                           BigHeadCase{{255, 295}, false}, // y + 16 = 311
                                           BigHeadCase{{255, 285}, true},  // y + 16 = 301
                                           BigHeadCase{{25, 25}, true}),   // x - 16 = 9
                         [](const ::testing::TestParamInfo<BigHeadCase>& info) {
                             // Case names such as At15x155, made from the head position.
                             return "At" + std::to_string(info.param.head.x) + "x" + std::to_string(info.param.head.y);
                         });

TEST(ViewLevelPassed, ThreeLevelsAreWonAtTheThirtiethBallAndTheGameThenStandsStill)
{
    GameDir g(3);
    CTessvanView* v = g.v;
    StartGame(g, 1);
    PrepareLastBallOfLevel(v, 9);
    v->OnTimer(1);
    ASSERT_EQ(v->m_nLevel, 2);

    PrepareLastBallOfLevel(v, 19);
    g.h->clock.ResetSlept();
    v->OnTimer(1);
    ASSERT_EQ(v->m_nLevel, 3);
    // 1520 ms replaces the 3100 ms wipe of level two; the 200 ms of 100 ms pauses stays.
    EXPECT_EQ(g.h->clock.SleptMs(), 4000u + 1520u + 200u) << "level 3 grows out of a corner";

    PrepareLastBallOfLevel(v, 29);
    Picture oldBoard = Snapshot(v->m_pBackup);
    SequenceLog log(g.h.get(), v);
    v->OnTimer(1);

    // The last level ends after the one-second pause, with no wipe and no 100 ms pauses.
    EXPECT_EQ(log.Finish(), Concat({{"snd(Eat.wav,1)", "snd(pass.wav,9)"}, Repeat("sleep 500", 6), {"snd(,0)"},
                                    {"sleep 1000"}}))
        << "no wipe and the music plays on";
    EXPECT_EQ(g.h->clock.SleptMs(), 4000u);
    Picture expected = WithTexts(v, oldBoard, {{80, 125, kAllPassed30}, {80, 155, kTryHarder}});
    EXPECT_EQ(CountDiffPictures(Snapshot(v->m_pBack), expected), 0);
    EXPECT_GT(YellowAdded(oldBoard, expected, {80, 120, 460, 180}), 60);

    // Level 0 with the game still playing and the timer stopped is the final stand-still.
    EXPECT_EQ(v->m_nLevel, 0);
    EXPECT_EQ(v->m_nEaten, 30);
    EXPECT_EQ(v->m_nLives, 4) << "the thirtieth ball gave a life";
    EXPECT_EQ(v->m_bPlaying, 1);
    EXPECT_EQ(v->m_pWalls, nullptr);
    EXPECT_EQ(platform::test::TimerPeriod(v, 1), 0u);
    EXPECT_TRUE(Same(v->m_pHead->ptPos, {5, 155})) << "no move after the last level";

    g.h->Key(VK_RETURN);
    EXPECT_EQ(platform::test::TimerPeriod(v, 1), 0u) << "Enter does not start the game again at level 0";
    EXPECT_EQ(v->m_bPaused, 0);
}

TEST(ViewLevelPassed, KeysPressedDuringTheSequenceAreHandledAfterTheStepInTheirOrder)
{
    GameDir g(2);
    CTessvanView* v = g.v;
    StartGame(g, 1);
    PrepareLastBallOfLevel(v, 9);

    // posted makes the keys go in once; changedDuring records any pause or turn seen at a later
    // sleep.
    struct Seen {
        bool posted = false;
        bool changedDuring = false;
    } seen;
    SequenceLog log(g.h.get(), v);
    log.user = &seen;
    log.extra = [](SequenceLog* l, uint32_t) {
        Seen* s = static_cast<Seen*>(l->user);
        if (!s->posted) {
            // Right turn (uses the step's one turn), then up (refused for it), then pause.
            for (UINT vk : {VK_RIGHT, VK_UP, VK_RETURN})
                PostMessage(l->v->GetSafeHwnd(), WM_KEYDOWN, vk, 1);
            s->posted = true;
        }
        // Direction 3 is the direction the head had before the step.
        if (l->v->m_bPaused || l->v->m_pHead->nDirection != 3)
            s->changedDuring = true;
    };
    v->OnTimer(1);
    log.extra = nullptr;
    ASSERT_EQ(v->m_nLevel, 2);
    EXPECT_FALSE(seen.changedDuring) << "no key is handled inside the sequence";
    EXPECT_EQ(v->m_bPaused, 0);
    // The turn allowed again after the step is the one the queued right arrow uses.
    EXPECT_EQ(v->m_bTurnAllowed, 1);

    // Handles the three keys in posting order: right uses the turn, up is refused, Enter pauses.
    g.h->Pump();
    EXPECT_EQ(v->m_pHead->nDirection, 3) << "up came after right and found the turn used";
    EXPECT_EQ(v->m_bTurnAllowed, 0);
    EXPECT_EQ(v->m_bPaused, 1);
    EXPECT_EQ(platform::test::TimerPeriod(v, 1), 0u) << "the pause stopped the timer the sequence restarted";
}
