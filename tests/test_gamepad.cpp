// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Game controllers, plugged in as SDL's virtual controllers: the d-pad, the left stick,
// Start and A press the keys the keyboard would, under the game's own key rules; plugging
// and unplugging during a game; and a controller playing a whole level.
#include "platform/port/gamepad.h"
#include "platform/port/screen_mode.h"
#include "platform/hooks/test_hooks.h"
#include "support/ViewFixture.h"

#include <SDL.h>

#include <array>
#include <cstdlib>
#include <deque>

using namespace viewtest;

namespace {

// A controller with every standard button and axis, as SDL maps a virtual one.
class VirtualPad {
public:
    VirtualPad()
    {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.name = "test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        m_joystick = SDL_JoystickOpen(index);
        EXPECT_NE(m_joystick, nullptr) << SDL_GetError();
        m_id = SDL_JoystickInstanceID(m_joystick);
        platform::test::PollGamepads();
    }
    ~VirtualPad() { Unplug(); }

    void Unplug()
    {
        if (!m_joystick)
            return;
        SDL_JoystickClose(m_joystick);
        m_joystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); i++)
            if (SDL_JoystickGetDeviceInstanceID(i) == m_id)
                SDL_JoystickDetachVirtual(i);
        platform::test::PollGamepads();
    }

    // A press and release of a button, handled as the polling timer would.
    void Press(SDL_GameControllerButton button)
    {
        SDL_JoystickSetVirtualButton(m_joystick, button, 1);
        platform::test::PollGamepads();
        SDL_JoystickSetVirtualButton(m_joystick, button, 0);
        platform::test::PollGamepads();
    }

    void Stick(int x, int y)
    {
        SDL_JoystickSetVirtualAxis(m_joystick, SDL_CONTROLLER_AXIS_LEFTX, (Sint16)x);
        SDL_JoystickSetVirtualAxis(m_joystick, SDL_CONTROLLER_AXIS_LEFTY, (Sint16)y);
        platform::test::PollGamepads();
    }

private:
    SDL_Joystick* m_joystick = nullptr;
    SDL_JoystickID m_id = -1;
};

// The controller subsystem for the test's lifetime, and a game window with the focus.
struct PadGame : GameDir {
    explicit PadGame(int levels = 1) : GameDir(levels, true)
    {
        EXPECT_TRUE(platform::StartGamepads());
        // The window system runs here: a step timer of an hour leaves the steps to the test.
        v->m_nTimerInterval = 3600000;
        platform::test::ActivateWindow(v);
    }
    ~PadGame() { platform::StopGamepads(); }

    // One step of the game on the virtual clock, a second later (a new ball cell).
    void Step()
    {
        h->clock.Advance(1000);
        v->OnTimer(1);
    }
};

bool Running(CTessvanView* v) { return platform::test::TimerPeriod(v, 1) != 0; }

} // namespace

