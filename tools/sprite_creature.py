# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The creature's pictures for the sprite generator: its head seen from above (four
directions, four chomping frames), its face (happy, laughing, dying to a glowing dot),
used by the head sheets, the face sheet, the big heads, the life icon and the icon."""
import math

from sprite_art import (INK, WHITE, Paint, Palette, clamp, cover, mix, sd_arc, sd_circle, sd_ellipse,
                        sd_segment, smoothstep, sphere)

MOUTH_INSIDE = (92, 14, 34)
TONGUE = (244, 104, 128)
CHEEK = (255, 112, 136)

# Half-angle of the open mouth in each frame of the head: shut, half, wide, half.
CHOMP = (0.0, 0.36, 0.72, 0.36)


def _body(p, u, v, R, pal, rim=0.45):
    """The round body, shaded as a ball, with a darker rim so it reads on any ground."""
    r = math.hypot(u, v)
    c = sphere(u, v, pal)
    c = mix(c, pal.dark, rim * smoothstep(0.8, 1.0, r))
    p.over(c, cover((r - 1.0) * R))


def head(x, y, direction, frame, pal):
    """One 20 x 20 cell of a head sheet: the head facing `direction` (1 left, 2 up,
    3 right, 4 down), its mouth opening at the front, its eye looking ahead."""
    cx = cy = 10.0
    R = 9.4
    dx, dy = x - cx, y - cy
    # (u, v): u points the way the head faces, v across it (the eye's side negative).
    u, v = {1: (-dx, dy), 2: (-dy, dx), 3: (dx, dy), 4: (dy, dx)}[direction]
    r = math.hypot(dx, dy)

    # The mouth is a wedge cut out of the ball: the board shows through it, so the
    # chomping reads even at 14 x 14. Shut, it leaves a dark line for the lips.
    th = CHOMP[frame]
    apex = -0.8
    wedge = abs(v) * math.cos(th) - (u - apex) * math.sin(th)
    wedge = max(wedge, (apex if th > 0.0 else 2.5) - u)
    body = max(r - R, -wedge) if th > 0.0 else r - R
    c = sphere(dx / R, dy / R, pal)
    c = mix(c, pal.dark, 0.45 * smoothstep(0.8, 1.0, r / R))
    c = mix(c, mix(pal.dark, INK, 0.5), cover(wedge - 1.0, 1.2))  # the lips
    p = Paint()
    p.over(c, cover(body))

    # One eye above the mouth, its pupil turned forward.
    ex, ey = 1.0, -5.0
    p.over(mix(pal.dark, INK, 0.6), cover(sd_circle(u, v, ex, ey, 3.1)))
    p.over((250, 250, 246), cover(sd_circle(u, v, ex, ey, 2.5)))
    p.over(INK, cover(sd_circle(u, v, ex + 1.1, ey + 0.2, 1.5)))
    return p.rgba()


def brighter(pal, k):
    """The palette lit up by k (0 unchanged, 1 white-hot)."""
    return Palette(mix(pal.dark, pal.base, k), mix(pal.base, pal.light, k), mix(pal.light, WHITE, k),
                   mix(pal.glow, WHITE, k * 0.5))


def face(p, x, y, cx, cy, R, pal, eyes='open', mouth='smile', sx=1.0, sy=1.0, look=(0.0, 0.0),
         cheeks=True, bold=1.0):
    """Paints the creature's face seen from the front onto p: a round body of radius R
    (squashed by sx, sy) with eyes and a mouth in the given moods."""
    u = (x - cx) / (R * sx)
    v = (y - cy) / (R * sy)
    _body(p, u, v, R, pal)
    if cheeks:
        for side in (-1.0, 1.0):
            p.over(CHEEK, 0.45 * cover(sd_ellipse(u, v, side * 0.58, 0.27, 0.17, 0.11) * R, 1.6))

    ex, ey = 0.35, -0.16
    w = 0.055 * bold
    for side in (-1.0, 1.0):
        x0 = side * ex
        if eyes == 'open':
            p.over(INK, cover(sd_ellipse(u, v, x0, ey, 0.235, 0.295) * R))
            p.over((252, 252, 248), cover(sd_ellipse(u, v, x0, ey, 0.185, 0.245) * R))
            px, py = x0 + look[0] * 0.07, ey + 0.04 + look[1] * 0.1
            p.over(INK, cover(sd_circle(u, v, px, py, 0.125) * R))
            p.over(WHITE, cover(sd_circle(u, v, px - 0.045, py - 0.05, 0.045) * R))
        elif eyes == 'happy':  # shut in a laugh: arches
            p.over(INK, cover(sd_arc(u, v, x0, ey + 0.08, 0.16, math.pi + 0.3, 2 * math.pi - 0.3, w) * R))
        elif eyes == 'cross':
            for sgn in (-1.0, 1.0):
                p.over(INK, cover(sd_segment(u, v, x0 - 0.13, ey - 0.13 * sgn, x0 + 0.13, ey + 0.13 * sgn, w) * R))
        elif eyes == 'dot':
            p.over(INK, cover(sd_ellipse(u, v, x0, ey - 0.04, 0.12, 0.19) * R))

    if mouth == 'smile':
        p.over(INK, cover(sd_arc(u, v, 0.0, 0.04, 0.48, 0.55, math.pi - 0.55, w * 1.1) * R))
    elif mouth == 'wide':
        p.over(INK, cover(sd_arc(u, v, 0.0, -0.06, 0.6, 0.4, math.pi - 0.4, w * 1.2) * R))
    elif mouth == 'grin':  # laughing, wide open
        inside = max(sd_circle(u, v, 0.0, 0.08, 0.54), 0.16 - v)
        p.over(INK, cover((inside - 0.05) * R))
        p.over(MOUTH_INSIDE, cover(inside * R))
        p.over(TONGUE, cover(max(sd_circle(u, v, 0.0, 0.66, 0.24), inside) * R))
    elif mouth == 'o':
        p.over(INK, cover(sd_ellipse(u, v, 0.0, 0.44, 0.16, 0.19) * R))
        p.over(MOUTH_INSIDE, cover(sd_ellipse(u, v, 0.0, 0.44, 0.11, 0.14) * R))


def dying(x, y, column, pal):
    """One 20 x 20 cell of the face sheet: column 0 the stunned face, shrinking and
    glowing brighter until column 4 is a bright dot in a halo."""
    cx = cy = 10.0
    radius = (9.2, 7.0, 4.8, 3.0, 1.7)[column]
    heat = (0.0, 0.3, 0.6, 0.85, 1.0)[column]
    reach = (0.0, 1.8, 2.4, 2.6, 2.4)[column]
    p = Paint()
    r = math.hypot(x - cx, y - cy)
    if reach:
        p.over(brighter(pal, 0.5).glow, 0.9 * math.exp(-(max(0.0, r - radius) / reach) ** 2))
    hot = brighter(pal, heat)
    if column <= 1:
        face(p, x, y, cx, cy, radius, hot, eyes='cross', mouth='o', cheeks=False, bold=1.3 + column * 0.4)
    else:
        # An orb of light: white-hot in the middle, its colour towards the edge.
        k = clamp(r / radius)
        p.over(mix(mix(hot.light, WHITE, heat), hot.base, k * k), cover(r - radius))
    return p.rgba()


# Big-head pictures: the sequence alternates columns 1 and 3, a laugh squashed wide
# against a beaming stretch upwards; columns 0 and 2 are a smile and a surprise.
BIG_FACES = (
    dict(eyes='open', mouth='smile'),
    dict(eyes='happy', mouth='grin', sx=1.08, sy=0.9),
    dict(eyes='open', mouth='o', look=(0.0, -1.0)),
    dict(eyes='open', mouth='wide', sx=0.92, sy=1.06, look=(0.0, -1.0)),
)


def big_head(x, y, column, pal):
    """One 32 x 32 cell of the big-head sheet."""
    mood = BIG_FACES[column]
    R = 14.6
    sy = mood.get('sy', 1.0)
    cy = 16.0 + R - R * sy  # squashed and stretched faces keep standing on the same ground
    p = Paint()
    face(p, x, y, 16.0, cy, R, pal, **mood)
    return p.rgba()


def friendly_face(x, y, size, pal, bold=1.0):
    """The happy face filling a size x size square: life icon and program icon. Too
    small for eyes with pupils, it gets plain dark eyes."""
    c = size / 2.0
    p = Paint()
    face(p, x, y, c, c, size * 0.46, pal, eyes='open' if size > 16 else 'dot', mouth='smile', bold=bold)
    return p.rgba()
