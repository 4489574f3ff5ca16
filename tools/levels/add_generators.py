#!/usr/bin/env python3
"""Adds critter generators with names of their own to a glTF level.

    add_generators.py LEVEL GENERATORS.json

GENERATORS.json is a list of {"node", "kind", "at": [X,Y,Z], "extras"}:
each a "generator:KIND" glTF node at the point (glTF axes, y up) whose
extras name the game's generator node NODE ("name") and hold the given
extras ("enable": 0 makes one that a fight emits through). A generator
of that NODE name already in the level is moved and given the kind and
extras again, so the script can be run again after a merge. The file
keeps its one-line form.
"""
import json
import sys


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1]) as f:
        level = json.load(f)
    with open(argv[2]) as f:
        wanted = json.load(f)
    nodes = level.setdefault("nodes", [])
    roots = level["scenes"][level.get("scene", 0)].setdefault("nodes", [])
    for g in wanted:
        if not g.get("node") or not g.get("kind") or len(g.get("at", [])) != 3:
            sys.stderr.write("add_generators: each entry needs node, kind and at [X,Y,Z]\n")
            return 2
        extras = dict(g.get("extras", {}))
        extras["name"] = g["node"]
        node = {"name": "generator:" + g["kind"], "translation": [float(v) for v in g["at"]],
                "extras": extras}
        found = [i for i, n in enumerate(nodes)
                 if n.get("name", "").startswith("generator:")
                 and n.get("extras", {}).get("name") == g["node"]]
        if found:
            nodes[found[0]] = node
            index = found[0]
        else:
            nodes.append(node)
            index = len(nodes) - 1
        if index not in roots:
            roots.append(index)
    with open(argv[1], "w") as f:
        json.dump(level, f, separators=(",", ":"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
