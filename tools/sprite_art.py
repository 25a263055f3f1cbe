# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drawing kit for the sprite generator: shapes as signed distances, shading, noise,
supersampled rendering into RGBA images, and the BMP and PNG writers.

Python 3 standard library only. Coordinates are pixels of the image being drawn, x to
the right and y downwards; a pixel (i, j) covers i..i+1, j..j+1. A shape is a signed
distance in pixels (negative inside), and `cover` turns it into anti-aliased coverage.
"""
import math
import struct
import zlib

# Light falls from the upper left and a little from the front, as on the board.
_l = (-0.5, -0.62, 0.6)
_n = math.sqrt(sum(c * c for c in _l))
LIGHT = tuple(c / _n for c in _l)
_h = (LIGHT[0], LIGHT[1], LIGHT[2] + 1.0)
_n = math.sqrt(sum(c * c for c in _h))
HALF = tuple(c / _n for c in _h)  # halfway to the viewer: where balls shine

WHITE = (255.0, 255.0, 255.0)
INK = (18.0, 12.0, 20.0)  # outlines and pupils: dark, but never the transparent black


# --- numbers and colours -----------------------------------------------------------

def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def smoothstep(e0, e1, x):
    t = clamp((x - e0) / (e1 - e0))
    return t * t * (3.0 - 2.0 * t)


def mix(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t)


def scale(c, k):
    return (c[0] * k, c[1] * k, c[2] * k)


def ramp(stops, t):
    """Colour at t along [(t0, colour0), (t1, colour1), ...] with t0 < t1 < ..."""
    if t <= stops[0][0]:
        return stops[0][1]
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            return mix(c0, c1, (t - t0) / (t1 - t0))
    return stops[-1][1]


class Palette:
    """The tones of one colour: shadow, body, lit side, and the colour of its glow."""

    def __init__(self, dark, base, light, glow):
        self.dark, self.base, self.light, self.glow = dark, base, light, glow


# Colour index 0 red (pink), 1 blue, 2 yellow, 3 green.
RED = Palette((112, 16, 46), (236, 70, 112), (255, 178, 198), (255, 140, 170))
BLUE = Palette((14, 34, 120), (52, 112, 238), (156, 202, 255), (120, 180, 255))
YELLOW = Palette((140, 84, 0), (246, 198, 28), (255, 246, 166), (255, 236, 120))
GREEN = Palette((14, 84, 22), (58, 188, 62), (176, 246, 146), (150, 255, 130))
GREY = Palette((54, 56, 64), (138, 140, 150), (226, 228, 236), (200, 204, 214))
COLOURS = (RED, BLUE, YELLOW, GREEN)


# --- shapes: signed distances in the caller's units (negative inside) ------------------

def sd_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def sd_ellipse(x, y, cx, cy, rx, ry):
    # Not exact, but close enough near the edge for anti-aliasing.
    k = math.hypot((x - cx) / rx, (y - cy) / ry)
    return (k - 1.0) * min(rx, ry)


def sd_box(x, y, x0, y0, x1, y1):
    dx = max(x0 - x, x - x1)
    dy = max(y0 - y, y - y1)
    outside = math.hypot(max(dx, 0.0), max(dy, 0.0))
    return outside + min(max(dx, dy), 0.0)


def sd_segment(x, y, ax, ay, bx, by, w):
    """A stroke of half-width w from a to b with round ends."""
    ex, ey = bx - ax, by - ay
    t = clamp(((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey))
    return math.hypot(x - ax - ex * t, y - ay - ey * t) - w


def sd_arc(x, y, cx, cy, r, a0, a1, w):
    """A stroke of half-width w along the circle from angle a0 to a1 (radians, y down,
    so positive angles run clockwise on screen), with round ends."""
    dx, dy = x - cx, y - cy
    a = (math.atan2(dy, dx) - a0) % (2.0 * math.pi)
    if a <= a1 - a0:
        return abs(math.hypot(dx, dy) - r) - w
    ends = [(cx + r * math.cos(t), cy + r * math.sin(t)) for t in (a0, a1)]
    return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - w


def sd_polygon(x, y, pts):
    d = (x - pts[0][0]) ** 2 + (y - pts[0][1]) ** 2
    s = 1.0
    j = len(pts) - 1
    for i in range(len(pts)):
        vix, viy = pts[i]
        vjx, vjy = pts[j]
        ex, ey = vjx - vix, vjy - viy
        wx, wy = x - vix, y - viy
        t = clamp((wx * ex + wy * ey) / (ex * ex + ey * ey))
        bx, by = wx - ex * t, wy - ey * t
        d = min(d, bx * bx + by * by)
        c1, c2, c3 = y >= viy, y < vjy, ex * wy > ey * wx
        if (c1 and c2 and c3) or not (c1 or c2 or c3):
            s = -s
        j = i
    return s * math.sqrt(d)


def star_points(cx, cy, outer, inner, n, turn=-math.pi / 2):
    pts = []
    for k in range(2 * n):
        r = outer if k % 2 == 0 else inner
        a = turn + k * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def cover(d, soft=0.7):
    """Coverage of a pixel sample at signed distance d pixels from an edge."""
    return clamp(0.5 - d / soft)


# --- shading ---------------------------------------------------------------------

def sphere(u, v, pal, shine=0.85, ambient=0.22):
    """A ball lit from the upper left; (u, v) on the unit disk, y down."""
    r2 = u * u + v * v
    if r2 > 1.0:
        k = 1.0 / math.sqrt(r2)
        u, v, r2 = u * k, v * k, 1.0
    z = math.sqrt(1.0 - r2)
    lit = max(0.0, u * LIGHT[0] + v * LIGHT[1] + z * LIGHT[2])
    t = ambient + (1.0 - ambient) * lit
    c = mix(pal.dark, pal.base, t / 0.6) if t < 0.6 else mix(pal.base, pal.light, (t - 0.6) / 0.4 * 0.7)
    # Light bounced back from below keeps the shadow side from going dead.
    bounce = max(0.0, 0.45 * u + 0.75 * v) * r2
    c = mix(c, pal.base, 0.35 * bounce)
    glint = max(0.0, u * HALF[0] + v * HALF[1] + z * HALF[2]) ** 28
    return mix(c, WHITE, clamp(glint * shine))


def bevel(sd, x, y, width, eps=0.35):
    """Brightness 0..1 of a flat shape with a rounded bevel of `width` pixels along
    its edge, lit from the upper left; sd(x, y) is the shape's signed distance."""
    def height(px, py):
        t = clamp(-sd(px, py) / width)
        return math.sqrt(1.0 - (1.0 - t) * (1.0 - t))  # a quarter-round profile
    gx = (height(x + eps, y) - height(x - eps, y)) / (2 * eps) * width
    gy = (height(x, y + eps) - height(x, y - eps)) / (2 * eps) * width
    nx, ny, nz = -gx, -gy, 1.0
    n = math.sqrt(nx * nx + ny * ny + nz * nz)
    return max(0.0, (nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2]) / n)


