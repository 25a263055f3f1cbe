#!/usr/bin/env python3
"""Plays the real game in an X display with xdotool until a level is completed and a
life is lost, and takes screenshots of the completion text, the wipe and the death.

The game is stepped one step at a time: Enter resumes, and a second Enter 225 ms later
pauses again, between the first step (150 ms after resuming) and the second (300 ms).
Between steps the pilot keeps its own copy of the game's rules, so it knows where the
snake is; balls are foreseen from the C library's generator seeded with the second of
the step, which the pilot keeps well inside a second. Every foreseen ball is checked on
the screen.

usage: sequences_pilot.py GAME_DIR OUT_DIR
"""
import ctypes
import os
import subprocess
import sys
import time
from collections import deque

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screen import fail, grab, xdo  # noqa: E402

LIBC = ctypes.CDLL("libc.so.6")
COLS, ROWS = 45, 29
START = (5, 155)
DX = {1: -10, 2: 0, 3: 10, 4: 0}
DY = {1: 0, 2: -10, 3: 0, 4: 10}
KEY = {1: "Left", 2: "Up", 3: "Right", 4: "Down"}
REVERSE = {1: 3, 2: 4, 3: 1, 4: 2}
STEP_DELAY = 0.15   # the game's step period: the first step comes this long after resuming
PAUSE_AFTER = 0.225  # the second Enter: after the first step, before the second


