#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Generates the program's pictures: the 22 sprite bitmaps and the icon.

Rerun after changing a picture, from anywhere (Python 3 standard library only):

    python3 tools/gen_sprites.py            # all of them
    python3 tools/gen_sprites.py 144 150    # just these bitmaps
    python3 tools/gen_sprites.py --hicolor  # just the desktop icons

It writes src/res/bitmaps/<id>.bmp (24-bit BMP, the build embeds each as bitmap
resource <id>) and src/res/icon/icon128_{16,32,48}.png (RGBA, icon 128); reconfigure
the build afterwards. The desktop icons, the same face at the hicolor theme's sizes,
go to packaging/icons/<size>.png. To look at the result the way the game draws it, run
tools/preview_sprites.py.

Keyed sprites are drawn on pure black, which the game makes transparent; nothing that
belongs to a picture is ever pure black. The game shrinks most sprites by nearest
neighbour (balls and tiles to 10 x 10, heads to 14 x 14), so shapes are bold and centred
on the pixels that survive that shrinking.
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # leave no cache files in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from sprite_art import (BLUE, COLOURS, GREEN, GREY, RED, WHITE, YELLOW, Image, Paint, bevel, clamp, cover,
                        fbm, mix, noise, ramp, scale, sd_box, sd_circle, sd_polygon, sd_segment,
                        sphere, star_points, tone, write_bmp, write_png)
from sprite_creature import big_head, dying, face, friendly_face, head

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def lit(c, b):
    """Colour c under brightness b from `bevel` (0.6 is a face turned to the viewer)."""
    if b <= 0.6:
        return scale(c, 0.4 + 0.6 * b / 0.6)
    return mix(c, WHITE, (b - 0.6) / 0.4 * 0.45)


# --- balls -----------------------------------------------------------------------------

def ball(x, y, pal, cx, cy, r):
    p = Paint()
    p.over(sphere((x - cx) / r, (y - cy) / r, pal), cover(sd_circle(x, y, cx, cy, r)))
    return p.rgba()


def food_ball(pal):
    # Centred on 10.5: the pixels kept when the game draws it at 10 x 10 are the odd ones.
    return lambda x, y: ball(x, y, pal, 10.5, 10.5, 9.3)


# --- wall tiles -------------------------------------------------------------------------

def marble(x, y):
    """32 x 32 red marble block with a bevelled edge; it covers the whole tile."""
    n = fbm(x / 10.0, y / 10.0, seed=11)
    t = x * 0.16 + y * 0.27 + 7.0 * n
    vein = (1.0 - abs(math.sin(t))) ** 7
    fine = (1.0 - abs(math.sin(t * 2.3 + 1.7 + 3.0 * noise(x / 4.0, y / 4.0, 5)))) ** 12
    c = mix((112, 14, 22), (190, 38, 44), fbm(x / 6.0 + 3.0, y / 6.0, seed=3))
    c = mix(c, (244, 168, 156), 0.8 * vein + 0.35 * fine)
    b = bevel(lambda px, py: sd_box(px, py, 0.0, 0.0, 32.0, 32.0), x, y, 3.2)
    p = Paint()
    p.over(lit(c, b), 1.0)
    return p.rgba()


def crate(x, y):
    """20 x 20 grey crate: a framed box of boards with a diagonal cross. It fills the
    whole tile with no black at all, so none of it turns transparent."""
    grain = fbm(x / 1.6, y / 9.0, seed=21)
    c = mix((92, 92, 100), (132, 132, 142), grain)
    if abs((x % 5.33) - 0.2) < 0.5:  # seams between the boards
        c = scale(c, 0.72)
    board = (176, 176, 186)
    frame = sd_box(x, y, 3.0, 3.0, 17.0, 17.0)
    cross = min(sd_segment(x, y, 3.0, 3.0, 17.0, 17.0, 1.7), sd_segment(x, y, 17.0, 3.0, 3.0, 17.0, 1.7))
    # A soft shadow below the cross boards.
    c = scale(c, 1.0 - 0.3 * cover(cross - 0.9, 1.2))
    p = Paint()
    p.over(c, 1.0)
    wood = mix(board, (150, 150, 160), grain)
    p.over(lit(wood, bevel(lambda px, py: min(sd_segment(px, py, 3.0, 3.0, 17.0, 17.0, 1.7),
                                              sd_segment(px, py, 17.0, 3.0, 3.0, 17.0, 1.7)), x, y, 1.2)),
           cover(cross))
    p.over(lit(wood, bevel(lambda px, py: sd_box(px, py, 0.0, 0.0, 20.0, 20.0), x, y, 1.5)),
           cover(-frame))
    p.over((60, 60, 66), cover(-sd_box(x, y, 0.6, 0.6, 19.4, 19.4), 0.5))  # the outline
    return p.rgba()


