#!/usr/bin/env python3
"""Draws the page menus' art and writes it as PNGs under a disc folder.

    tools/pictures/make_page_art.py content/memcard.res

  interface/frontend/textures/select.tif   128 x 64  the select prompt: a green A disc
  interface/frontend/textures/back.tif     128 x 64  the back prompt: a red B disc
  interface/frontend/textures/offon.tif    256 x 96  a two-position groove, its halves marked
  interface/frontend/textures/offlomedhi.tif 256 x 96 a four-position groove with rising bars
  ..._off.tif twins of both                          the same, greyed (shown at setting 0)
  interface/frontend/textures/arrow.tif    32 x 32   a gold arrow pointing down
  frontend/textures/wisp_load_0000..14.tif 64 x 64   a glowing wisp circling, fading tail

The sliders' art is drawn 96 pixels tall from 62 below the slider's
position: the groove takes the band from row 34 to row 62, just under the
arrow's tip, and the rest stays clear, so it leaves the slider's label and
the next control's back alone.

The prompts keep their art in the left 48 pixels: the prompt text starts at
x 51. Drawn from discs, bars and falloffs in fixed colours, so the same run
always gives the same files. Only the standard library is used.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_effect_textures import clamp, png, smooth  # noqa: E402


def prompt(colour, mark):
    def draw(w, h, x, y):
        u, v = x + 0.5 - 26, y + 0.5 - 32
        r = math.hypot(u, v)
        disc = 1.0 - smooth(18.0, 20.0, r)
        rim = 1.0 - smooth(0.8, 1.8, abs(r - 19.0))
        light = 0.25 * (1.0 - smooth(0.0, 16.0, math.hypot(u + 6, v + 6)))
        ink = mark(u, v)
        c = tuple(clamp(k * (1.0 - 0.8 * ink) + light) for k in colour)
        c = tuple(ck * (1 - rim) + 0.95 * rim for ck in c)
        return c + (max(disc, rim),)
    return draw


def letter_a(u, v):
    # Two slanted strokes and a bar.
    stroke1 = abs(u - (v + 9) * 0.33) < 1.7 and -9 < v < 9
    stroke2 = abs(u + (v + 9) * 0.33) < 1.7 and -9 < v < 9
    bar = abs(v - 2) < 1.4 and abs(u) < 3.5
    return 1.0 if stroke1 or stroke2 or bar else 0.0


def letter_b(u, v):
    stem = abs(u + 5) < 1.7 and abs(v) < 9
    top = abs(math.hypot(u + 1, v + 4.5) - 4.5) < 1.6 and u > -5
    bottom = abs(math.hypot(u + 0.5, v - 4.5) - 4.5) < 1.6 and u > -5
    return 1.0 if stem or top or bottom else 0.0


def groove(stops, bars, grey):
    def draw(w, h, x, y):
        u, v = x + 0.5, y + 0.5
        inside = abs(v - h / 2) < h * 0.22 and 4 < u < w - 4
        a = 0.0
        c = (0.12, 0.1, 0.08)
        if inside:
            a = 0.9
        for i, s in enumerate(stops):
            # A notch under each position of the arrow (13 pixels right of its left edge).
            cx = s * w + 13
            if abs(u - cx) < 2 and abs(v - h / 2) < h * 0.4:
                c, a = (0.9, 0.75, 0.35), 1.0
            if bars and i > 0 and abs(u - cx) < 8 and v > h * (0.75 - 0.2 * i) and v < h * 0.72:
                c, a = (0.95, 0.65 + 0.1 * i, 0.25), 1.0
        if not bars and inside and u > w * 0.5:
            c = (0.35, 0.55, 0.25)
        if grey:
            g = (c[0] + c[1] + c[2]) / 3 * 0.6
            c = (g, g, g)
        return c + (a,)
    return draw


def band(draw, top, bottom, inner_h=32):
    # The groove drawn inner_h tall, squeezed into rows top..bottom.
    def framed(w, h, x, y):
        if y < top or y >= bottom:
            return (0.0, 0.0, 0.0, 0.0)
        return draw(w, inner_h, x, (y - top) * inner_h / (bottom - top))
    return framed


def arrow(w, h, x, y):
    u, v = x + 0.5 - w / 2, y + 0.5
    half = (h - v) * 0.45
    body = 1.0 - smooth(half - 1.0, half + 0.5, abs(u)) if 4 < v < h - 2 else 0.0
    return (1.0, 0.78, 0.3, body)


def wisp(frame):
    angle = -2 * math.pi * frame / 15

    def draw(w, h, x, y):
        u, v = x + 0.5 - w / 2, y + 0.5 - h / 2
        a = 0.0
        for k in range(6):
            t = angle + 0.35 * k
            px, py = 20 * math.cos(t), 20 * math.sin(t)
            d = math.hypot(u - px, v - py)
            a = max(a, (1.0 - smooth(0.0, 7.0 - k * 0.8, d)) * (1.0 - k / 6))
        return (0.75, 0.9, 1.0, a)
    return draw


def main():
    root = sys.argv[1]
    ui = os.path.join(root, "interface", "frontend", "textures")
    fe = os.path.join(root, "frontend", "textures")
    os.makedirs(ui, exist_ok=True)
    os.makedirs(fe, exist_ok=True)
    two = [0.1770833, 0.6354167]
    four = [0.0208333, 0.296875, 0.578125, 0.8541667]
    pictures = [
        (ui, "select", 128, 64, prompt((0.2, 0.7, 0.3), letter_a)),
        (ui, "back", 128, 64, prompt((0.8, 0.2, 0.15), letter_b)),
        (ui, "offon", 256, 96, band(groove(two, False, False), 34, 62)),
        (ui, "offon_off", 256, 96, band(groove(two, False, True), 34, 62)),
        (ui, "offlomedhi", 256, 96, band(groove(four, True, False), 34, 62)),
        (ui, "offlomedhi_off", 256, 96, band(groove(four, True, True), 34, 62)),
        (ui, "arrow", 32, 32, arrow),
    ]
    pictures += [(fe, "wisp_load_00%02d" % i, 64, 64, wisp(i)) for i in range(15)]
    for folder, name, w, h, draw in pictures:
        with open(os.path.join(folder, name + ".tif.png"), "wb") as f:
            f.write(png(w, h, draw))


if __name__ == "__main__":
    main()
