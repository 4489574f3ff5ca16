#pragma once

#include "elem/bent/math/Vec3f.h"

namespace mud {
class Camera;
}

namespace game {

// What the inventions ask of the first-person camera beyond what any
// camera answers: the line from a point to its reticle. The camera sets
// the hook as it is made, so it is set whenever a first-person camera
// exists to ask.
using PointToReticleHook = bent::Vec3f (*)(mud::Camera* view, const bent::Vec3f& from);
void setPointToReticleHook(PointToReticleHook hook);

// The line from a point to the reticle of view, a first-person camera;
// unset, the view's own forward axis.
bent::Vec3f pointToReticle(mud::Camera* view, const bent::Vec3f& from);

}  // namespace game
