/*
 * Drives a timed move of the view between two cameras. blend() settles the pair and makes the
 * camera, init() records the starting pose and puts it on the stack, and update() advances the end
 * cameras and sets its own pose between theirs until the time is up. s_BlendCamera tracks the one
 * instance, so making a new one deletes the old.
 */
#include "main/camera/BlendCamera.h"

#include <cmath>

#include "elem/mud/camera/CameraStack.h"

namespace game {

BlendCamera* BlendCamera::s_BlendCamera = nullptr;

BlendCamera::BlendCamera()
    : fromOrientation(), fromPosition(0, 0, 0), fromFOV(fov), duration(0.0f), elapsed(0.0f) {
    // One at most: the old one would be out of reach of destroyAll.
    if (s_BlendCamera != nullptr) delete s_BlendCamera;
    s_BlendCamera = this;
}

BlendCamera::~BlendCamera() {
    // Cleared only by the instance it names, so existing() and destroyAll() do not see a deleted
    // camera.
    if (s_BlendCamera == this) s_BlendCamera = nullptr;
    deactivate();
    fromCamera = nullptr;
    toCamera = nullptr;
}

void BlendCamera::destroyAll() { delete s_BlendCamera; }

void BlendCamera::init(mud::Camera* from, mud::Camera* to, float time) {
    fromCamera = from;
    toCamera = to;
    duration = std::isfinite(time) && time > 0.0f ? time : 0.0f;
    elapsed = 0.0f;
    if (from != nullptr) {
        fromPosition = from->getPos();
        fromOrientation = from->getOrient();
        fromFOV = from->getFOV();
        fov = fromFOV;
        warp(fromPosition, fromOrientation, from->getThingCell());
    }
    activate();
}

BlendCamera* BlendCamera::blend(mud::Camera* from, mud::Camera* to, float time) {
    BlendCamera* running = s_BlendCamera;
    const bool handOver = from != nullptr && from == running;
    bent::Vec3f pos;
    bent::Quat4f q;
    float angle = 0.0f;
    mud::Cell* cell = nullptr;
    // The pose is copied out first because deleting the running blend frees it. from then becomes
    // null, which makes init() skip its own copy, and the saved pose is written in after init().
    if (handOver) {
        pos = running->getPos();
        q = running->getOrient();
        angle = running->getFOV();
        cell = running->getThingCell();
        delete running;
        from = nullptr;
    }
    if (to == nullptr) {
        mud::CameraStack* stack = getStack();
        to = stack != nullptr ? stack->getActiveCamera() : nullptr;
    }
    if (to == nullptr || to == from || (from == nullptr && !handOver)) return nullptr;
    BlendCamera* b = new BlendCamera();
    b->init(from, to, time);
    if (handOver) {
        b->fromPosition = pos;
        b->fromOrientation = q;
        b->fromFOV = angle;
        b->fov = angle;
        b->warp(pos, q, cell);
    }
    return b;
}

void BlendCamera::update(float seconds) {
    const float dt = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
    if (mud::Camera* from = fromCamera.get()) {
        from->update(dt);
        fromPosition = from->getPos();
        fromOrientation = from->getOrient();
        fromFOV = from->getFOV();
    }
    mud::Camera* to = toCamera.get();
    if (to == nullptr) {
        // Nothing to blend to: the pose stays and the stack moves on.
        destroyThing();
        keepFinitePose();
        return;
    }
    to->update(dt);
    elapsed += dt;
    // With a duration of 2 and 0.5 elapsed, t is 0.25, and a view going from 60 to 40 degrees
    // stands at 55. A duration of 0 gives 1 at once instead of dividing by zero.
    const float t = duration > 0.0f ? std::fmin(elapsed / duration, 1.0f) : 1.0f;
    fov = fromFOV + t * (to->getFOV() - fromFOV);
    position = fromPosition + (to->getPos() - fromPosition) * t;
    if (!std::isfinite(fov)) fov = fromFOV;
    orientation = bent::slerp(t, fromOrientation, to->getOrient());
    if (keepFinitePose()) moveCellPosition(position);
    updateBounds();
    // Tested last, so the pose for t = 1 is in place before the camera goes.
    if (t >= 1.0f) destroyThing();
}

}  // namespace game
