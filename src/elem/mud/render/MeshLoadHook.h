#pragma once

#include <cstddef>

// Meshes and materials are checked once, as their file loads, so that the
// back end can draw them without checking: render meshes ("rdms"),
// materials ("gshd") and the skinned pieces of body meshes ("bmsh"). A
// fault is fatal with a message naming it.
namespace mud {

// The first fault of a body mesh's skinned pieces, or null. A piece
// (40 bytes) gives its palette size at 4 and its skin header at 24.
const char* findBodyMeshSkinFault(const void* data, size_t size);

}  // namespace mud
