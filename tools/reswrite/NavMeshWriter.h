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

// Joins navigation triangles (three corners each, a kind each) through
// doorways, each the polygon of an opening in an upright wall: rooms made
// apart meet only at their doorways, so their meshes share no sides. Where
// a free side of one room's triangle runs along the doorway's wall on one
// side, within reach of it and at the doorway's floor, and another room's
// does on the other side, both are split at the ends of what the doorway
// spans of both, and a strip of two triangles bridges the gap between them
// (none when they lie on one line); the strip takes the special kind where
// one side has one. Then buildNavMesh makes the two rooms neighbours there
// and nowhere else along the wall.
void joinNavAcrossDoorways(std::vector<bent::Vec3f>* corners, std::vector<uint32_t>* kinds,
                           const std::vector<std::vector<bent::Vec3f>>& doorways,
                           float reach = 0.5f);

// Writes the 16-byte block at offset at of b (whose bytes exist) and
// appends its arrays to b.
void writeNavMesh(Blob& b, size_t at, const NavMeshDesc& mesh);

}  // namespace reswrite
