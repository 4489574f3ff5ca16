/*
 * Checks a prebuilt display list and its array header against the bytes of the resource that holds
 * them. The stride functions turn format codes into element sizes, with 0 for an unknown code.
 * findFault refuses such codes first, then divides the room behind each array by its stride to
 * bound the indices in the list.
 */
#include "elem/resdata/GameCubeDisplayList.h"

#include "elem/resdata/MeshPrimitive.h"

namespace twig {

// Three components per position: 12 bytes as floats, 6 as s16, 3 as s8.
uint32_t GameCubeDisplayList::positionStride(unsigned format) {
    static const uint32_t strides[3] = {12, 6, 3};
    return format < 3 ? strides[format] : 0;
}

// Two components per coordinate pair: 8 bytes as floats, 4 as s16.
uint32_t GameCubeDisplayList::texCoordStride(unsigned format) {
    static const uint32_t strides[2] = {8, 4};
    return format < 2 ? strides[format] : 0;
}

uint32_t GameCubeDisplayList::arrayStride(int array, unsigned posFormat, unsigned tc0Format,
                                          unsigned tc1Format) {
    // Normals and colours have one fixed layout, so only the other arrays depend on a format. The
    // default takes TEXCOORDS1 and any number not named above.
    switch (array) {
        case POSITIONS:
            return positionStride(posFormat);
        case NORMALS:
            return 3;
        case COLORS:
            return 4;
        case TEXCOORDS0:
            return texCoordStride(tc0Format);
        default:
            return texCoordStride(tc1Format);
    }
}

const char* GameCubeDisplayList::findFault(const void* header, const void* list, uint32_t listBytes,
                                           uint32_t gxPrimitive, const void* base, size_t size,
                                           const void* const* otherData, int otherCount) {
    if (!inside(header, kSize, base, size)) return "display-list header outside the resource";
    const GameCubeDisplayList* h = static_cast<const GameCubeDisplayList*>(header);
    unsigned pf = h->getPositionFormat(), t0 = h->getTexCoordFormat(0),
             t1 = h->getTexCoordFormat(1);
    // A stride of 0 must be refused here because the strides become divisors further down.
    if (positionStride(pf) == 0) return "unknown display-list position format";
    if (texCoordStride(t0) == 0 || texCoordStride(t1) == 0)
        return "unknown display-list coordinate format";
    if (!inside(list, listBytes, base, size)) return "display list outside the resource";
    const uint8_t* l = static_cast<const uint8_t*>(list);
    if (listBytes < kListHeader) return "display list shorter than its command";
    if (l[0] != 0 || l[1] != gxPrimitive)
        return "display-list command disagrees with the primitive type";
    uint32_t n = listVertexCount(list);
    if (n == 0) return "display list without vertices";
    // Three vertices need 4 + 10 * 3 = 34 bytes, so a list of 32 is refused.
    if (kListHeader + uint64_t(kTupleBytes) * n > listBytes)
        return "display-list vertices overrun the list";
    // Only zero bytes may follow the last tuple; anything else would be read as a further command.
    for (uint32_t at = kListHeader + kTupleBytes * n; at < listBytes; ++at)
        if (l[at] != 0) return "display list holds more than one command";

    // Array ends: the nearest referenced data after each start.
    const uint8_t* end = static_cast<const uint8_t*>(base) + size;
    // Room for the five arrays, the header, the list and eight others; the loop that adds the
    // others stops at eight to match.
    const uint8_t* starts[kArrays + 2 + 8];
    int ns = 0;
    for (int a = 0; a < kArrays; ++a) starts[ns++] = static_cast<const uint8_t*>(h->getArray(a));
    starts[ns++] = static_cast<const uint8_t*>(header);
    starts[ns++] = l;
    for (int i = 0; i < otherCount && i < 8; ++i)
        starts[ns++] = static_cast<const uint8_t*>(otherData[i]);
    for (int a = 0; a < kArrays; ++a) {
        const uint8_t* s = static_cast<const uint8_t*>(h->getArray(a));
        if (s == nullptr) {
            // Without positions nothing can be drawn; other arrays may be
            // absent only when nothing reads them, which the list cannot say.
            return "display-list array missing";
        }
        if (!inside(s, 0, base, size)) return "display-list array outside the resource";
        const uint8_t* limit = end;
        // Strictly greater, so arrays that share a start do not cut each other down to nothing.
        for (int k = 0; k < ns; ++k)
            if (starts[k] != nullptr && starts[k] > s && starts[k] < limit) limit = starts[k];
        uint32_t stride = arrayStride(a, pf, t0, t1);
        // With s16 positions and the next data 100 bytes on, 100 / 6 gives 16 elements, so indices
        // 0 to 15 pass.
        uint64_t elements = static_cast<uint64_t>(limit - s) / stride;
        for (uint32_t v = 0; v < n; ++v) {
            uint32_t idx = bent::loadBE16(l + kListHeader + kTupleBytes * v + 2 * a);
            if (idx >= elements) return "display-list index past its array";
        }
    }
    return nullptr;
}

}  // namespace twig
