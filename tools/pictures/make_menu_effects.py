#!/usr/bin/env python3
"""Writes the game menus' effect graphs (".effect" descriptions for the effect
importer): the pause menu and its option bars, the pick-up popup's fade, the
bonus and world-map menus and the title overlay.

    tools/pictures/make_menu_effects.py content/startup.res/menus

Laid out like the HUD's graphs, in the 6.4 x 4.8 box of the interface cell
(+x the screen's left, +z its top; one unit is 100 pixels). Every item
flies by its input 3 (1 on, -1 off, read once); output 0 is 1 while it
moves. The pause menu's "pause_menu_sequencer" stands at segment 4 while
the menu flies or a page pops in (input 6, read once), else at segment 1:
the menu waits for it before each step. Texts are drawn by the game at the
graphs' locators.
"""
import json, os, sys
out = sys.argv[1]
T = "effects/textures/"


def fly(dz, on=0.2, idle_out=True):
    nodes = [
        {"type": "toggle", "name": "arrive", "attributes": {"turnOn": 0, "onTime": on, "offTime": on}},
        {"type": "transform", "name": "item", "attributes": {"translateZ": dz}},
    ]
    conns = [
        {"from": "control.fxIn[3]", "to": "arrive.turnOn", "curve": [[0, 0], [0.5, 1]]},
        {"from": "control.fxIn[3]", "to": "arrive.turnOff", "curve": [[-0.5, 1], [0, 0]]},
        {"from": "arrive.output", "to": "item.translateZ", "curve": [[0, dz], [1, 0]]},
    ]
    if idle_out:
        conns.append({"from": "arrive.stable", "to": "control.fxOut[0]", "curve": [[0, 1], [1, 0]]})
    return nodes, conns


def plat(name, parent, tex, w, h, x=0.0, z=0.0, y=0.0):
    return [{"type": "transform", "name": name, "parent": parent,
             "attributes": {"translateX": x, "translateZ": z, "translateY": y}},
            {"type": "platform", "name": name + "_mesh", "parent": name, "texture": T + tex,
             "size": [w, h], "attributes": {"gameSolid": 0}}]


def loc(name, parent, x, z):
    return {"type": "transform", "name": name, "parent": parent,
            "attributes": {"translateX": x, "translateZ": z}}


def write(folder, name, nodes, conns):
    os.makedirs(os.path.join(out, folder), exist_ok=True)
    nodes = nodes + [{"type": "effectControl", "name": "control"}]
    with open(os.path.join(out, folder, name + ".effect"), "w") as f:
        json.dump({"nodes": nodes, "connections": conns}, f, indent=1)
        f.write("\n")


# The pause menu: a parchment card that drops in from the top.
n, c = fly(5.0, idle_out=False)
n.append({"type": "transform", "name": "pop", "parent": "item"})
n += plat("card", "pop", "menu_parchment.png", 3.8, 4.2, y=0.05)
n.append({"type": "timer", "name": "pageTimer",
          "attributes": {"startTime": 0, "stopTime": 0.2, "rate": 1, "enable": 1}})
c.append({"from": "control.fxIn[6]", "to": "pageTimer.reset", "curve": [[0, 0], [1, 1]]})
for a in ("scaleX", "scaleZ"):
    c.append({"from": "pageTimer.currentTime", "to": "pop." + a, "curve": [[0, 0.92], [0.2, 1]]})
# The mission page's card, shown while input 7 is 1.
n.append({"type": "transform", "name": "mission", "parent": "pop", "attributes": {"translateZ": 0.1}})
n.append({"type": "platform", "name": "mission_mesh", "parent": "mission", "texture": T + "menu_mission.png",
          "size": [2.6, 2.6], "attributes": {"gameSolid": 0}})
for a in ("scaleX", "scaleZ"):
    c.append({"from": "control.fxIn[7]", "to": "mission." + a, "curve": [[0, 0.001], [1, 1]]})
