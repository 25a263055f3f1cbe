// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The composed frame and the start screen, checked pixel by pixel on the composition
// surface against the board with the sprites put where the panel's layout says.
#include "Board.h"
#include "support/ViewFixture.h"
#include "platform/hooks/test_hooks.h"

#include <cstring>

using namespace viewtest;

// The panel's layout in board pixels, as the player sees it.
static_assert(kLifeBarLeft == 470 && kLevelBarLeft == 490 && kBarsRight == 510 && kBarBottom == 300);
// Pinning the layout constants here means a change to any of them fails at compile time. Otherwise
// the expected images below, which are built from the same constants, would move with the change
// and still match.
static_assert(kBarScale == 280 && kBarFull == 279 && kFullBarTop == 20);
static_assert(kLifeBarSourceTop == 12 && kLevelBarSourceTop == 11 && kFullBarSourceTop == 8 && kFlameHeight == 290);
static_assert(kLifeCountX == 470 && kLevelCountX == 490 && kCountY == 10);
static_assert(kScoresX == 520 && kScoresY == 15 && kTotalX == 550 && kTotalY == 35);
static_assert(kLifeIconsLeft == 520 && kLifeIconsTop == 280 && kLifeIconSize == 20 && kLifeIconsRight == 580);
static_assert(kPictureRowsLeft == 520 && kPictureRowsTop == 200 && kArrowsLeft == 560 && kPictureRowsRight == 580 &&
              kPictureRowsBottom == 240);

namespace {

RECT R(LONG l, LONG t, LONG r, LONG b) { return RECT{l, t, r, b}; }

// The panel below the meters' counts: the two meters.
const RECT kMeters = R(kLifeBarLeft, 30, kBarsRight, kBoardHeight);

// The board with the two meters standing L and V high, drawn as the panel lays them out.
IDirectDrawSurface* BoardWithMeters(CTessvanView* v, int L, int V)
{
    // The expected image starts from m_pBackup, which is the board without sprites, and keyed
    // meter sprites are copied onto it. For L = 9, source rows 12 to 20 go to board rows 292 to
    // 300. For V = 9, source rows 11 to 20 go to rows 291 to 300.
    IDirectDrawSurface* e = Scratch(v);
    e->Blt(nullptr, v->m_pBackup, nullptr, DDBLT_WAIT, nullptr);
    RECT life = R(0, kLifeBarSourceTop, kBarWidth, L + kLifeBarSourceTop - 1);
    Blt(e, R(kLifeBarLeft, kBarBottom + 1 - L, kLevelBarLeft, kBarBottom), v->m_pLifeBarSprite, &life, true);
    RECT level = R(0, kLevelBarSourceTop, kBarWidth, V + kLevelBarSourceTop);
    Blt(e, R(kLevelBarLeft, kBarBottom - V, kBarsRight, kBarBottom), v->m_pLevelBarSprite, &level, true);
    return e;
}

// The thresholds are applied to the XRGB channels: red and green must be high and blue low.
bool Yellowish(uint32_t p)
{
    int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return r > 200 && g > 200 && b < 80;
}

// The text is measured with the font selected into m_pBack's device context. If GetDC fails, the
// result stays {0, 0}.
SIZE TextSize(CTessvanView* v, const char* text)
{
    HDC hdc;
    SIZE size = {0, 0};
    if (v->m_pBack->GetDC(&hdc) == DD_OK) {
        GetTextExtentPoint32A(hdc, text, (int)strlen(text), &size);
        v->m_pBack->ReleaseDC(hdc);
    }
    return size;
}

// The rectangle is half-open: right and bottom are excluded.
int CountYellow(IDirectDrawSurface* s, RECT r)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            n += Yellowish(PixelAt(s, x, y));
    return n;
}

// The game in progress with the ball and the creature out of the panel's way.
void StartQuietGame(ViewHarness& h, CTessvanView* v)
{
    // One step places the creature. Clearing m_bFoodPlaced afterwards means the compositions
    // compared below are made without placed food.
    h.Command(ID_FILE_NEW);
    v->OnTimer(1);
    v->m_bFoodPlaced = 0;
}

} // namespace

