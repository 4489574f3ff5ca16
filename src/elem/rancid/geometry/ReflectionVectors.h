#pragma once

#include <cstdint>

namespace twig {
class GameCubeDisplayList;
}

// Per-vertex data GX cannot generate: reflection coordinates (reflected
// view direction through the world or world-view matrix) and, for water,
// refraction coordinates and a colour. Written into the geometry buffer;
// entry k belongs to the k-th vertex (of a display list: in list order).
//
// Settled here: verbose vertices are read as the position and normal of
// each 44-byte vertex; an odd count computes exactly its vertices (no read
// past the last); water lists of signed-byte positions are computed
// (value / 1024); water positions are relative to the local vertex offset
// as drawn; a vertex on the eye plane takes |w| at least 1e-6; a zero
// reflected direction gives (0, 0); colour bytes of NaN are 0.
namespace rancid_internals {

// Kind 0: verbose vertices; kind 4: skinned output (s16 positions and
// normals with fractionBits, 12 bytes). Into dynamicTexCoordBuffer[1],
// reserved by the caller; other kinds compute nothing.
void calculateReflectionVectors(int count, const void* vertices, int kind,
                                unsigned fractionBits = 0);
// Reserves and fills coordinates 1 for a display list; false when the
// geometry buffer has no room (nothing computed).
bool calculateReflectionVectorsDP(const twig::GameCubeDisplayList* header, const void* list,
                                  uint32_t listBytes, int positionFormat);
// Reserves and fills coordinates 0 and 1 and colours; false without room.
bool calculateWaterRefractionReflectionVectorsDP(const twig::GameCubeDisplayList* header,
                                                 const void* list, uint32_t listBytes,
                                                 int positionFormat);

}  // namespace rancid_internals
