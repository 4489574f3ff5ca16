#pragma once

#include <cstddef>
#include <cstdint>

#include "elem/bent/data/BigEndian.h"
#include "elem/resdata/MeshPrimitive.h"

namespace twig {

// A render mesh ("rdms"): the self-relative offset of its material (a
// "gshd", 1 = none) and then its draw data, a display-list primitive
// record (MeshPrimitive); a vertex count of 0 (word at offset 16) draws
// nothing. Checked once as it loads (validate); the drawing trusts it. A
// material that lies inside the mesh's own bytes is checked with it.
class RenderMeshResource {
public:
    static constexpr size_t kPrimitiveOffset = 4;

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    const void* getMaterial() const { return bent::loadSelfRel(bytes()); }
    const MeshPrimitive* getPrimitive() const {
        return reinterpret_cast<const MeshPrimitive*>(bytes() + kPrimitiveOffset);
    }
    bool hasGeometry() const { return getPrimitive()->getVertexCount() != 0; }

    static const char* findFault(const void* data, size_t size);
    // Fatal for a fault.
    static void validate(const void* data, size_t size);
};

}  // namespace twig
