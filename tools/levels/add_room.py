#!/usr/bin/env python3
"""Adds a room made of boxes and ramps to a glTF level.

    add_room.py [--replace] LEVEL ROOM.json

The room is a cell with its render mesh (one primitive per material), its
navigation triangles and a doorway to an existing cell: a portal, the
opening cut out of the other cell's wall and out of the new room's own.
Everything is in glTF axes (y up, -z forward). ROOM.json holds:

  "cell": NAME                      the new cell ("cell:NAME")
  "materials": {NAME: [R,G,B,A]}    added (one-sided, as the rooms face
                                    inwards) when the level has none so named
  "shell": {"min", "max", "material"}
                                    the room's floor, walls and ceiling,
                                    facing inwards; "noFloor": true leaves
                                    the floor to the boxes
  "doors": [{"cell", "min", "max"}] a doorway to that cell: a rectangle
                                    flat on one axis, in both walls
  "boxes": [{"min", "max", "material", "sides", "nav": KIND, "skip": [FACE]}]
                                    solid boxes facing outwards; "sides"
                                    names the material of their four side
                                    faces (the material's unless given), so
                                    the sides of a drop show against the
                                    floors; "nav" makes their top navigation
                                    of that kind; FACE is one of -x +x -y +y
                                    -z +z
  "ramps": [{"min", "max", "material", "up": "-z", "nav": KIND,
             "class": BITS}]        wedges whose top rises from min y to
                                    max y towards the side "up" names; with
                                    "class" the top is a surface of that
                                    collision class (a chute)
  "surfaces": [{"name", "corners": [4 points], "material", "class": BITS}]
                                    quads of their own collision class, as
                                    "surface:CELL" nodes (water, chutes),
                                    counter-clockwise seen from the side
                                    that collides
  "nav": [{"kind": KIND, "corners": [4 points]}]
                                    navigation quads besides the boxes'

Every face gets texture coordinates from its place (planar_uv: one
texture across TEXTURE_UNITS units, upright on walls).

Faces of the shell, the boxes and the ramps' high ends that lie back to
back with another's (inside the solids, or outside the room) are left
out where they meet.

The file keeps its one-line form. A room whose cell the level holds
already is refused, unless --replace is given: the room's meshes (its
cell's, its surfaces', its doorways' and its navigation) are then made
anew from ROOM.json in the nodes that hold them, so every other node keeps
its place and its links. A doorway whose portal is there already is not
cut again; the room keeps its number of surfaces and its kinds of
navigation. Run tidy_meshes.py afterwards, as after a new room.
"""
import base64
import json
import struct
import sys

FACES = ("-x", "+x", "-y", "+y", "-z", "+z")


