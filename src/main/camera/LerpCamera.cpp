/*
 * Glides a camera from a start pose to a goal pose by elapsed time. init() places it and activates
 * it, setGoal() restarts the clock from the current pose, and update() blends between the two
 * ends. Because the start is taken afresh, a new goal given in the middle of a glide continues
 * from there without a jump. A shared list follows construction and destruction, which lets
 * destroyAll() find every camera.
 */
#include "main/camera/LerpCamera.h"

#include <algorithm>
#include <cmath>

#include "elem/mud/world/Coords.h"

namespace game {

mud::Sim::SystemVector<LerpCamera*> LerpCamera::s_LerpCameras;

namespace {

float saneTime(float seconds) { return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f; }

}  // namespace

LerpCamera::LerpCamera() : duration(0.0f), elapsed(0.0f), destroyWhenDone(0) {
    s_LerpCameras.push_back(this);
}

LerpCamera::~LerpCamera() {
    s_LerpCameras.erase(std::remove(s_LerpCameras.begin(), s_LerpCameras.end(), this),
                        s_LerpCameras.end());
    deactivate();
}

void LerpCamera::destroyAll() {
    // Each destructor takes its camera off the list.
    while (!s_LerpCameras.empty()) delete s_LerpCameras.front();
    // Nothing of the list's storage outlives the game loop.
    s_LerpCameras.shrink_to_fit();
}

void LerpCamera::init(const bent::Vec3f& pos, const bent::Quat4f& q, mud::Cell* cell) {
    // With equal ends and a new camera's duration of 0, updates hold this pose until setGoal() is
    // called.
    goalPosition = startPosition = pos;
    goalOrientation = startOrientation = q;
    warp(pos, q, cell);
    keepFinitePose();
    activate();
}

void LerpCamera::setGoal(const bent::Vec3f& pos, const bent::Quat4f& q, float seconds,
                         bool destroy) {
    elapsed = 0.0f;
    startPosition = position;
    startOrientation = orientation;
    // Lets go of a thing watched for an earlier goal; otherwise update() would overwrite the
    // orientation given here.
    lookAtThing = nullptr;
    goalPosition = pos;
    goalOrientation = q;
    duration = saneTime(seconds);
    destroyWhenDone = destroy ? 1 : 0;
}

void LerpCamera::setGoal(const bent::Vec3f& pos, mud::Thing* lookAt, float seconds, bool destroy) {
    elapsed = 0.0f;
    startPosition = position;
    startOrientation = orientation;
    lookAtThing = lookAt;
    // goalOrientation keeps its old value here; update() works it out from the thing before it
    // blends.
    goalPosition = pos;
    duration = saneTime(seconds);
    destroyWhenDone = destroy ? 1 : 0;
}

void LerpCamera::update(float seconds) {
    elapsed += saneTime(seconds);
    if (mud::Thing* thing = lookAtThing.get()) {
        mud::CameraTargetInfo info;
        thing->getCameraTargetInfo(&info);
        // Measured from where the camera is now, not from the goal, so the aim is corrected as the
        // camera travels.
        const bent::Vec3f d = info.position - position;
        // A thing at the camera gives no direction: the last goal stays.
        if (d.lengthSquared() > 1e-8f) goalOrientation = mud::coords::orient(d, 0.0f);
    }
    // Also catches a duration of 0, which keeps the division below from dividing by zero.
    if (elapsed >= duration) {
        if (destroyWhenDone != 0) {
            destroyThing();
            return;
        }
        position = goalPosition;
        orientation = goalOrientation;
    } else {
        // 0.5 s into a 2 s glide t is 0.25: a quarter of the way along a straight line, at
        // constant speed.
        const float t = std::min(std::max(elapsed / duration, 0.0f), 1.0f);
        position = startPosition + (goalPosition - startPosition) * t;
        orientation = bent::slerp(t, startOrientation, goalOrientation);
    }
    keepFinitePose();
    moveCellPosition(position);
    updateBounds();
}

}  // namespace game
