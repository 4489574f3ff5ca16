#!/usr/bin/env python3
"""Writes the heads-up display's effect graphs (".effect" descriptions for the
effect importer).

    tools/pictures/make_hud_effects.py content/startup.res/menus/hud

The bobble-head minigame's meter goes beside it, into menus/train_game, and
the leech game's meter of the aunt's health into characters/auntyselde/fx.

HUD graphs are laid out in the 6.4 x 4.8 box of the interface cell: +x is
the screen's left, +z its top. Each panel item flies by its input 3 (1 on,
-1 off, read once); output 0 is 1 while it moves.
"""
import json, os, sys
out = sys.argv[1]
T = "effects/textures/"

def fly(px, pz, dx, dz, on=0.35):
    nodes = [
        {"type": "toggle", "name": "arrive", "attributes": {"turnOn": 0, "onTime": on, "offTime": on}},
        {"type": "transform", "name": "item", "attributes": {"translateX": px + dx, "translateZ": pz + dz}},
    ]
    conns = [
        {"from": "control.fxIn[3]", "to": "arrive.turnOn", "curve": [[0, 0], [0.5, 1]]},
        {"from": "control.fxIn[3]", "to": "arrive.turnOff", "curve": [[-0.5, 1], [0, 0]]},
        {"from": "arrive.stable", "to": "control.fxOut[0]", "curve": [[0, 1], [1, 0]]},
        {"from": "arrive.output", "to": "item.translateX", "curve": [[0, px + dx], [1, px]]},
        {"from": "arrive.output", "to": "item.translateZ", "curve": [[0, pz + dz], [1, pz]]},
    ]
    return nodes, conns

def plat(name, parent, tex, w, h, x=0.0, z=0.0, y=0.0):
    t = {"type": "transform", "name": name, "parent": parent,
         "attributes": {"translateX": x, "translateZ": z, "translateY": y}}
    p = {"type": "platform", "name": name + "Shape" if name == "Menu_texture_node" else name + "_mesh",
         "parent": name, "texture": T + tex, "size": [w, h], "attributes": {"gameSolid": 0}}
    return [t, p]

def control():
    return {"type": "effectControl", "name": "control", "attributes": {"autoUnload": 1}}

def write(name, nodes, conns):
    nodes = nodes + [control()]
    with open(os.path.join(out, name + ".effect"), "w") as f:
        json.dump({"nodes": nodes, "connections": conns}, f, indent=1)
        f.write("\n")

# Character panel: top left (authored +x is the screen's left).
PX, PZ = 1.55, 1.95
n, c = fly(PX, PZ, 0, 1.6)
n += plat("frame", "item", "hud_frame.png", 1.45, 0.42, y=0.02)
write("fx_hud_mainframe", n, c)

n, c = fly(2.65, 1.9, 0, 1.6)
for i in range(3):
    n += plat("child%d" % i, "item", "hud_portrait%d.png" % i, 0.7, 0.7)
keys = {0: [[0.4, 1], [0.6, 0.001]],
        1: [[0.4, 0.001], [0.6, 1], [1.4, 1], [1.6, 0.001]],
        2: [[1.4, 0.001], [1.6, 1]]}
for i in range(3):
    for a in ("scaleX", "scaleZ"):
        c.append({"from": "control.fxIn[6]", "to": "child%d.%s" % (i, a), "curve": keys[i]})
write("fx_hud_portrait", n, c)

def meter(name, px, pz, width, dz):
    n, c = fly(px, pz, 0, dz)
    n += plat("heart", "item", "hud_heart.png", 0.3, 0.3, x=width / 2 + 0.18)
    n += plat("track", "item", "hud_meter_track.png", width + 0.04, 0.22, y=0.01)
    n.append({"type": "transform", "name": "meter", "parent": "item", "attributes": {"translateX": width / 2}})
    n.append({"type": "transform", "name": "fill", "parent": "meter"})
    n.append({"type": "platform", "name": "fill_mesh", "parent": "fill", "texture": T + "hud_meter_fill.png",
              "size": [width, 0.16], "attributes": {"gameSolid": 0}})
    c.append({"from": "control.fxIn[6]", "to": "fill.scaleX", "curve": [[0, 0.001], [1, 1]]})
    c.append({"from": "control.fxIn[6]", "to": "fill.translateX", "curve": [[0, 0], [1, -width / 2]]})
    write(name, n, c)

meter("fx_hud_misery_meter", 1.35, 2.0, 1.0, 1.6)
meter("fx_hud_boss_meter", 0.0, -2.05, 2.4, -1.0)

