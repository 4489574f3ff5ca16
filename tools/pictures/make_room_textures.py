#!/usr/bin/env python3
"""Draws the base-colour textures of the sample level's materials as PNGs.

    tools/pictures/make_room_textures.py content/textures

Each picture tiles (its right edge meets its left, its bottom its top) and
covers two units of a face, as the level's texture coordinates give them:

  boards.png   128 x 128  four warm brown planks with grain and end joints
  plaster.png  128 x 128  off-white plaster, blotched and speckled
  brick.png    128 x 128  red bricks in running bond, pale mortar
  tiles.png    128 x 128  four by four blue tiles, light grout
  moss.png     128 x 128  mottled green moss with bright tips
  stone.png    128 x 128  grey flagstones with dark joints
  cliff.png    128 x 128  dark brown rock in bands, for the drop faces
  water.png     64 x 64   blue ripples, partly clear
  leather.png   64 x 64   brown leather with a stitched edge

The noise comes from a fixed hash, so the same run always gives the same
files. Only the standard library is used.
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


def hash01(x, y, seed):
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def noise(u, v, period, seed):
    """Value noise over a lattice of period cells across 0..1, tiling."""
    x, y = u * period, v * period
    x0, y0 = int(math.floor(x)), int(math.floor(y))
    fx, fy = x - x0, y - y0
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)

    def at(i, j):
        return hash01(i % period, j % period, seed)

    a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx
    b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx
    return a + (b - a) * fy


def fbm(u, v, seed, first=4, octaves=4):
    total, weight, amp = 0.0, 0.0, 1.0
    for o in range(octaves):
        total += amp * noise(u, v, first << o, seed + o)
        weight += amp
        amp *= 0.5
    return total / weight


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def scale(c, k):
    return tuple(x * k for x in c)


def boards(u, v):
    planks = 4
    p = int(u * planks)
    across = u * planks - p
    # Each plank has its own end joint and tint.
    joint = hash01(p, 0, 11)
    along = (v + joint) % 1.0
    tint = 0.85 + 0.3 * hash01(p, 1, 12)
    grain = fbm(across / planks * 0.25 + p * 0.25, along, 13, first=4, octaves=3)
    streak = 0.5 + 0.5 * math.sin((across * 3 + grain * 6) * math.pi * 2)
    c = mix((0.42, 0.28, 0.16), (0.66, 0.47, 0.30), 0.4 * streak + 0.6 * grain)
    c = scale(c, tint)
    seam = 1.0 - smooth(0.0, 0.035, min(across, 1.0 - across)) * 1.0
    end = 1.0 - smooth(0.0, 0.012, min(along, 1.0 - along))
    return scale(c, 1.0 - 0.6 * max(seam, end)) + (1.0,)


def plaster(u, v):
    blot = fbm(u, v, 21, first=2, octaves=3)
    speck = hash01(int(u * 128), int(v * 128), 22)
    c = mix((0.74, 0.70, 0.62), (0.86, 0.83, 0.76), blot)
    return scale(c, 0.94 + 0.08 * speck) + (1.0,)


def brick(u, v):
    rows, across = 8, 4
    r = int(v * rows)
    x = u * across + (0.5 if r % 2 else 0.0)
    b = int(math.floor(x)) % across
    fx, fy = x - math.floor(x), v * rows - r
    mortar = 1.0 - smooth(0.0, 0.06, min(fx * 2, (1 - fx) * 2, fy, 1 - fy))
    tint = 0.8 + 0.35 * hash01(b, r, 31)
    grit = fbm(u, v, 32, first=8, octaves=3)
    c = scale((0.62, 0.30, 0.22), tint * (0.85 + 0.3 * grit))
    m = scale((0.78, 0.74, 0.66), 0.9 + 0.2 * grit)
    return mix(c, m, mortar) + (1.0,)


def tiles(u, v):
    n = 4
    tx, ty = int(u * n), int(v * n)
    fx, fy = u * n - tx, v * n - ty
    grout = 1.0 - smooth(0.0, 0.05, min(fx, 1 - fx, fy, 1 - fy))
    tint = 0.88 + 0.2 * hash01(tx, ty, 41)
    sheen = fbm(u, v, 42, first=8, octaves=2)
    c = scale((0.30, 0.47, 0.66), tint * (0.92 + 0.16 * sheen))
    return mix(c, (0.82, 0.84, 0.86), grout) + (1.0,)


def moss(u, v):
    patch = fbm(u, v, 51, first=4, octaves=4)
    tip = hash01(int(u * 128), int(v * 128), 52)
    c = mix((0.16, 0.34, 0.12), (0.40, 0.64, 0.26), smooth(0.3, 0.75, patch))
    if tip > 0.93:
        c = mix(c, (0.70, 0.82, 0.36), 0.6)
    return c + (1.0,)


def stone(u, v):
    # Two rows of slabs, the second shifted, each slab its own grey.
    r = int(v * 2)
    x = u * 2 + (0.5 if r else 0.0)
    s = int(math.floor(x)) % 2
    fx, fy = x - math.floor(x), v * 2 - r
    warp = 0.04 * (fbm(u, v, 61, first=4, octaves=2) - 0.5)
    joint = 1.0 - smooth(0.0, 0.025, min(fx, 1 - fx, fy, 1 - fy) + warp)
    tint = 0.85 + 0.25 * hash01(s, r, 62)
    grain = fbm(u, v, 63, first=8, octaves=3)
    c = scale((0.50, 0.50, 0.54), tint * (0.8 + 0.4 * grain))
    return scale(c, 1.0 - 0.65 * joint) + (1.0,)


def cliff(u, v):
    bands = fbm(u * 0.25, v, 71, first=4, octaves=3)
    layer = 0.5 + 0.5 * math.sin((v * 6 + bands * 2.5) * math.pi * 2)
    crack = fbm(u, v, 72, first=8, octaves=3)
    c = mix((0.20, 0.16, 0.13), (0.38, 0.31, 0.26), 0.55 * layer + 0.45 * crack)
    return c + (1.0,)


def water(u, v):
    ripple = fbm(u, v, 81, first=4, octaves=3)
    wave = 0.5 + 0.5 * math.sin((u + v + ripple * 0.8) * math.pi * 4)
    c = mix((0.16, 0.34, 0.70), (0.45, 0.65, 0.90), 0.6 * wave * ripple + 0.2 * ripple)
    return c + (0.55 + 0.2 * wave,)


def leather(u, v):
    grain = fbm(u, v, 91, first=8, octaves=3)
    c = scale((0.46, 0.24, 0.11), 0.8 + 0.35 * grain)
    d = min(u, 1 - u, v, 1 - v)
    if 0.06 < d < 0.09 and int((u + v) * 32) % 2 == 0:
        c = (0.80, 0.70, 0.50)
    return c + (1.0,)


PICTURES = [
    ("boards.png", 128, boards),
    ("plaster.png", 128, plaster),
    ("brick.png", 128, brick),
    ("tiles.png", 128, tiles),
    ("moss.png", 128, moss),
    ("stone.png", 128, stone),
    ("cliff.png", 128, cliff),
    ("water.png", 64, water),
    ("leather.png", 64, leather),
]


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(size, draw):
    rows = bytearray()
    for y in range(size):
        rows.append(0)  # no filter
        for x in range(size):
            c = draw((x + 0.5) / size, (y + 0.5) / size)
            rows.extend(int(round(clamp(k) * 255)) for k in c)
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    out += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    out += chunk(b"IEND", b"")
    return out


def main():
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, size, draw in PICTURES:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(png(size, draw))
    return 0


if __name__ == "__main__":
    sys.exit(main())
