#pragma once

#include <cstddef>
#include <cstdint>

#include "elem/bent/data/BigEndian.h"

namespace twig {

// The array header of a prebuilt display list: five self-relative offsets
// (each from its own word, 1 = none) of positions, normals (three signed
// bytes, 6 fraction bits), colours (RGBA8), coordinates 0 and 1; then the
// position format (0 float, 1 s16 with 10 fraction bits, 2 s8 with 10
// fraction bits) and the two coordinate formats (0 float, 1 s16 with 12
// fraction bits).
//
// The list itself is one draw command: byte 0 a NOP, byte 1 the GX
// primitive of the record's primitive type with vertex format 0, bytes 2-3
// the vertex count, then per vertex five u16 indices (position, normal,
// colour, coordinates 0, coordinates 1), then NOP padding only.
class GameCubeDisplayList {
public:
    static constexpr size_t kSize = 24;
    static constexpr int kArrays = 5;
    enum Array { POSITIONS = 0, NORMALS, COLORS, TEXCOORDS0, TEXCOORDS1 };
    static constexpr uint32_t kTupleBytes = 10;
    static constexpr uint32_t kListHeader = 4;

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }

    const void* getArray(int a) const { return bent::loadSelfRel(bytes() + 4 * a); }
    unsigned getPositionFormat() const { return bytes()[20]; }
    unsigned getTexCoordFormat(int set) const { return bytes()[21 + set]; }

    // Element strides of the formats (0 for an unknown one).
    static uint32_t positionStride(unsigned format);
    static uint32_t texCoordStride(unsigned format);
    static uint32_t arrayStride(int array, unsigned posFormat, unsigned tc0Format,
                                unsigned tc1Format);

    static unsigned listVertexCount(const void* list) {
        return bent::loadBE16(static_cast<const uint8_t*>(list) + 2);
    }
    static const uint8_t* listTuples(const void* list) {
        return static_cast<const uint8_t*>(list) + kListHeader;
    }

    // The first fault of a header and its list (listBytes long, with a
    // command for gxPrimitive), all inside [base, base + size); null when
    // sound. Each array's length is the distance to the next data the
    // resource references after it (or to its end), and every index of the
    // list must fall inside it.
    static const char* findFault(const void* header, const void* list, uint32_t listBytes,
                                 uint32_t gxPrimitive, const void* base, size_t size,
                                 const void* const* otherData = nullptr, int otherCount = 0);
};

}  // namespace twig
