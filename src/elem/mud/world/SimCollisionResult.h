#pragma once

#include "elem/bent/math/Vec3f.h"
#include "elem/resdata/TwigCollisionResult.h"

namespace mud {

class Thing;

// A collision result at the level of things: who asked, what was hit and
// how the surface moves there.
struct SimCollisionResult : twig::TwigCollisionResult {
    // The thing that asks (the thing tree sets the thing it excludes);
    // platforms decide by it whether they collide with the asker.
    Thing* requester = nullptr;
    // Set by the thing tree.
    Thing* thing = nullptr;
    // 0 for the level map; the carried motion and push for platforms.
    bent::Vec3f velocity;
};

}  // namespace mud
