#pragma once

#include <cstdint>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/geometry/BoundingBox.h"

namespace twig {

class GameShaderResource;

// The 44-byte record of a render mesh, read in place: 0 the mesh
// reference, 4 its box, 28 cell count, 32 a pointer to the 16-bit cell
// IDs, 36 shader entry count, 40 a pointer to the 8-byte shader entries.
class RenderMeshData {
public:
    static constexpr unsigned kSize = 44;
    static constexpr unsigned kShaderEntrySize = 8;

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    static const RenderMeshData* at(const void* p) { return static_cast<const RenderMeshData*>(p); }

    bent::BoundingBox getBox() const {
        const uint8_t* b = bytes() + 4;
        return bent::BoundingBox(
            bent::Vec3f(bent::loadBEF32(b), bent::loadBEF32(b + 4), bent::loadBEF32(b + 8)),
            bent::Vec3f(bent::loadBEF32(b + 12), bent::loadBEF32(b + 16), bent::loadBEF32(b + 20)));
    }
    uint32_t getCellCount() const { return bent::loadBE32(bytes() + 28); }
    uint16_t getCellID(unsigned i) const {
        const uint8_t* ids = static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 32));
        return ids != nullptr ? bent::loadBE16(ids + 2 * i) : 0xFFFF;
    }
    uint32_t getShaderCount() const { return bent::loadBE32(bytes() + 36); }
    const uint8_t* getShaderEntry(unsigned i) const {
        const uint8_t* e = static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 40));
        return e != nullptr ? e + kShaderEntrySize * i : nullptr;
    }
    // The entry's word points at a word that points at the shader (1: none).
    const GameShaderResource* getShader(unsigned i) const {
        const uint8_t* e = getShaderEntry(i);
        if (e == nullptr) return nullptr;
        const uint8_t* slot = static_cast<const uint8_t*>(bent::loadSelfRel(e));
        if (slot == nullptr) return nullptr;
        return static_cast<const GameShaderResource*>(bent::loadSelfRel(slot));
    }
};

}  // namespace twig
