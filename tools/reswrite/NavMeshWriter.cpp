/*
 * Prepares navigation triangles and writes them as a level's navigation block. Rooms built apart
 * are first joined through their doorways, which splits triangles and adds bridging strips so that
 * both sides end up with matching edges. The builder then welds corners into shared vertices and
 * finds neighbours purely by equal vertex pairs, so joining has to come before it. Writing fills a
 * reserved 16-byte block and appends the arrays.
 */
#include "reswrite/NavMeshWriter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace reswrite {

namespace {

// Positive when c lies to the right of a->b seen from above.
float turn(const bent::Vec3f& a, const bent::Vec3f& b, const bent::Vec3f& c) {
    // Height is ignored. With a = (0, 0), b = (0, 1) and c = (1, 0) the result is 1, so c is on
    // the right.
    return (c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x);
}

bool near(const bent::Vec3f& a, const bent::Vec3f& b, float weld) {
    return bent::distanceSquared(a, b) <= weld * weld;
}

float axisOf(const bent::Vec3f& v, int axis) { return axis == 0 ? v.x : v.y; }

// A free side of a triangle along a doorway's wall.
struct WallSide {
    size_t triangle;
    int side;
    float lo, hi;  // along the wall
    int facing;    // the triangle lies towards -1 or +1 of the wall's axis
};

// The point of the side from a to b at wall coordinate t.
bent::Vec3f along(const bent::Vec3f& a, const bent::Vec3f& b, int axis, float t) {
    // A side with no extent along this axis gives its start point instead of dividing by zero.
    float from = axisOf(a, axis), to = axisOf(b, axis);
    float f = to == from ? 0.0f : (t - from) / (to - from);
    return a + (b - a) * f;
}

// Splits every triangle with p inside one of its sides in two there.
void splitAt(std::vector<bent::Vec3f>* corners, std::vector<uint32_t>* kinds, const bent::Vec3f& p,
             float weld) {
    // The bound is read afresh on each pass, so halves appended here are tested against p as well.
    for (size_t t = 0; t + 2 < corners->size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            // Copies, because the corners are overwritten below and push_back may move the array.
            bent::Vec3f a = (*corners)[t + size_t(k)], b = (*corners)[t + size_t((k + 1) % 3)];
            bent::Vec3f c = (*corners)[t + size_t((k + 2) % 3)];
            // A point already at a corner needs no split; this also keeps the two halves from
            // being split at p again.
            if (near(p, a, weld) || near(p, b, weld)) continue;
            bent::Vec3f ab = b - a;
            float len2 = ab.lengthSquared();
            if (len2 == 0.0f) continue;
            float f = bent::dot(p - a, ab) / len2;
            // p must project strictly between the ends and lie within weld of the side.
            if (f <= 0.0f || f >= 1.0f || !near(a + ab * f, p, weld)) continue;
            // (a, p, c) in place, (p, b, c) at the end: the turn of both is the
            // original's.
            (*corners)[t + size_t((k + 1) % 3)] = p;
            (*corners)[t + size_t((k + 2) % 3)] = c;
            (*corners)[t + size_t(k)] = a;
            corners->push_back(p);
            corners->push_back(b);
            corners->push_back(c);
            kinds->push_back((*kinds)[t / 3]);
            break;
        }
}

}  // namespace

