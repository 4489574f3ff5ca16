#pragma once

#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"

namespace mud {

// A viewpoint that can stand on the simulation's camera stack; the active
// one is on top.
class Camera {
public:
    Camera() = default;
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;
    // Leaves the stack first.
    virtual ~Camera();

    virtual bent::Vec3f getEyePos() const { return eyePos; }
    virtual bent::Quat4f getOrient() const { return orient; }

    // Pushes the camera on the simulation's stack, or takes it off.
    void setActive(bool active);
    bool isOnStack() const;

    bent::Vec3f eyePos;
    bent::Quat4f orient;
};

}  // namespace mud