TEST(ViewFrame, WithoutAGameAFrameIsTheBoardItself)
{
    GameDir g;
    CTessvanView* v = g.v;
    v->BuildBoard();
    // The junk fill shows that ComposeFrame overwrites the whole back surface with the board when
    // no game is running.
    Fill(v->m_pBack, 0x00123456);
    v->ComposeFrame();
    EXPECT_EQ(CountDiff(v->m_pBack, v->m_pBackup, R(0, 0, 590, 310)), 0);
    // Without a game, composing does not advance the head animation.
    EXPECT_EQ(v->m_nHeadFrame, 0);
}

struct MeterCase {
    int eaten;
    int frames;
    int wantLife;
    int wantLevel;
};

TEST(ViewFrame, TheMetersClimbAPixelPerFrameTowardsTheirShare)
{
    // Most cases expect the proportional share: for example, 1 ball gives 1*280/30 = 9 for life
    // and 1*280/10 = 28 for level. The cases one ball short of a boundary (9 and 29) expect the
    // full 279 rather than 252 or 270.
    const MeterCase cases[] = {
        {1, 9, 9, 9},      // 1 ball: life meter up to 1*280/30 = 9
        {1, 40, 9, 28},    // level meter up to 1*280/10 = 28
        {9, 300, 84, 279}, // one ball short of a level: full
        {29, 279, 279, 279},
        {29, 400, 279, 279}, // never past 279
    };
    for (const MeterCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.eaten << " balls, " << c.frames << " frames");
        GameDir g;
        CTessvanView* v = g.v;
        StartQuietGame(*g.h, v);
        v->m_nLifeBar = v->m_nLevelBar = 0;
        v->m_nEaten = c.eaten;
        // Each composed frame raises each meter by one pixel until it reaches its target, so after
        // frame i each meter reads min(i, target).
        for (int i = 1; i <= c.frames; i++) {
            v->ComposeFrame();
            ASSERT_EQ(v->m_nLifeBar, std::min(i, c.wantLife)) << "frame " << i;
            ASSERT_EQ(v->m_nLevelBar, std::min(i, c.wantLevel)) << "frame " << i;
        }
        IDirectDrawSurface* e = BoardWithMeters(v, c.wantLife, c.wantLevel);
        EXPECT_EQ(CountDiff(v->m_pBack, e, kMeters), 0);
        e->Release();
    }
}

TEST(ViewFrame, TheLifeMeterEmptiesWhenALifeIsGainedAndTheLevelMeterStays)
{
    GameDir g;
    CTessvanView* v = g.v;
    StartQuietGame(*g.h, v);
    // Thirty balls reaches the life boundary. The life meter drops to 0 and starts again, while
    // the level meter stays full.
    v->m_nEaten = 30;
    v->m_nLifeBar = 279;
    v->m_nLevelBar = 279;
    v->ComposeFrame();
    EXPECT_EQ(v->m_nLifeBar, 0);
    EXPECT_EQ(v->m_nLevelBar, 279);
}

TEST(ViewFrame, LifeIconsCrowdTogetherSoTheRowEndsBy580)
{
    // The spacing is 20 until the row would pass 580, and then it is 40/(lives-1), using integer
    // division. With 4 lives the step is 13, giving lefts 520, 533, 546 and 559, so the last icon
    // ends at 579.
    const std::vector<std::pair<int, std::vector<int>>> cases = {
        {1, {520}},
        {2, {520, 540}},
        {3, {520, 540, 560}},
        {4, {520, 533, 546, 559}},
        {5, {520, 530, 540, 550, 560}},
    };
    // With 41 lives the step falls to 1, and with 42 it falls to 0, so every icon lands on 520.
    std::vector<std::pair<int, std::vector<int>>> all = cases;
    std::vector<int> step1, same;
    for (int i = 0; i < 41; i++)
        step1.push_back(kLifeIconsLeft + i);
    for (int i = 0; i < 42; i++)
        same.push_back(kLifeIconsLeft);
    all.push_back({41, step1});
    all.push_back({42, same});

    GameDir g;
    CTessvanView* v = g.v;
    StartQuietGame(*g.h, v);
    // Composing with no lives gives a reference frame without icons, and each case's expected
    // image is redrawn from it.
    v->m_nLives = 0;
    v->ComposeFrame();
    IDirectDrawSurface* noIcons = Scratch(v);
    noIcons->Blt(nullptr, v->m_pBack, nullptr, DDBLT_WAIT, nullptr);
    IDirectDrawSurface* e = Scratch(v);
    for (const auto& [lives, lefts] : all) {
        SCOPED_TRACE(::testing::Message() << lives << " lives");
        e->Blt(nullptr, noIcons, nullptr, DDBLT_WAIT, nullptr);
        for (int left : lefts)
            Blt(e, R(left, kLifeIconsTop, left + kLifeIconSize, kLifeIconsTop + kLifeIconSize), v->m_pLifeIcon, nullptr,
                true);
        v->m_nLives = lives;
        v->ComposeFrame();
        // The compared area runs right of the bars, from 10 pixels above the icons down to the
        // board's bottom.
        EXPECT_EQ(CountDiff(v->m_pBack, e, R(kBarsRight, kLifeIconsTop - 10, kBoardWidth, kBoardHeight)), 0);
    }
    e->Release();
    noIcons->Release();
}

