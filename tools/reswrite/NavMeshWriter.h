#pragma once

#include <cstdint>
#include <vector>

#include "elem/bent/math/Vec3f.h"
#include "reswrite/ResourceWriter.h"

// Navigation meshes: the block a level carries at byte 8 (its vertex and
// cell arrays follow the level's other records), and a builder that turns
// loose triangles into cells with their neighbours.
namespace reswrite {

// Kinds of navigation cell: plain ground, the vert cells that paths cross
// but where no point is placed, and the kinds only some masks allow.
enum : uint32_t {
    NAV_KIND_GROUND = 0,
    NAV_KIND_1 = 1,
    NAV_KIND_VERT = 2,
    NAV_KIND_3 = 3,
    NAV_KIND_4 = 4,
    NAV_KIND_5 = 5,
};

struct NavCellDesc {
    // Clockwise seen from above; side k runs from vertex k to k + 1.
    uint16_t vertices[3] = {0, 0, 0};
    // Across side k; -1 none. Written as given, so tests can build what the
    // reader refuses.
    int16_t neighbours[3] = {-1, -1, -1};
    uint32_t attribute = NAV_KIND_GROUND;
};

struct NavMeshDesc {
    std::vector<bent::Vec3f> vertices;
    std::vector<NavCellDesc> cells;
};

// Triangles (three corners each) with a kind each become cells: corners
// closer than weld are one vertex, each cell is turned clockwise seen from
// above, and two cells that share an edge (and no third shares it) are
// each other's neighbours across it. Triangles with two corners welded
// together are dropped.
NavMeshDesc buildNavMesh(const std::vector<bent::Vec3f>& corners,
                         const std::vector<uint32_t>& kinds, float weld = 1e-4f);

// Writes the 16-byte block at offset at of b (whose bytes exist) and
// appends its arrays to b.
void writeNavMesh(Blob& b, size_t at, const NavMeshDesc& mesh);

}  // namespace reswrite
