#pragma once

#include "elem/mud/camera/CameraStack.h"

namespace game {

class PlayerCamera;

// The game's camera stack: the level's player camera is its fallback and
// comes back whenever the stack runs empty; the statics tell the player
// control how long ago the view changed and where the previous one faced.
class TandrelCamStack : public mud::CameraStack {
public:
    TandrelCamStack() = default;

    // The simulation's stack when it is the game's, else null.
    static TandrelCamStack* get();

    void activateCamera(mud::Camera* camera) override;
    void deactivateCamera(mud::Camera* camera) override;
    // A fallback destroyed while off the stack is forgotten too, so an
    // empty stack never activates freed memory.
    void cameraDestroyed(mud::Camera* camera) override;
    TandrelCamStack* isGameStack() override { return this; }

    // Once per camera step, before the active camera's update: activates
    // the fallback on an empty stack, then counts the step.
    void update();

    void setFallback(PlayerCamera* camera) { fallback = camera; }
    PlayerCamera* getFallback() const { return fallback; }

    // Camera steps since the last activation or deactivation.
    static int sTicksSinceChange;
    // Radians: the heading of the camera that was on top when one was last
    // activated over it.
    static float sPrevHeading;

private:
    // Not owned.
    PlayerCamera* fallback = nullptr;
};

}  // namespace game
