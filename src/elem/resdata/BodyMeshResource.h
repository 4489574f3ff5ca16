#pragma once

#include <cstddef>
#include <cstdint>

#include "elem/bent/data/BigEndian.h"

namespace twig {

class GameShaderResource;
class SkHeader;

// One skinned piece of a body mesh (40 bytes): 4 palette size, 8 rel to the
// palette's s32 bone indices (negative: no bone), 12 and 20 primitive words
// and 16 a rel, all three handed to the renderer as they are, 24 rel to the
// skinned primitive (1 = none), 36 rel to the default material.
class BodyMeshPiece {
public:
    static constexpr size_t kSize = 40;

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    int getPaletteSize() const { return bent::loadBES32(bytes() + 4); }
    int getPaletteBone(int i) const {
        return bent::loadBES32(static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 8)) + 4 * i);
    }
    uint32_t getPrimitiveWord0() const { return bent::loadBE32(bytes() + 12); }
    const void* getDisplayList() const { return bent::loadSelfRel(bytes() + 16); }
    uint32_t getPrimitiveWord1() const { return bent::loadBE32(bytes() + 20); }
    const SkHeader* getSkin() const {
        return static_cast<const SkHeader*>(bent::loadSelfRel(bytes() + 24));
    }
    const GameShaderResource* getMaterial() const {
        return static_cast<const GameShaderResource*>(bent::loadSelfRel(bytes() + 36));
    }

private:
    BodyMeshPiece() = default;
};

// The skinned pieces of one level of detail ("bmsh"): 0 piece count, 4 rel
// to the pieces, 8 the scale of the packed vertex positions.
class BodyMeshResource {
public:
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    int getPieceCount() const { return bent::loadBES32(bytes()); }
    const BodyMeshPiece* getPiece(int i) const {
        return reinterpret_cast<const BodyMeshPiece*>(
            static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 4)) + BodyMeshPiece::kSize * i);
    }
    float getVertexScale() const { return bent::loadBEF32(bytes() + 8); }

    // Every piece's renderer pointer 4-byte and skinned primitive 16-byte
    // aligned.
    bool verifyAlignment() const;

    // The first fault of the mesh in [data, data + size) beyond its skinned
    // primitives (checked with the other meshes): a palette outside the
    // resource, or a piece without material.
    static const char* findFault(const void* data, size_t size);

private:
    BodyMeshResource() = default;
};

}  // namespace twig