TEST(ViewFrame, TheHeadIsDrawnFromItsSheetCellReachingAheadInItsDirection)
{
    // The destination is 14 pixels square and centred 2 pixels ahead of the head's position of
    // 105. Direction 1 reaches left, 2 up, 3 right and 4 down.
    struct {
        int dir;
        RECT dest;
    } cases[] = {
        {1, R(96, 98, 110, 112)},
        {2, R(98, 96, 112, 110)},
        {3, R(100, 98, 114, 112)},
        {4, R(98, 100, 112, 114)},
    };
    GameDir g;
    CTessvanView* v = g.v;
    StartQuietGame(*g.h, v);
    v->m_pHead->nColor = 1;
    // The body is moved far away so that only the head falls inside the compared square.
    for (SnakeNode* p = v->m_pHead->pNext; p; p = p->pNext)
        p->ptPos = {305, 255};
    IDirectDrawSurface* e = Scratch(v);
    for (auto& c : cases) {
        SCOPED_TRACE(c.dir);
        int f = c.dir - 1;
        v->m_nHeadFrame = f;
        v->m_pHead->nDirection = c.dir;
        v->m_pHead->ptPos = {105, 105};
        v->ComposeFrame();
        e->Blt(nullptr, v->m_pBackup, nullptr, DDBLT_WAIT, nullptr);
        // The sheet cell's column is the animation frame and its row is direction - 1, each 20
        // pixels square.
        RECT cell = R(20 * f, 20 * (c.dir - 1), 20 * f + 20, 20 * c.dir);
        Blt(e, c.dest, v->m_pHeadSheet[1], &cell, true);
        EXPECT_EQ(CountDiff(v->m_pBack, e, R(85, 85, 125, 125)), 0);
        // Each composition advances the head frame, wrapping after 3.
        EXPECT_EQ(v->m_nHeadFrame, (f + 1) % 4);
    }
    e->Release();
}

// With the composition surface lost, the first ball finds it so and restores it; every
// ball after it is drawn.
TEST(ViewFrame, BallsAfterTheOneThatFindsTheSurfaceLostAreDrawn)
{
    GameDir g;
    CTessvanView* v = g.v;
    StartQuietGame(*g.h, v);
    v->m_pHead->ptPos = {305, 255};
    // The first composition happens with the head moved away, so the board under the balls is
    // drawn before they are placed.
    v->ComposeFrame(); // the board where the balls go next
    const POINT at[3] = {{205, 105}, {215, 105}, {225, 115}};
    int i = 0;
    for (SnakeNode* p = v->m_pHead->pNext; p; p = p->pNext, i++) {
        // The first node gets colour 0 at (205, 105) and the second colour 1 at (215, 105). Every
        // later node gets colour 2 at (225, 115), so only those three spots are used.
        p->ptPos = at[i < 2 ? i : 2];
        p->nColor = i < 2 ? i : 2;
    }
    ASSERT_GE(i, 3);
    platform::test::LoseSurface(v->m_pBack);
    v->ComposeFrame();
    EXPECT_EQ(v->m_pBack->IsLost(), DD_OK);
    IDirectDrawSurface* e = Scratch(v);
    e->Blt(nullptr, v->m_pBackup, nullptr, DDBLT_WAIT, nullptr);
    // Only colours 1 and 2 are expected, because the first ball is the one that finds the surface
    // lost and is not drawn.
    for (int b = 1; b < 3; b++)
        Blt(e, R(at[b].x - 5, at[b].y - 5, at[b].x + 5, at[b].y + 5), v->m_pBall[b], nullptr, true);
    EXPECT_EQ(CountDiff(v->m_pBack, e, R(190, 90, 240, 130)), 0);
    e->Release();
}