def bevelled(sd, pal, width):
    def fn(x, y):
        p = Paint()
        p.over(tone(pal, bevel(sd, x, y, width)), cover(sd(x, y)))
        return p.rgba()
    return fn


STAR5 = star_points(10.5, 11.1, 10.0, 4.4, 5)
HEX_UP = star_points(15.0, 15.0, 14.3, 14.3, 3)[0::2]
HEX_DOWN = star_points(15.0, 15.0, 14.3, 14.3, 3, turn=math.pi / 2)[0::2]


def hexagram(x, y):
    return min(sd_polygon(x, y, HEX_UP), sd_polygon(x, y, HEX_DOWN))


def crescent(x, y):
    return max(sd_circle(x, y, 15.0, 15.0, 13.6), -sd_circle(x, y, 21.0, 10.5, 11.0))


def moon(x, y):
    p = Paint()
    c = tone(YELLOW, bevel(crescent, x, y, 3.0))
    for cx, cy, r in ((6.0, 16.0, 1.8), (9.5, 23.5, 1.4), (13.0, 26.5, 0.9)):  # craters
        c = mix(c, YELLOW.dark, 0.35 * cover(sd_circle(x, y, cx, cy, r), 1.2))
    p.over(c, cover(crescent(x, y)))
    return p.rgba()


def smiley(x, y):
    p = Paint()
    face(p, x, y, 16.0, 16.0, 14.8, BLUE, eyes='dot', mouth='wide', cheeks=False, bold=1.7)
    return p.rgba()


# --- meter flame -------------------------------------------------------------------------

FLAME = [(0.0, (255, 238, 96)), (0.05, (255, 226, 52)), (0.2, (255, 164, 24)), (0.4, (242, 76, 22)),
         (0.58, (176, 26, 34)), (0.76, (86, 16, 64)), (0.9, (32, 16, 72)), (1.0, (12, 12, 46))]
FLAME_TOP = 13  # rows above it stay black: the meters start drawing from row 11 or 12


def flame(x, y):
    """20 x 290: a flame standing on its tip at row 13, yellow there, through orange and
    red to a very dark blue at the bottom row; a gap either side parts the two meters."""
    if y < FLAME_TOP:
        return (0.0, 0.0, 0.0, 0.0)
    depth = y - FLAME_TOP
    t = depth / (290.0 - FLAME_TOP)
    grow = clamp(depth / 30.0)
    flicker = (fbm(y / 9.0, 0.5, 31, 3) - 0.5) * 2.4 * grow
    half = 1.9 + 5.6 * math.sqrt(grow) + flicker
    dx = abs(x - 10.0)
    core = clamp(1.0 - (dx / max(half, 0.5)) ** 2)
    # Tongues of flame: streaks stretched along the flame, brighter and darker.
    tongues = fbm((x - 10.0) / 2.2, y / 22.0 - 0.02 * y, 37, 3) - 0.5
    c = ramp(FLAME, clamp(t + 0.08 * tongues))
    c = scale(c, 0.78 + 0.22 * core + 0.5 * tongues * (1.0 - 0.6 * t))
    c = mix(c, (255, 246, 150), 0.3 * core * (1.0 - t) ** 2)
    p = Paint()
    p.over(c, cover(dx - half))
    return p.rgba()


# --- start-screen pictures (drawn 1:1, unkeyed, on black) ---------------------------------

def ball_rows(x, y):
    pal, x0 = (GREY, 0.0) if x < 40.0 else (BLUE, 40.0)
    cx = min((7.0, 20.0, 33.0), key=lambda c: abs(x - x0 - c)) + x0
    return ball(x, y, pal, cx, 10.0, 6.3)


def comet(x, y):
    pal, x0 = (GREY, 0.0) if x < 40.0 else (BLUE, 40.0)
    lx = x - x0
    hx, hy, hr = 30.5, 10.0, 5.2
    p = Paint()
    along = clamp((lx - 1.0) / (hx - 1.0))
    width = hr * 0.95 * along ** 0.7
    streak = 0.8 + 0.2 * math.sin((y - hy) * 1.9)
    if lx < hx:
        p.over(mix(pal.dark, pal.light, along), along ** 1.6 * streak * cover(abs(y - hy) - width, 1.6))
    r = math.hypot(lx - hx, y - hy)
    p.over(pal.glow, 0.5 * math.exp(-(max(0.0, r - hr) / 1.6) ** 2))
    p.over(sphere((lx - hx) / hr, (y - hy) / hr, pal), cover(r - hr))
    return p.rgba()


