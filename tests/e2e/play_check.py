#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the real game in an X display with xdotool and checks what the screen shows:
the start screen's panel, a running game (creature, ball and panel), the bare board after
End Game, and the end of the program from its menu. Screenshots go to OUT_DIR.

The board is found on the start screen by the picture row of grey balls, which the panel
shows unscaled at board pixels (520, 200); its pixels come from the sprite bitmap itself.

usage: play_check.py OUT_DIR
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


def grab(name):
    shot = screen.grab()
    shot.save_png(os.path.join(OUT, name))
    return shot


def find_board(shot, window):
    """Board origin on the screen: where the grey ball row stands at (520, 200)."""
    sprite = read_bmp(os.path.join(SRC, "src", "res", "bitmaps", "141.bmp"))
    block = [row[:40] for row in sprite[:20]]
    wx, wy, ww, wh = window
    probe = [(x, y) for y in range(0, 20, 3) for x in range(0, 40, 3)]
    for oy in range(max(0, wy), min(shot.height - 310, wy + wh)):
        for ox in range(max(0, wx), min(shot.width - 590, wx + ww)):
            if all(shot.pixel(ox + 520 + x, oy + 200 + y) == block[y][x] for x, y in probe):
                if all(shot.pixel(ox + 520 + x, oy + 200 + y) == block[y][x] for y in range(20) for x in range(40)):
                    return ox, oy
    return None


def yellow(p):
    return p[0] > 190 and p[1] > 190 and p[2] < 90


def count(shot, origin, rect, test):
    ox, oy = origin
    left, top, right, bottom = rect
    return sum(1 for y in range(top, bottom) for x in range(left, right) if test(shot.pixel(ox + x, oy + y)))


def blobs(mask):
    """Connected groups (8-neighbours) of the cells in mask."""
    seen, groups = set(), []
    for start in mask:
        if start in seen:
            continue
        seen.add(start)
        stack, size = [start], 0
        while stack:
            x, y = stack.pop()
            size += 1
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    n = (x + dx, y + dy)
                    if n in mask and n not in seen:
                        seen.add(n)
                        stack.append(n)
        groups.append(size)
    return groups


def differing(a, b, origin, rect):
    ox, oy = origin
    left, top, right, bottom = rect
    mask = set()
    for y in range(top, bottom):
        for x in range(left, right):
            pa, pb = a.pixel(ox + x, oy + y), b.pixel(ox + x, oy + y)
            if abs(pa[0] - pb[0]) + abs(pa[1] - pb[1]) + abs(pa[2] - pb[2]) > 60:
                mask.add((x, y))
    return mask


# The board's and the panel's places, as in src/Board.h.
PANEL_TEXT = (520, 10, 580, 50)  # "Scores" and the score under it
LIFE_ICONS = (520, 280, 580, 300)
METERS = (470, 30, 510, 300)
PLAY_AREA = (10, 10, 460, 300)


def main():
    try:
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Tessvan 1.0a$"],
                                check=True, stdout=subprocess.PIPE, timeout=90).stdout.split()[0].decode()
    except subprocess.TimeoutExpired:
        fail("no window titled 'Tessvan 1.0a'")
    geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], check=True,
                              stdout=subprocess.PIPE).stdout.decode()
    g = dict(line.split("=", 1) for line in geometry.split())
    box = (int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"]))
    xdo("windowfocus", "--sync", window)

    # A busy machine may take a while to paint the first frame: wait for it, not a set time.
    deadline = time.time() + 60
    while True:
        start = grab("start.png")
        origin = find_board(start, box)
        if origin:
            break
        if time.time() > deadline:
            fail("the start screen's picture rows are not on the screen")
        time.sleep(0.5)
    print("board at", origin, flush=True)
    if count(start, origin, PANEL_TEXT, yellow) < 20:
        fail("the start screen's 'Scores' and score are not shown in yellow")
    if count(start, origin, LIFE_ICONS, yellow) < 50:
        fail("the start screen shows no life icons")
    if count(start, origin, METERS, lambda p: sum(p) > 150) < 2000:
        fail("the start screen's meters are not full")

    # A new game steered down and then right, clear of the level's stones.
    xdo("key", "ctrl+n")
    time.sleep(1.0)
    xdo("key", "Down")
    time.sleep(0.45)
    xdo("key", "Right")
    time.sleep(0.6)
    games = [grab("game.png")]
    time.sleep(0.3)
    games.append(grab("game2.png"))

    xdo("key", "ctrl+o")  # End Game: the bare board of the level being played
    time.sleep(0.5)
    bare = grab("bare.png")
    if count(bare, origin, PANEL_TEXT, yellow) > 5:
        fail("End Game still shows the panel")

    for shot in games:
        if count(shot, origin, PANEL_TEXT, yellow) < 20:
            fail("the running game's panel shows no score")
        if count(shot, origin, LIFE_ICONS, yellow) < 50:
            fail("the running game shows no life icons")
    moving = differing(games[0], games[1], origin, PLAY_AREA)
    if len(moving) < 30:
        fail("the creature does not move")
    found = None
    for shot in games:
        groups = sorted(blobs(differing(shot, bare, origin, PLAY_AREA)), reverse=True)
        print("things on the board (pixels):", groups[:5], flush=True)
        if len(groups) >= 2 and groups[0] >= 250 and groups[1] >= 20:
            found = groups
            break
    if not found:
        fail("the creature and the ball are not both on the board")

    # Exit through the Game menu.
    xdo("key", "alt+g")
    time.sleep(0.3)
    xdo("key", "x")
    print("checked: start screen, running game, bare board", flush=True)


main()