class Level:
    def __init__(self, gltf):
        self.gltf = gltf
        uri = gltf["buffers"][0]["uri"]
        self.data = bytearray(base64.b64decode(uri.split(",", 1)[1]))

    def read(self, index):
        a = self.gltf["accessors"][index]
        view = self.gltf["bufferViews"][a["bufferView"]]
        at = view.get("byteOffset", 0) + a.get("byteOffset", 0)
        if a["componentType"] == 5126:
            n = 2 if a["type"] == "VEC2" else 3
            return [list(struct.unpack_from("<%df" % n, self.data, at + 4 * n * k))
                    for k in range(a["count"])]
        return list(struct.unpack_from("<%dH" % a["count"], self.data, at))

    def _view(self, blob):
        while len(self.data) % 4:
            self.data.append(0)
        views = self.gltf["bufferViews"]
        views.append({"buffer": 0, "byteOffset": len(self.data), "byteLength": len(blob)})
        self.data += blob
        return len(views) - 1

    def add_positions(self, points):
        blob = b"".join(struct.pack("<3f", *p) for p in points)
        accessors = self.gltf["accessors"]
        lo = [min(p[i] for p in points) for i in range(3)]
        hi = [max(p[i] for p in points) for i in range(3)]
        accessors.append({"bufferView": self._view(blob), "componentType": 5126,
                          "count": len(points), "type": "VEC3", "min": lo, "max": hi})
        return len(accessors) - 1

    def add_vectors(self, vectors):
        blob = b"".join(struct.pack("<3f", *v) for v in vectors)
        accessors = self.gltf["accessors"]
        accessors.append({"bufferView": self._view(blob), "componentType": 5126,
                          "count": len(vectors), "type": "VEC3"})
        return len(accessors) - 1

    def add_uvs(self, uvs):
        blob = b"".join(struct.pack("<2f", *t) for t in uvs)
        accessors = self.gltf["accessors"]
        accessors.append({"bufferView": self._view(blob), "componentType": 5126,
                          "count": len(uvs), "type": "VEC2"})
        return len(accessors) - 1

    def add_indices(self, indices):
        blob = struct.pack("<%dH" % len(indices), *indices)
        accessors = self.gltf["accessors"]
        accessors.append({"bufferView": self._view(blob), "componentType": 5123,
                          "count": len(indices), "type": "SCALAR"})
        return len(accessors) - 1

    def add_primitive(self, quads, material=None):
        """A triangle primitive of quads (four corners each, in order) and
        triangles."""
        points, indices, uvs = [], [], []
        for q in quads:
            base = len(points)
            points += [list(map(float, c)) for c in q]
            uvs += [planar_uv(c, normal(q)) for c in q]
            indices += [base, base + 1, base + 2]
            if len(q) == 4:
                indices += [base, base + 2, base + 3]
        if len(points) > 0xFFFF:
            raise SystemExit("add_room: a primitive holds at most 65,535 vertices")
        prim = {"attributes": {"POSITION": self.add_positions(points),
                               "TEXCOORD_0": self.add_uvs(uvs)},
                "indices": self.add_indices(indices), "mode": 4}
        if material is not None:
            prim["material"] = material
        return prim

    def add_mesh(self, name, primitives):
        meshes = self.gltf["meshes"]
        meshes.append({"name": name, "primitives": primitives})
        return len(meshes) - 1

    def set_mesh(self, node, name, primitives):
        """Gives the node a mesh of these primitives: its own one made anew
        when it has one, else a new one."""
        if "mesh" in node:
            self.gltf["meshes"][node["mesh"]] = {"name": name, "primitives": primitives}
        else:
            node["mesh"] = self.add_mesh(name, primitives)

    def add_node(self, node):
        nodes = self.gltf["nodes"]
        nodes.append(node)
        scene = self.gltf["scenes"][self.gltf.get("scene", 0)]
        scene.setdefault("nodes", []).append(len(nodes) - 1)
        return len(nodes) - 1

    def finish(self):
        self.gltf["buffers"][0]["byteLength"] = len(self.data)
        self.gltf["buffers"][0]["uri"] = ("data:application/octet-stream;base64," +
                                          base64.b64encode(bytes(self.data)).decode())


def box_face(lo, hi, face, inward=False):
    """The quad of one face of a box, wound so that its front faces out
    (or in)."""
    x0, y0, z0 = lo
    x1, y1, z1 = hi
    quads = {
        "-x": [(x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0)],
        "+x": [(x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1)],
        "-y": [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)],
        "+y": [(x0, y1, z0), (x0, y1, z1), (x1, y1, z1), (x1, y1, z0)],
        "-z": [(x0, y0, z0), (x0, y1, z0), (x1, y1, z0), (x1, y0, z0)],
        "+z": [(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)],
    }
    q = quads[face]
    return q[::-1] if inward else q


def flat_axis(lo, hi):
    flat = [i for i in range(3) if lo[i] == hi[i]]
    if len(flat) != 1:
        raise SystemExit("add_room: a door is a rectangle flat on one axis")
    return flat[0]


def cut_rect(lo, hi, hole_lo, hole_hi, axis):
    """The rectangle [lo, hi] (flat on axis) without the hole, as up to four
    rectangles; None when the hole does not lie inside it."""
    u, v = [i for i in range(3) if i != axis]
    if any(hole_lo[i] < lo[i] - 1e-6 or hole_hi[i] > hi[i] + 1e-6 for i in (u, v)):
        return None
    parts = []

    def rect(u0, u1, v0, v1):
        if u1 - u0 > 1e-6 and v1 - v0 > 1e-6:
            a, b = list(lo), list(lo)
            a[u], a[v], b[u], b[v] = u0, v0, u1, v1
            b[axis] = a[axis]
            parts.append((a, b))

    rect(lo[u], hole_lo[u], lo[v], hi[v])
    rect(hole_hi[u], hi[u], lo[v], hi[v])
    rect(hole_lo[u], hole_hi[u], lo[v], hole_lo[v])
    rect(hole_lo[u], hole_hi[u], hole_hi[v], hi[v])
    return parts


