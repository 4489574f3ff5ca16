#pragma once

#include <cstddef>
#include <cstdint>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/resdata/CellSet.h"

namespace twig {

class CollisionSectionResource;

// A cell record of a level (68 bytes): its name, flag word, a value kept
// with it, and its lights. A view over big-endian bytes.
class CellData {
public:
    static constexpr unsigned kSize = 68;

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    const char* getName() const { return static_cast<const char*>(bent::loadSelfRel(bytes())); }
    uint32_t getFlags() const { return bent::loadBE32(bytes() + 4); }
    float getValue() const { return bent::loadBEF32(bytes() + 8); }

protected:
    CellData() = default;
};

// A portal record (40 bytes): the cells on its two sides, its polygon and
// flags, colour and fade distances.
class PortalData {
public:
    static constexpr unsigned kSize = 40;
    static constexpr uint32_t kMaxVertices = 16;
    // Record flag: an occluder, not a passage.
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

protected:
    PortalData() = default;
};

// A level ("levl"). What the engine reads of it so far: the collision
// section and the cell and portal records of the cell-portal graph.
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
    uint32_t getCellCount() const { return bent::loadBE32(bytes() + 40); }
    const CellData* getCell(unsigned i) const {
        return reinterpret_cast<const CellData*>(
            static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 44)) + CellData::kSize * i);
    }
    CellID getSkyCell() const { return CellID{bent::loadBE16(bytes() + 38)}; }
    uint32_t getPortalCount() const { return bent::loadBE32(bytes() + 48); }
    const PortalData* getPortal(unsigned i) const {
        return reinterpret_cast<const PortalData*>(
            static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 52)) + PortalData::kSize * i);
    }

    // Load-time check of a level of size bytes: its cell, portal and render
    // mesh records, the cells' names and light lists and the portals'
    // vertices lie inside it, and every cell ID a portal holds names one of
    // its cells. Null when sound, else what is wrong.
    static const char* findFault(const void* data, size_t size);
    // Fatal when findFault finds a fault.
    static void validate(const void* data, size_t size);

protected:
    LevelResource() = default;
};

}  // namespace twig
