#pragma once

#include <cstdint>
#include <vector>

#include "reswrite/ResourceWriter.h"

// Writes meshes as the back end draws them: vertex primitives of 44-byte
// vertices, render meshes ("rdms": material reference, then a primitive
// record naming a display list with quantised arrays) and fast-skinned
// mesh headers. Content's front faces run counter-clockwise on screen.
namespace reswrite {

struct MeshVertex {
    float pos[3];
    float nrm[3];
    uint8_t rgba[4];
    float uv0[2];
    float uv1[2];
};

struct DisplayListMeshDesc {
    uint32_t primType = 4;          // twig::PrimType
    unsigned posFormat = 0;         // 0 float, 1 s16 (10 fraction bits), 2 s8 (10 fraction bits)
    unsigned uvFormat[2] = {0, 0};  // 0 float, 1 s16 (12 fraction bits)
    float offset[3] = {0, 0, 0};    // local vertex offset; positions are stored relative to it
};

// Offsets of a written primitive record inside its blob.
constexpr size_t kRenderMeshPrimitive = 4;

// A render mesh: each index becomes one list vertex naming vertex index in
// every array.
Blob makeRenderMesh(const std::vector<MeshVertex>& vertices, const std::vector<uint16_t>& indices,
                    const DisplayListMeshDesc& desc);

// A primitive record at offset 0 over 44-byte vertices and u16 indices.
Blob makeVertexMesh(const std::vector<MeshVertex>& vertices, const std::vector<uint16_t>& indices,
                    uint32_t primType);

struct SkinGroupDesc {
    uint16_t bone;
    uint16_t first, count;  // vertices first .. first + count - 1
};

// A primitive record at offset 0 naming an SkHeader with one-bone groups
// (vertices stored as s16 with fractionBits); the list is a triangle list
// over the indices.
Blob makeSkinnedMesh(const std::vector<MeshVertex>& vertices, const std::vector<uint16_t>& indices,
                     const std::vector<SkinGroupDesc>& groups, unsigned fractionBits);

}  // namespace reswrite