n.append({"type": "mathNode", "name": "busy", "attributes": {"function": 0}})
c.append({"from": "arrive.stable", "to": "busy.in0X", "curve": [[0, 1], [1, 0]]})
c.append({"from": "pageTimer.currentTime", "to": "busy.in1X", "curve": [[0.19, 1], [0.2, 0]]})
n.append({"type": "sequencer", "name": "pause_menu_sequencer", "attributes": {"enable": 0, "currentSeg": 1}})
c.append({"from": "busy.out0X", "to": "pause_menu_sequencer.currentSeg", "curve": [[0, 1], [0.01, 4]]})
c.append({"from": "busy.out0X", "to": "control.fxOut[0]", "curve": [[0, 0], [0.01, 1]]})
n.append(loc("label", "pop", 0, 1.55))
for i in range(5):
    n.append(loc("pauseLocator%d" % (i + 1), "pop", 0, 0.85 - 0.45 * i))
for i in range(3):
    n.append(loc("pauseLocator%d" % (i + 6), "pop", 0.75, 0.75 - 0.6 * i))
    n.append(loc("sbarLocator%d" % i, "pop", -0.85, 0.85 - 0.6 * i))
for i in range(4):
    n.append(loc("locatorAreYouSure%d" % (i + 1), "pop", 0, 1.05 - 0.4 * i))
n.append(loc("locatorYes", "pop", 0.7, -0.75))
n.append(loc("locatorNo", "pop", -0.7, -0.75))
n.append(loc("selectButtonOnlyLocator", "pop", 0, -1.55))
n.append(loc("selectButtonLocator", "pop", 0.8, -1.55))
n.append(loc("backButtonLocator", "pop", -0.8, -1.55))
write("pause", "fx_pause_menu", n, c)


# The option bars, placed at the card's bar locators by the game: input 6
# is the level, 0 to 100.
def bar(name, track, fill):
    n, c = fly(0.0, on=0.1)
    n += plat("track", "item", track, 1.0, 0.22)
    if fill:
        n.append({"type": "transform", "name": "fill", "parent": "item", "attributes": {"translateY": -0.01}})
        n.append({"type": "platform", "name": "fill_mesh", "parent": "fill", "texture": T + "menu_bar_fill.png",
                  "size": [1.0, 0.16], "attributes": {"gameSolid": 0}})
        c.append({"from": "control.fxIn[6]", "to": "fill.scaleX", "curve": [[0, 0.001], [100, 1]]})
        c.append({"from": "control.fxIn[6]", "to": "fill.translateX", "curve": [[0, 0.5], [100, 0]]})
    write("pause", name, n, c)


bar("fx_hud_offlomedhi", "menu_bar_track.png", True)
bar("fx_hud_offlomedhi_off", "menu_bar_off.png", False)
bar("fx_hud_offon", "menu_bar_track.png", True)

# The pick-up popup's veil over the level.
n, c = fly(0.0, on=0.25)
n += plat("veil", "item", "menu_fade.png", 6.6, 5.0, y=0.2)
c.append({"from": "arrive.output", "to": "item.scaleX", "curve": [[0, 0.001], [1, 1]]})
write("hud", "fx_backgroundfade", n, c)


# The bonus grid (three by three) and the world map's list of five: a card
# with tiles, the highlighted one (input 6) raised.
def chooser(folder, name, count, columns, text_locs):
    n, c = fly(5.0)
    n += plat("card", "item", "menu_panel.png", 4.6, 4.2, y=0.05)
    rows = (count + columns - 1) // columns
    for i in range(count):
        col, row = i % columns, i // columns
        x = (columns - 1) * 0.55 - col * 1.1
        z = 1.1 - row * 0.75 if columns > 1 else 1.35 - row * 0.5
        w, h = (0.9, 0.6) if columns > 1 else (2.2, 0.4)
        n += plat("tile%d" % i, "item", "menu_tile.png", w, h, x=x, z=z)
        for a in ("scaleX", "scaleZ"):
            c.append({"from": "control.fxIn[6]", "to": "tile%d.%s" % (i, a),
                      "curve": [[i - 0.5, 1], [i, 1.15], [i + 0.5, 1]]})
    for lname, x, z in text_locs:
        n.append(loc(lname, "item", x, z))
    write(folder, name, n, c)


chooser("bonus", "fx_bonus", 9, 3, [("textlocator", 0, -1.45)])
chooser("world_map", "fx_world_map_02", 5, 1,
        [("textloc", 0, -1.6), ("puzzlepieceloc", 1.1, -1.2), ("presentloc", -1.1, -1.2)])

# The title overlay: a card at the top, closed by the menu button.
n, c = fly(3.0)
n += plat("card", "item", "menu_parchment.png", 3.0, 0.8, z=1.8, y=0.05)
write("title", "fx_pause_menu", n, c)
