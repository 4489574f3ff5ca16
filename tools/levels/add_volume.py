#!/usr/bin/env python3
"""Adds a box node (a trigger volume, a platform) to a glTF level.

    add_volume.py LEVEL NAME X0,Y0,Z0 X1,Y1,Z1 [--material=NAME] [KEY=VALUE ...]

The box runs between the two corners (glTF axes, y up) as a mesh of its six
sides, wound outwards; KEY=VALUE pairs become the node's extras (numbers
when VALUE reads as one, else strings), e.g. "trigger:hallway"
enables=hallpath or "platform:pad" pushY=12. The file keeps its one-line
form. A box drawn with the level (a platform) names its material.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from add_room import FACES, Level, box_face  # noqa: E402


def main(argv):
    if len(argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    path, name = argv[1], argv[2]
    lo = [float(v) for v in argv[3].split(",")]
    hi = [float(v) for v in argv[4].split(",")]
    if len(lo) != 3 or len(hi) != 3 or any(lo[i] >= hi[i] for i in range(3)):
        sys.stderr.write("add_volume: the corners are X,Y,Z with the first below the second\n")
        return 2
    extras = {}
    material = None
    for arg in argv[5:]:
        if arg.startswith("--material="):
            material = arg.partition("=")[2]
            continue
        key, _, value = arg.partition("=")
        if not key:
            sys.stderr.write("add_volume: %s is not KEY=VALUE\n" % arg)
            return 2
        try:
            extras[key] = float(value)
        except ValueError:
            extras[key] = value
    with open(path) as f:
        level = Level(json.load(f))
    if any(n.get("name") == name for n in level.gltf["nodes"]):
        sys.stderr.write("add_volume: the level holds %s already\n" % name)
        return 2
    index = None
    if material is not None:
        names = [m.get("name") for m in level.gltf.get("materials", [])]
        if material not in names:
            sys.stderr.write("add_volume: no material \"%s\"\n" % material)
            return 2
        index = names.index(material)
    mesh = level.add_mesh(name, [level.add_primitive([box_face(lo, hi, f) for f in FACES],
                                                     index)])
    node = {"name": name, "mesh": mesh}
    if extras:
        node["extras"] = extras
    level.add_node(node)
    level.finish()
    with open(path, "w") as f:
        json.dump(level.gltf, f, separators=(",", ":"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
