#pragma once

#include "elem/bent/math/Vec3f.h"

namespace game {

// Plays the named sound once and lets it go: placed at the position when
// is3D (the data must be mono), else unplaced on the effects channel.
// Nothing happens when no such sound is loaded.
void playSound(const char* name, const bent::Vec3f& position, bool is3D);
// The build banner the developer menu shows as its title.
const char* getBuildString();

}  // namespace game

namespace tandrel {

// Whether the disc has the file: opened and closed again, waiting frame by
// frame for the answer. A fatal drive error ends the program.
bool fileExists(const char* path);

}  // namespace tandrel