def rect_quad(lo, hi, axis, like):
    """The quad of a flat rectangle wound as the quad like is."""
    u, v = [i for i in range(3) if i != axis]
    c = []
    for du, dv in ((0, 0), (1, 0), (1, 1), (0, 1)):
        p = list(lo)
        p[u] = hi[u] if du else lo[u]
        p[v] = hi[v] if dv else lo[v]
        c.append(p)
    if sign(normal(c)[axis]) != sign(normal(like)[axis]):
        c.reverse()
    return c


def normal(q):
    a, b, c = q[0], q[1], q[2]
    e = [b[i] - a[i] for i in range(3)]
    f = [c[i] - a[i] for i in range(3)]
    return [e[1] * f[2] - e[2] * f[1], e[2] * f[0] - e[0] * f[2], e[0] * f[1] - e[1] * f[0]]


# A texture covers this many units of a face.
TEXTURE_UNITS = 2.0


def planar_uv(p, n):
    """Texture coordinates of point p on a face of normal n: its place
    across the two axes the face lies along, upright on walls."""
    axis = max(range(3), key=lambda i: abs(n[i]))
    s = TEXTURE_UNITS
    if axis == 1:
        return [p[0] / s, p[2] / s]
    if axis == 0:
        return [p[2] / s, -p[1] / s]
    return [p[0] / s, -p[1] / s]


def sign(x):
    return (x > 0) - (x < 0)


def face_rect(q):
    """A flat axis-aligned quad as (axis, place, facing, lo, hi); None when
    it is not one."""
    lo = [min(p[i] for p in q) for i in range(3)]
    hi = [max(p[i] for p in q) for i in range(3)]
    flat = [i for i in range(3) if hi[i] - lo[i] <= 1e-6]
    if len(q) != 4 or len(flat) != 1:
        return None
    axis = flat[0]
    return axis, lo[axis], sign(normal(q)[axis]), lo, hi


def uncovered(q, covers):
    """The parts of the quad that no cover takes: a cover is a face of
    another solid lying in the quad's plane and facing the other way, so
    the two are back to back inside the solids (or outside the room) and
    neither shows; left in, their edges would fight the floors they meet
    for the same depth."""
    r = face_rect(q)
    if r is None:
        return [q]
    axis, place, facing, lo, hi = r
    u, v = [i for i in range(3) if i != axis]
    pieces = [(lo, hi)]
    for c in covers:
        if c is r or c[0] != axis or abs(c[1] - place) > 1e-6 or c[2] != -facing:
            continue
        cut = []
        for a, b in pieces:
            hole_lo, hole_hi = list(a), list(b)
            for i in (u, v):
                hole_lo[i] = max(a[i], c[3][i])
                hole_hi[i] = min(b[i], c[4][i])
            if any(hole_hi[i] - hole_lo[i] <= 1e-6 for i in (u, v)):
                cut.append((a, b))
            else:
                cut += cut_rect(a, b, hole_lo, hole_hi, axis)
        pieces = cut
    if pieces == [(lo, hi)]:
        return [q]
    return [rect_quad(a, b, axis, q) for a, b in pieces]


def wall_quads_with_door(face_quad, door_lo, door_hi, axis):
    """The face without the doorway when the door lies in its plane."""
    lo = [min(p[i] for p in face_quad) for i in range(3)]
    hi = [max(p[i] for p in face_quad) for i in range(3)]
    if hi[axis] - lo[axis] > 1e-6 or abs(lo[axis] - door_lo[axis]) > 1e-6:
        return None
    parts = cut_rect(lo, hi, door_lo, door_hi, axis)
    if parts is None:
        return None
    return [rect_quad(a, b, axis, face_quad) for a, b in parts]


