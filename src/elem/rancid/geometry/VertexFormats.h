#pragma once

#include <cstdint>

#include "platform/gx/GX.h"

namespace twig {
class GameCubeDisplayList;
}

// The GX vertex formats of the back end, set once at start-up through the
// state cache: 0 verbose vertices and display lists, 1 fast-skinned meshes,
// 2 skin-point vertices, 3 particle vertices; 4 to 6 are not set. Format
// 0's position, normal and coordinate formats change per display list and
// format 1's fraction bits per skinned mesh, always through the cache.
namespace rancid_internals {

// Vertex type -> GX format and primitive type -> GX primitive; values past
// the tables (refused at load) read as format 0 and points.
GXVtxFmt formatOfVertexType(uint32_t vertexType);
GXPrimitive gxPrimitiveOf(uint32_t primType);

// Sets every attribute format of the four tables, then the verbose
// immediate descriptor.
void initializeVertexFormats();
inline void initVertexFormats() { initializeVertexFormats(); }

// Computed per primitive by the reflection and water routines: coordinates
// 0 and 1 and colours, in the geometry buffer (null: none).
extern const void* dynamicTexCoordBuffer[2];
extern const void* dynamicColorBuffer;

// Descriptor, arrays and formats for a vertex type (0 verbose, 2 skin
// point, 3 particle; 1 sets nothing). With a reflection mode set, verbose
// vertices get computed coordinates 1 first; without room for them the
// vertices' own coordinates 1 are used.
void setupVertexFormat(int vertexCount, int vertexType, const void* vertices, bool immediate);

// The same for a display list. Computed coordinates (and colours for
// water) belong to list position k, so the list is copied into the
// geometry buffer with the indices of those attributes rewritten to k;
// list and listBytes then name the copy. Without room for the computed
// data or the copy the list draws in the plain set-up with its own arrays.
void setupVertexFormatDisplayList(const twig::GameCubeDisplayList* header, const void** list,
                                  uint32_t* listBytes);

// Fast-skinned arrays: positions and normals from the skinned output,
// coordinates from the header's (coordinates 1 from computed ones when
// given), format 1 with the mesh's fraction bits.
void setupVertexFormatFastSkin(const void* output, const void* texCoords,
                               const void* computedTexCoord1, unsigned fractionBits);

}  // namespace rancid_internals
