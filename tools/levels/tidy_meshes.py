#!/usr/bin/env python3
"""Tidies the cell meshes of a glTF level for drawing.

    tidy_meshes.py LEVEL

For every "cell:" and "surface:" node's mesh:
- a triangle with a corner of a coplanar triangle lying inside one of its
  edges (a T-junction) is split there, so neighbouring pieces of one wall
  share their edges exactly and no pixel falls between them;
- each primitive is split by facing (floors, ceilings, each wall's
  direction), so that a shadow cast on a floor does not also fall on the
  ceiling above it or the wall across the room (a projected shadow falls on
  every mesh whose bounds it reaches, along its whole line);
- every triangle gets its face normal (its corners are no longer shared),
  so walls are lit by their own facing, and texture coordinates from its
  place (add_room.planar_uv).
Triangles keep their winding and material. The file keeps its one-line
form; running the tool again changes nothing. Run it after add_room.py,
which looks for the wall quads it cuts doorways into.
"""
import json
import sys

sys.dont_write_bytecode = True  # no cache beside the tools
from add_room import Level, planar_uv  # noqa: E402

EPS = 1e-6


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def dot(a, b):
    return sum(a[i] * b[i] for i in range(3))


def face_normal(t):
    n = cross(sub(t[1], t[0]), sub(t[2], t[0]))
    length = dot(n, n) ** 0.5
    return [x / length for x in n] if length > 0 else [0.0, 1.0, 0.0]


def on_edge(p, a, b):
    """The parameter of p strictly inside the edge a-b, or None."""
    ab = sub(b, a)
    ap = sub(p, a)
    length2 = dot(ab, ab)
    if length2 <= 0:
        return None
    s = dot(ab, ap) / length2
    if s <= EPS or s >= 1 - EPS:
        return None
    off = [ap[i] - s * ab[i] for i in range(3)]
    return s if dot(off, off) < 1e-10 else None


def plane_key(t):
    n = face_normal(t)
    return tuple(round(x, 4) for x in n) + (round(dot(n, t[0]), 4),)


def split_plane(tris):
    corners = [v for u in tris for v in u]
    out = []
    work = list(tris)
    while work:
        t = work.pop(0)
        for e in range(3):
            a, b, c = t[e], t[(e + 1) % 3], t[(e + 2) % 3]
            p = next((list(p) for p in corners if on_edge(p, a, b) is not None), None)
            if p is not None:
                work[0:0] = [[a, p, c], [p, b, c]]
                break
        else:
            out.append(t)
    return out


def split_t_junctions(tris):
    planes = {}
    for t in tris:
        planes.setdefault(plane_key(t), []).append(t)
    split = {k: split_plane(v) for k, v in planes.items()}
    # Keep the triangles' order by plane of first appearance.
    out = []
    for t in tris:
        k = plane_key(t)
        if k in split:
            out += split.pop(k)
    return out


def add_triangles(level, tris, material):
    pos = [v for t in tris for v in t]
    nrm = [face_normal(t) for t in tris for _ in range(3)]
    uvs = [planar_uv(p, n) for p, n in zip(pos, nrm)]
    prim = {"attributes": {"POSITION": level.add_positions(pos), "NORMAL": level.add_vectors(nrm),
                           "TEXCOORD_0": level.add_uvs(uvs)},
            "indices": level.add_indices(list(range(len(pos)))), "mode": 4}
    if material is not None:
        prim["material"] = material
    return prim


def tidy(level, mesh):
    prims = []
    for prim in mesh["primitives"]:
        pos = level.read(prim["attributes"]["POSITION"])
        idx = level.read(prim["indices"]) if "indices" in prim else list(range(len(pos)))
        tris = [[pos[idx[k]], pos[idx[k + 1]], pos[idx[k + 2]]] for k in range(0, len(idx), 3)]
        tris = split_t_junctions(tris)
        groups = {}
        for t in tris:
            groups.setdefault(tuple(round(x, 3) for x in face_normal(t)), []).append(t)
        for part in groups.values():
            prims.append(add_triangles(level, part, prim.get("material")))
    mesh["primitives"] = prims


def compact(gltf, data):
    """Drops accessors and buffer views no primitive uses any more."""
    used = set()
    for m in gltf["meshes"]:
        for p in m["primitives"]:
            used.update(p["attributes"].values())
            if "indices" in p:
                used.add(p["indices"])
    keep = sorted(used)
    remap = {old: new for new, old in enumerate(keep)}
    accessors = [gltf["accessors"][k] for k in keep]
    blob = bytearray()
    views = []
    for a in accessors:
        v = gltf["bufferViews"][a["bufferView"]]
        at = v.get("byteOffset", 0)
        while len(blob) % 4:
            blob.append(0)
        views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": v["byteLength"]})
        blob += data[at:at + v["byteLength"]]
        a["bufferView"] = len(views) - 1
        a.pop("byteOffset", None)
    for m in gltf["meshes"]:
        for p in m["primitives"]:
            p["attributes"] = {k: remap[v] for k, v in p["attributes"].items()}
            if "indices" in p:
                p["indices"] = remap[p["indices"]]
    gltf["accessors"] = accessors
    gltf["bufferViews"] = views
    return blob


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1]) as f:
        gltf = json.load(f)
    level = Level(gltf)
    done = set()
    for n in gltf["nodes"]:
        name = n.get("name", "")
        if (name.startswith("cell:") or name.startswith("surface:")) and "mesh" in n:
            if n["mesh"] not in done:
                done.add(n["mesh"])
                tidy(level, gltf["meshes"][n["mesh"]])
    level.data = compact(gltf, level.data)
    level.finish()
    with open(argv[1], "w") as f:
        json.dump(gltf, f, separators=(",", ":"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
