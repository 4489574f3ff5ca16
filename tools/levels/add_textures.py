#!/usr/bin/env python3
"""Gives a glTF level's materials their base-colour textures.

    add_textures.py LEVEL TEXTURES.json

TEXTURES.json holds:

  "folder": PATH                the pictures' folder, from the level's own
  "materials": {MATERIAL: NAME} the material's texture is the picture
                                PATH/NAME.png (the image "textures/NAME")

A textured material's base colour factor becomes white (its alpha kept):
the picture carries the colour. Every primitive of the cells, surfaces
and platforms that has no texture coordinates gets them from its place
(add_room.planar_uv), so pieces made before texturing are covered too.
Running it again changes nothing. The file keeps its one-line form.
"""
import json
import sys

sys.dont_write_bytecode = True  # no cache beside the tools
from add_room import Level, planar_uv, normal  # noqa: E402


def corner_normals(level, prim, pos):
    """Each vertex's normal: NORMAL, else the face of a triangle using it."""
    if "NORMAL" in prim["attributes"]:
        return level.read(prim["attributes"]["NORMAL"])
    idx = level.read(prim["indices"]) if "indices" in prim else list(range(len(pos)))
    nrm = [[0.0, 1.0, 0.0] for _ in pos]
    for k in range(0, len(idx) - 2, 3):
        n = normal([pos[idx[k]], pos[idx[k + 1]], pos[idx[k + 2]]])
        for i in idx[k:k + 3]:
            nrm[i] = n
    return nrm


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1]) as f:
        gltf = json.load(f)
    with open(argv[2]) as f:
        desc = json.load(f)
    level = Level(gltf)
    materials = {m.get("name"): m for m in gltf.get("materials", [])}
    images = gltf.setdefault("images", [])
    textures = gltf.setdefault("textures", [])
    samplers = gltf.setdefault("samplers", [])
    # Repeat both ways, mip-mapped.
    sampler = {"magFilter": 9729, "minFilter": 9987, "wrapS": 10497, "wrapT": 10497}
    if sampler not in samplers:
        samplers.append(sampler)
    for material, picture in desc["materials"].items():
        if material not in materials:
            sys.stderr.write("add_textures: no material \"%s\"\n" % material)
            return 2
        image = {"name": "textures/" + picture, "uri": "%s/%s.png" % (desc["folder"], picture)}
        if image not in images:
            images.append(image)
        texture = {"sampler": samplers.index(sampler), "source": images.index(image)}
        if texture not in textures:
            textures.append(texture)
        pbr = materials[material].setdefault("pbrMetallicRoughness", {})
        alpha = pbr.get("baseColorFactor", [1, 1, 1, 1])[3]
        pbr["baseColorFactor"] = [1.0, 1.0, 1.0, alpha]
        pbr["baseColorTexture"] = {"index": textures.index(texture)}
    done = set()
    for n in gltf["nodes"]:
        name = n.get("name", "")
        if "mesh" not in n or n["mesh"] in done or not name.startswith(("cell:", "surface:", "platform:")):
            continue
        done.add(n["mesh"])
        for prim in gltf["meshes"][n["mesh"]]["primitives"]:
            if "TEXCOORD_0" in prim["attributes"]:
                continue
            pos = level.read(prim["attributes"]["POSITION"])
            nrm = corner_normals(level, prim, pos)
            prim["attributes"]["TEXCOORD_0"] = level.add_uvs(
                [planar_uv(p, q) for p, q in zip(pos, nrm)])
    level.finish()
    with open(argv[1], "w") as f:
        json.dump(gltf, f, separators=(",", ":"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
