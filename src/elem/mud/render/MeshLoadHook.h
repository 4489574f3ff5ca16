#pragma once

#include <cstddef>

// Meshes and materials are checked once, as their file loads, so that the
// back end can draw them without checking: render meshes ("rdms"),
// materials ("gshd") and the skinned pieces of body meshes ("bmsh"). A
// fault is fatal with a message naming it. A reference to another
// resource must name one that is loaded and was checked: a material's
// surfaces and a render or body mesh's materials come before it in its
// file (or from a file loaded before), or the mesh's material lies inside
// it, where its slots that name a surface directly must name a loaded one
// too: the material is drawn through those pointers.
namespace mud {

// Does nothing: code that draws materials and meshes calls it so that the
// hooks are linked into every program that draws.
void linkMeshLoadHooks();

// The first fault of a body mesh's skinned pieces, or null. A piece
// (40 bytes) gives its palette size at 4 and its skin header at 24.
const char* findBodyMeshSkinFault(const void* data, size_t size);

}  // namespace mud
