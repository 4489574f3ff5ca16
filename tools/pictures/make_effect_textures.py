#!/usr/bin/env python3
"""Draws the textures of the sample disc's effect graphs and writes them as PNGs.

    tools/pictures/make_effect_textures.py content/effects/textures

Each picture is drawn from discs, rings and falloffs in fixed colours, so the
same run always gives the same files:

  drop_shadow.png  32 x 32  a black blob, opaque in the middle, soft at the edge
  reticule.png     64 x 64  an amber ring with four inward ticks, clear elsewhere
  sparkle.png      32 x 32  a white dot with a soft glow (pickups, sparks)
  puff.png         32 x 32  a pale grey cloud puff (the inhaler's air)
  flash.png        32 x 32  a yellow four-pointed star (muzzle flashes, hits)
  lens.png         64 x 64  a cyan ring round a faint disc (the ocular's view)
  eye_outer.png    64 x 32  the loading eye's lids: a dark gold almond outline
  eye_white.png    64 x 32  the eye's white: an almond of warm white
  eye_ball.png     32 x 32  the iris: a brown-green disc with a darker rim
  eye_pupil.png    32 x 32  the pupil: a black disc with a small highlight
  menu_panel.png   64 x 32  a menu item's panel: a rounded slate bar with a gold rim
  note_triangle.png, note_circle.png, note_x.png, note_square.png
                   32 x 32  the piano game's notes: a green triangle, a red ring,
                            a blue cross and a pink square, each with a dark rim
  piano_track.png  128 x 16 the notes' track: a dark bar, a gold hit line at its right
  arrow_up.png, arrow_right.png, arrow_down.png, arrow_left.png
                   32 x 32  the lock-pick game's keys: an amber arrow on a dark disc
  ripple.png       64 x 64  a ripple on water: a pale blue-white ring and a fainter
                            ring inside it, clear elsewhere

Only the standard library is used.
"""
import math
import os
import struct
import sys
import zlib


def clamp(v):
    return max(0.0, min(1.0, v))


def smooth(edge0, edge1, x):
    t = clamp((x - edge0) / (edge1 - edge0))
    return t * t * (3 - 2 * t)


def centred(w, h, x, y):
    """Pixel centre in -1..1 across each side."""
    return (x + 0.5) / w * 2 - 1, (y + 0.5) / h * 2 - 1


def drop_shadow(w, h, x, y):
    u, v = centred(w, h, x, y)
    r = math.hypot(u, v)
    return (0, 0, 0, 1.0 - smooth(0.45, 0.95, r))


def reticule(w, h, x, y):
    u, v = centred(w, h, x, y)
    r = math.hypot(u, v)
    ring = 1.0 - smooth(0.06, 0.1, abs(r - 0.8))
    tick = 0.0
    if 0.45 < r < 0.8 and (abs(u) < 0.06 or abs(v) < 0.06):
        tick = 1.0
    a = max(ring, tick)
    return (1.0, 0.72, 0.16, a)


def sparkle(w, h, x, y):
    u, v = centred(w, h, x, y)
    r = math.hypot(u, v)
    a = 1.0 - smooth(0.0, 1.0, r)
    return (1.0, 1.0, 1.0, a * a)


def puff(w, h, x, y):
    u, v = centred(w, h, x, y)
    r = math.hypot(u, v) + 0.08 * math.sin(5 * math.atan2(v, u))
    a = 1.0 - smooth(0.3, 0.95, r)
    return (0.86, 0.88, 0.9, 0.8 * a)


def flash(w, h, x, y):
    u, v = centred(w, h, x, y)
    star = 1.0 - smooth(0.0, 0.22, min(abs(u), abs(v)) + 0.25 * math.hypot(u, v))
    core = 1.0 - smooth(0.1, 0.45, math.hypot(u, v))
    return (1.0, 0.9, 0.3, max(star, core))


def lens(w, h, x, y):
    u, v = centred(w, h, x, y)
    r = math.hypot(u, v)
    ring = 1.0 - smooth(0.04, 0.09, abs(r - 0.85))
    fill = 0.25 * (1.0 - smooth(0.7, 0.8, r))
    return (0.3, 0.9, 1.0, max(ring, fill))


def almond(u, v):
    """Distance-like value: 0 on the almond's edge, negative inside."""
    # Two arcs meeting at the corners (u = +-1).
    top = 0.9 * (1 - u * u)
    return abs(v) - top


def eye_outer(w, h, x, y):
    u, v = centred(w, h, x, y)
    d = almond(u * 1.05, v)
    a = 1.0 - smooth(0.05, 0.12, abs(d))
    return (0.45, 0.35, 0.12, a)


def eye_white(w, h, x, y):
    u, v = centred(w, h, x, y)
    a = 1.0 - smooth(-0.05, 0.0, almond(u * 1.05, v))
    return (0.96, 0.93, 0.85, a)


def eye_ball(w, h, x, y):
    u, v = centred(w, h, x, y)
    r = math.hypot(u, v)
    shade = 1.0 - 0.45 * smooth(0.6, 0.95, r)
    a = 1.0 - smooth(0.92, 1.0, r)
    return (0.42 * shade, 0.5 * shade, 0.22 * shade, a)


