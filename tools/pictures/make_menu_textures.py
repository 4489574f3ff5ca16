#!/usr/bin/env python3
"""Draws the textures of the game menus' effect graphs (the pause menu, the
pick-up popup's fade, the bonus and world-map menus, the title overlay).

    tools/pictures/make_menu_textures.py content/effects/textures

  menu_parchment.png  128 x 128  a pale parchment card with a brown rim
  menu_bar_track.png  64 x 16    an option bar's dark track
  menu_bar_fill.png   64 x 16    its amber fill
  menu_bar_off.png    64 x 16    the track crossed out: the setting is off
  menu_mission.png    64 x 64    the mission card: a folded map with a red mark
  menu_fade.png       8 x 8      a flat dark veil (the popup shows it see-through)
  menu_tile.png       64 x 64    a bonus or world-map tile: a framed dark brown square

Only the standard library is used; the PNG writer is make_effect_textures'.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_effect_textures import centred, clamp, png, smooth  # noqa: E402


def uv(w, h, x, y):
    """Pixel centre in -0.5..0.5 across each side."""
    u, v = centred(w, h, x, y)
    return u * 0.5, v * 0.5


def rounded(u, v, hx, hy, r):
    qx = max(abs(u) - hx + r, 0.0)
    qy = max(abs(v) - hy + r, 0.0)
    return math.hypot(qx, qy) - r


def parchment(w, h, x, y):
    u, v = uv(w, h, x, y)
    d = rounded(u, v, 0.48, 0.48, 0.06)
    a = 1.0 - smooth(-0.01, 0.01, d)
    rim = smooth(-0.022, -0.014, d)
    grain = 0.03 * math.sin(x * 0.7 + y * 0.3) * math.sin(y * 1.3)
    base = (0.93 + grain, 0.87 + grain, 0.72 + grain)
    dark = (0.42, 0.27, 0.14)
    return tuple(base[i] * (1 - rim) + dark[i] * rim for i in range(3)) + (a,)


def bar_track(w, h, x, y):
    u, v = uv(w, h, x, y)
    d = rounded(u, v, 0.48, 0.4, 0.2)
    return (0.25, 0.18, 0.12, 1.0 - smooth(-0.04, 0.04, d))


def bar_fill(w, h, x, y):
    u, v = uv(w, h, x, y)
    d = rounded(u, v, 0.46, 0.3, 0.15)
    return (0.95, 0.65, 0.2, 1.0 - smooth(-0.04, 0.04, d))


def bar_off(w, h, x, y):
    r, g, b, a = bar_track(w, h, x, y)
    u, v = uv(w, h, x, y)
    cross = min(abs(v - u * 0.25), abs(v + u * 0.25))
    on = 1.0 - smooth(0.05, 0.09, cross)
    return (r + 0.6 * on, g + 0.1 * on, b + 0.05 * on, a)


def mission(w, h, x, y):
    u, v = uv(w, h, x, y)
    d = rounded(u, v, 0.46, 0.42, 0.03)
    a = 1.0 - smooth(-0.02, 0.02, d)
    fold = 0.08 if int((u + 0.5) * 3) % 2 else 0.0
    mark = 1.0 - smooth(0.05, 0.08, math.hypot(u - 0.15, v + 0.1))
    r = 0.75 - fold + 0.2 * mark
    g = 0.7 - fold - 0.5 * mark
    b = 0.5 - fold - 0.4 * mark
    return (r, g, b, a)


def fade(w, h, x, y):
    return (0.0, 0.0, 0.02, 1.0)


def tile(w, h, x, y):
    u, v = uv(w, h, x, y)
    d = rounded(u, v, 0.47, 0.47, 0.05)
    a = 1.0 - smooth(-0.02, 0.02, d)
    rim = smooth(-0.05, -0.035, d)
    return (0.3 + 0.6 * rim, 0.24 + 0.45 * rim, 0.2 - 0.05 * rim, a)


PICTURES = [
    ("menu_parchment.png", 128, 128, parchment),
    ("menu_bar_track.png", 64, 16, bar_track),
    ("menu_bar_fill.png", 64, 16, bar_fill),
    ("menu_bar_off.png", 64, 16, bar_off),
    ("menu_mission.png", 64, 64, mission),
    ("menu_fade.png", 8, 8, fade),
    ("menu_tile.png", 64, 64, tile),
]


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, w, h, draw in PICTURES:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(png(w, h, lambda ww, hh, xx, yy: tuple(clamp(c) for c in draw(ww, hh, xx, yy))))


if __name__ == "__main__":
    main()