def tone(pal, b):
    """Palette colour for brightness b (0 shadow, ~0.6 flat face, 1 full light)."""
    if b < 0.6:
        return mix(pal.dark, pal.base, b / 0.6)
    return mix(pal.base, pal.light, (b - 0.6) / 0.4 * 0.8)


def _hash(ix, iy, seed):
    h = (ix * 374761393 + iy * 668265263 + seed * 982451653) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def noise(x, y, seed=0):
    """Smooth value noise in 0..1 with features about one unit apart."""
    ix, iy = math.floor(x), math.floor(y)
    fx, fy = x - ix, y - iy
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a, b = _hash(ix, iy, seed), _hash(ix + 1, iy, seed)
    c, d = _hash(ix, iy + 1, seed), _hash(ix + 1, iy + 1, seed)
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy


def fbm(x, y, seed=0, octaves=4):
    total, amp, norm = 0.0, 1.0, 0.0
    for k in range(octaves):
        total += amp * noise(x, y, seed + k)
        norm += amp
        x, y, amp = x * 2.0, y * 2.0, amp * 0.5
    return total / norm


# --- painting and rendering --------------------------------------------------------

class Paint:
    """One sample's colour, built up by painting layers over transparency.
    Colours are kept premultiplied, so what is left uncovered stays black."""

    __slots__ = ('r', 'g', 'b', 'a')

    def __init__(self):
        self.r = self.g = self.b = self.a = 0.0

    def over(self, colour, alpha):
        if alpha <= 0.0:
            return
        k = 1.0 - alpha
        self.r = self.r * k + colour[0] * alpha
        self.g = self.g * k + colour[1] * alpha
        self.b = self.b * k + colour[2] * alpha
        self.a = self.a * k + alpha

    def rgba(self):
        return (self.r, self.g, self.b, self.a)