TEST(Gamepad, StickDirectionsHaveADeadZoneAndTheFurthestLeanWins)
{
    const int dz = platform::kStickDeadZone;
    const struct {
        int x, y;
        UINT key;
    } cases[] = {
        {0, 0, 0},          {dz, 0, 0},           {0, -dz, 0},          {dz, dz, 0},
        {dz + 1, 0, VK_RIGHT}, {-32768, 0, VK_LEFT}, {0, -32768, VK_UP},  {0, 32767, VK_DOWN},
        {20000, -25000, VK_UP}, {-30000, 20000, VK_LEFT}, {-20000, 20000, VK_LEFT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::StickDirectionKey(c.x, c.y), c.key) << c.x << "," << c.y;
}

TEST(Gamepad, TheControllerSteersAndPausesUnderTheKeyboardsRules)
{
    PadGame g;
    CTessvanView* v = g.v;
    VirtualPad pad;
    ASSERT_EQ(platform::test::OpenGamepadCount(), 1);
    g.h->Command(ID_FILE_NEW);

    pad.Press(SDL_CONTROLLER_BUTTON_DPAD_UP); // in the start column: refused, as the key is
    EXPECT_EQ(v->m_pHead->nDirection, 3);
    for (int i = 0; i < 5; i++)
        g.Step(); // into the play area, moving right

    pad.Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT); // a reversal: refused
    EXPECT_EQ(v->m_pHead->nDirection, 3);
    pad.Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(v->m_pHead->nDirection, 4);
    pad.Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT); // the step's one turn is used
    EXPECT_EQ(v->m_pHead->nDirection, 4);
    g.Step();

    // The stick: inside the dead zone nothing; a lean is one press until it rests again.
    pad.Stick(-platform::kStickDeadZone, 0);
    EXPECT_EQ(v->m_pHead->nDirection, 4);
    EXPECT_TRUE(v->m_bTurnAllowed);
    pad.Stick(-32768, 0);
    EXPECT_EQ(v->m_pHead->nDirection, 1);
    g.Step();
    pad.Stick(-32768, 1000); // still the same lean: no second press
    EXPECT_TRUE(v->m_bTurnAllowed);
    pad.Stick(0, 32767); // swung straight to down
    EXPECT_EQ(v->m_pHead->nDirection, 4);
    pad.Stick(0, 0);
    g.Step();

    // Buttons that are not the game's do nothing.
    pad.Press(SDL_CONTROLLER_BUTTON_B);
    pad.Press(SDL_CONTROLLER_BUTTON_Y);
    EXPECT_TRUE(v->m_bTurnAllowed);
    EXPECT_TRUE(Running(v));

    // Start and A are Enter: pause, and resume.
    pad.Press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(v->m_bPaused, 1);
    EXPECT_FALSE(Running(v));
    pad.Press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(v->m_bPaused, 0);
    EXPECT_TRUE(Running(v));
}

TEST(Gamepad, PressesOnlyReachTheViewOfTheActiveWindow)
{
    PadGame g;
    CTessvanView* v = g.v;
    VirtualPad pad;
    g.h->Command(ID_FILE_NEW);
    g.Step();
    v->KillTimer(1); // stand for a paused game: the focus pause has nothing to pause
    v->m_bPaused = 1;
    platform::test::DeactivateWindows();
    pad.Press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    pad.Press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(v->m_pHead->nDirection, 3);
    EXPECT_EQ(v->m_bPaused, 1);
    platform::test::ActivateWindow(v);
    pad.Press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(v->m_pHead->nDirection, 2);
}

TEST(Gamepad, ControllersPluggedInAndOutDuringAGame)
{
    PadGame g;
    CTessvanView* v = g.v;
    g.h->Command(ID_FILE_NEW);
    g.Step();
    {
        VirtualPad first;
        EXPECT_EQ(platform::test::OpenGamepadCount(), 1);
        first.Stick(0, 32767); // held down while it is pulled out
        EXPECT_EQ(v->m_pHead->nDirection, 4);
        first.Unplug();
        EXPECT_EQ(platform::test::OpenGamepadCount(), 0);
    }
    g.Step();
    EXPECT_TRUE(Running(v)); // the game goes on: the keyboard still plays
    g.h->Key(VK_RIGHT);
    EXPECT_EQ(v->m_pHead->nDirection, 3);
    g.Step();

    VirtualPad second; // plugged in mid-game: it steers at once
    EXPECT_EQ(platform::test::OpenGamepadCount(), 1);
    second.Stick(0, -32768);
    EXPECT_EQ(v->m_pHead->nDirection, 2);
}

namespace {

// A plain chaser for an open level: the move towards the ball that leaves the head room
// for the whole body, else the roomiest safe move.
class Chaser {
public:
    static constexpr int kCols = 45, kRows = 29;

    explicit Chaser(CTessvanView* v) : m_v(v) {}

