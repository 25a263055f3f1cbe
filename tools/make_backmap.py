#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes the board's background picture data/backmap/1.jpg: a dark night-blue sky
with a faint nebula band and sparse stars, kept dark so the wall tiles, the balls and
the yellow texts stand out. 640 x 360, so the game stretches it onto its board.

Run from anywhere: python3 tools/make_backmap.py [output.jpg]
Needs ImageMagick's convert to write the JPEG file.
"""
import math
import os
import random
import subprocess
import sys
import tempfile

WIDTH, HEIGHT = 640, 360
SEED = 1998


def smooth(t):
    return t * t * (3 - 2 * t)


class ValueNoise:
    """Smoothly interpolated random values on a lattice; fbm() sums octaves of it."""

    def __init__(self, rng, size=64):
        self.size = size
        self.values = [[rng.random() for _ in range(size)] for _ in range(size)]

    def at(self, x, y):
        n = self.size
        xi, yi = int(math.floor(x)), int(math.floor(y))
        fx, fy = smooth(x - xi), smooth(y - yi)
        v = self.values
        a = v[yi % n][xi % n]
        b = v[yi % n][(xi + 1) % n]
        c = v[(yi + 1) % n][xi % n]
        d = v[(yi + 1) % n][(xi + 1) % n]
        top = a + (b - a) * fx
        bottom = c + (d - c) * fx
        return top + (bottom - top) * fy

    def fbm(self, x, y, octaves=4):
        total, amp, norm = 0.0, 1.0, 0.0
        for _ in range(octaves):
            total += amp * self.at(x, y)
            norm += amp
            x, y, amp = x * 2.03, y * 2.03, amp * 0.5
        return total / norm


def mix(c1, c2, t):
    return tuple(a + (b - a) * t for a, b in zip(c1, c2))


def band_weight(x, y):
    """A soft diagonal band across the sky where the nebula and most stars lie."""
    u, v = x / WIDTH, y / HEIGHT
    distance = v - (0.78 - 0.55 * u)  # from lower left towards upper right
    return math.exp(-(distance / 0.22) ** 2)


def sky(rng):
    shape = ValueNoise(rng)
    tint = ValueNoise(rng)
    top, bottom = (5, 8, 24), (10, 18, 44)
    violet, teal = (62, 34, 96), (18, 62, 92)
    pixels = []
    for y in range(HEIGHT):
        row = []
        for x in range(WIDTH):
            base = mix(top, bottom, y / (HEIGHT - 1))
            cloud = shape.fbm(x / 90.0, y / 90.0)
            cloud = max(0.0, cloud - 0.42) / 0.58  # wisps, not a uniform haze
            strength = 0.8 * cloud * band_weight(x, y)
            colour = mix(violet, teal, tint.fbm(x / 150.0 + 7.0, y / 150.0 + 3.0, 3))
            # Darken towards the corners so the edges of the board stay quiet.
            cx, cy = x / WIDTH - 0.5, y / HEIGHT - 0.5
            vignette = 1.0 - 0.55 * (cx * cx + cy * cy)
            row.append([(b + c * strength) * vignette for b, c in zip(base, colour)])
        pixels.append(row)
    return pixels


def add_light(pixels, x, y, colour, amount):
    if 0 <= x < WIDTH and 0 <= y < HEIGHT:
        p = pixels[y][x]
        for i in range(3):
            p[i] = p[i] + (colour[i] - p[i]) * amount


def stars(rng, pixels):
    tints = [(200, 215, 255), (255, 244, 220), (225, 230, 255), (255, 225, 200)]
    placed = 0
    while placed < 330:
        x, y = rng.randrange(WIDTH), rng.randrange(HEIGHT)
        # Denser inside the band, sparse elsewhere.
        if rng.random() > 0.25 + 0.75 * band_weight(x, y):
            continue
        placed += 1
        colour = rng.choice(tints)
        brightness = rng.random() ** 3  # mostly faint
        add_light(pixels, x, y, colour, 0.25 + 0.5 * brightness)
        if brightness > 0.55:  # a few bright ones get a soft glow
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                add_light(pixels, x + dx, y + dy, colour, 0.18 * brightness)


def write_ppm(path, pixels):
    with open(path, 'wb') as f:
        f.write(b'P6\n%d %d\n255\n' % (WIDTH, HEIGHT))
        for row in pixels:
            f.write(bytes(max(0, min(255, int(round(v)))) for p in row for v in p))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'data', 'backmap', '1.jpg')
    rng = random.Random(SEED)
    pixels = sky(rng)
    stars(rng, pixels)
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, 'sky.ppm')
        write_ppm(ppm, pixels)
        subprocess.run(['convert', ppm, '-strip', '-quality', '92', '-sampling-factor', '1x1', out],
                       check=True)
    print(out)


if __name__ == '__main__':
    main()