class Image:
    """Premultiplied RGBA in floats (colour 0..255, alpha 0..1), rows top first."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.px = [(0.0, 0.0, 0.0, 0.0)] * (width * height)

    def render(self, fn, x0=0, y0=0, w=None, h=None, ss=3):
        """Fills the w x h block at (x0, y0) from fn(x, y) -> (r, g, b, a), called with
        coordinates local to the block, ss x ss samples per pixel."""
        w = self.width - x0 if w is None else w
        h = self.height - y0 if h is None else h
        offsets = [(k + 0.5) / ss for k in range(ss)]
        n = float(ss * ss)
        for j in range(h):
            for i in range(w):
                r = g = b = a = 0.0
                for oy in offsets:
                    for ox in offsets:
                        s = fn(i + ox, j + oy)
                        r += s[0]
                        g += s[1]
                        b += s[2]
                        a += s[3]
                self.px[(y0 + j) * self.width + x0 + i] = (r / n, g / n, b / n, a / n)

    def keyed_rgb(self, threshold=0.3):
        """Opaque 8-bit RGB for a picture on the black colour key: little-covered pixels
        become the key, every other pixel keeps its colour (darkened at soft edges, as
        if laid on black) and is never the key itself."""
        out = []
        for r, g, b, a in self.px:
            if a < threshold:
                out.append((0, 0, 0))
                continue
            c = tuple(int(round(clamp(v, 0.0, 255.0))) for v in (r, g, b))
            if c == (0, 0, 0):
                c = (8, 8, 8)
            out.append(c)
        return out

    def rgba8(self):
        """Straight-alpha 8-bit RGBA, for the icon."""
        out = []
        for r, g, b, a in self.px:
            if a <= 0.0:
                out.append((0, 0, 0, 0))
                continue
            out.append(tuple(int(round(clamp(v / a, 0.0, 255.0))) for v in (r, g, b))
                       + (int(round(clamp(a) * 255)),))
        return out


# --- files -------------------------------------------------------------------------

def write_bmp(path, width, height, rgb):
    """24-bit BI_RGB bitmap, bottom-up, rows padded to four bytes."""
    stride = (width * 3 + 3) & ~3
    pad = b'\0' * (stride - width * 3)
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for r, g, b in rgb[y * width:(y + 1) * width]:
            row += bytes((b, g, r))
        rows.append(bytes(row) + pad)
    bits = b''.join(rows)
    offset = 14 + 40
    header = struct.pack('<2sIHHI', b'BM', offset + len(bits), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + bits)


def write_png(path, width, height, rgba):
    """8-bit RGBA PNG, one IDAT, no filtering."""
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for px in rgba[y * width:(y + 1) * width]:
            raw += bytes(px)
    ihdr = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + chunk(b'IDAT', zlib.compress(bytes(raw), 9))
                + chunk(b'IEND', b''))


def read_bmp(path):
    """(width, height, rows of (r, g, b)) of a 24-bit bitmap as write_bmp makes them."""
    with open(path, 'rb') as f:
        data = f.read()
    offset = struct.unpack_from('<I', data, 10)[0]
    width, height = struct.unpack_from('<ii', data, 18)
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        file_row = abs(height) - 1 - y if height > 0 else y
        p = offset + file_row * stride
        rows.append([(data[p + 3 * x + 2], data[p + 3 * x + 1], data[p + 3 * x]) for x in range(width)])
    return width, abs(height), rows
