#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "reswrite/ResourceWriter.h"

// Render meshes and the 44-byte instance records that place them: the
// record's flags, local bounds, cells and levels of detail, each naming a
// render mesh ("rdms": material reference, then draw data) by offset in the
// same blob.
namespace reswrite {

constexpr size_t kNoMaterial = static_cast<size_t>(-1);

struct RenderMeshLodDesc {
    size_t meshAt;  // offset of the render mesh in the blob
    float distance;
};

struct RenderMeshRecordDesc {
    uint32_t flags = 0;
    float boxMin[3] = {0, 0, 0};
    float boxMax[3] = {0, 0, 0};
    std::vector<uint16_t> cells;
    std::vector<RenderMeshLodDesc> lods;
};

// Appends a render mesh made by makeRenderMesh (32-byte aligned, so its
// arrays stay aligned), its material reference aimed at the material at
// materialAt in the same blob; returns its offset.
size_t putRenderMesh(Blob& b, const Blob& mesh, size_t materialAt = kNoMaterial);
// Appends a blob at an alignment; returns its offset.
size_t putAligned(Blob& b, const Blob& part, size_t alignment);
// Appends the record (then its cell IDs and level-of-detail entries);
// returns its offset.
size_t putRenderMeshRecord(Blob& b, const RenderMeshRecordDesc& desc);
// Fills the 44 bytes at `at` (already in the blob) from the record and
// appends its cell IDs and level-of-detail entries, so that records can
// stand in a row ahead of their lists.
void setRenderMeshRecord(Blob& b, size_t at, const RenderMeshRecordDesc& desc);

}  // namespace reswrite