TEST(ViewFrame, CountsArePaddedToThreeCharactersInYellowOverTheBoard)
{
    GameDir g;
    CTessvanView* v = g.v;
    StartQuietGame(*g.h, v);
    v->m_nEaten = 7; // "  7" toward the next life and the next level
    v->ComposeFrame();

    // The width of the two leading spaces marks where the padding ends: no yellow may fall before
    // it, and some must fall after it.
    SIZE pad = TextSize(v, "  ");
    SIZE all = TextSize(v, "  7");
    ASSERT_GT(all.cx, pad.cx);
    EXPECT_EQ(CountYellow(v->m_pBack, R(kLifeCountX, kCountY, kLifeCountX + pad.cx, kCountY + all.cy)), 0);
    EXPECT_GT(CountYellow(v->m_pBack, R(kLifeCountX + pad.cx, kCountY, kLifeCountX + all.cx, kCountY + all.cy)), 0);

    // "Scores" is transparent: whatever is not text shows the board.
    SIZE scores = TextSize(v, "Scores");
    RECT box = R(kScoresX, kScoresY, kScoresX + scores.cx, kScoresY + scores.cy);
    int yellow = CountYellow(v->m_pBack, box);
    // This counts the pixels in the box that still match the board.
    int board = scores.cx * scores.cy - CountDiff(v->m_pBack, v->m_pBackup, box);
    EXPECT_GT(yellow, 10);
    EXPECT_GT(board, scores.cx * scores.cy / 2);
}

