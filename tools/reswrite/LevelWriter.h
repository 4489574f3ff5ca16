#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "elem/bent/math/Vec3f.h"
#include "reswrite/NavMeshWriter.h"
#include "reswrite/ResourceWriter.h"

// Levels ("levl"): the cells, portals, anti-portals and render meshes of
// the cell-portal graph, the sky, the navigation mesh, and the pointers to the level's
// collision section and node graph, in the layout the reader checks.
namespace reswrite {

struct LevelCellDesc {
    std::string name;
    uint32_t flags = 0;
    float value = 0.0f;
    // Read only for the sky cell.
    float skyColor[4] = {0, 0, 0, 1};
    // Indices into the back end's light list.
    std::vector<uint16_t> lights{};
};

// Record flags of a portal.
enum : uint32_t {
    PORTAL_FIXED_ALPHA = 0x1,
    PORTAL_FADE_FRONT_TO_BACK = 0x2,
    PORTAL_FADE_BACK_TO_FRONT = 0x4,
    PORTAL_ANTI = 0x8,
    PORTAL_CLOSED = 0x20,
};

struct LevelPortalDesc {
    // 0xFFFF: none (anti-portals only).
    uint16_t front = 0xFFFF, back = 0xFFFF;
    // Around the polygon; the front cell lies on the side of
    // (v1 - v0) x (v2 - v0).
    std::vector<bent::Vec3f> vertices;
    uint32_t flags = 0;
    // White draws nothing.
    float color[4] = {1, 1, 1, 1};
    float nearFade = 0.0f, farFade = 1.0f;
};

struct LevelMeshLodDesc {
    // A render mesh from makeRenderMesh; it is copied into the level.
    Blob mesh;
    float switchDistance = 1e30f;
    // Index into the level's materials; -1 keeps the mesh's own reference
    // (none, or one to link).
    int material = -1;
};

struct LevelMeshDesc {
    // Bit 0 receives shadows, bit 1 silhouette only on request.
    uint32_t flags = 0;
    bent::Vec3f boundsMin, boundsMax;
    std::vector<uint16_t> cells;
    // Nearest first.
    std::vector<LevelMeshLodDesc> lods;
};

struct LevelDesc {
    std::vector<LevelCellDesc> cells;
    std::vector<LevelPortalDesc> portals;
    std::vector<LevelMeshDesc> meshes;
    // Materials from makeGameShader, copied into the level; their slots
    // name their surfaces (a level holds no surface pointers).
    std::vector<Blob> materials;
    uint16_t skyCell = 0xFFFF;
    bent::Vec3f skyEye;
    // No cells: the level has no navigation mesh.
    NavMeshDesc navMesh;
};

// Where a written level points at other resources of its file: link these
// fields (ResourceFileWriter::link) or leave them null.
struct LevelLinks {
    static constexpr size_t kCollisionField = 0;
    static constexpr size_t kNodeGraphField = 4;
    // Per mesh, per level of detail: the material reference of the copied
    // render mesh.
    std::vector<std::vector<size_t>> materialFields;
};

Blob makeLevel(const LevelDesc& level, LevelLinks* links = nullptr);

// A square portal polygon in the plane x = at, |y|, |z| <= half, its front
// towards +x.
std::vector<bent::Vec3f> squareAtX(float at, float half);

}  // namespace reswrite
