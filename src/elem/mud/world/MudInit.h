#pragma once

namespace mud {

// Engine start-up, after the hardware and before the game: feature names,
// the dark shader and the shadows' shared buffer.
void mudInit();

// The engine's checks of loaded data, one per resource type that has one,
// each told of every resource of its type as its file loads or closes:
// fonts, surfaces, materials and render meshes, bodies with their meshes
// and animations, sound data, collision data, node data, levels and
// scripts.
void registerLoadChecks();

// The engine's registrations in their fixed order: the program's resource
// types, the back end's, then the load checks. Start-up, the tests and the
// fuzz drivers call it before the first file loads; calling it again
// changes nothing.
void registerEngineModules();

}  // namespace mud
