#pragma once

#include "elem/bent/math/Mat4f.h"

namespace game {

class Critter;

// The world matrix of a named joint or marker of the critter; false when
// the critter has no such effect input (or one with neither a matrix nor
// components), and then out is untouched.
//
// Settled here: "has the joint" asks the critter's effect inputs, which
// name its body's markers and bones alike, so a weapon marker counts; and
// the result includes the critter's scale (the joint in the drawn body,
// where hit boxes and effects belong).
bool getAttachmentXform(const Critter* critter, const char* name, bent::Mat4f* out);

}  // namespace game
