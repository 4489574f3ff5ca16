/*
 * Checks a mesh primitive record against the resource that holds it and returns a message for the
 * first fault, or null. Header fields common to all kinds are checked first, then control splits:
 * fast-skinned records go to SkHeader, display lists to GameCubeDisplayList, and plain vertex
 * records are checked here down to each index. A range is proved to lie inside the resource before
 * its indices are read.
 */
#include "elem/resdata/MeshPrimitive.h"

#include "elem/resdata/GameCubeDisplayList.h"
#include "elem/resdata/SkHeader.h"

namespace twig {

namespace {

// Indexed by PrimType, so the range check on the type must come before the lookup. The two point
// types share 0xB8.
const uint32_t kGxPrimitive[PRIM_TYPE_COUNT] = {0xB8, 0xB8, 0xA8, 0xB0, 0x90, 0x98, 0xA0};

// Zero marks a type with no plain vertex layout, such as VERTEX_FAST_SKIN; findFault turns it into
// a fault.
uint32_t vertexSize(uint32_t type) {
    switch (type) {
        case VERTEX_VERBOSE:
        case 5:
        case 6:
            return kVerboseVertexSize;
        case VERTEX_SKIN_POINT:
            return kSkinPointVertexSize;
        default:
            return 0;
    }
}

}  // namespace

const char* MeshPrimitive::findFault(const void* record, Kind kind, const void* base, size_t size,
                                     int paletteEntries) {
    if (!inside(record, kSize, base, size)) return "primitive record outside the resource";
    const MeshPrimitive* p = static_cast<const MeshPrimitive*>(record);
    uint32_t prim = p->getPrimType();
    if (prim >= PRIM_TYPE_COUNT) return "unknown primitive type";
    // Types 4 to 6 have no vertex format of their own.
    if (p->getVertexType() >= VERTEX_TYPE_COUNT) return "unknown vertex type";
    for (int i = 0; i < 3; ++i) {
        float v = p->getLocalOffset(i);
        // NaN fails v == v, and infinity minus itself is NaN, which differs from 0.
        if (!(v == v) || v - v != 0.0f) return "local vertex offset not finite";
    }
    if (kind == KIND_FAST_SKIN) {
        const void* h = p->getVertices();
        if (h == nullptr) return "fast-skinned primitive without its header";
        return SkHeader::findFault(h, base, size, paletteEntries);
    }
    if (kind == KIND_DISPLAY_LIST) {
        if (p->getVertexCount() == 0) return nullptr;  // nothing to draw
        const void* extra[1] = {record};
        return GameCubeDisplayList::findFault(p->getVertices(), p->getDisplayList(),
                                              p->getDisplayListSize(), kGxPrimitive[prim], base,
                                              size, extra, 1);
    }
    uint32_t n = p->getVertexCount(), count = p->getIndexCount();
    if (count > kMaxPrimitiveVertices) return "more indices than GX draws at once";
    if (count == 0) return nullptr;
    uint32_t vs = vertexSize(p->getVertexType());
    if (vs == 0) return "vertex type not drawn from vertices";
    if (!inside(p->getIndices(), uint64_t(count) * 2, base, size))
        return "indices outside the resource";
    // The vertex count has no cap, so the product needs 64 bits: 0x10000000 vertices of 48 bytes
    // would wrap to 0 in 32.
    if (!inside(p->getVertices(), uint64_t(n) * vs, base, size))
        return "vertices outside the resource";
    const uint8_t* idx = static_cast<const uint8_t*>(p->getIndices());
    for (uint32_t i = 0; i < count; ++i)
        if (bent::loadBE16(idx + 2 * i) >= n) return "index past the vertex count";
    return nullptr;
}

}  // namespace twig
