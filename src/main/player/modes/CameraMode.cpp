/*
 * Switches a child on a dispatch into a first-person view and back. offerFirstPerson pushes a
 * mode, whose update opens the camera while a reset button is held and closes it on release. The
 * two modes share openCamera and closeCamera, which pair up through the open flag, and
 * globals.firstPersonCamera tells whether such a camera is already up.
 */
#include "main/player/modes/CameraMode.h"

#include <cstring>

#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/world/Sim.h"
#include "main/camera/FirstPersonCamera.h"
#include "main/camera/FirstPersonPositioner.h"
#include "main/critters/Critter.h"
#include "main/critters/GameController.h"
#include "main/inventions/Inhaler.h"
#include "main/player/PlayerDispatch.h"
#include "main/shell/Globals.h"

namespace game {

namespace {

bool held(const bent::ControllerState& c, int button) {
    return button >= 0 && button < bent::kControllerButtonCount && c.buttons[button] > 0.0f;
}

bool resetHeld(const PlayerDispatch* dispatch) {
    const bent::ControllerState& c = dispatch->controller;
    return held(c, BUTTON_CAMERA_RESET) || held(c, BUTTON_CAMERA_RESET2);
}

void showChild(Critter* critter, bool on) {
    critter->alpha = on ? 1.0f : 0.0f;
    if (Invention* inv = critter->getInvention()) inv->setOpacity(on ? 1.0f : 0.0f);
}

}  // namespace

bool firstPersonAsked(const PlayerDispatch* dispatch) {
    mud::GameStateVar allow("AllowFirstPersonCamera");
    return allow.get() != 0.0f && resetHeld(dispatch);
}

Inhaler* heldInhaler(const Critter* critter) {
    Invention* inv = critter->getInvention();
    // The name is what vouches for the cast below, so both must change together.
    if (inv == nullptr || std::strcmp(inv->getName(), "inhaler") != 0) return nullptr;
    return static_cast<Inhaler*>(inv);
}

FirstPersonMode* cameraMode(PlayerDispatch* dispatch) {
    if (heldInhaler(dispatch->getCritter()) != nullptr) return inhalerCameraMode(dispatch);
    CameraMode* m = new CameraMode(dispatch);
    dispatch->push(m);
    return m;
}

InhalerCameraMode* inhalerCameraMode(PlayerDispatch* dispatch) {
    InhalerCameraMode* m = new InhalerCameraMode(dispatch);
    dispatch->push(m);
    return m;
}

bool offerFirstPerson(PlayerDispatch* dispatch) {
    // Without a current thread there is no dispatch pass to suspend, so the offer is declined even
    // with the button held.
    if (!firstPersonAsked(dispatch) || dispatch->currentThread == nullptr) return false;
    dispatch->suspendAllThreads();
    cameraMode(dispatch);
    return true;
}

FirstPersonMode::~FirstPersonMode() { closeCamera(); }

void FirstPersonMode::openCamera(bool reticle) {
    // The modes call this each tick; the calls after the first do nothing.
    if (open) return;
    Critter* critter = getCritter();
    showChild(critter, false);
    if (globals.firstPersonCamera == 0) {
        FirstPersonCamera* fp = new FirstPersonCamera(new CritterCamPositioner(critter), reticle);
        fp->activate();
        camera = fp;
        ownsCamera = true;
    } else {
        // A borrowed camera may be null, and this mode must not delete it.
        camera = mud::g_sim != nullptr && mud::g_sim->cameraStack != nullptr
                     ? mud::g_sim->cameraStack->getActiveCamera()
                     : nullptr;
        ownsCamera = false;
    }
    globals.firstPersonCamera = 1;
    open = true;
}

void FirstPersonMode::closeCamera() {
    if (!open) return;
    // Cleared at once, so the destructor's call after an ordinary release does nothing.
    open = false;
    if (Critter* critter = getCritter()) showChild(critter, true);
    // A borrower leaves the shared word set, because the owner's camera is still up.
    if (!ownsCamera) {
        camera = nullptr;
        return;
    }
    globals.firstPersonCamera = 0;
    if (camera != nullptr) {
        camera->deactivate();
        delete camera;
    }
    camera = nullptr;
    ownsCamera = false;
}

bent::DispatchResult CameraMode::update() {
    if (!resetHeld(dispatch)) {
        closeCamera();
        return bent::DISPATCH_POP;
    }
    // Closing has to come before the push. If this mode's camera were still up, the inhaler mode
    // would find the shared word set and borrow a camera that this frame deletes as it ends.
    if (heldInhaler(getCritter()) != nullptr) {
        // The aiming camera above opens its own as it runs, at once.
        closeCamera();
        inhalerCameraMode(dispatch);
        return bent::DISPATCH_POP;
    }
    openCamera(false);
    return bent::DISPATCH_YIELD;
}

bent::DispatchResult InhalerCameraMode::update() {
    if (!resetHeld(dispatch)) {
        closeCamera();
        return bent::DISPATCH_POP;
    }
    openCamera(true);
    if (buttonPressed(&dispatch->controller, BUTTON_ATTACK)) {
        // Looked up again at each press, since she may have stopped holding the inhaler while the
        // view was open; the press is taken either way.
        if (Inhaler* inhaler = heldInhaler(getCritter())) inhaler->exhale();
    }
    return bent::DISPATCH_YIELD;
}

}  // namespace game
