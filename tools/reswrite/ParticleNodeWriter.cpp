/*
 * Builds the type data of particle and trail nodes from DataBlock pieces. Some extend the locator
 * layout through locatorData; the trail kinds write their own, with a null word between parent and
 * cells.
 */
#include "reswrite/ParticleNodeWriter.h"

namespace reswrite {

namespace {

// A count of -1 means the list's own size; any other is written as given. Indices {3, 5} with -1
// write 2, with 7 they write 7 before the same two entries.
void indexList(DataBlock& b, const std::vector<int32_t>& indices, int32_t count) {
    b.s32(count != -1 ? count : static_cast<int32_t>(indices.size()));
    if (indices.empty()) {
        b.null();
        return;
    }
    DataBlock list;
    for (int32_t i : indices) list.s32(i);
    b.ptr(list);
}

void cellList(DataBlock& b, const std::vector<uint16_t>& cells) {
    b.u32(static_cast<uint32_t>(cells.size()));
    if (cells.empty()) {
        b.null();
        return;
    }
    DataBlock ids;
    for (uint16_t c : cells) ids.u16(c);
    b.ptr(ids);
}

}  // namespace

DataBlock pSystemData(const PSystemDesc& d) {
    DataBlock more;
    more.s32(d.limit).s32(d.renderer).f32(d.maxDistance);
    indexList(more, d.components, d.count);
    return locatorData(d.parent, d.cells, more);
}

DataBlock pComponentData(int parent) { return locatorData(parent, {}); }

DataBlock pBurstEmitterData(int parent, const std::vector<int32_t>& targets, int32_t count) {
    DataBlock more;
    indexList(more, targets, count);
    return locatorData(parent, {}, more);
}

DataBlock pRendererData() {
    DataBlock b;
    b.null().null();
    return b;
}

DataBlock polyTrailData(int parent, const std::vector<uint16_t>& cells) {
    DataBlock b;
    b.s32(parent).null();
    cellList(b, cells);
    return b;
}

// Appending straight to the trail's block needs no offset shift, since ptr records positions
// within b.
DataBlock lightningData(int parent, const std::vector<uint16_t>& cells,
                        const std::vector<int32_t>& targets, int32_t count) {
    DataBlock b = polyTrailData(parent, cells);
    indexList(b, targets, count);
    return b;
}

}  // namespace reswrite
