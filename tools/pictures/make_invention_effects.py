#!/usr/bin/env python3
"""Writes the puzzle-piece gallery's and the invention minigame's effect
graphs (".effect" descriptions for the effect importer), each into the
resource folder its menu loads:

    tools/pictures/make_invention_effects.py content

  menus/menu_puzzle.res                 the gallery's card: five token
                                        pictures with the locators
                                        "puzzlePieceWL1".."5" beside them, and
                                        a page picture shown while input 7
                                        (the page, when unlocked) is above 0
  menus/inventionminigame/glider.res    the glider's screen (the common
                                        screen graph, with the top-level
                                        places "wl_centerShape" and
                                        "wl_1Shape".."3"), its body (lit by
                                        driver input 1 when the face in view
                                        takes the current piece, and one slot
                                        per placed piece by input 0) and its
                                        three pieces

Laid out like the other menus, in the 6.4 x 4.8 box of the interface cell
(+x the screen's left, +z its top). The cards fly by input 3 (1 on, -1 off);
output 0 is 1 while they move.
"""
import json, os, sys

root = sys.argv[1]
T = "effects/textures/"


def fly(dz, on=0.2):
    nodes = [
        {"type": "toggle", "name": "arrive", "attributes": {"turnOn": 0, "onTime": on, "offTime": on}},
        {"type": "transform", "name": "item", "attributes": {"translateZ": dz}},
    ]
    conns = [
        {"from": "control.fxIn[3]", "to": "arrive.turnOn", "curve": [[0, 0], [0.5, 1]]},
        {"from": "control.fxIn[3]", "to": "arrive.turnOff", "curve": [[-0.5, 1], [0, 0]]},
        {"from": "arrive.output", "to": "item.translateZ", "curve": [[0, dz], [1, 0]]},
        {"from": "arrive.stable", "to": "control.fxOut[0]", "curve": [[0, 1], [1, 0]]},
    ]
    return nodes, conns


def plat(name, parent, tex, w, h, x=0.0, z=0.0, y=0.0):
    t = {"type": "transform", "name": name,
         "attributes": {"translateX": x, "translateZ": z, "translateY": y}}
    if parent:
        t["parent"] = parent
    return [t, {"type": "platform", "name": name + "_mesh", "parent": name, "texture": tex,
                "size": [w, h], "attributes": {"gameSolid": 0}}]


def place(name, x, z):
    return {"type": "transform", "name": name, "attributes": {"translateX": x, "translateZ": z}}


def write(resfile, path, nodes, conns):
    folder = os.path.join(root, resfile, os.path.dirname(path))
    os.makedirs(folder, exist_ok=True)
    nodes = nodes + [{"type": "effectControl", "name": "control"}]
    with open(os.path.join(folder, os.path.basename(path) + ".effect"), "w") as f:
        json.dump({"nodes": nodes, "connections": conns}, f, indent=1)
        f.write("\n")


# The gallery: the parchment card, a token and a count place per kind, and
# the page picture of an unlocked page.
n, c = fly(5.0)
n += plat("card", "item", T + "menu_panel.png", 4.4, 4.2, y=0.05)
for k in range(5):
    z = 1.4 - 0.7 * k
    n += plat("token%d" % (k + 1), "item", "startup.res/menus/hud_textures/puz%d.tif.png" % (k + 1),
              0.45, 0.45, x=1.4, z=z)
    n.append({"type": "transform", "name": "puzzlePieceWL%d" % (k + 1), "parent": "item",
              "attributes": {"translateX": 0.8, "translateZ": z}})
n += plat("page", "item", T + "menu_mission.png", 2.0, 2.0, x=-0.9, z=0.0)
for a in ("scaleX", "scaleZ"):
    c.append({"from": "control.fxIn[7]", "to": "page." + a, "curve": [[0, 0.001], [0.5, 1]]})
write("menus/menu_puzzle.res", "menus/puzzle_menu/fx_puzzlepeice_menu", n, c)

# The invention minigame's common screen: a panel, and the places where the
# body and the pieces start (top level, so they stand still while it flies).
glider = "menus/inventionminigame/glider.res"
n, c = fly(5.0)
n += plat("panel", "item", T + "menu_panel.png", 6.0, 4.4, y=0.1)
n.append(place("wl_centerShape", 0.0, 0.2))
for i, x in enumerate((2.2, 0.0, -2.2)):
    n.append(place("wl_%dShape" % (i + 1), x, -1.6))
write(glider, "menus/invention_minigame/common/fx_invention_minigame", n, c)

# The glider's body: a tile, a glow while the face in view takes the current
# piece (input 1), and a lit slot for each piece placed (input 0).
n = plat("body", None, T + "menu_tile.png", 1.6, 1.6)
n += plat("glow", None, T + "sparkle.png", 2.2, 2.2, y=0.02)
c = [{"from": "control.fxIn[1]", "to": "glow." + a, "curve": [[0, 0.001], [1, 1]]}
     for a in ("scaleX", "scaleZ")]
for i in range(3):
    n += plat("slot%d" % (i + 1), None, T + "hud_slot.png", 0.35, 0.35, x=0.5 - 0.5 * i, z=1.05, y=-0.01)
    for a in ("scaleX", "scaleZ"):
        c.append({"from": "control.fxIn[0]", "to": "slot%d.%s" % (i + 1, a),
                  "curve": [[i + 0.5, 0.001], [i + 1, 1]]})
write(glider, "menus/inventionminigame/glider/fx_glider_body", n, c)

# The three pieces.
for i, tex in enumerate(("arrow_up.png", "arrow_left.png", "arrow_right.png")):
    write(glider, "menus/inventionminigame/glider/fx_glider_piece%d" % (i + 1),
          plat("piece", None, T + tex, 0.8, 0.8), [])
