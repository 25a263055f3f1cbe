#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Watches the real window play a committed recording: level 1 passed, the completion
text, the wipe into level 2, then a life lost at the divider. Nothing here depends on
when a key is pressed: the recording fixes the game's course, and the board is grabbed
as often as the machine allows until the replay has ended and its picture stands still.

Keys other than Esc and Enter are pressed during the replay and must change nothing;
at the end the window must show exactly the recording's final picture rendered off
screen, and Esc must end the program.

usage: sequences_replay.py FINAL_PNG OUT_DIR
"""
import ctypes
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screen import Shot, fail, xdo  # noqa: E402

W, H = 590, 310  # the board of src/Board.h
TEXT_LINE1 = (100, 125, 460, 145)
TEXT_LINE2 = (100, 150, 460, 175)
# The head runs into the divider from the cell at (455, 155); the faces cover 20 x 20 there.
FACE = (445, 145, 465, 165)
STILL_SECONDS = 3.0  # longer than any pause of the game's sequences
TIMEOUT_SECONDS = 240


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p), ("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


class Grabber:
    """The board's pixels straight from the X server: much cheaper than a screenshot tool,
    so the sequences are seen many times each even on a busy machine."""

    def __init__(self, ox, oy):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.POINTER(XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            fail("cannot open the X display")
        self.root = self.x11.XDefaultRootWindow(self.display)
        self.ox, self.oy = ox, oy

    def grab(self):
        """The board as rows of B, G, R, X bytes."""
        image = self.x11.XGetImage(self.display, self.root, self.ox, self.oy, W, H, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            fail("cannot read the screen")
        img = image.contents
        if img.bits_per_pixel != 32:
            fail("a screen of %d bits per pixel" % img.bits_per_pixel)
        rows = [ctypes.string_at(img.data + y * img.bytes_per_line, 4 * W) for y in range(H)]
        img.destroy_image(image)
        return rows


def pixel(rows, x, y):
    b, g, r = rows[y][4 * x:4 * x + 3]
    return r, g, b


def yellow(rows, rect):
    left, top, right, bottom = rect
    n = 0
    for y in range(top, bottom):
        row = rows[y]
        for x in range(left, right):
            b, g, r = row[4 * x], row[4 * x + 1], row[4 * x + 2]
            n += r > 190 and g > 190 and b < 90
    return n


def difference(a, b, rect):
    """Mean absolute channel difference inside a board rectangle."""
    left, top, right, bottom = rect
    total = 0
    for y in range(top, bottom):
        ra, rb = a[y], b[y]
        for i in range(4 * left, 4 * right):
            if i % 4 != 3:
                total += abs(ra[i] - rb[i])
    return total / ((right - left) * (bottom - top))


def save(rows, path):
    rgb = b"".join(bytes(v for x in range(W) for v in pixel(rows, x, y)) for y in range(H))
    Shot(W, H, rgb).save_png(path)


def main():
    final_png, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    window = subprocess.run(["xdotool", "search", "--sync", "--name", "^Tessvan 1.0a$"], check=True,
                            stdout=subprocess.PIPE, text=True, timeout=60).stdout.split()[0]
    geometry = dict(line.split("=") for line in subprocess.run(
        ["xdotool", "getwindowgeometry", "--shell", window], check=True, stdout=subprocess.PIPE,
        text=True).stdout.split())
    x, y, w, h = (int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
    # The view fills the bottom of the frame with an edge of the same width on its left,
    # right and bottom; the menu bar is above it.
    edge = max(0, (w - W) // 2)
    grabber = Grabber(x + edge, y + h - H - edge)
    print("board at %d, %d on the screen" % (grabber.ox, grabber.oy), flush=True)
    xdo("windowfocus", "--sync", window)
    # None of these may change the replay: steering, New Game, End Game.
    xdo("key", "Up", "Left", "ctrl+n", "Down", "ctrl+o", "space", "Right")

    text = wipe = None
    faces = []  # every new picture after the wipe
    shots = changes = 0
    last, still_since = None, time.time()
    deadline = time.time() + TIMEOUT_SECONDS
    while time.time() - still_since < STILL_SECONDS:
        if time.time() > deadline:
            fail("the replay did not come to an end")
        rows = grabber.grab()
        shots += 1
        if rows == last:
            time.sleep(0.005)
            continue
        last, still_since = rows, time.time()
        changes += 1
        if text is None:
            if yellow(rows, TEXT_LINE1) > 300 and yellow(rows, TEXT_LINE2) > 150:
                text = rows
        elif wipe is None:
            # A top-to-bottom wipe under way: rows near the top already show the new board,
            # while the second line of text still stands exactly as it was.
            if rows[150:176] == text[150:176] and sum(rows[r] != text[r] for r in range(0, 120)) >= 10:
                wipe = rows
        elif rows[150:176] == text[150:176]:
            wipe = rows  # the latest picture of the wipe, the furthest on
        else:
            faces.append(rows)
    print("%d grabs, %d pictures" % (shots, changes), flush=True)

    if text is None:
        fail("no completion text was seen on the board")
    save(text, os.path.join(out, "1-level-passed.png"))
    if wipe is None:
        fail("no wipe was seen between the completion text and level 2")
    save(wipe, os.path.join(out, "2-wipe.png"))
    end = last
    save(end, os.path.join(out, "4-end.png"))
    # A face over the cell the head left, not the head itself (which changes the cell less).
    death = max(faces, key=lambda rows: difference(rows, end, FACE), default=None)
    change = difference(death, end, FACE) if death else 0
    print("death face: mean change %.1f over the cell the head left" % change, flush=True)
    if change < 100:
        fail("no death face over the cell the head left")
    save(death, os.path.join(out, "3-death.png"))

    expected = subprocess.run(["convert", final_png, "-depth", "8", "rgb:-"], check=True,
                              stdout=subprocess.PIPE).stdout
    differing = sum(1 for yy in range(H) for xx in range(W)
                    if pixel(end, xx, yy) != tuple(expected[3 * (yy * W + xx):3 * (yy * W + xx) + 3]))
    if differing:
        fail("the window's last picture differs from the recording's final picture in %d pixels" % differing)

    xdo("key", "Escape")
    print("screenshots in " + out, flush=True)


if __name__ == "__main__":
    main()