def eye_pupil(w, h, x, y):
    u, v = centred(w, h, x, y)
    r = math.hypot(u, v)
    a = 1.0 - smooth(0.9, 1.0, r)
    light = 1.0 - smooth(0.0, 0.22, math.hypot(u + 0.35, v + 0.35))
    return (light, light, light, a)


def menu_panel(w, h, x, y):
    u, v = centred(w, h, x, y)
    # Distance outside a rounded rectangle, in units of the half height.
    qx = max(abs(u) * 2.0 - 1.5, 0.0)
    qy = max(abs(v) - 0.5, 0.0)
    d = math.hypot(qx, qy) - 0.45
    a = 1.0 - smooth(-0.04, 0.04, d)
    rim = smooth(-0.2, -0.1, d)
    return (0.22 + 0.7 * rim, 0.26 + 0.5 * rim, 0.34 - 0.1 * rim, a)


TRACK = (0.12, 0.1, 0.14)


def outlined(inside, colour):
    """A shape from its signed distance (negative inside), dark at its rim;
    around it the track's colour, so that a quad drawn without blending
    still sits on the track."""
    a = 1.0 - smooth(-0.04, 0.04, inside)
    rim = smooth(-0.16, -0.08, inside)
    shade = [c * (1 - 0.7 * rim) for c in colour]
    r, g, b = (t + (c - t) * a for t, c in zip(TRACK, shade))
    return (r, g, b, a)


def note_triangle(w, h, x, y):
    u, v = centred(w, h, x, y)
    # Point up: v runs down the picture.
    d = max(v - 0.7, 0.866 * abs(u) - 0.5 * v - 0.35)
    return outlined(d, (0.3, 0.85, 0.35))


def note_circle(w, h, x, y):
    u, v = centred(w, h, x, y)
    d = abs(math.hypot(u, v) - 0.62) - 0.22
    return outlined(d, (0.95, 0.3, 0.3))


def note_x(w, h, x, y):
    u, v = centred(w, h, x, y)
    d = min(abs(u - v), abs(u + v)) / math.sqrt(2) - 0.16
    d = max(d, max(abs(u), abs(v)) - 0.8)
    return outlined(d, (0.35, 0.55, 1.0))


def note_square(w, h, x, y):
    u, v = centred(w, h, x, y)
    d = max(abs(u), abs(v)) - 0.7
    return outlined(d, (1.0, 0.5, 0.8))


def piano_track(w, h, x, y):
    u, v = centred(w, h, x, y)
    line = 1.0 - smooth(0.01, 0.03, abs(u - 0.94))
    r, g, b = TRACK
    return (r + 0.8 * line, g + 0.65 * line, b + 0.05 * line, 0.6 + 0.4 * line)


def arrow(direction):
    def draw(w, h, x, y):
        u, v = centred(w, h, x, y)
        # Turn the picture so the arrow always points along -v (up).
        for _ in range(direction):
            u, v = v, -u
        disc = math.hypot(u, v) - 0.95
        head = max(v + 0.05, abs(u) - 0.8 * (v + 0.8))
        shaft = max(abs(u) - 0.14, max(v - 0.6, -v - 0.1))
        shape = min(head, shaft)
        a = 1.0 - smooth(-0.04, 0.04, disc)
        on = 1.0 - smooth(-0.04, 0.04, shape)
        return (0.15 + 0.85 * on, 0.13 + 0.6 * on, 0.12 + 0.05 * on, a)

    return draw


def ripple(w, h, x, y):
    u, v = centred(w, h, x, y)
    r = math.hypot(u, v)
    outer = 1.0 - smooth(0.04, 0.1, abs(r - 0.82))
    inner = 0.5 * (1.0 - smooth(0.03, 0.08, abs(r - 0.5)))
    return (0.85, 0.93, 1.0, max(outer, inner))


PICTURES = [
    ("drop_shadow.png", 32, 32, drop_shadow),
    ("reticule.png", 64, 64, reticule),
    ("sparkle.png", 32, 32, sparkle),
    ("puff.png", 32, 32, puff),
    ("flash.png", 32, 32, flash),
    ("lens.png", 64, 64, lens),
    ("eye_outer.png", 64, 32, eye_outer),
    ("eye_white.png", 64, 32, eye_white),
    ("eye_ball.png", 32, 32, eye_ball),
    ("eye_pupil.png", 32, 32, eye_pupil),
    ("menu_panel.png", 64, 32, menu_panel),
    ("note_triangle.png", 32, 32, note_triangle),
    ("note_circle.png", 32, 32, note_circle),
    ("note_x.png", 32, 32, note_x),
    ("note_square.png", 32, 32, note_square),
    ("piano_track.png", 128, 16, piano_track),
    ("arrow_up.png", 32, 32, arrow(0)),
    ("arrow_right.png", 32, 32, arrow(1)),
    ("arrow_down.png", 32, 32, arrow(2)),
    ("arrow_left.png", 32, 32, arrow(3)),
    ("ripple.png", 64, 64, ripple),
]


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(w, h, draw):
    rows = bytearray()
    for y in range(h):
        rows.append(0)  # no filter
        for x in range(w):
            r, g, b, a = draw(w, h, x, y)
            rows.extend(int(round(clamp(c) * 255)) for c in (r, g, b, a))
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    out += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    out += chunk(b"IEND", b"")
    return out


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, w, h, draw in PICTURES:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(png(w, h, draw))


if __name__ == "__main__":
    main()
