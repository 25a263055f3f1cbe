#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks how the real window shows the board in an X display: every board pixel a
k x k square at the window's factor, fullscreen on F11 and Alt+Enter with the board at
the largest whole factor centred on black and no menu bar, the game going on through
the switch, and the window back at its size with Esc. Screenshots go to OUT_DIR.

The board is found by the start screen's row of grey balls, which the panel shows at
board pixels (520, 200): its pixels, each scaled to a k x k square, come from the
sprite bitmap itself.

usage: display_check.py OUT_DIR K [fullscreen]
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen  # noqa: E402
from screen import fail, read_bmp, xdo  # noqa: E402

SRC = os.environ.get("TESSVAN_SOURCE_DIR", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = sys.argv[1]
# The board and play area of src/Board.h.
BOARD_W, BOARD_H = 590, 310
PLAY_AREA = (10, 10, 460, 300)


def grab(name):
    shot = screen.grab()
    shot.save_png(os.path.join(OUT, name))
    return shot


BALLS = [row[:40] for row in read_bmp(os.path.join(SRC, "src", "res", "bitmaps", "141.bmp"))[:20]]


def find_board(shot, k, area):
    """Screen position of the board's top-left corner when the grey balls show at factor k,
    every sprite pixel a whole k x k square; None when they do not."""
    x0, y0, x1, y1 = area
    probe = [(x, y) for y in range(1, 20, 3) for x in range(1, 40, 3)]
    first = BALLS[probe[0][1]][probe[0][0]]
    for oy in range(max(0, y0), min(shot.height - BOARD_H * k, y1) + 1):
        for ox in range(max(0, x0), min(shot.width - BOARD_W * k, x1) + 1):
            sx, sy = ox + 520 * k, oy + 200 * k
            if shot.pixel(sx + probe[0][0] * k, sy + probe[0][1] * k) != first:
                continue
            if all(shot.pixel(sx + x * k, sy + y * k) == BALLS[y][x] for x, y in probe):
                if all(shot.pixel(sx + x, sy + y) == BALLS[y // k][x // k] for y in range(20 * k)
                       for x in range(40 * k)):
                    return ox, oy
    return None


def wait_for_board(name, k, area, timeout=60.0):
    deadline = time.time() + timeout
    while True:
        shot = grab(name)
        origin = find_board(shot, k, area)
        if origin or time.time() > deadline:
            return shot, origin
        time.sleep(0.3)


def window_box(window):
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], check=True,
                         stdout=subprocess.PIPE).stdout.decode()
    g = dict(line.split("=", 1) for line in out.split())
    return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])


def black_outside(shot, origin, k):
    """Whether every sampled screen pixel off the board is black."""
    ox, oy = origin
    right, bottom = ox + BOARD_W * k, oy + BOARD_H * k
    for y in range(0, shot.height, 7):
        for x in range(0, shot.width, 7):
            if not (ox <= x < right and oy <= y < bottom) and shot.pixel(x, y) != (0, 0, 0):
                return False
    return True


def menu_bar_above(shot, origin):
    """Whether light pixels (a menu bar) lie in the 30 rows over the board."""
    ox, oy = origin
    light = [shot.pixel(x, y) for y in range(max(0, oy - 30), oy) for x in range(ox, ox + 200)]
    return sum(1 for p in light if min(p) > 150) > 500


def play_area(shot, origin, k):
    ox, oy = origin
    left, top, right, bottom = PLAY_AREA
    return [shot.pixel(ox + x * k, oy + y * k) for y in range(top, bottom, 2) for x in range(left, right, 2)]


def main():
    k = int(sys.argv[2])
    fullscreen = len(sys.argv) > 3 and sys.argv[3] == "fullscreen"
    try:
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Tessvan 1.0a$"],
                                check=True, stdout=subprocess.PIPE, timeout=90).stdout.split()[0].decode()
    except subprocess.TimeoutExpired:
        subprocess.run(["sh", "-c", "xwininfo -root -tree | head -40; pgrep -a openbox; pgrep -a tessvan"])
        fail("no window titled 'Tessvan 1.0a' on the screen")
    # Fullscreen is granted by the window manager: the window must be one it manages.
    # It may map the frame a moment before it sets the state: wait a while for it.
    deadline = time.monotonic() + 30
    while True:
        state = subprocess.run(["xprop", "-id", window, "WM_STATE"], stdout=subprocess.PIPE).stdout.decode()
        if "Normal" in state or time.monotonic() > deadline:
            break
        time.sleep(0.2)
    if "Normal" not in state:
        fail("the window manager did not take the window on (%s)" % state.strip())
    xdo("windowfocus", "--sync", window)
    box = window_box(window)
    print("window", box, flush=True)

    # The window: the board at factor k, filling the view under the menu bar.
    x, y, w, h = box
    shot, origin = wait_for_board("window.png", k, (x, y, x + w, y + h))
    if not origin:
        fail("the board is not on the screen at factor %d with every pixel a whole square" % k)
    print("board at", origin, "factor", k, flush=True)
    if not menu_bar_above(shot, origin):
        fail("no menu bar over the board in the window")
    if not fullscreen:
        return

    # Fullscreen from the start screen: the largest whole factor, centred, no menu bar.
    screen_w, screen_h = shot.width, shot.height
    fk = min(screen_w // BOARD_W, screen_h // BOARD_H)
    centre = ((screen_w - BOARD_W * fk) // 2, (screen_h - BOARD_H * fk) // 2)
    xdo("key", "F11")
    shot, origin = wait_for_board("fullscreen.png", fk, (centre[0] - 2, centre[1] - 2, centre[0] + 2, centre[1] + 2))
    if origin != centre:
        fail("fullscreen board not at %s with factor %d" % (centre, fk))
    if not black_outside(shot, origin, fk):
        fail("something other than black round the fullscreen board (a menu bar?)")
    print("fullscreen board at", origin, "factor", fk, flush=True)

    # Esc: back to the window, the same size in the same place.
    xdo("key", "Escape")
    shot, origin = wait_for_board("window-again.png", k, (x, y, x + w, y + h))
    if not origin:
        fail("the window did not come back with the board at factor %d" % k)
    if window_box(window) != box:
        fail("the window came back as %s, not %s" % (window_box(window), box))

    # A game goes on through Alt+Enter and back: no pause, no restart.
    xdo("key", "ctrl+n")
    time.sleep(0.5)
    xdo("key", "alt+Return")
    deadline = time.time() + 60
    while True:
        first = grab("game-fullscreen.png")
        if first.pixel(centre[0] - 1, 5) == (0, 0, 0) and first.pixel(centre[0] + 5, centre[1] + 5) != (0, 0, 0):
            break
        if time.time() > deadline:
            fail("Alt+Enter did not go fullscreen during a game")
        time.sleep(0.3)
    moved = False
    for _ in range(200):
        time.sleep(0.3)
        if play_area(grab("game-fullscreen-later.png"), centre, fk) != play_area(first, centre, fk):
            moved = True
            break
    if not moved:
        fail("the game stood still in fullscreen")
    xdo("key", "alt+Return")
    deadline = time.time() + 60
    while window_box(window) != box:
        if time.time() > deadline:
            fail("Alt+Enter did not bring the window back as %s (%s)" % (box, window_box(window)))
        time.sleep(0.3)
    time.sleep(0.5)
    grab("game-window.png")


if __name__ == "__main__":
    main()
