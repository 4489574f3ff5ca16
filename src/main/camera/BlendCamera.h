#pragma once

#include "elem/bent/core/Weakable.h"
#include "elem/mud/camera/Camera.h"

namespace game {

// Cross-fades the view from one camera to another over a time, then
// destroys itself and the stack's next top takes over. There is one at
// most: a new one replaces the old. A from camera that dies leaves the
// blend from its last pose; a to camera that dies ends the blend at the
// pose reached.
class BlendCamera : public mud::Camera {
public:
    BlendCamera();
    ~BlendCamera() override;

    // Takes from's cell, field of view and pose, and goes on the stack. A
    // time of 0 or less (or not finite) blends in one update.
    void init(mud::Camera* from, mud::Camera* to, float time);
    static void destroyAll();
    static BlendCamera* existing() { return s_BlendCamera; }
    // A new blend from one camera to another, made on the current heap.
    // A from camera that is the running blend hands over the pose it has
    // reached, and the running blend goes; a null to camera is the stack's
    // top once the running blend has gone. Nothing is made (null) when
    // there is no to camera or it is the from camera.
    static BlendCamera* blend(mud::Camera* from, mud::Camera* to, float time);

    void update(float seconds) override;
    bool isDefault() const override { return false; }
    bool suppressGUI() const override { return false; }
    mud::Thing* getFocus() const override { return nullptr; }

    bent::WeakPtr<mud::Camera> fromCamera;
    bent::WeakPtr<mud::Camera> toCamera;
    bent::Quat4f fromOrientation;
    bent::Vec3f fromPosition;
    float fromFOV;
    float duration;
    float elapsed;

private:
    static BlendCamera* s_BlendCamera;
};

}  // namespace game
