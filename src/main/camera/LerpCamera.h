#pragma once

#include <cstdint>

#include "elem/bent/core/Weakable.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/world/Sim.h"

namespace game {

// A camera that glides from where it is to a goal over a time, turning
// toward a goal orientation or toward a thing it keeps looking at. It
// pushes itself on the camera stack when placed and leaves it when deleted.
// Every lerp camera is listed from construction to destruction.
class LerpCamera : public mud::Camera {
public:
    LerpCamera();
    ~LerpCamera() override;

    mud::Thing* getFocus() const override { return nullptr; }
    void update(float seconds) override;
    bool isDefault() const override { return false; }
    bool suppressGUI() const override { return false; }

    // Start and goal at the pose, placed in the cell, then activated.
    void init(const bent::Vec3f& pos, const bent::Quat4f& q, mud::Cell* cell);
    // From the current pose; a time that is not finite or negative counts
    // as 0 (a jump on the next update).
    void setGoal(const bent::Vec3f& pos, const bent::Quat4f& q, float seconds,
                 bool destroyWhenDone);
    // The goal orientation follows the thing every update, also after the
    // move; the thing is held weakly, and once it is gone the last goal
    // orientation stays.
    void setGoal(const bent::Vec3f& pos, mud::Thing* lookAt, float seconds, bool destroyWhenDone);

    // Deletes every lerp camera, a camera queued for deletion too (the
    // queue forgets a thing deleted before the purge).
    static void destroyAll();
    static const mud::Sim::SystemVector<LerpCamera*>& list() { return s_LerpCameras; }

    bent::Vec3f goalPosition, startPosition;
    bent::Quat4f goalOrientation, startOrientation;
    float duration;
    float elapsed;
    int32_t destroyWhenDone;
    bent::WeakPtr<mud::Thing> lookAtThing;

private:
    static mud::Sim::SystemVector<LerpCamera*> s_LerpCameras;
};

}  // namespace game
