#pragma once

#include <cstddef>
#include <cstdint>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/resdata/CellSet.h"
#include "elem/resdata/nav/MeshData.h"

namespace twig {

class CollisionSectionResource;
class NodeGraphResource;

// A cell record of a level (68 bytes): its name, flag word, a value kept
// with it, and its lights. A view over big-endian bytes.
class CellData {
public:
    static constexpr unsigned kSize = 68;

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    const char* getName() const { return static_cast<const char*>(bent::loadSelfRel(bytes())); }
    uint32_t getFlags() const { return bent::loadBE32(bytes() + 4); }
    float getValue() const { return bent::loadBEF32(bytes() + 8); }
    // Read only for the sky cell.
    float getSkyColor(int i) const { return bent::loadBEF32(bytes() + 24 + 4 * i); }
    int32_t getLightCount() const { return bent::loadBES32(bytes() + 60); }
    uint16_t getLightIndex(int i) const {
        return bent::loadBE16(static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 64)) + 2 * i);
    }

protected:
    CellData() = default;
};

// A portal record (40 bytes): the cells on its two sides, its polygon and
// flags, colour and fade distances.
class PortalData {
public:
    static constexpr unsigned kSize = 40;
    static constexpr uint32_t kMaxVertices = 16;
    // An anti-portal's frustum has a plane more than it has corners.
    static constexpr uint32_t kMaxAntiPortalVertices = 15;
    // Record flags: fade portals (either way), an occluder, not a passage.
    static constexpr uint32_t kFadeFlags = 0x6;
    static constexpr uint32_t kAntiPortal = 0x8;

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    CellID getFrontCell() const { return CellID{bent::loadBE16(bytes())}; }
    CellID getBackCell() const { return CellID{bent::loadBE16(bytes() + 2)}; }
    uint32_t getVertexCount() const { return bent::loadBE32(bytes() + 4); }
    bent::Vec3f getVertex(unsigned i) const {
        const uint8_t* v = static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 8)) + 12 * i;
        return bent::Vec3f(bent::loadBEF32(v), bent::loadBEF32(v + 4), bent::loadBEF32(v + 8));
    }
    uint32_t getFlags() const { return bent::loadBE32(bytes() + 12); }
    float getColor(int i) const { return bent::loadBEF32(bytes() + 16 + 4 * i); }
    float getNearFade() const { return bent::loadBEF32(bytes() + 32); }
    float getFarFade() const { return bent::loadBEF32(bytes() + 36); }
    bool isAntiPortal() const { return (getFlags() & kAntiPortal) != 0; }
    // What is wrong with the record's values once its vertices are known to
    // lie inside (count, corners, cells, fade distances); null when sound.
    // index names it in the message.
    const char* findFault(uint32_t cellCount, unsigned index) const;

protected:
    PortalData() = default;
};

// A render mesh record of a level (44 bytes): flags (bit 0 receives
// shadows, bit 1 silhouette only on request), local bounds, the cells it
// lies in (s32 count, u16 IDs) and its levels of detail (s32 count, 8-byte
// entries: the render mesh, then the switch distance). Each render mesh
// lies inside the level: a material reference (a "gshd" of the file, 1
// none), then a display-list primitive record whose data follows it.
class LevelMeshData {
public:
    static constexpr unsigned kSize = 44;
    static constexpr unsigned kLodEntrySize = 8;

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    uint32_t getFlags() const { return bent::loadBE32(bytes()); }
    int32_t getCellCount() const { return bent::loadBES32(bytes() + 28); }
    int32_t getLodCount() const { return bent::loadBES32(bytes() + 36); }

protected:
    LevelMeshData() = default;
};

// A level ("levl"): its collision section and node graph, the sky, and
// the cell, portal and render mesh records of the cell-portal graph.
//   8 the navigation mesh block (16 bytes; no cells: no mesh), 24 sky eye (3 f32), 38 sky cell
//   (u16, 0xFFFF none), 40/44 cells, 48/52 portals, 56/60 render meshes (count, self-relative
//   offset).
class LevelResource {
public:
    static constexpr unsigned kHeaderSize = 64;
    static constexpr unsigned kRenderMeshSize = 44;

    static const LevelResource* at(const void* bytes) {
        return static_cast<const LevelResource*>(bytes);
    }

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    // Null when the level has no collision.
    const CollisionSectionResource* getCollisionSection() const {
        return static_cast<const CollisionSectionResource*>(bent::loadSelfRel(bytes()));
    }
    // Null when the level has no node graph.
    const NodeGraphResource* getNodeGraph() const {
        return static_cast<const NodeGraphResource*>(bent::loadSelfRel(bytes() + 4));
    }
    static constexpr unsigned kNavMeshOffset = 8;
    const nav::MeshData* getNavMeshData() const {
        return reinterpret_cast<const nav::MeshData*>(bytes() + kNavMeshOffset);
    }
    uint32_t getCellCount() const { return bent::loadBE32(bytes() + 40); }
    const CellData* getCell(unsigned i) const {
        return reinterpret_cast<const CellData*>(
            static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 44)) + CellData::kSize * i);
    }
    CellID getSkyCell() const { return CellID{bent::loadBE16(bytes() + 38)}; }
    bent::Vec3f getSkyEye() const {
        return bent::Vec3f(bent::loadBEF32(bytes() + 24), bent::loadBEF32(bytes() + 28),
                           bent::loadBEF32(bytes() + 32));
    }
    uint32_t getRenderMeshCount() const { return bent::loadBE32(bytes() + 56); }
    const void* getRenderMesh(unsigned i) const {
        return static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 60)) + kRenderMeshSize * i;
    }
    uint32_t getPortalCount() const { return bent::loadBE32(bytes() + 48); }
    const PortalData* getPortal(unsigned i) const {
        return reinterpret_cast<const PortalData*>(
            static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 52)) + PortalData::kSize * i);
    }

    // Load-time check of a level of size bytes: its cell, portal and render
    // mesh records, the cells' names and light lists, the portals' vertices
    // and the meshes' cell lists, levels of detail and draw data lie inside
    // it; every cell ID names one of its cells; portal polygons have 3 to 16
    // corners (anti-portals 15), the first three not in a line; fade
    // portals fade over a distance; the floats read are finite; the
    // navigation block passes its own check. Null when
    // sound, else what is wrong.
    static const char* findFault(const void* data, size_t size);
    // Fatal when findFault finds a fault.
    static void validate(const void* data, size_t size);

protected:
    LevelResource() = default;
};

}  // namespace twig