void joinNavAcrossDoorways(std::vector<bent::Vec3f>* corners, std::vector<uint32_t>* kinds,
                           const std::vector<std::vector<bent::Vec3f>>& doorways, float reach) {
    const float weld = 1e-3f, step = 0.5f, narrowest = 0.1f;
    // Drops an incomplete last triangle and triangles without a kind: 10 corners with 2 kinds
    // leave 6 corners.
    corners->resize(std::min(corners->size(), kinds->size() * 3) / 3 * 3);
    struct Join {
        bent::Vec3f a0, a1, b0, b1;
        uint32_t kind;
    };
    // Joins are collected first and applied afterwards, since the sides found below refer to
    // triangles by index and splitting would change them. A join holds points, not indices, so it
    // stays usable after earlier joins have split triangles.
    std::vector<Join> joins;
    for (const std::vector<bent::Vec3f>& door : doorways) {
        if (door.empty()) continue;
        bent::Vec3f lo = door[0], hi = door[0];
        for (const bent::Vec3f& v : door) {
            lo = bent::Vec3f(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
            hi = bent::Vec3f(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
        }
        // Only openings in upright walls along x or y.
        int axis = hi.x - lo.x <= weld ? 0 : hi.y - lo.y <= weld ? 1 : -1;
        if (axis < 0) continue;
        // The wall is a plane across axis, and the doorway's width runs along the other one. For
        // squareAtX(4, 1) axis is 0, wall 4, from -1 and to 1, with the floor at lo.z = -1.
        const float wall = axisOf(lo, axis), from = axisOf(lo, 1 - axis), to = axisOf(hi, 1 - axis);
        std::vector<WallSide> sides;
        for (size_t t = 0; t + 2 < corners->size(); t += 3)
            for (int k = 0; k < 3; ++k) {
                const bent::Vec3f& a = (*corners)[t + size_t(k)];
                const bent::Vec3f& b = (*corners)[t + size_t((k + 1) % 3)];
                const bent::Vec3f& c = (*corners)[t + size_t((k + 2) % 3)];
                float at = axisOf(a, axis);
                // Keeps sides that run parallel to the wall, within reach of it, with both ends
                // within step of the doorway's floor.
                if (std::fabs(axisOf(b, axis) - at) > weld || std::fabs(at - wall) > reach + weld ||
                    std::fabs(a.z - lo.z) > step || std::fabs(b.z - lo.z) > step)
                    continue;
                // The third corner tells on which side of this edge the triangle lies. With the
                // wall at 4 and facing -1, an edge at 3.8 passes the next test (0.2) and one at
                // 4.2 fails it (-0.2).
                int facing = axisOf(c, axis) < at ? -1 : 1;
                // The side lies between the wall and its triangle.
                if ((at - wall) * float(facing) < -weld) continue;
                // A side that another triangle also has, in either direction, is inside a room's
                // mesh and must not be joined.
                bool shared = false;
                for (size_t u = 0; u + 2 < corners->size() && !shared; u += 3)
                    for (int j = 0; j < 3 && u != t; ++j) {
                        const bent::Vec3f& p = (*corners)[u + size_t(j)];
                        const bent::Vec3f& q = (*corners)[u + size_t((j + 1) % 3)];
                        shared |= (near(p, a, weld) && near(q, b, weld)) ||
                                  (near(p, b, weld) && near(q, a, weld));
                    }
                if (shared) continue;
                float s0 = axisOf(a, 1 - axis), s1 = axisOf(b, 1 - axis);
                sides.push_back({t, k, std::min(s0, s1), std::max(s0, s1), facing});
            }
        for (const WallSide& p : sides)
            for (const WallSide& q : sides) {
                // p always lies on the low side of the wall and q on the high side, so each pair
                // is taken once.
                if (p.facing >= 0 || q.facing <= 0) continue;
                // The part common to the doorway and both sides. A doorway from -1 to 1 with sides
                // from -3 to 0.5 and from -0.6 to 4 gives -0.6 to 0.5.
                float s0 = std::max({from, p.lo, q.lo}), s1 = std::min({to, p.hi, q.hi});
                if (s1 - s0 < narrowest) continue;
                const bent::Vec3f& pa = (*corners)[p.triangle + size_t(p.side)];
                const bent::Vec3f& pb = (*corners)[p.triangle + size_t((p.side + 1) % 3)];
                const bent::Vec3f& qa = (*corners)[q.triangle + size_t(q.side)];
                const bent::Vec3f& qb = (*corners)[q.triangle + size_t((q.side + 1) % 3)];
                // a0 and a1 lie on p's side, b0 and b1 on q's, at the same two coordinates along
                // the wall.
                Join j{along(pa, pb, 1 - axis, s0), along(pa, pb, 1 - axis, s1),
                       along(qa, qb, 1 - axis, s0), along(qa, qb, 1 - axis, s1), 0};
                if (std::fabs(j.a0.z - j.b0.z) > step || std::fabs(j.a1.z - j.b1.z) > step)
                    continue;
                uint32_t kp = (*kinds)[p.triangle / 3], kq = (*kinds)[q.triangle / 3];
                // A kind other than ground wins; when both sides have one, p's is taken.
                j.kind = kp == NAV_KIND_GROUND ? kq : kp;
                joins.push_back(j);
            }
    }
    for (const Join& j : joins) {
        // The strip's ends must be corners of the rooms' triangles too. Otherwise its short edge
        // and their longer side would have different vertex pairs, and buildNavMesh would not link
        // them.
        for (const bent::Vec3f& p : {j.a0, j.a1, j.b0, j.b1}) splitAt(corners, kinds, p, weld);
        if (near(j.a0, j.b0, weld) && near(j.a1, j.b1, weld)) continue;
        // Triangles (a0, a1, b1) and (a0, b1, b0). Their turn does not matter here, as
        // buildNavMesh puts each cell in clockwise order.
        for (const bent::Vec3f& p : {j.a0, j.a1, j.b1, j.a0, j.b1, j.b0}) corners->push_back(p);
        kinds->push_back(j.kind);
        kinds->push_back(j.kind);
    }
}

NavMeshDesc buildNavMesh(const std::vector<bent::Vec3f>& corners,
                         const std::vector<uint32_t>& kinds, float weld) {
    NavMeshDesc d;
    // Returns the first vertex within weld of p, or adds p. Indices are 16 bits wide, so the mesh
    // can have at most 65536 vertices.
    auto vertexOf = [&](const bent::Vec3f& p) {
        for (size_t i = 0; i < d.vertices.size(); ++i)
            if (bent::distanceSquared(d.vertices[i], p) <= weld * weld) return uint16_t(i);
        d.vertices.push_back(p);
        return uint16_t(d.vertices.size() - 1);
    };
    for (size_t t = 0; t + 2 < corners.size() && t / 3 < kinds.size(); t += 3) {
        NavCellDesc c;
        for (int k = 0; k < 3; ++k) c.vertices[k] = vertexOf(corners[t + size_t(k)]);
        // The triangle is dropped, but vertices it has added stay in the list.
        if (c.vertices[0] == c.vertices[1] || c.vertices[1] == c.vertices[2] ||
            c.vertices[0] == c.vertices[2])
            continue;
        // The inner side of every side is on its right.
        if (turn(d.vertices[c.vertices[0]], d.vertices[c.vertices[1]], d.vertices[c.vertices[2]]) <
            0.0f)
            std::swap(c.vertices[1], c.vertices[2]);
        c.attribute = kinds[t / 3];
        d.cells.push_back(c);
    }
    // Each undirected edge and the (cell, side) pairs on it.
    std::map<std::pair<uint16_t, uint16_t>, std::vector<std::pair<size_t, int>>> edges;
    for (size_t i = 0; i < d.cells.size(); ++i)
        for (int k = 0; k < 3; ++k) {
            uint16_t a = d.cells[i].vertices[k], b = d.cells[i].vertices[(k + 1) % 3];
            // Neighbouring clockwise cells run along their common edge in opposite directions, so
            // the smaller index goes first to give both the same key.
            edges[{std::min(a, b), std::max(a, b)}].push_back({i, k});
        }
    for (const auto& e : edges) {
        // An edge with one cell is a border and one with three or more is ambiguous; their sides
        // keep -1.
        if (e.second.size() != 2) continue;
        const auto& p = e.second[0];
        const auto& q = e.second[1];
        // Cell numbers are stored signed, with -1 for none, so they must stay below 32768.
        d.cells[p.first].neighbours[p.second] = int16_t(q.first);
        d.cells[q.first].neighbours[q.second] = int16_t(p.first);
    }
    return d;
}

void writeNavMesh(Blob& b, size_t at, const NavMeshDesc& m) {
    b.set32(at, uint32_t(m.vertices.size()));
    b.set32(at + 8, uint32_t(m.cells.size()));
    // One alignment is enough for both arrays: a vertex takes 12 bytes and a cell 6 + 6 + 4 = 16.
    b.align(4);
    b.selfRel(at + 4, b.size());
    for (const bent::Vec3f& v : m.vertices) {
        b.putF32(v.x);
        b.putF32(v.y);
        b.putF32(v.z);
    }
    b.selfRel(at + 12, b.size());
    for (const NavCellDesc& c : m.cells) {
        for (uint16_t v : c.vertices) b.put16(v);
        // No neighbour, -1, is written as 0xFFFF.
        for (int16_t n : c.neighbours) b.put16(uint16_t(n));
        b.put32(c.attribute);
    }
}

}  // namespace reswrite
