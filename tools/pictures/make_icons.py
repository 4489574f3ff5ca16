#!/usr/bin/env python3
"""Draws the inline icons of the help texts (the Icons table) as PNGs.

    tools/pictures/make_icons.py content/startup.res/interface/icons

  button_a.tif.png  32 x 32  a green button with a white "A"
  button_b.tif.png  32 x 32  a red button with a white "B"

Drawn from discs and strokes in fixed colours, so every run gives the same
files. Only the standard library is used; the PNG writer is the effect
textures' own.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_effect_textures import centred, png, smooth  # noqa: E402


def segment(u, v, a, b):
    """Distance from (u, v) to the segment a-b."""
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(u - ax - t * dx, v - ay - t * dy)


def arc(u, v, cx, cy, r):
    """Distance to the right half of a circle."""
    if u < cx:
        return min(math.hypot(u - cx, v - (cy - r)), math.hypot(u - cx, v - (cy + r)))
    return abs(math.hypot(u - cx, v - cy) - r)


def button(colour, strokes):
    def draw(w, h, x, y):
        u, v = centred(w, h, x, y)
        r = math.hypot(u, v)
        a = 1.0 - smooth(0.88, 0.98, r)
        shade = 1.0 - 0.35 * smooth(0.55, 0.95, r)
        ink = 1.0 - smooth(0.09, 0.15, strokes(u, v))
        base = [c * shade for c in colour]
        return tuple(base[i] + (1.0 - base[i]) * ink for i in range(3)) + (a,)
    return draw


def letter_a(u, v):
    return min(segment(u, v, (-0.38, 0.55), (0.0, -0.55)),
               segment(u, v, (0.0, -0.55), (0.38, 0.55)),
               segment(u, v, (-0.2, 0.15), (0.2, 0.15)))


def letter_b(u, v):
    return min(segment(u, v, (-0.3, -0.55), (-0.3, 0.55)),
               segment(u, v, (-0.3, -0.55), (0.05, -0.55)),
               segment(u, v, (-0.3, 0.0), (0.05, 0.0)),
               segment(u, v, (-0.3, 0.55), (0.05, 0.55)),
               arc(u, v, 0.05, -0.275, 0.275),
               arc(u, v, 0.05, 0.275, 0.275))


PICTURES = [
    ("button_a.tif.png", 32, 32, button((0.16, 0.62, 0.3), letter_a)),
    ("button_b.tif.png", 32, 32, button((0.78, 0.18, 0.16), letter_b)),
]


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, w, h, draw in PICTURES:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(png(w, h, draw))


if __name__ == "__main__":
    main()
