#!/usr/bin/env python3
"""Adds named nodes at points to a glTF level, or moves them when present.

    add_nodes.py LEVEL NAME=X,Y,Z [NAME=X,Y,Z ...] [NAME=@CHILD,CHILD ...]
                 [NAME:={JSON}]

Points are in glTF axes (y up). The nodes join the scene's root nodes; a
NAME=@... node has no point of its own and takes the named nodes (given
earlier) as its children, in that order; NAME:={...} sets the extras of the
node NAME (given earlier) to the JSON object. The file keeps its one-line form,
so the script can be run again after a merge.
"""
import json
import sys


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    path = argv[1]
    with open(path) as f:
        level = json.load(f)
    nodes = level.setdefault("nodes", [])
    scene = level["scenes"][level.get("scene", 0)]
    roots = scene.setdefault("nodes", [])
    for arg in argv[2:]:
        if ":={" in arg:
            name, _, extras = arg.partition(":=")
            found = [n for n in nodes if n.get("name") == name]
            try:
                value = json.loads(extras)
            except ValueError:
                value = None
            if not found or not isinstance(value, dict):
                sys.stderr.write("add_nodes: %s names no node or holds no JSON object\n" % arg)
                return 2
            found[0]["extras"] = value
            continue
        name, _, point = arg.partition("=")
        if point.startswith("@"):
            kids = [[i for i, n in enumerate(nodes) if n.get("name") == c] for c in point[1:].split(",")]
            if not name or not all(kids):
                sys.stderr.write("add_nodes: %s names a node that is not there\n" % arg)
                return 2
            kids = [k[0] for k in kids]
            found = [i for i, n in enumerate(nodes) if n.get("name") == name]
            if not found:
                nodes.append({"name": name})
                found = [len(nodes) - 1]
            nodes[found[0]]["children"] = kids
            roots[:] = [r for r in roots if r not in kids]
            if found[0] not in roots:
                roots.append(found[0])
            continue
        xyz = [float(v) for v in point.split(",")]
        if not name or len(xyz) != 3:
            sys.stderr.write("add_nodes: %s is not NAME=X,Y,Z\n" % arg)
            return 2
        found = [i for i, n in enumerate(nodes) if n.get("name") == name]
        if found:
            nodes[found[0]]["translation"] = xyz
            index = found[0]
        else:
            nodes.append({"name": name, "translation": xyz})
            index = len(nodes) - 1
        if index not in roots:
            roots.append(index)
    with open(path, "w") as f:
        json.dump(level, f, separators=(",", ":"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
