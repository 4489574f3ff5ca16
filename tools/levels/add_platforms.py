#!/usr/bin/env python3
"""Adds the platforms a JSON file lists to a glTF level, or makes them anew.

    add_platforms.py LEVEL PLATFORMS.json

PLATFORMS.json holds a list of platforms, each:

  "type": TYPE          the platform's type string: its node is
                        "platform:TYPE", and its first word picks the kind
  "min", "max"          the corners of its box (glTF axes, y up); a box flat
                        in y is one surface facing up
  "grid": N             optional: that surface in N x N quads sharing
                        their corners, with the up normal (a water surface
                        the waves lift)
  "inward": true        optional: the box's faces turned inwards, so that
                        what stands inside is inside it (a field, a zone)
  "material": NAME      optional: drawn with that material; none leaves it
                        invisible (a field, a trigger)
  "extras": {...}       the node's extras ("solid", "touch", "moves", the
                        "tandrel..." attributes)

An entry {"material": NAME, "color": [R,G,B,A], "doubleSided": true} instead
adds the material NAME of that base colour (alpha its opacity), or sets it
anew, for the entries after it (a searchlight's translucent beam).

An entry {"undraw": NAME, "extras": {...}} instead names a node drawn with
the level (the first of that name whose extras hold those given), whose
mesh loses its materials: it is no longer drawn and keeps its collision (a
surface a platform now draws, as the pool's water).

A platform whose node the level holds already gets its mesh and extras made
anew in place, so the script can be run again after a merge. The file keeps
its one-line form.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from add_room import FACES, Level, box_face, planar_uv  # noqa: E402


def grid_quads(lo, hi, n):
    """The surface y = lo[1] from lo to hi in n x n quads, facing up."""
    y = lo[1]
    quads = []
    for i in range(n):
        for k in range(n):
            x0 = lo[0] + (hi[0] - lo[0]) * i / n
            x1 = lo[0] + (hi[0] - lo[0]) * (i + 1) / n
            z0 = lo[2] + (hi[2] - lo[2]) * k / n
            z1 = lo[2] + (hi[2] - lo[2]) * (k + 1) / n
            quads.append([(x0, y, z0), (x0, y, z1), (x1, y, z1), (x1, y, z0)])
    return quads


def grid_primitive(level, lo, hi, n, material):
    """The surface y = lo[1] from lo to hi in n x n quads facing up, whose
    corners are shared and carry the up normal, so that it is drawn smooth
    and every corner is one vertex (a water surface's waves move each once)."""
    y = lo[1]
    points, uvs, indices = [], [], []
    for i in range(n + 1):
        for k in range(n + 1):
            p = [lo[0] + (hi[0] - lo[0]) * i / n, y, lo[2] + (hi[2] - lo[2]) * k / n]
            points.append(p)
            uvs.append(planar_uv(p, [0.0, 1.0, 0.0]))
    for i in range(n):
        for k in range(n):
            a, b = i * (n + 1) + k, i * (n + 1) + k + 1
            c, d = (i + 1) * (n + 1) + k + 1, (i + 1) * (n + 1) + k
            indices += [a, b, c, a, c, d]
    prim = {"attributes": {"POSITION": level.add_positions(points),
                           "NORMAL": level.add_vectors([[0.0, 1.0, 0.0]] * len(points)),
                           "TEXCOORD_0": level.add_uvs(uvs)},
            "indices": level.add_indices(indices), "mode": 4}
    if material is not None:
        prim["material"] = material
    return prim


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1]) as f:
        level = Level(json.load(f))
    with open(argv[2]) as f:
        platforms = json.load(f)
    names = [m.get("name") for m in level.gltf.get("materials", [])]
    for p in platforms:
        if "type" not in p and "color" in p:
            colour = [float(c) for c in p["color"]]
            if len(colour) != 4 or not all(0.0 <= c <= 1.0 for c in colour):
                sys.stderr.write("add_platforms: material %s: the colour is R,G,B,A in 0..1\n" %
                                 p.get("material"))
                return 2
            made = {"name": p["material"], "doubleSided": bool(p.get("doubleSided", False)),
                    "pbrMetallicRoughness": {"baseColorFactor": colour}}
            materials = level.gltf.setdefault("materials", [])
            if p["material"] in names:
                materials[names.index(p["material"])] = made
            else:
                materials.append(made)
                names.append(p["material"])
            continue
        if "undraw" in p:
            want = p.get("extras", {})
            found = [n for n in level.gltf["nodes"] if n.get("name") == p["undraw"] and
                     all(n.get("extras", {}).get(k) == v for k, v in want.items())]
            if not found or "mesh" not in found[0]:
                sys.stderr.write("add_platforms: no node %s to undraw\n" % p["undraw"])
                return 2
            for prim in level.gltf["meshes"][found[0]["mesh"]]["primitives"]:
                prim.pop("material", None)
            continue
        lo, hi = [float(v) for v in p["min"]], [float(v) for v in p["max"]]
        if len(lo) != 3 or len(hi) != 3 or any(lo[i] > hi[i] for i in range(3)):
            sys.stderr.write("add_platforms: %s: the corners are X,Y,Z, the first below\n" % p["type"])
            return 2
        flat = lo[1] == hi[1]
        quads = None
        if flat and "grid" in p:
            pass
        elif flat:
            quads = grid_quads(lo, hi, 1)
        elif any(lo[i] == hi[i] for i in range(3)):
            sys.stderr.write("add_platforms: %s: a box flat on x or z\n" % p["type"])
            return 2
        else:
            quads = [box_face(lo, hi, face, p.get("inward", False)) for face in FACES]
        material = p.get("material")
        index = None
        if material is not None:
            if material not in names:
                sys.stderr.write("add_platforms: no material \"%s\"\n" % material)
                return 2
            index = names.index(material)
        name = "platform:" + p["type"]
        if quads is None:
            prims = [grid_primitive(level, lo, hi, int(p["grid"]), index)]
        else:
            prims = [level.add_primitive(quads, index)]
        found = [n for n in level.gltf["nodes"] if n.get("name") == name]
        if found:
            node = found[0]
            level.set_mesh(node, name, prims)
        else:
            node = {"name": name}
            node["mesh"] = level.add_mesh(name, prims)
            level.add_node(node)
        if p.get("extras"):
            node["extras"] = p["extras"]
        else:
            node.pop("extras", None)
    level.finish()
    with open(argv[1], "w") as f:
        json.dump(level.gltf, f, separators=(",", ":"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