TEST(ViewFrame, TheStartScreenShowsTheBoardOfLevelOneWithAFullPanel)
{
    GameDir g(1, false, {{3, 4}, {10, 20}});
    CTessvanView* v = g.v;
    // The start screen is shown on the first paint.
    v->DispatchWindowMessage(WM_PAINT, 0, 0);
    v->DispatchWindowMessage(WM_PAINT, 0, 0); // a repaint rebuilds, it does not add walls
    int walls = 0;
    for (WallNode* w = v->m_pWalls; w; w = w->pNext)
        walls++;
    EXPECT_EQ(walls, 2);
    EXPECT_EQ(v->m_bStartScreen, 1);

    IDirectDrawSurface* e = Scratch(v);
    e->Blt(nullptr, v->m_pBackup, nullptr, DDBLT_WAIT, nullptr);
    // The full meters copy source rows 8 to 290 into board rows 20 to 300.
    RECT full = R(0, kFullBarSourceTop, kBarWidth, kFlameHeight);
    Blt(e, R(kLifeBarLeft, kFullBarTop, kLevelBarLeft, kBarBottom), v->m_pLifeBarSprite, &full, true);
    Blt(e, R(kLevelBarLeft, kFullBarTop, kBarsRight, kBarBottom), v->m_pLevelBarSprite, &full, true);
    // The start screen shows three life icons at the unsqueezed 20-pixel step.
    for (int i = 0; i < 3; i++)
        Blt(e,
            R(kLifeIconsLeft + kLifeIconSize * i, kLifeIconsTop, kLifeIconsLeft + kLifeIconSize * (i + 1),
              kLifeIconsTop + kLifeIconSize),
            v->m_pLifeIcon, nullptr, true);
    // The first picture row is the left 40 pixels of the ball rows next to the right half of the
    // arrows. The second row is the comets next to the arrows' left half.
    RECT balls = R(0, 0, 40, 20), down = R(20, 0, 40, 20), comet = R(0, 0, 40, 20), up = R(0, 0, 20, 20);
    const int row2 = kPictureRowsTop + kPictureRowHeight;
    Blt(e, R(kPictureRowsLeft, kPictureRowsTop, kArrowsLeft, row2), v->m_pBallRows, &balls, false);
    Blt(e, R(kArrowsLeft, kPictureRowsTop, kPictureRowsRight, row2), v->m_pArrows, &down, false);
    Blt(e, R(kPictureRowsLeft, row2, kArrowsLeft, kPictureRowsBottom), v->m_pComets, &comet, false);
    Blt(e, R(kArrowsLeft, row2, kPictureRowsRight, kPictureRowsBottom), v->m_pArrows, &up, false);

    EXPECT_EQ(CountDiff(v->m_pBack, e, kMeters), 0) << "meters";
    EXPECT_EQ(CountDiff(v->m_pBack, e, R(kLifeIconsLeft, kLifeIconsTop, kLifeIconsRight, kBarBottom)), 0)
        << "life icons";
    EXPECT_EQ(CountDiff(v->m_pBack, e, R(kPictureRowsLeft, kPictureRowsTop, kPictureRowsRight, kPictureRowsBottom)), 0)
        << "picture rows";
    EXPECT_EQ(CountDiff(v->m_pBack, e, R(0, 0, kPanelLeft, kBoardHeight)), 0) << "board";
    e->Release();

    // The texts stand on black boxes.
    struct {
        const char* text;
        int x, y;
    } texts[] = {{"10", kLevelCountX, kCountY},
                 {"30", kLifeCountX, kCountY},
                 {"Scores", kScoresX, kScoresY},
                 {"0", kTotalX, kTotalY}};
    for (auto& t : texts) {
        SCOPED_TRACE(t.text);
        SIZE s = TextSize(v, t.text);
        RECT box = R(t.x, t.y, t.x + s.cx, t.y + s.cy);
        EXPECT_GT(CountYellow(v->m_pBack, box), 3);
        int other = 0;
        for (int y = box.top; y < box.bottom; y++)
            for (int x = box.left; x < box.right; x++) {
                uint32_t p = PixelAt(v->m_pBack, x, y);
                int r = (p >> 16) & 0xFF, gr = (p >> 8) & 0xFF, b = p & 0xFF;
                // A pixel counts as allowed if its blue is low and its red and green are close,
                // which covers black, yellow and the blends between them.
                other += !(b < 40 && std::abs(r - gr) < 40); // black, yellow or between
            }
        EXPECT_EQ(other, 0);
    }
}

TEST(ViewFrame, EndGameShowsTheBareBoardAndTheStartScreenIsGoneForGood)
{
    GameDir g;
    CTessvanView* v = g.v;
    v->DispatchWindowMessage(WM_PAINT, 0, 0);
    // End Game before any game still shows the level-1 board.
    g.h->Command(ID_GAME_END); // before any game: the board of level 1
    EXPECT_EQ(CountDiff(v->m_pBack, v->m_pBackup, R(0, 0, 590, 310)), 0);

    g.h->Command(ID_FILE_NEW);
    for (int i = 0; i < 5; i++)
        v->OnTimer(1);
    g.h->Command(ID_GAME_END);
    // After a game, End Game leaves the bare board, frees the creature and the walls, and stops
    // the step timer, which reads as a period of 0.
    EXPECT_EQ(CountDiff(v->m_pBack, v->m_pBackup, R(0, 0, 590, 310)), 0);
    EXPECT_EQ(v->m_pHead, nullptr);
    EXPECT_EQ(v->m_pWalls, nullptr);
    EXPECT_EQ(v->m_bPlaying, 0);
    EXPECT_EQ(platform::test::TimerPeriod(v, 1), 0u);

    // A repaint now only presents what is there.
    Fill(v->m_pBack, 0x00ABCDEF);
    v->DispatchWindowMessage(WM_PAINT, 0, 0);
    EXPECT_EQ(PixelAt(v->m_pBack, 0, 0), 0x00ABCDEFu);
    EXPECT_EQ(PixelAt(v->m_pBack, 300, 150), 0x00ABCDEFu);
    EXPECT_EQ(v->m_pWalls, nullptr);
}
