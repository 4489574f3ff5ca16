#pragma once

#include <cstdint>

#include "elem/rancid/geometry/RenderParams.h"
#include "elem/resdata/MeshPrimitive.h"

namespace twig {
class SkHeader;
}

namespace rancid {

// Draws one primitive after the pixel shader was set: fast-skinned,
// display list or vertices as the flags say.
void renderPrimitive(const RenderParams& params);
// Draws vertices (only vertex type 0 draws; other types set up their
// format and draw nothing). Indices and vertices are big-endian.
void renderPrimitive(int indexCount, const unsigned short* indices, int vertexCount,
                     const void* vertices, twig::VertexType vertexType, twig::PrimType primType,
                     bool immediate);

}  // namespace rancid

namespace rancid_internals {

// The kernel that skins one mesh: the list filler hands it this job.
// Records name their source vertices (big-endian s16 position and normal,
// 12 bytes each), their output and, for two-bone and accumulated groups,
// their weights (u8 / 256) and output indices (u16).
struct SkinOneBone {
    const uint8_t* source;
    uint8_t* destination;
    uint16_t bone, count;
};
struct SkinTwoBone {
    const uint8_t* source;
    const uint8_t* weights;  // two a vertex
    uint8_t* destination;
    uint16_t boneA, boneB, count;
};
struct SkinAcc {
    const uint8_t* source;
    const uint8_t* indices;
    uint8_t* outBase;
    const uint8_t* weights;
    uint16_t bone, count;
};
struct SkinJob {
    uint16_t oneBoneCount, twoBoneCount, accCount;
    uint8_t fractionBits;
    const SkinOneBone* oneBone;
    const SkinTwoBone* twoBone;
    const SkinAcc* acc;
    uint8_t* accOutput;  // zeroed by the kernel over exactly accBytes first
    uint32_t accBytes;
};
using SkinKernel = void (*)(const SkinJob& job);
// The skinning module installs its kernel; without one skinned meshes are
// not drawn.
void setSkinKernel(SkinKernel kernel);

constexpr int kMaxSkinGroups = 150;

// Skins and draws a fast-skinned mesh; nothing when the geometry buffer
// has no room or no kernel is installed.
void renderPrimFastSkinning(const twig::SkHeader* header);

}  // namespace rancid_internals
