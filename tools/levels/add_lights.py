#!/usr/bin/env python3
"""Sets a glTF level's lights: punctual lights and the cells' ambient.

    add_lights.py LEVEL LIGHTS.json

LIGHTS.json holds, in glTF axes (y up, -z forward):

  "ambient": {CELL: GREY}           the cell's ambient light, 0 to 1 (the
                                    "ambient" of its node's extras)
  "lights": [{"name", "type", "at": [X,Y,Z], "toward": [X,Y,Z],
              "color": [R,G,B], "intensity", "range", "inner", "outer"}]
                                    KHR_lights_punctual lights: "type" is
                                    directional, point or spot; "toward" is
                                    a point the light shines at (directional
                                    and spot lights); "inner" and "outer"
                                    are a spot's cone angles in degrees

The level's lights and their nodes ("light:NAME") are those of the file
afterwards: old ones are dropped, so the script can be run again. Nodes
keep their places otherwise, as the other nodes' links need. The file
keeps its one-line form.
"""
import json
import math
import sys


def turn(at, toward):
    """The rotation (x, y, z, w) that turns -z toward toward - at."""
    d = [t - a for t, a in zip(toward, at)]
    n = math.sqrt(sum(c * c for c in d))
    if n == 0:
        raise ValueError("a light's \"toward\" is its \"at\"")
    d = [c / n for c in d]
    # From (0, 0, -1) to d: axis (0,0,-1) x d, angle acos(-d.z).
    axis = [d[1], -d[0], 0.0]
    w = 1.0 - d[2]
    if w < 1e-9:
        return [1.0, 0.0, 0.0, 0.0]
    q = axis + [w]
    n = math.sqrt(sum(c * c for c in q))
    return [c / n for c in q]


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1]) as f:
        level = json.load(f)
    with open(argv[2]) as f:
        desc = json.load(f)
    nodes = level["nodes"]
    roots = level["scenes"][level.get("scene", 0)].setdefault("nodes", [])
    cells = {n["name"][5:]: n for n in nodes if n.get("name", "").startswith("cell:")}
    for n in cells.values():
        n.get("extras", {}).pop("ambient", None)
        if n.get("extras") == {}:
            del n["extras"]
    for cell, grey in desc.get("ambient", {}).items():
        if cell not in cells:
            sys.stderr.write("add_lights: no cell \"%s\"\n" % cell)
            return 2
        cells[cell].setdefault("extras", {})["ambient"] = grey
    # Old light nodes become empty nodes, reused by name or left unnamed.
    old = {n["name"]: i for i, n in enumerate(nodes) if n.get("name", "").startswith("light:")}
    for i in old.values():
        nodes[i] = {"name": ""}
    lights = []
    for k, l in enumerate(desc.get("lights", [])):
        if l.get("type") not in ("directional", "point", "spot"):
            sys.stderr.write("add_lights: %s: a type is directional, point or spot\n" % l.get("name"))
            return 2
        light = {"name": l["name"], "type": l["type"], "color": l.get("color", [1, 1, 1]),
                 "intensity": l.get("intensity", 1)}
        if "range" in l:
            light["range"] = l["range"]
        if l["type"] == "spot":
            light["spot"] = {"innerConeAngle": math.radians(l.get("inner", 0)),
                             "outerConeAngle": math.radians(l.get("outer", 45))}
        lights.append(light)
        node = {"name": "light:" + l["name"], "translation": l["at"],
                "extensions": {"KHR_lights_punctual": {"light": k}}}
        if l["type"] != "point":
            node["rotation"] = turn(l["at"], l["toward"])
        name = node["name"]
        if name in old:
            nodes[old[name]] = node
            index = old[name]
        else:
            nodes.append(node)
            index = len(nodes) - 1
        if index not in roots:
            roots.append(index)
    used = level.setdefault("extensionsUsed", [])
    if lights and "KHR_lights_punctual" not in used:
        used.append("KHR_lights_punctual")
    if not lights:
        level["extensionsUsed"] = [e for e in used if e != "KHR_lights_punctual"]
        if not level["extensionsUsed"]:
            del level["extensionsUsed"]
        level.get("extensions", {}).pop("KHR_lights_punctual", None)
    else:
        level.setdefault("extensions", {})["KHR_lights_punctual"] = {"lights": lights}
    with open(argv[1], "w") as f:
        json.dump(level, f, separators=(",", ":"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
