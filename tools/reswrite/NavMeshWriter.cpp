#include "reswrite/NavMeshWriter.h"

#include <algorithm>
#include <map>
#include <utility>

namespace reswrite {

namespace {

// Positive when c lies to the right of a->b seen from above.
float turn(const bent::Vec3f& a, const bent::Vec3f& b, const bent::Vec3f& c) {
    return (c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x);
}

}  // namespace

NavMeshDesc buildNavMesh(const std::vector<bent::Vec3f>& corners,
                         const std::vector<uint32_t>& kinds, float weld) {
    NavMeshDesc d;
    auto vertexOf = [&](const bent::Vec3f& p) {
        for (size_t i = 0; i < d.vertices.size(); ++i)
            if (bent::distanceSquared(d.vertices[i], p) <= weld * weld) return uint16_t(i);
        d.vertices.push_back(p);
        return uint16_t(d.vertices.size() - 1);
    };
    for (size_t t = 0; t + 2 < corners.size() && t / 3 < kinds.size(); t += 3) {
        NavCellDesc c;
        for (int k = 0; k < 3; ++k) c.vertices[k] = vertexOf(corners[t + size_t(k)]);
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
            edges[{std::min(a, b), std::max(a, b)}].push_back({i, k});
        }
    for (const auto& e : edges) {
        if (e.second.size() != 2) continue;
        const auto& p = e.second[0];
        const auto& q = e.second[1];
        d.cells[p.first].neighbours[p.second] = int16_t(q.first);
        d.cells[q.first].neighbours[q.second] = int16_t(p.first);
    }
    return d;
}

void writeNavMesh(Blob& b, size_t at, const NavMeshDesc& m) {
    b.set32(at, uint32_t(m.vertices.size()));
    b.set32(at + 8, uint32_t(m.cells.size()));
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
        for (int16_t n : c.neighbours) b.put16(uint16_t(n));
        b.put32(c.attribute);
    }
}

}  // namespace reswrite
