#pragma once

#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/camera/Camera.h"

namespace game {

// The developer's fly camera, driven by the game controller: the main stick
// moves it along its right and forward axes and the D-pad up and down, the
// C-stick turns it. While anchored it stays put and the player plays on.
class FreeCamera : public mud::Camera {
public:
    // Units a second at full deflection, and the faster factor.
    static constexpr float kSpeed = 16.0f;
    static constexpr float kFasterFactor = 8.0f;
    // Degrees a second at full deflection.
    static constexpr float kTurnRate = 120.0f;

    // Goes on the stack and into the level's thing cleaner. It reads the
    // given controller state, the game controller's when null.
    explicit FreeCamera(const bent::ControllerState* input = nullptr);
    ~FreeCamera() override;

    // Off the stack, not active, and queued for deletion.
    void destroy();

    void update(float seconds) override;
    bool isDefault() const override { return false; }
    bool suppressGUI() const override { return guiSuppressed; }
    mud::Thing* getFocus() const override { return nullptr; }

    float savedFOV;
    bool freeCamActive;
    bool guiSuppressed;
    bool anchored;
    // What it reads; null: the game controller.
    const bent::ControllerState* pad;
};

}  // namespace game
