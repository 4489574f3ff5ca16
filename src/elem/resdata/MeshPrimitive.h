#pragma once

#include <cstddef>
#include <cstdint>

#include "elem/bent/data/BigEndian.h"

namespace twig {

enum PrimType : uint32_t {
    PRIM_POINTS = 0,
    PRIM_POINTS_1 = 1,
    PRIM_LINES = 2,
    PRIM_LINE_STRIP = 3,
    PRIM_TRIANGLES = 4,
    PRIM_TRIANGLE_STRIP = 5,
    PRIM_TRIANGLE_FAN = 6,
    PRIM_TYPE_COUNT = 7,
};

enum VertexType : uint32_t {
    VERTEX_VERBOSE = 0,     // 44 bytes: position, normal, RGBA8, two coordinate pairs
    VERTEX_FAST_SKIN = 1,   // skinned on the processor (SkHeader)
    VERTEX_SKIN_POINT = 2,  // 48 bytes
    VERTEX_PARTICLE = 3,
    VERTEX_TYPE_COUNT = 7,
};

constexpr uint32_t kVerboseVertexSize = 44;
constexpr uint32_t kSkinPointVertexSize = 48;
// GX draws at most this many vertices in one command.
constexpr uint32_t kMaxPrimitiveVertices = 65535;

// The primitive record of a mesh, read in place over big-endian words:
//   0x00 primitive type, 0x04 index count (display list: its size in bytes),
//   0x08 self-relative offset of the u16 indices or of the display list,
//   0x0C vertex count, 0x10 vertex type, 0x14 self-relative offset of the
//   vertices, of the display list's array header or of the skinned-mesh
//   header (1 = none), 0x18 local vertex offset x, y, z and a fourth float,
//   0x28 centre of interest x, y, z.
// Offsets count from the word that holds them.
class MeshPrimitive {
public:
    static constexpr size_t kSize = 0x34;

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }

    uint32_t getPrimType() const { return bent::loadBE32(bytes()); }
    uint32_t getIndexCount() const { return bent::loadBE32(bytes() + 0x04); }
    uint32_t getDisplayListSize() const { return getIndexCount(); }
    const void* getIndices() const { return bent::loadSelfRel(bytes() + 0x08); }
    const void* getDisplayList() const { return getIndices(); }
    uint32_t getVertexCount() const { return bent::loadBE32(bytes() + 0x0C); }
    uint32_t getVertexType() const { return bent::loadBE32(bytes() + 0x10); }
    const void* getVertices() const { return bent::loadSelfRel(bytes() + 0x14); }
    float getLocalOffset(int i) const { return bent::loadBEF32(bytes() + 0x18 + 4 * i); }
    float getCenterOfInterest(int i) const { return bent::loadBEF32(bytes() + 0x28 + 4 * i); }

    // How the record is drawn; the owner of the record knows which.
    enum Kind { KIND_VERTICES = 0, KIND_FAST_SKIN = 1, KIND_DISPLAY_LIST = 2 };

    // The first fault of a record of that kind whose data must lie in
    // [base, base + size), or null. For fast-skinned records the palette
    // holds paletteEntries matrices.
    static const char* findFault(const void* record, Kind kind, const void* base, size_t size,
                                 int paletteEntries = 128);
};

// Whether [p, p + bytes) lies in [base, base + size).
inline bool inside(const void* p, uint64_t bytes, const void* base, size_t size) {
    uintptr_t a = reinterpret_cast<uintptr_t>(p), b = reinterpret_cast<uintptr_t>(base);
    return p != nullptr && a >= b && a - b <= size && bytes <= size - (a - b);
}

}  // namespace twig