    int Choose() const
    {
        const SnakeNode* head = m_v->m_pHead;
        if (head->ptPos.x < 15)
            return head->nDirection; // entering from the start cell
        std::array<bool, kCols * kRows> busy{};
        int length = 0;
        for (const SnakeNode* p = head; p; p = p->pNext, length++)
            if (Inside(p->ptPos.x, p->ptPos.y))
                busy[Cell(p->ptPos.x, p->ptPos.y)] = true;
        int best = 0, bestScore = 1 << 30;
        for (int dir = 1; dir <= 4; dir++) {
            if (dir == (head->nDirection + 1) % 4 + 1)
                continue; // the reverse
            const int x = head->ptPos.x + kDx[dir] * 10, y = head->ptPos.y + kDy[dir] * 10;
            if (!Inside(x, y) || busy[Cell(x, y)])
                continue;
            const int room = Room(busy, Cell(x, y));
            int score = std::abs(x - m_v->m_ptFood.x) + std::abs(y - m_v->m_ptFood.y);
            if (room < length + 2)
                score += 100000 - room;
            if (dir != head->nDirection)
                score += 1; // keep going on a tie
            if (score < bestScore) {
                bestScore = score;
                best = dir;
            }
        }
        return best ? best : head->nDirection;
    }

    static constexpr int kDx[5] = {0, -1, 0, 1, 0};
    static constexpr int kDy[5] = {0, 0, -1, 0, 1};

private:
    static bool Inside(int x, int y) { return x >= 15 && x <= 455 && y >= 15 && y <= 295; }
    static int Cell(int x, int y) { return (y - 15) / 10 * kCols + (x - 15) / 10; }

    static int Room(const std::array<bool, kCols * kRows>& busy, int from)
    {
        std::array<bool, kCols * kRows> seen = busy;
        std::deque<int> open{from};
        seen[from] = true;
        int n = 0;
        while (!open.empty()) {
            const int c = open.front();
            open.pop_front();
            n++;
            const int cx = c % kCols, cy = c / kCols;
            for (int dir = 1; dir <= 4; dir++) {
                const int nx = cx + kDx[dir], ny = cy + kDy[dir];
                if (nx < 0 || ny < 0 || nx >= kCols || ny >= kRows || seen[ny * kCols + nx])
                    continue;
                seen[ny * kCols + nx] = true;
                open.push_back(ny * kCols + nx);
            }
        }
        return n;
    }

    CTessvanView* m_v;
};

} // namespace

TEST(Gamepad, AControllerPlaysAWholeLevel)
{
    PadGame g(2);
    CTessvanView* v = g.v;
    VirtualPad pad;
    Chaser chaser(v);
    const SDL_GameControllerButton dpad[5] = {SDL_CONTROLLER_BUTTON_INVALID, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                                              SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
                                              SDL_CONTROLLER_BUTTON_DPAD_DOWN};
    g.h->Command(ID_FILE_NEW);
    pad.Press(SDL_CONTROLLER_BUTTON_START); // a pause and a resume on the way
    pad.Press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(Running(v));

    int steps = 0, turns = 0;
    while (v->m_nLevel == 1 && v->m_bPlaying && steps < 3000) {
        const int dir = chaser.Choose();
        if (dir != v->m_pHead->nDirection) {
            // Turns alternate between the d-pad and the stick.
            if (turns++ % 2 == 0) {
                pad.Press(dpad[dir]);
            } else {
                pad.Stick(Chaser::kDx[dir] * 32767, Chaser::kDy[dir] * 32767);
                pad.Stick(0, 0);
            }
            ASSERT_EQ(v->m_pHead->nDirection, dir) << "the controller's turn was not taken at step " << steps;
        }
        g.Step();
        steps++;
    }
    EXPECT_EQ(v->m_nLevel, 2) << "after " << steps << " steps, " << v->m_nEaten << " balls";
    EXPECT_EQ(v->m_nEaten, 10); // the level's ten balls, every one eaten under the controller
    EXPECT_EQ(v->m_nLives, 3);
    EXPECT_GT(turns, 10);
    EXPECT_TRUE(Running(v));
}