n, c = fly(1.05, 1.62, 0, 1.9)
n.append({"type": "transform", "name": "button", "parent": "item"})
n.append({"type": "platform", "name": "button_mesh", "parent": "button", "texture": T + "hud_button.png",
          "size": [0.26, 0.26], "attributes": {"gameSolid": 0}})
for a in ("scaleX", "scaleZ"):
    c.append({"from": "control.fxIn[6]", "to": "button." + a, "curve": [[0, 0.001], [0.5, 1]]})
write("fx_hud_actionbutton", n, c)

def counter(name, pz):
    n, c = fly(-2.5, pz, -1.8, 0)
    n += plat("plate", "item", "hud_counter.png", 1.1, 0.55, y=0.02)
    n += plat("Menu_texture_node", "item", "hud_slot.png", 0.42, 0.42, x=0.26)
    n.append({"type": "transform", "name": "ammo_Locator", "parent": "item",
              "attributes": {"translateX": -0.2, "translateZ": -0.1}})
    write(name, n, c)

counter("fx_hud_items", 1.95)
counter("fx_hud_token", 1.3)
counter("fx_hud_ammo", 0.65)

n, c = fly(0.0, 2.0, 0, 1.2)
n += plat("face", "item", "hud_clock.png", 0.5, 0.5)
write("fx_hud_clock", n, c)

def checklist(name, pz):
    n, c = fly(2.6, pz, 1.4, 0)
    n += plat("Menu_texture_node", "item", "hud_frame.png", 0.75, 3.0, y=0.03)
    for i in range(7):
        n.append({"type": "transform", "name": "IngredientSpawn%d" % (i + 1), "parent": "item",
                  "attributes": {"translateZ": 1.2 - i * 0.4}})
    c.append({"from": "arrive.output", "to": "control.fxOut[1]", "curve": [[0.99, 0], [1, 1]]})
    write(name, n, c)

checklist("fx_hud_ingredients", 0.0)
checklist("fx_hud_inventions", 0.0)

for name, tex in (("fx_hud_entry", "hud_button.png"), ("fx_hud_entry_gray", "hud_slot.png")):
    n = [{"type": "transform", "name": "entry"},
         {"type": "platform", "name": "entry_mesh", "parent": "entry", "texture": T + tex,
          "size": [0.32, 0.32], "attributes": {"gameSolid": 0}}]
    write(name, n, [])

# The bobble-head meter, bottom centre: the shelf, the zone and the head,
# the last two moved along the rail (-x, the screen's right) by the code.
out = os.path.join(out, "..", "train_game")
os.makedirs(out, exist_ok=True)
for name, tex, w, h, y in (("fx_hud_shelf", "hud_frame.png", 2.2, 0.5, 0.03),
                           ("fx_hud_target", "hud_meter_fill.png", 0.8, 0.2, 0.02),
                           ("fx_hud_bobblehead", "hud_portrait1.png", 0.4, 0.4, 0.01)):
    n, c = fly(0.75, -1.9, 0, -1.0)
    n += plat("part", "item", tex, w, h, y=y)
    write(name, n, c)

# The leech game's meter of the aunt's health, where the boss meter goes.
out = os.path.join(out, "..", "..", "characters", "auntyselde", "fx")
os.makedirs(out, exist_ok=True)
meter("fx_boss_hud", 0.0, -2.05, 2.4, -1.0)

# The shooting gallery's meter of the squad health, top right, and the
# splats that a hit on its target shows on the screen, placed by the code.
out = os.path.join(out, "..", "..", "..", "menus", "shooting_gallery")
os.makedirs(out, exist_ok=True)
meter("fx_hud_quessa_meter", -1.6, 2.0, 1.6, 1.6)
for name, tex, size in (("fx_egg_splat", "puff.png", 0.35), ("fx_clawswipe", "flash.png", 0.35)):
    n = [{"type": "timer", "name": "clock", "attributes": {"stopTime": 0.6, "rate": 1, "enable": 1}},
         {"type": "transform", "name": "splat"}]
    n += plat("mark", "splat", tex, size, size, y=0.04)
    c = [{"from": "clock.currentTime", "to": "splat.scaleX", "curve": [[0, 0.4], [0.15, 1], [0.6, 1.1]]},
         {"from": "clock.currentTime", "to": "splat.scaleZ", "curve": [[0, 0.4], [0.15, 1], [0.6, 1.1]]},
         {"from": "clock.currentTime", "to": "control.forceUnload", "curve": [[0, 0], [0.59, 0], [0.6, 1]]}]
    write(name, n, c)
