#pragma once

namespace mud {

// Bodies ("body"), their meshes ("bmsh") and animations ("banm") are
// checked as their file loads, each fault fatal with its message. A body's
// meshes must be loaded before it (the resource writer puts them first in
// a file), so that its palettes are checked against its bones.
bool isLoadedBodyMesh(const void* mesh);

// Installs those checks; see registerLoadChecks.
void installBodyLoadHooks();

}  // namespace mud