ARROW_UP = [(10.0, 1.2), (18.8, 10.0), (13.4, 10.0), (13.4, 18.8), (6.6, 18.8), (6.6, 10.0), (1.2, 10.0)]


def arrows(x, y):
    cell = int(x // 20)
    pal, up = ((GREY, True), (GREY, False), (RED, True), (BLUE, False))[cell]
    # The down arrows are the up arrow flipped; shading them in place keeps the light
    # coming from above on all four.
    def sd(px, py):
        return sd_polygon(px, py if up else 20.0 - py, ARROW_UP)
    lx = x - 20 * cell
    p = Paint()
    p.over(tone(pal, bevel(sd, lx, y, 2.2)), cover(sd(lx, y)))
    return p.rgba()


# --- the table of bitmaps ------------------------------------------------------------------

def sheet(width, height, cell, cells):
    """An image of cell x cell pictures; cells(row, column) gives each one's function."""
    img = Image(width, height)
    for row in range(height // cell):
        for col in range(width // cell):
            img.render(cells(row, col), col * cell, row * cell, cell, cell)
    return img


def single(width, height, fn):
    img = Image(width, height)
    img.render(fn)
    return img


def head_sheet(pal):
    return lambda: sheet(80, 80, 20, lambda row, col: (lambda x, y: head(x, y, row + 1, col, pal)))


BITMAPS = {
    130: lambda: single(20, 20, food_ball(RED)),
    131: lambda: single(20, 20, food_ball(BLUE)),
    132: lambda: single(20, 20, food_ball(YELLOW)),
    133: lambda: single(20, 20, food_ball(GREEN)),
    135: lambda: single(32, 32, marble),
    136: lambda: single(20, 290, flame),
    138: lambda: single(26, 26, lambda x, y: friendly_face(x, y, 26, YELLOW)),
    141: lambda: single(80, 20, ball_rows),
    142: lambda: single(80, 20, comet),
    143: lambda: single(80, 20, arrows),
    144: head_sheet(YELLOW),
    145: lambda: sheet(100, 80, 20, lambda row, col: (lambda x, y: dying(x, y, col, COLOURS[row]))),
    147: head_sheet(RED),
    148: head_sheet(BLUE),
    149: head_sheet(GREEN),
    150: lambda: sheet(128, 128, 32, lambda row, col: (lambda x, y: big_head(x, y, col, COLOURS[row]))),
    151: lambda: single(20, 20, crate),
    152: lambda: single(20, 20, bevelled(lambda x, y: sd_polygon(x, y, STAR5), BLUE, 2.6)),
    153: lambda: single(30, 30, bevelled(hexagram, GREEN, 3.0)),
    154: lambda: single(30, 30, moon),
    155: lambda: single(32, 32, smiley),
}

ICON_SIZES = (16, 32, 48)
HICOLOR_SIZES = (16, 24, 32, 48, 64, 128, 256)


def icon(size):
    return single(size, size, lambda x, y: friendly_face(x, y, size, YELLOW, bold=1.0 + 16.0 / size))


def write_hicolor():
    folder = os.path.join(ROOT, 'packaging', 'icons')
    os.makedirs(folder, exist_ok=True)
    for size in HICOLOR_SIZES:
        img = icon(size)
        path = os.path.join(folder, '%d.png' % size)
        write_png(path, size, size, img.rgba8())
        print('%s  %d x %d' % (os.path.relpath(path, ROOT), size, size))


def main(argv):
    if argv == ['--hicolor']:
        write_hicolor()
        return
    wanted = [int(a) for a in argv] if argv else sorted(BITMAPS)
    unknown = [i for i in wanted if i not in BITMAPS]
    if unknown:
        sys.exit('no such bitmap: %s (known: %s)' % (unknown, sorted(BITMAPS)))
    bitmaps = os.path.join(ROOT, 'src', 'res', 'bitmaps')
    icons = os.path.join(ROOT, 'src', 'res', 'icon')
    os.makedirs(bitmaps, exist_ok=True)
    os.makedirs(icons, exist_ok=True)
    for ident in wanted:
        img = BITMAPS[ident]()
        path = os.path.join(bitmaps, '%d.bmp' % ident)
        write_bmp(path, img.width, img.height, img.keyed_rgb())
        print('%s  %d x %d' % (os.path.relpath(path, ROOT), img.width, img.height))
    if not argv:
        for size in ICON_SIZES:
            img = icon(size)
            path = os.path.join(icons, 'icon128_%d.png' % size)
            write_png(path, size, size, img.rgba8())
            print('%s  %d x %d' % (os.path.relpath(path, ROOT), size, size))
        write_hicolor()


if __name__ == '__main__':
    main(sys.argv[1:])
