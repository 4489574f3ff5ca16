#pragma once

#include <cstdint>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/geometry/BoundingBox.h"
#include "elem/resdata/RenderMeshResource.h"

namespace twig {

class GameShaderResource;

// The 44-byte record of a mesh instance (level meshes, platform meshes),
// read in place: 0 mesh flags (bit 0 receives shadows; bit 1 no dark
// silhouette unless the instance asks for one), 4 local bounds (min x, y,
// z, max x, y, z), 28 cell count (s32), 32 self-relative u16 cell IDs, 36
// level-of-detail count (s32), 40 self-relative 8-byte entries: a
// self-relative render mesh (RenderMeshResource), then its switch
// distance, nearest first. The record's owner checks it at load.
class RenderMeshData {
public:
    static constexpr unsigned kSize = 44;
    static constexpr unsigned kLodEntrySize = 8;
    static constexpr unsigned kShaderEntrySize = kLodEntrySize;
    static constexpr uint32_t FLAG_RECEIVES_SHADOWS = 0x1;
    static constexpr uint32_t FLAG_SILHOUETTE_ON_REQUEST = 0x2;

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    static const RenderMeshData* at(const void* p) { return static_cast<const RenderMeshData*>(p); }

    uint32_t getFlags() const { return bent::loadBE32(bytes()); }
    bent::BoundingBox getBox() const {
        const uint8_t* b = bytes() + 4;
        return bent::BoundingBox(
            bent::Vec3f(bent::loadBEF32(b), bent::loadBEF32(b + 4), bent::loadBEF32(b + 8)),
            bent::Vec3f(bent::loadBEF32(b + 12), bent::loadBEF32(b + 16), bent::loadBEF32(b + 20)));
    }
    int32_t getCellCount() const { return bent::loadBES32(bytes() + 28); }
    uint16_t getCellID(unsigned i) const {
        const uint8_t* ids = static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 32));
        return ids != nullptr ? bent::loadBE16(ids + 2 * i) : 0xFFFF;
    }
    int32_t getLodCount() const { return bent::loadBES32(bytes() + 36); }
    const uint8_t* getLodEntry(unsigned i) const {
        const uint8_t* e = static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 40));
        return e != nullptr ? e + kLodEntrySize * i : nullptr;
    }
    const RenderMeshResource* getLodMesh(unsigned i) const {
        const uint8_t* e = getLodEntry(i);
        return e != nullptr ? static_cast<const RenderMeshResource*>(bent::loadSelfRel(e))
                            : nullptr;
    }
    float getLodDistance(unsigned i) const {
        const uint8_t* e = getLodEntry(i);
        return e != nullptr ? bent::loadBEF32(e + 4) : 0.0f;
    }
    // The material of a level of detail's mesh (null: none).
    const GameShaderResource* getLodMaterial(unsigned i) const {
        const RenderMeshResource* m = getLodMesh(i);
        return m != nullptr ? static_cast<const GameShaderResource*>(m->getMaterial()) : nullptr;
    }
};

}  // namespace twig
