#!/usr/bin/env python3
"""Makes an empty glTF level that takes its materials from another.

    new_level.py LEVEL FROM_LEVEL MATERIAL [MATERIAL ...]

LEVEL gets no nodes and no meshes, and the named materials of FROM_LEVEL
without their textures (add_textures.py gives them again). Then
add_room.py makes its rooms (a room with no "doors"), add_nodes.py its
spots, add_lights.py its lights, tidy_meshes.py and add_textures.py the
rest, as for the sample level. Refuses to overwrite a file.
"""
import json
import os
import sys


def main(argv):
    if len(argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    path, source, names = argv[1], argv[2], argv[3:]
    if os.path.exists(path):
        sys.stderr.write("new_level: %s is there already\n" % path)
        return 2
    with open(source) as f:
        src = json.load(f)
    materials = []
    for name in names:
        found = [m for m in src.get("materials", []) if m.get("name") == name]
        if not found:
            sys.stderr.write("new_level: %s has no material \"%s\"\n" % (source, name))
            return 2
        m = json.loads(json.dumps(found[0]))
        m.get("pbrMetallicRoughness", {}).pop("baseColorTexture", None)
        materials.append(m)
    level = {
        "asset": {"version": "2.0", "generator": "hand-made sample level"},
        "scene": 0,
        "scenes": [{"nodes": []}],
        "nodes": [],
        "meshes": [],
        "materials": materials,
        "accessors": [],
        "bufferViews": [],
        "buffers": [{"byteLength": 0, "uri": "data:application/octet-stream;base64,"}],
    }
    with open(path, "w") as f:
        json.dump(level, f, separators=(",", ":"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
