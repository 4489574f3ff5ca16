#include <gtest/gtest.h>

#include <vector>

#include "reswrite/NavMeshWriter.h"

namespace {

using bent::Vec3f;

// Two rooms side by side along y, their floors as two triangles each: the
// west one from x -4 to 0 and y 0 to 4, the east one from x east to 4 and
// y 0.5 to 4.5 at height up, so no side of one is a side of the other.
struct Rooms {
    std::vector<Vec3f> corners;
    std::vector<uint32_t> kinds;
};

Rooms twoRooms(float east, float up, uint32_t eastKind = 0) {
    Rooms r;
    auto quad = [&](float x0, float x1, float y0, float y1, float z, uint32_t kind) {
        for (const Vec3f& v : {Vec3f(x0, y0, z), Vec3f(x1, y0, z), Vec3f(x1, y1, z),
                               Vec3f(x0, y0, z), Vec3f(x1, y1, z), Vec3f(x0, y1, z)})
            r.corners.push_back(v);
        r.kinds.push_back(kind);
        r.kinds.push_back(kind);
    };
    quad(-4, 0, 0, 4, 0, 0);
    quad(east, 4, 0.5f, 4.5f, up, eastKind);
    return r;
}

// A doorway in the wall x = 0 from y 1 to 2, 3 high.
const std::vector<std::vector<Vec3f>> kDoor = {
    {Vec3f(0, 1, 0), Vec3f(0, 2, 0), Vec3f(0, 2, 3), Vec3f(0, 1, 3)}};

bool westOf(const reswrite::NavMeshDesc& m, const reswrite::NavCellDesc& c) {
    float x = 0;
    for (uint16_t v : c.vertices) x += m.vertices[v].x;
    return x / 3 < -0.01f;
}

// The cells reached from cell 0 by neighbour links; and whether every link
// between the rooms runs in the doorway.
struct Walk {
    bool joined = false, onlyInDoor = true;
    uint32_t bridgeKind = 99;
};

Walk walk(const reswrite::NavMeshDesc& m) {
    Walk w;
    std::vector<bool> seen(m.cells.size(), false);
    std::vector<size_t> open{0};
    seen[0] = true;
    while (!open.empty()) {
        size_t c = open.back();
        open.pop_back();
        for (int k = 0; k < 3; ++k) {
            int16_t n = m.cells[c].neighbours[k];
            if (n < 0) continue;
            if (!seen[size_t(n)]) {
                seen[size_t(n)] = true;
                open.push_back(size_t(n));
            }
            if (westOf(m, m.cells[c]) != westOf(m, m.cells[size_t(n)])) {
                const Vec3f& a = m.vertices[m.cells[c].vertices[k]];
                const Vec3f& b = m.vertices[m.cells[c].vertices[(k + 1) % 3]];
                w.onlyInDoor &=
                    a.y >= 1 - 1e-4f && a.y <= 2 + 1e-4f && b.y >= 1 - 1e-4f && b.y <= 2 + 1e-4f;
                if (!westOf(m, m.cells[size_t(n)])) w.bridgeKind = m.cells[size_t(n)].attribute;
            }
        }
    }
    for (size_t c = 0; c < m.cells.size(); ++c)
        if (!westOf(m, m.cells[c]) && seen[c]) w.joined = true;
    return w;
}

TEST(NavDoorwayJoin, RoomsMeetThroughTheirDoorwayOnly) {
    struct Case {
        const char* what;
        float east, up;
        uint32_t eastKind;
        bool door, joined;
        uint32_t bridgeKind;
    } cases[] = {
        {"no doorway", 0.3f, 0, 0, false, false, 0},
        {"a gap short of the wall, bridged", 0.3f, 0, 0, true, true, 0},
        {"both on the wall: split and joined", 0, 0, 0, true, true, 0},
        {"a special kind beyond: the bridge takes it", 0.3f, 0, 4, true, true, 4},
        {"beyond reach", 0.8f, 0, 0, true, false, 0},
        {"a floor a step higher", 0.3f, 1, 0, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rooms r = twoRooms(c.east, c.up, c.eastKind);
        reswrite::joinNavAcrossDoorways(&r.corners, &r.kinds,
                                        c.door ? kDoor : std::vector<std::vector<Vec3f>>{});
        ASSERT_EQ(r.corners.size(), r.kinds.size() * 3);
        const Walk w = walk(reswrite::buildNavMesh(r.corners, r.kinds));
        EXPECT_EQ(w.joined, c.joined);
        EXPECT_TRUE(w.onlyInDoor);
        if (c.joined) {
            EXPECT_EQ(w.bridgeKind, c.bridgeKind);
        }
    }
}

}  // namespace