def quad_of(six):
    """The quad that two triangles sharing an edge make, in the first's
    winding; None when they share no edge."""
    first, second = six[:3], six[3:]
    rest = [i for i in second if i not in first]
    if len(set(six)) != 4 or len(rest) != 1:
        return None
    for k in range(3):
        if {first[k], first[(k + 1) % 3]} <= set(second):
            return first[:k + 1] + rest + first[k + 1:]
    return None


def cut_door_in_cell(level, cell_name, door_lo, door_hi, axis):
    """Cuts the doorway out of the existing cell's wall: the quad of two
    triangles that holds it is replaced by the pieces around it."""
    gltf = level.gltf
    node = next((n for n in gltf["nodes"] if n.get("name") == "cell:" + cell_name), None)
    if node is None or "mesh" not in node:
        raise SystemExit("add_room: no cell \"%s\" with a mesh" % cell_name)
    if any(k in node for k in ("matrix", "translation", "rotation", "scale")):
        raise SystemExit("add_room: cell \"%s\" is moved; doors need it in place" % cell_name)
    for prim in gltf["meshes"][node["mesh"]]["primitives"]:
        points = level.read(prim["attributes"]["POSITION"])
        indices = level.read(prim["indices"])
        for t in range(0, len(indices) - 5, 6):
            tri = indices[t:t + 6]
            corners = []
            for i in tri:
                if points[i] not in corners:
                    corners.append(points[i])
            if len(corners) != 4:
                continue
            first = [points[i] for i in tri[:3]]
            pieces = wall_quads_with_door(first, door_lo, door_hi, axis)
            if pieces is None:
                continue
            quads = []
            for k in range(0, len(indices), 6):
                if k == t:
                    quads += pieces
                    continue
                quad = quad_of(indices[k:k + 6])
                if quad is None:
                    break
                quads.append([points[i] for i in quad])
            else:
                fresh = level.add_primitive(quads, prim.get("material"))
                prim["attributes"]["POSITION"] = fresh["attributes"]["POSITION"]
                prim["indices"] = fresh["indices"]
                return
            break
    # A tidied cell is made of single triangles: each one in the door's
    # plane loses the part inside the doorway.
    done = False
    for prim in gltf["meshes"][node["mesh"]]["primitives"]:
        points = level.read(prim["attributes"]["POSITION"])
        indices = level.read(prim["indices"])
        pieces, cut = [], False
        for t in range(0, len(indices) - 2, 3):
            tri = [points[i] for i in indices[t:t + 3]]
            left = triangle_without_door(tri, door_lo, door_hi, axis)
            cut = cut or left is not None
            pieces += [tri] if left is None else left
        if cut:
            fresh = level.add_primitive(pieces, prim.get("material"))
            prim["attributes"]["POSITION"] = fresh["attributes"]["POSITION"]
            prim["indices"] = fresh["indices"]
            done = True
    if done:
        return
    raise SystemExit("add_room: no wall of cell \"%s\" holds the door" % cell_name)


def clip_polygon(poly, i, limit, keep_below):
    """The part of a convex polygon on one side of the plane p[i] = limit."""
    out = []
    for k in range(len(poly)):
        a, b = poly[k], poly[(k + 1) % len(poly)]
        ina = a[i] <= limit if keep_below else a[i] >= limit
        inb = b[i] <= limit if keep_below else b[i] >= limit
        if ina:
            out.append(a)
        if ina != inb:
            f = (limit - a[i]) / (b[i] - a[i])
            out.append([a[j] + f * (b[j] - a[j]) for j in range(3)])
    return out


