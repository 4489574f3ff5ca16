#pragma once

namespace mud {
class Cell;
}

namespace game {

// The game level's camera step, once per rendered frame: the game camera
// stack's update, then (unless camera updates are off or the game is
// paused) the active camera's, then the projection from its field of view
// (60 degrees without a camera), the view from its eye and orientation with
// the camera shake, and the 3D listener (which the rumble handles also
// hear from).
class CameraStep {
public:
    // How far ahead the first-person reticle's world point lies.
    static constexpr float kReticleDistance = 20.0f;

    // aspect: width over height.
    static void run(float seconds, bool updateCamera, float aspect, float zNear, float zFar);
    // Horizontal and vertical slopes of the last projection set.
    static void getLastFrameFrustumTangents(float& tx, float& ty);
    // The active camera's cell, where the renderer starts; null without.
    static mud::Cell* cameraCell();
};

}  // namespace game
