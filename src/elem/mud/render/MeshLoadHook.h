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

// The surface check tells of each checked surface as its file loads and
// closes, so that materials can refer to it.
void noteSurfaceLoaded(const void* surface, bool loaded);

// Checks render meshes and materials; see registerLoadChecks. The skinned pieces of body meshes are
// checked by the body mesh's own check, which calls findBodyMeshSkinFault.
void installMeshLoadHooks();

// Fatal unless every piece of a (checked) body mesh has a material that is
// loaded, or lies inside the mesh, sound, naming only loaded surfaces.
void checkBodyMeshMaterials(const void* data, size_t size);

// The first fault of a body mesh's skinned pieces, or null. A piece
// (40 bytes) gives its palette size at 4 and its skin header at 24.
const char* findBodyMeshSkinFault(const void* data, size_t size);

}  // namespace mud