def triangle_without_door(tri, door_lo, door_hi, axis):
    """The triangle less the doorway, as triangles in its winding, when it
    lies in the door's plane and meets the doorway; None otherwise."""
    if any(abs(p[axis] - door_lo[axis]) > 1e-6 for p in tri):
        return None
    u, v = [i for i in range(3) if i != axis]
    lo = [min(p[i] for p in tri) for i in range(3)]
    hi = [max(p[i] for p in tri) for i in range(3)]
    if any(hi[i] <= door_lo[i] + 1e-6 or lo[i] >= door_hi[i] - 1e-6 for i in (u, v)):
        return None
    # Four pieces outside the doorway: beyond each u side, then beyond each
    # v side between them.
    polys = [clip_polygon(tri, u, door_lo[u], True), clip_polygon(tri, u, door_hi[u], False)]
    middle = clip_polygon(clip_polygon(tri, u, door_lo[u], False), u, door_hi[u], True)
    polys += [clip_polygon(middle, v, door_lo[v], True), clip_polygon(middle, v, door_hi[v], False)]
    out = []
    for poly in polys:
        for k in range(1, len(poly) - 1):
            piece = [poly[0], poly[k], poly[k + 1]]
            a = [piece[1][j] - piece[0][j] for j in range(3)]
            b = [piece[2][j] - piece[0][j] for j in range(3)]
            area = (a[u] * b[v] - a[v] * b[u])
            if abs(area) > 1e-9:
                out.append(piece)
    return out


def ramp_quads(r):
    lo, hi = r["min"], r["max"]
    up = r.get("up", "-z")
    if up not in FACES or up[1] == "y":
        raise SystemExit("add_room: a ramp rises towards -x, +x, -z or +z")
    axis = "xyz".index(up[1])
    x0, y0, z0 = lo
    x1, y1, z1 = hi

    def at(px, pz):
        # The top's height over a floor-plan point.
        s = (px - x0) / (x1 - x0) if axis == 0 else (pz - z0) / (z1 - z0)
        if up[0] == "-":
            s = 1.0 - s
        return y0 + s * (y1 - y0)

    top = [(x0, at(x0, z0), z0), (x0, at(x0, z1), z1), (x1, at(x1, z1), z1),
           (x1, at(x1, z0), z0)]
    quads = [top]
    high = "+" + up[1] if up[0] == "+" else "-" + up[1]
    # The high end's face and the two side walls, triangles where the top
    # meets the bottom.
    quads.append(box_face(lo, hi, high))
    for side in (("-z", "+z") if axis == 0 else ("-x", "+x")):
        q = box_face(lo, hi, side)
        q = [(p[0], y0 if p[1] == y0 else at(p[0], p[2]), p[2]) for p in q]
        quads.append([p for i, p in enumerate(q) if p not in q[:i]])
    return top, quads


