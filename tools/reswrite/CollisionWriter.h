#pragma once

#include <cstdint>
#include <vector>

#include "elem/bent/math/Vec3f.h"
#include "reswrite/ResourceWriter.h"

// Collision sections ("tern"): triangle meshes under an axis-aligned box
// tree, in the order and with the links the reader's lookups rely on.
namespace reswrite {

struct CollisionFaceDesc {
    uint8_t corner[3];   // vertex indices; the front is (c1 - c0) x (c2 - c0)
    uint8_t classFlags;  // 0x10, 0x20, 0x40: face classes queries can skip
};

struct CollisionMeshDesc {
    uint32_t classBits = 0;
    std::vector<bent::Vec3f> vertices;     // at most 256
    std::vector<CollisionFaceDesc> faces;  // at most 256
};

// The section bytes. Faces are stored sorted by their lowest x with that
// corner first (keeping the winding), each with its link and bounds codes;
// the meshes go under a box tree built by median splits. A mesh with more
// than 256 vertices or faces, or a face naming a missing vertex, is fatal.
Blob makeCollisionSection(const std::vector<CollisionMeshDesc>& meshes);

// Cuts a triangle list into meshes of at most maxFaces faces (and 256
// vertices; equal corners share a vertex), in the order given, all with the
// same class bits.
std::vector<CollisionMeshDesc> splitIntoMeshes(const std::vector<bent::Vec3f>& triangleCorners,
                                               uint32_t classBits, int maxFaces = 256);

}  // namespace reswrite
