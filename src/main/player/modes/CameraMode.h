#pragma once

#include "main/player/modes/ControlMode.h"

namespace mud {
class Camera;
}

namespace game {

class Inhaler;

// The first-person look of a child on a dispatch, while a camera-reset
// button is held: the child and what she holds are hidden (opacity 0), the
// shared first-person word of the globals is set and a first-person camera
// on her eyes is active; on release the camera is deactivated and deleted,
// she is shown again and the frame ends.
//
// Settled here:
// - When a first-person camera is already up (the shared word set), the
//   frame uses it and leaves it to its owner.
// - A frame deleted while its camera is up (a player switch deletes the
//   dispatch) closes it as a release would, so no camera outlives the
//   child it looks through and she is not left hidden.
class FirstPersonMode : public ControlMode {
public:
    using ControlMode::ControlMode;
    ~FirstPersonMode() override;

    bool isOpen() const { return open; }
    // Makes or takes the camera and hides her; reticle: aim along it.
    void openCamera(bool reticle);
    // Shows her again and lets the camera go.
    void closeCamera();

    mud::Camera* camera = nullptr;
    bool ownsCamera = false;
    bool open = false;
};

// Looking around without the inhaler; with the inhaler held it hands over
// to the inhaler's aiming camera.
class CameraMode : public FirstPersonMode {
public:
    using FirstPersonMode::FirstPersonMode;
    bent::DispatchResult update() override;
};

// Aiming the inhaler in first person: the attack button fires it along the
// reticle.
class InhalerCameraMode : public FirstPersonMode {
public:
    using FirstPersonMode::FirstPersonMode;
    bent::DispatchResult update() override;
};

// Whether the child asks for the first-person view: the game state
// "AllowFirstPersonCamera" not 0 and a camera-reset button held.
bool firstPersonAsked(const PlayerDispatch* dispatch);
// The held invention when it is the inhaler, else null.
Inhaler* heldInhaler(const Critter* critter);
// Pushes the look-around, or the inhaler's aiming camera when the inhaler
// is held.
FirstPersonMode* cameraMode(PlayerDispatch* dispatch);
InhalerCameraMode* inhalerCameraMode(PlayerDispatch* dispatch);
// The ground modes' offer: when the view is asked for, the dispatch's
// threads are suspended (inside a dispatch pass) and the camera mode is
// pushed above; true then.
bool offerFirstPerson(PlayerDispatch* dispatch);

}  // namespace game
