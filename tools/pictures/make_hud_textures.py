#!/usr/bin/env python3
"""Draws the heads-up display's pictures and writes them as PNGs.

    tools/pictures/make_hud_textures.py content

Into content/effects/textures (the HUD graphs' platforms):
  hud_portrait0..2.png 64 x 64  the three children's faces in a gold frame:
                                youngest (fair, green cap), middle (brown,
                                blue cap), eldest (dark, red cap)
  hud_frame.png        128 x 48 the character panel: a slate plate, gold rim
  hud_meter_track.png  64 x 16  the health meter's empty track, dark red
  hud_meter_fill.png   64 x 16  the health meter's fill, a bright red bar
  hud_heart.png        32 x 32  a red heart
  hud_button.png       32 x 32  the action button: a green disc in a gold frame
  hud_counter.png      64 x 32  the counter and token plate
  hud_clock.png        32 x 32  the clock face
  hud_slot.png         32 x 32  a checklist entry's box
Into content/startup.res:
  interface/hud/letterbox.tif.png       8 x 8  opaque black (the bars)
  menus/hud_textures/grey.tif.png       32 x 32 a grey thing to count
  menus/hud_textures/puz1..5.tif.png    32 x 32 the puzzle tokens, one colour each
  interface/hud/<child>_off/_on.tif.png 32 x 32 the player-select portraits of
                                        pimmet, tobrek and quessa: dim, and lit
                                        in a gold frame
  interface/inventory/loc/levels/rooms/inventory1..3_off/_on.tif.png
                                        32 x 32 the rooms level's inventory
                                        slots: empty, and holding its thing
  interface/hud/lua_button*.tif.png     32 x 32 the script-laid-out action
                                        button: plain, door, pick up, talk
  interface/hud/rooms_piece.tif.png     128 x 32 the note the rooms level shows
                                        when its puzzle piece is found

Same run, same files; only the standard library is used.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_effect_textures import centred, clamp, png, smooth  # noqa: E402


# The HUD's platforms draw their texels opaque, so what lies outside a
# shape takes the panel's slate colour rather than transparent black.
SLATE = (0.16, 0.2, 0.28)
CLEAR = SLATE + (0.0,)


def disc(u, v, r, edge=0.08):
    return 1.0 - smooth(r - edge, r, math.hypot(u, v))


def portrait(skin, cap):
    def draw(w, h, x, y):
        u, v = centred(w, h, x, y)
        # A square picture in a gold frame: the platforms draw opaque.
        if max(abs(u), abs(v)) > 0.86:
            return (0.95, 0.75, 0.2, 1.0)
        col = (0.2, 0.24, 0.3)
        face = disc(u, v + 0.05, 0.55)
        col = tuple(c * (1 - face) + s * face for c, s in zip(col, skin))
        if v < -0.25 and abs(u) < 0.7 and math.hypot(u, v + 0.05) < 0.62:
            col = cap
        for ex in (-0.2, 0.2):
            if math.hypot(u - ex, v + 0.05) < 0.08:
                col = (0.05, 0.05, 0.08)
        if abs(u) < 0.22 and 0.22 < v < 0.28:
            col = (0.6, 0.15, 0.15)
        return col + (1.0,)
    return draw


def frame(w, h, x, y):
    u, v = centred(w, h, x, y)
    edge = max(abs(u) * 1.02, abs(v) * 1.1)
    if edge > 1.0:
        return CLEAR
    if edge > 0.88:
        return (0.9, 0.7, 0.2, 1.0)
    return (0.16, 0.2, 0.28, 0.85)


def meter_track(w, h, x, y):
    u, v = centred(w, h, x, y)
    return (0.25, 0.05, 0.06, 0.9) if abs(v) < 0.8 else (0.05, 0.02, 0.02, 1.0)


def meter_fill(w, h, x, y):
    u, v = centred(w, h, x, y)
    shine = 0.25 * (1 - abs(v + 0.3))
    return (clamp(0.85 + shine), clamp(0.12 + shine), 0.12, 1.0)


def heart(w, h, x, y):
    u, v = centred(w, h, x, y)
    u, v = u * 1.35, -v * 1.35 + 0.25
    a = (u * u + v * v - 1.0) ** 3 - u * u * v ** 3
    return (0.9, 0.1, 0.15, 1.0) if a <= 0 else CLEAR


def button(w, h, x, y):
    u, v = centred(w, h, x, y)
    if max(abs(u), abs(v)) > 0.8:
        return (0.95, 0.75, 0.2, 1.0)
    if math.hypot(u, v) > 0.7:
        return SLATE + (1.0,)
    return (0.15, 0.7 - 0.3 * v, 0.25, 1.0)


def counter(w, h, x, y):
    u, v = centred(w, h, x, y)
    edge = max(abs(u), abs(v) * 1.05)
    if edge > 1.0:
        return CLEAR
    if edge > 0.86:
        return (0.9, 0.7, 0.2, 1.0)
    return (0.16, 0.2, 0.28, 0.8)


def clock(w, h, x, y):
    u, v = centred(w, h, x, y)
    r = math.hypot(u, v)
    if r > 0.95:
        return CLEAR
    if r > 0.82:
        return (0.9, 0.7, 0.2, 1.0)
    hand = (abs(u) < 0.06 and -0.6 < v < 0.0) or (abs(v) < 0.06 and 0.0 < u < 0.45)
    return (0.1, 0.1, 0.12, 1.0) if hand else (0.95, 0.93, 0.85, 1.0)


def slot(w, h, x, y):
    u, v = centred(w, h, x, y)
    edge = max(abs(u), abs(v))
    if edge > 0.95:
        return CLEAR
    return (0.9, 0.7, 0.2, 1.0) if edge > 0.8 else (0.2, 0.22, 0.28, 0.7)


def black(w, h, x, y):
    return (0, 0, 0, 1.0)


def token(colour):
    def draw(w, h, x, y):
        u, v = centred(w, h, x, y)
        # A puzzle piece: a square with a knob on top and on the right.
        body = max(abs(u + 0.1), abs(v - 0.1)) < 0.6
        knob = math.hypot(u + 0.1, v + 0.62) < 0.22 or math.hypot(u - 0.62, v - 0.1) < 0.22
        return colour + (1.0,) if body or knob else CLEAR
    return draw


def dimmed(draw, factor=0.45):
    def dim(w, h, x, y):
        r, g, b, a = draw(w, h, x, y)
        grey = (r + g + b) / 3
        return tuple(clamp((c * 0.4 + grey * 0.6) * factor) for c in (r, g, b)) + (a,)
    return dim


def inventory_slot(colour, on):
    inside = token(colour)

    def draw(w, h, x, y):
        u, v = centred(w, h, x, y)
        edge = max(abs(u), abs(v))
        if edge > 0.84:
            return (0.9, 0.7, 0.2, 1.0) if on else (0.35, 0.35, 0.38, 1.0)
        if not on:
            return (0.14, 0.15, 0.2, 1.0)
        r, g, b, a = inside(w, h, x, y)
        return (r, g, b, 1.0) if a > 0 else (0.2, 0.24, 0.32, 1.0)
    return draw


def action(kind):
    def draw(w, h, x, y):
        u, v = centred(w, h, x, y)
        if max(abs(u), abs(v)) > 0.82:
            return (0.95, 0.75, 0.2, 1.0)
        col = SLATE + (1.0,)
        if kind == "door" and abs(u) < 0.35 and -0.6 < v < 0.7:
            col = (0.55, 0.33, 0.15, 1.0)
        elif kind == "pickup" and math.hypot(u, v) < 0.45:
            col = (0.9, 0.3, 0.3, 1.0)
        elif kind == "talk" and (math.hypot(u / 1.3, v + 0.1) < 0.5 or
                                 (0.2 < v < 0.65 and -0.35 < u < -0.1)):
            col = (0.95, 0.95, 0.9, 1.0)
        elif kind == "plain" and math.hypot(u, v) < 0.55:
            col = (0.15, 0.7 - 0.3 * v, 0.25, 1.0)
        return col
    return draw


def note(w, h, x, y):
    u, v = centred(w, h, x, y)
    if max(abs(u), abs(v)) > 0.9:
        return (0.9, 0.7, 0.2, 1.0)
    # The piece at the left, three stripes of "text" beside it.
    pu = (u + 0.75) * 4.0
    if max(abs(pu + 0.1), abs(v - 0.1)) < 0.6 or math.hypot(pu - 0.62, v - 0.1) < 0.22:
        return (0.9, 0.3, 0.3, 1.0)
    if -0.45 < u < 0.8 and any(abs(v - c) < 0.08 for c in (-0.4, 0.0, 0.4)):
        return (0.95, 0.93, 0.85, 1.0)
    return (0.16, 0.2, 0.28, 1.0)


CHILDREN = [
    ("pimmet", portrait((0.98, 0.85, 0.72), (0.2, 0.65, 0.3))),
    ("tobrek", portrait((0.85, 0.65, 0.5), (0.2, 0.4, 0.85))),
    ("quessa", portrait((0.6, 0.42, 0.3), (0.85, 0.2, 0.2))),
]
SLOT_COLOURS = [(0.9, 0.3, 0.3), (0.3, 0.8, 0.35), (0.3, 0.5, 0.95)]

EFFECT_PICTURES = [
    ("hud_portrait0.png", 64, 64, portrait((0.98, 0.85, 0.72), (0.2, 0.65, 0.3))),
    ("hud_portrait1.png", 64, 64, portrait((0.85, 0.65, 0.5), (0.2, 0.4, 0.85))),
    ("hud_portrait2.png", 64, 64, portrait((0.6, 0.42, 0.3), (0.85, 0.2, 0.2))),
    ("hud_frame.png", 128, 48, frame),
    ("hud_meter_track.png", 64, 16, meter_track),
    ("hud_meter_fill.png", 64, 16, meter_fill),
    ("hud_heart.png", 32, 32, heart),
    ("hud_button.png", 32, 32, button),
    ("hud_counter.png", 64, 32, counter),
    ("hud_clock.png", 32, 32, clock),
    ("hud_slot.png", 32, 32, slot),
]

DISC_PICTURES = [
    ("interface/hud/letterbox.tif.png", 8, 8, black),
    ("menus/hud_textures/grey.tif.png", 32, 32, token((0.6, 0.6, 0.6))),
    ("menus/hud_textures/puz1.tif.png", 32, 32, token((0.9, 0.3, 0.3))),
    ("menus/hud_textures/puz2.tif.png", 32, 32, token((0.3, 0.8, 0.35))),
    ("menus/hud_textures/puz3.tif.png", 32, 32, token((0.3, 0.5, 0.95))),
    ("menus/hud_textures/puz4.tif.png", 32, 32, token((0.95, 0.8, 0.2))),
    ("menus/hud_textures/puz5.tif.png", 32, 32, token((0.75, 0.35, 0.9))),
    ("interface/hud/lua_button.tif.png", 32, 32, action("plain")),
    ("interface/hud/lua_button_door.tif.png", 32, 32, action("door")),
    ("interface/hud/lua_button_pickup.tif.png", 32, 32, action("pickup")),
    ("interface/hud/lua_button_talk.tif.png", 32, 32, action("talk")),
    ("interface/hud/rooms_piece.tif.png", 128, 32, note),
]
for name, face in CHILDREN:
    DISC_PICTURES.append(("interface/hud/%s_off.tif.png" % name, 32, 32, dimmed(face)))
    DISC_PICTURES.append(("interface/hud/%s_on.tif.png" % name, 32, 32, face))
for k, colour in enumerate(SLOT_COLOURS):
    for state in ("off", "on"):
        DISC_PICTURES.append(("interface/inventory/loc/levels/rooms/inventory%d_%s.tif.png" % (k + 1, state),
                              32, 32, inventory_slot(colour, state == "on")))


def write(path, w, h, draw):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png(w, h, draw))


def main():
    content = sys.argv[1]
    for name, w, h, draw in EFFECT_PICTURES:
        write(os.path.join(content, "effects", "textures", name), w, h, draw)
    for name, w, h, draw in DISC_PICTURES:
        write(os.path.join(content, "startup.res", name), w, h, draw)


if __name__ == "__main__":
    main()
