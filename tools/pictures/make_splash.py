#!/usr/bin/env python3
"""Draws the sample disc's splash picture and writes it as a PNG.

    tools/pictures/make_splash.py content/levels/boot/splash_english.res/levels/boot/splash.tif.png

A night-blue field with a horizon band and a golden disc in the middle,
so that a frame of the splash screen has known colours at known places:
the centre is gold, the corners are blue, the band below the middle is
dark red. Only the standard library is used.
"""
import struct
import sys
import zlib

WIDTH, HEIGHT = 256, 192
BLUE = (24, 40, 112)
GOLD = (240, 196, 48)
RED = (128, 24, 32)


def pixel(x, y):
    cx, cy = WIDTH / 2, HEIGHT / 2
    dx, dy = x + 0.5 - cx, y + 0.5 - cy
    if dx * dx + dy * dy <= 40 * 40:
        return GOLD
    if HEIGHT * 0.70 <= y < HEIGHT * 0.80:
        return RED
    return BLUE


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    rows = bytearray()
    for y in range(HEIGHT):
        rows.append(0)  # no filter
        for x in range(WIDTH):
            rows.extend(pixel(x, y) + (255,))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(sys.argv[1], "wb") as out:
        out.write(png)


if __name__ == "__main__":
    main()
