#pragma once

// The GX vertex formats of the back end, set once at start-up through the
// state cache: 0 verbose vertices and display lists, 1 fast-skinned meshes,
// 2 skin-point vertices, 3 particle vertices; 4 to 6 are not set.
namespace rancid_internals {

void initVertexFormats();

}  // namespace rancid_internals
