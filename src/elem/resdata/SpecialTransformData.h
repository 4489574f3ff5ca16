#pragma once

#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"

namespace twig {

// What a transform node offers to the evaluation of its parent modes: the
// parent's matrix and scale, and where the camera and the player are.
class SpecialTransformData {
public:
    virtual void getParentWorldTransform(bent::Mat4f* m) const = 0;
    virtual void getParentScale(bent::Vec3f* s) const = 0;
    virtual void getCameraPos(bent::Vec3f* p) const = 0;
    virtual void getCameraOrient(bent::Quat4f* q) const = 0;
    virtual void getPlayerPos(bent::Vec3f* p) const = 0;
    virtual void getPlayerOrient(bent::Quat4f* q) const = 0;
    virtual ~SpecialTransformData() {}
};

}  // namespace twig
