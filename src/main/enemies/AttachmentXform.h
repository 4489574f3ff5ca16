#pragma once

#include "elem/bent/math/Mat4f.h"

namespace game {

class Critter;

// The world matrix of a named node of the critter's body; false when the
// critter has no such node.
bool getAttachmentXform(const Critter* critter, const char* name, bent::Mat4f* out);

}  // namespace game