class Board:
    """Where the 590 x 310 board lies on the screen."""

    def __init__(self, window):
        # The view fills the bottom of the frame with an edge of the same width on its
        # left, right and bottom; the menu bar is above it.
        x, y, w, h = window
        edge = max(0, (w - 590) // 2)
        self.ox, self.oy = x + edge, y + h - 310 - edge

    def pixel(self, shot, x, y):
        return shot.pixel(self.ox + x, self.oy + y)

    def difference(self, a, b, rect):
        """Mean absolute channel difference of two shots inside a board rectangle."""
        left, top, right, bottom = rect
        total = n = 0
        for y in range(top, bottom):
            for x in range(left, right):
                pa, pb = self.pixel(a, x, y), self.pixel(b, x, y)
                total += abs(pa[0] - pb[0]) + abs(pa[1] - pb[1]) + abs(pa[2] - pb[2])
                n += 1
        return total / max(n, 1)

    def yellow(self, shot, rect):
        left, top, right, bottom = rect
        return sum(1 for y in range(top, bottom) for x in range(left, right)
                   if (lambda p: p[0] > 190 and p[1] > 190 and p[2] < 90)(self.pixel(shot, x, y)))


# --- the game's rules, as far as the pilot needs them ---------------------------------

def level_walls(path):
    """Wall cells of a level file: an open byte is 48 plus a running offset 7..55."""
    data = open(path, "rb").read()[:COLS * ROWS]
    walls = set()
    for i, b in enumerate(data):
        signed = b - 256 if b > 127 else b
        if signed - (7 + i % 49) != 48:
            walls.add((15 + 10 * (i % COLS), 15 + 10 * (i // COLS)))
    return walls


def ball_of_second(second):
    LIBC.srand(ctypes.c_uint(second))
    r1, r2, r3 = LIBC.rand(), LIBC.rand(), LIBC.rand()
    return ((r2 % 45 + 1) * 10 + 5, (r1 % 29 + 1) * 10 + 5), r3 % 4


def in_play_area(p):
    return 15 <= p[0] <= 455 and 15 <= p[1] <= 295


class Game:
    def __init__(self, walls):
        self.pos = [START] + [(5 - 10 * i, 155) for i in range(1, 9)]
        self.prev = list(self.pos)
        self.dir = 3
        self.food = None
        self.eaten = 0
        self.level = 1
        self.walls = walls
        self.next_walls = set()
        self.lives = 3

    def step(self, second):
        """One step; returns 'level', 'death' or None."""
        event = None
        if self.food is None:
            cell, _ = ball_of_second(second)
            if cell not in self.pos and cell not in self.walls:
                self.food = cell
        if self.food is not None and self.pos[0] == self.food:
            self.pos.append(self.prev[-1])
            self.prev.append(self.prev[-1])
            self.food = None
            self.eaten += 1
            if self.eaten % 10 == 0:
                self.level += 1
                self.walls = self.next_walls
                self.pos = [START] * len(self.pos)
                self.dir = 3
                event = "level"
        head = (self.pos[0][0] + DX[self.dir], self.pos[0][1] + DY[self.dir])
        self.prev = list(self.pos)
        self.pos = [head] + self.prev[:-1]
        if head in self.pos[1:] or not in_play_area(head) or head in self.walls:
            self.lives -= 1
            self.pos = [START] * len(self.pos)
            self.dir = 3
            event = "death"
        return event

    def choose(self):
        """A direction towards the ball over cells that are free when the head gets there."""
        head = self.pos[0]
        if not in_play_area(head):
            return self.dir
        n = len(self.pos)
        free_at = {}
        for i, p in enumerate(self.pos):
            free_at[p] = max(free_at.get(p, 0), n - i + 1)

        def enterable(p, t):
            return in_play_area(p) and p not in self.walls and free_at.get(p, 0) <= t

        def room(start):
            if not enterable(start, 1):
                return 0
            seen = {start: 1}
            queue = deque([start])
            while queue:
                p = queue.popleft()
                for d in DX:
                    q = (p[0] + DX[d], p[1] + DY[d])
                    if q not in seen and enterable(q, seen[p] + 1):
                        seen[q] = seen[p] + 1
                        queue.append(q)
            return len(seen)

        if self.food is not None:
            first = {head: None}
            dist = {head: 0}
            queue = deque([head])
            while queue:
                p = queue.popleft()
                if p == self.food and p != head:
                    d = first[p]
                    step = (head[0] + DX[d], head[1] + DY[d])
                    if room(step) >= n + 2:
                        return d
                    break
                for d in DX:
                    if p == head and d == REVERSE[self.dir]:
                        continue
                    q = (p[0] + DX[d], p[1] + DY[d])
                    if q not in dist and enterable(q, dist[p] + 1):
                        dist[q] = dist[p] + 1
                        first[q] = d if p == head else first[p]
                        queue.append(q)
        best = None
        for d in DX:
            if d == REVERSE[self.dir]:
                continue
            q = (head[0] + DX[d], head[1] + DY[d])
            r = room(q)
            if r > 0 and (best is None or r > best[0] or (r == best[0] and d == self.dir)):
                best = (r, d)
        return best[1] if best else self.dir


# --- driving ------------------------------------------------------------------------

def wait_until(t):
    delay = t - time.time()
    if delay > 0:
        time.sleep(delay)


def step_once(game):
    """Resumes for exactly one step; returns the time the step runs at and its event."""
    if game.food is None:
        # The step places a ball from its second: keep it well away from a second's edge.
        while not 0.10 <= time.time() % 1.0 <= 0.40:
            time.sleep(0.02)
    t0 = time.time()
    xdo("key", "Return", "sleep", str(PAUSE_AFTER), "key", "Return")
    t_step = t0 + STEP_DELAY
    return t_step, game.step(int(t_step))


def turn(game, d):
    if d != game.dir and d != REVERSE[game.dir]:
        xdo("key", KEY[d])
        game.dir = d


def main():
    game_dir, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    window = subprocess.run(["xdotool", "search", "--sync", "--name", "^Tessvan 1.0a$"], check=True,
                            stdout=subprocess.PIPE, text=True, timeout=30).stdout.split()[0]
    xdo("windowfocus", "--sync", window)
    time.sleep(1.5)
    geometry = dict(line.split("=") for line in subprocess.run(
        ["xdotool", "getwindowgeometry", "--shell", window], check=True, stdout=subprocess.PIPE,
        text=True).stdout.split())
    start = grab()
    start.save_png(os.path.join(out, "0-start.png"))
    board = Board((int(geometry["X"]), int(geometry["Y"]), int(geometry["WIDTH"]), int(geometry["HEIGHT"])))
    print("board at %d, %d on the screen" % (board.ox, board.oy), flush=True)

    game = Game(level_walls(os.path.join(game_dir, "level", "1.lev")))
    game.next_walls = level_walls(os.path.join(game_dir, "level", "2.lev"))
    xdo("key", "ctrl+n", "Return")  # a new game, paused before its first step
    time.sleep(0.5)

    # Level 1: ten balls.
    for _ in range(1500):
        turn(game, game.choose())
        placing = game.food is None
        before = grab() if game.eaten == 9 and game.food == game.pos[0] else None
        t_step, event = step_once(game)
        if event == "death":
            fail("the snake died in level 1; the pilot lost track of it")
        if event == "level":
            wait_until(t_step + 3.4)  # five big heads (3 s), then the texts for a second
            text = grab()
            text.save_png(os.path.join(out, "1-level-passed.png"))
            wait_until(t_step + 5.6)  # the wipe runs from 4.1 s for about 3.5 s
            wipe = grab()
            wipe.save_png(os.path.join(out, "2-wipe.png"))
            wait_until(t_step + 9.0)
            after = grab()
            after.save_png(os.path.join(out, "3-level-2.png"))
            time.sleep(0.4)
            still = grab()

            shown = board.yellow(text, (100, 125, 460, 175)) - board.yellow(before, (100, 125, 460, 175))
            print("completion text: %d yellow pixels" % shown, flush=True)
            if shown < 150:
                fail("no completion text on the board")
            if board.difference(wipe, text, (0, 0, 590, 310)) < 0.5 or \
                    board.difference(wipe, after, (0, 0, 590, 310)) < 0.5:
                fail("the wipe screenshot shows no picture between the text and the new level")
            if board.difference(after, still, (0, 0, 590, 310)) != 0:
                fail("the game did not stay paused after the completed level")
            break
        if placing and game.food is not None:
            shot = grab()
            x, y = game.food
            if board.difference(shot, start, (x - 3, y - 3, x + 3, y + 3)) < 20:
                fail("no ball on the screen at (%d, %d) where the rules put it" % (x, y))
    else:
        fail("level 1 was not completed")

    # Level 2: straight on until the first wall or the divider.
    for _ in range(60):
        ahead = (game.pos[0][0] + DX[game.dir], game.pos[0][1] + DY[game.dir])
        fatal = not in_play_area(ahead) or ahead in game.walls or ahead in game.pos[1:]
        before = grab() if fatal else None
        cell_left = game.pos[0]
        t_step, event = step_once(game)
        if event == "death":
            wait_until(t_step + 0.75)  # the first of the five faces
            death = grab()
            death.save_png(os.path.join(out, "4-death.png"))
            x, y = cell_left
            changed = board.difference(death, before, (x - 10, y - 10, x + 10, y + 10))
            print("death face: mean change %.1f over the cell the head left" % changed, flush=True)
            if changed < 10:
                fail("no death face over the cell the head left")
            wait_until(t_step + 4.5)
            break
    else:
        fail("the snake did not die in level 2")

    xdo("key", "alt+g")
    time.sleep(0.5)
    xdo("key", "x")
    print("screenshots in " + out, flush=True)


if __name__ == "__main__":
    main()
