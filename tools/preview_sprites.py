#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Lays the generated sprites out on a mock board the way the game draws them, to look
at them before committing: shrunk by nearest neighbour to their sizes in play, black
keyed out, on the dark board.

    python3 tools/preview_sprites.py OUT.png [BOARD.ppm]
    convert OUT.png -scale 300% big.png   # then look at big.png

BOARD.ppm is an optional 590 x 310 binary PPM to draw on, for instance the real
background: convert data/backmap/1.jpg -resize 590x310! board.ppm
"""
import os
import sys

sys.dont_write_bytecode = True  # leave no cache files in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from sprite_art import read_bmp, write_png

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
W, H = 590, 310  # the board of src/Board.h


class Sprite:
    def __init__(self, ident):
        self.w, self.h, self.rows = read_bmp(os.path.join(ROOT, 'src', 'res', 'bitmaps', '%d.bmp' % ident))


def blt(board, sprite, dst, src=None, keyed=True):
    """The game's blit: src rectangle scaled into dst by nearest neighbour."""
    sl, st, sr, sb = src or (0, 0, sprite.w, sprite.h)
    dl, dt, dr, db = dst
    if dl < 0 or dt < 0 or dr > W or db > H or dr <= dl or db <= dt:
        return
    for y in range(dt, db):
        sy = st + ((2 * (y - dt) + 1) * (sb - st)) // (2 * (db - dt))
        for x in range(dl, dr):
            sx = sl + ((2 * (x - dl) + 1) * (sr - sl)) // (2 * (dr - dl))
            c = sprite.rows[sy][sx]
            if keyed and c == (0, 0, 0):
                continue
            board[y][x] = c


def load_board(path):
    if not path:
        return [[(8 + y // 20, 12 + y // 16, 30 + y // 12) for _ in range(W)] for y in range(H)]
    with open(path, 'rb') as f:
        data = f.read()
    fields = data.split(maxsplit=4)
    if fields[0] != b'P6' or int(fields[1]) != W or int(fields[2]) != H:
        sys.exit('%s: need a 590 x 310 binary PPM' % path)
    px = fields[4]
    return [[tuple(px[(y * W + x) * 3:(y * W + x) * 3 + 3]) for x in range(W)] for y in range(H)]


def main(argv):
    if not argv:
        sys.exit(__doc__)
    board = load_board(argv[1] if len(argv) > 1 else None)
    balls = [Sprite(i) for i in (130, 131, 132, 133)]
    heads = [Sprite(i) for i in (147, 148, 144, 149)]
    tiles = [Sprite(i) for i in (135, 151, 152, 153, 154, 155)]

    # The frame and divider, each stretch in another tile; a block of each tile inside.
    for i in range(59):
        blt(board, tiles[i * 6 // 59], (10 * i, 0, 10 * i + 10, 10))
        blt(board, tiles[i * 6 // 59], (10 * i, 300, 10 * i + 10, 310))
    for j in range(31):
        for x in (0, 460, 580):
            blt(board, tiles[j * 6 // 31], (x, 10 * j, x + 10, 10 * j + 10))
    for k, tile in enumerate(tiles):
        for c in range(3):
            for r in range(2):
                x, y = 280 + 60 * (k % 3) + 10 * c, 215 + 40 * (k // 3) + 10 * r
                blt(board, tile, (x, y, x + 10, y + 10))

    # Four creatures, one per colour and direction (head cell, way the body goes).
    layout = ((1, 35, 35, 10, 0), (2, 250, 25, 0, 10), (3, 200, 35, -10, 0), (4, 300, 85, 0, -10))
    for k, (d, hx, hy, sx, sy) in enumerate(layout):
        for n in range(1, 7):
            x, y = hx + sx * n, hy + sy * n
            blt(board, balls[(k + n) % 4], (x - 5, y - 5, x + 5, y + 5))
        box = {1: (hx - 9, hy - 7, hx + 5, hy + 7), 2: (hx - 7, hy - 9, hx + 7, hy + 5),
               3: (hx - 5, hy - 7, hx + 9, hy + 7), 4: (hx - 7, hy - 5, hx + 7, hy + 9)}[d]
        blt(board, heads[k], box, (20 * (k % 4), 20 * (d - 1), 20 * (k % 4) + 20, 20 * d))
    for k in range(4):
        blt(board, balls[k], (350 + 14 * k, 30, 360 + 14 * k, 40))
    # Every head frame: a row per direction, four frames of each colour side by side.
    for d in range(1, 5):
        for k in range(4):
            for f in range(4):
                x, y = 20 + 16 * (4 * k + f) + 6 * k, 100 + 16 * (d - 1)
                blt(board, heads[k], (x, y, x + 14, y + 14), (20 * f, 20 * (d - 1), 20 * f + 20, 20 * d))

    # The death frames at 20 x 20, and the big heads at 20 x 20 and 32 x 32.
    faces, big = Sprite(145), Sprite(150)
    for c in range(4):
        for j in range(5):
            blt(board, faces, (345 + 22 * j, 100 + 22 * c, 365 + 22 * j, 120 + 22 * c),
                (20 * j, 20 * c, 20 * j + 20, 20 * c + 20))
        for col in range(4):
            src = (32 * col, 32 * c, 32 * col + 32, 32 * c + 32)
            blt(board, big, (20 + 22 * col, 172 + 22 * c, 40 + 22 * col, 192 + 22 * c), src)
            if c < 3:
                blt(board, big, (120 + 34 * col, 172 + 40 * c, 152 + 34 * col, 204 + 40 * c), src)

    # The panel: meters part full and full, the start-screen rows, three lives.
    bar = Sprite(136)
    L, V = 150, 279
    blt(board, bar, (470, 301 - L, 490, 300), (0, 12, 20, L + 11))
    blt(board, bar, (490, 300 - V, 510, 300), (0, 11, 20, V + 11))
    rows, arrows, comets = Sprite(141), Sprite(143), Sprite(142)
    blt(board, rows, (520, 200, 560, 220), (0, 0, 40, 20), keyed=False)
    blt(board, arrows, (560, 200, 580, 220), (20, 0, 40, 20), keyed=False)
    blt(board, comets, (520, 220, 560, 240), (0, 0, 40, 20), keyed=False)
    blt(board, arrows, (560, 220, 580, 240), (0, 0, 20, 20), keyed=False)
    blt(board, rows, (520, 150, 560, 170), (40, 0, 80, 20), keyed=False)
    blt(board, arrows, (520, 170, 580, 190), (20, 0, 80, 20), keyed=False)
    blt(board, comets, (520, 130, 560, 150), (40, 0, 80, 20), keyed=False)
    icon = Sprite(138)
    for i in range(3):
        blt(board, icon, (520 + 20 * i, 280, 540 + 20 * i, 300))

    write_png(argv[0], W, H, [px + (255,) for row in board for px in row])


if __name__ == '__main__':
    main(sys.argv[1:])