def main(argv):
    args = argv[1:]
    replace = len(args) > 0 and args[0] == "--replace"
    if replace:
        args = args[1:]
    if len(args) != 2:
        sys.stderr.write(__doc__)
        return 2
    with open(args[0]) as f:
        gltf = json.load(f)
    with open(args[1]) as f:
        room = json.load(f)
    level = Level(gltf)
    cell = room["cell"]

    def named(name):
        return [n for n in gltf["nodes"] if n.get("name") == name]

    if named("cell:" + cell) and not replace:
        raise SystemExit("add_room: the level holds cell \"%s\" already (--replace makes it "
                         "anew)" % cell)
    if replace and not named("cell:" + cell):
        raise SystemExit("add_room: no cell \"%s\" to make anew" % cell)

    materials = gltf.setdefault("materials", [])
    for name, colour in room.get("materials", {}).items():
        if not any(m.get("name") == name for m in materials):
            materials.append({"name": name, "doubleSided": False,
                              "pbrMetallicRoughness": {"baseColorFactor": colour}})

    def material(name):
        for i, m in enumerate(materials):
            if m.get("name") == name:
                return i
        raise SystemExit("add_room: no material \"%s\"" % name)

    by_material = {}
    nav = {}
    # Every flat face of the shell, the boxes (drawn or skipped) and the
    # ramps' high ends: the covers of the faces back to back with them.
    covers = []
    shell = room.get("shell")
    if shell:
        covers += [face_rect(box_face(shell["min"], shell["max"], f, inward=True))
                   for f in FACES if f != "-y" or not shell.get("noFloor")]
    for b in room.get("boxes", []):
        covers += [face_rect(box_face(b["min"], b["max"], f)) for f in FACES]
    for r in room.get("ramps", []):
        covers.append(face_rect(ramp_quads(r)[1][1]))
    covers = [c for c in covers if c is not None]

    def add(mat, quads):
        by_material.setdefault(material(mat), []).extend(
            p for q in quads for p in uncovered(q, covers))

    doors = room.get("doors", [])
    if shell:
        for face in FACES:
            if face == "-y" and shell.get("noFloor"):
                continue
            q = box_face(shell["min"], shell["max"], face, inward=True)
            pieces = [q]
            for d in doors:
                axis = flat_axis(d["min"], d["max"])
                cut = []
                for p in pieces:
                    w = wall_quads_with_door(p, d["min"], d["max"], axis)
                    cut += w if w is not None else [p]
                pieces = cut
            add(shell["material"], pieces)
    for b in room.get("boxes", []):
        for f in FACES:
            if f not in b.get("skip", []):
                side = f[1] != "y"
                add(b.get("sides", b["material"]) if side else b["material"],
                    [box_face(b["min"], b["max"], f)])
        if "nav" in b:
            nav.setdefault(b["nav"], []).append(box_face(b["min"], b["max"], "+y"))
    surfaces = list(room.get("surfaces", []))
    for r in room.get("ramps", []):
        top, quads = ramp_quads(r)
        if "class" in r:
            surfaces.append({"name": "ramp", "corners": top, "material": r["material"],
                             "class": r["class"]})
            quads = quads[1:]
        add(r["material"], quads)
        if "nav" in r:
            nav.setdefault(r["nav"], []).append(top)
    for n in room.get("nav", []):
        nav.setdefault(n["kind"], []).append(n["corners"])

    if not by_material:
        raise SystemExit("add_room: the room has no geometry")
    prims = [level.add_primitive(q, m) for m, q in sorted(by_material.items())]
    if replace:
        level.set_mesh(named("cell:" + cell)[0], cell, prims)
    else:
        level.add_node({"name": "cell:" + cell, "mesh": level.add_mesh(cell, prims)})

    old_surfaces = named("surface:" + cell) if replace else []
    if replace and len(old_surfaces) != len(surfaces):
        raise SystemExit("add_room: cell \"%s\" has %d surfaces and the room %d; make it anew "
                         "with as many" % (cell, len(old_surfaces), len(surfaces)))
    for k, s in enumerate(surfaces):
        prims = [level.add_primitive([s["corners"]], material(s["material"]))]
        extras = {"collisionClass": s["class"]}
        if replace:
            level.set_mesh(old_surfaces[k], s["name"], prims)
            old_surfaces[k]["extras"] = extras
        else:
            level.add_node({"name": "surface:" + cell, "mesh": level.add_mesh(s["name"], prims),
                            "extras": extras})

    for d in doors:
        axis = flat_axis(d["min"], d["max"])
        portal = named("portal:%s:%s" % (cell, d["cell"]))
        if not portal:
            cut_door_in_cell(level, d["cell"], d["min"], d["max"], axis)
        quad = rect_quad(d["min"], d["max"], axis, box_face([0, 0, 0], [1, 1, 1],
                                                            "+" + "xyz"[axis]))
        prims = [level.add_primitive([quad], material(shell["material"]))]
        if portal:
            level.set_mesh(portal[0], "door", prims)
        else:
            level.add_node({"name": "portal:%s:%s" % (cell, d["cell"]),
                            "mesh": level.add_mesh("door", prims)})

    # The room's own navigation nodes are those whose mesh bears its name.
    own_nav = {}
    for n in gltf["nodes"]:
        if (n.get("name", "").startswith("nav:") and "mesh" in n and
                gltf["meshes"][n["mesh"]].get("name") == "nav_" + cell):
            own_nav[int(n["name"][4:])] = n
    if replace and set(own_nav) - set(nav):
        raise SystemExit("add_room: cell \"%s\" has navigation of kinds %s that the room lacks"
                         % (cell, sorted(set(own_nav) - set(nav))))
    for kind, quads in sorted(nav.items()):
        prims = [level.add_primitive(quads)]
        if replace and kind in own_nav:
            level.set_mesh(own_nav[kind], "nav_" + cell, prims)
        else:
            level.add_node({"name": "nav:%d" % kind, "mesh": level.add_mesh("nav_" + cell, prims)})

    level.finish()
    with open(args[0], "w") as f:
        json.dump(gltf, f, separators=(",", ":"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
