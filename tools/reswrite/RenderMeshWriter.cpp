/*
 * Appends render meshes and their instance records to one blob, storing references as offsets
 * relative to the field that holds them. Meshes go in before the records that use them, since a
 * level-of-detail entry needs its mesh's offset.
 */
#include "reswrite/RenderMeshWriter.h"

namespace reswrite {

size_t putAligned(Blob& b, const Blob& part, size_t alignment) {
    size_t at = b.align(alignment);
    b.putBytes(part.bytes.data(), part.bytes.size());
    return at;
}

size_t putRenderMesh(Blob& b, const Blob& mesh, size_t materialAt) {
    size_t at = putAligned(b, mesh, 32);
    if (materialAt == kNoMaterial)
        b.selfRelNull(at);
    else
        b.selfRel(at, materialAt);
    return at;
}

size_t putRenderMeshRecord(Blob& b, const RenderMeshRecordDesc& d) {
    size_t at = b.align(4);
    b.putZeros(44);
    setRenderMeshRecord(b, at, d);
    return at;
}

void setRenderMeshRecord(Blob& b, size_t at, const RenderMeshRecordDesc& d) {
    b.set32(at, d.flags);
    for (int i = 0; i < 3; ++i) {
        b.setF32(at + 4 + 4 * i, d.boxMin[i]);
        b.setF32(at + 16 + 4 * i, d.boxMax[i]);
    }
    b.set32(at + 28, static_cast<uint32_t>(d.cells.size()));
    b.set32(at + 36, static_cast<uint32_t>(d.lods.size()));
    b.selfRelNull(at + 32);
    b.selfRelNull(at + 40);
    if (!d.cells.empty()) {
        b.selfRel(at + 32, b.size());
        for (uint16_t c : d.cells) b.put16(c);
        // Cell IDs take two bytes each, so an odd count would leave the four-byte entries
        // misaligned: three IDs fill 6 bytes and get 2 of padding.
        b.align(4);
    }
    if (!d.lods.empty()) {
        size_t entries = b.size();
        b.selfRel(at + 40, entries);
        for (const RenderMeshLodDesc& l : d.lods) {
            size_t e = b.put32(0);
            b.selfRel(e, l.meshAt);
            b.putF32(l.distance);
        }
    }
}

}  // namespace reswrite
