/*
 * Wraps the base stack's activation and deactivation so that the fallback camera and the two
 * statics follow each change of view, while update() refills an empty stack and counts steps.
 */
#include "main/camera/TandrelCamStack.h"

#include "elem/mud/world/Coords.h"
#include "main/camera/PlayerCamera.h"

namespace game {

int TandrelCamStack::sTicksSinceChange = 0;
float TandrelCamStack::sPrevHeading = 0.0f;

TandrelCamStack* TandrelCamStack::get() {
    mud::CameraStack* s = mud::Camera::getStack();
    return s != nullptr ? s->isGameStack() : nullptr;
}

void TandrelCamStack::activateCamera(mud::Camera* camera) {
    // Read before the base call, since afterwards the top may be the new camera.
    if (mud::Camera* top = getActiveCamera()) sPrevHeading = mud::coords::heading(top->getOrient());
    sTicksSinceChange = 0;
    mud::CameraStack::activateCamera(camera);
    if (camera != nullptr && camera == fallback) fallback->resetPosition();
}

void TandrelCamStack::deactivateCamera(mud::Camera* camera) {
    sTicksSinceChange = 0;
    mud::CameraStack::deactivateCamera(camera);
    // Cleared before the empty check, so a fallback that is being deactivated isn't put straight
    // back on the stack.
    if (camera != nullptr && camera == fallback) fallback = nullptr;
    if (cameras.empty() && fallback != nullptr) {
        activateCamera(fallback);
        return;
    }
    if (fallback != nullptr && getActiveCamera() == fallback) fallback->resetPosition();
}

void TandrelCamStack::cameraDestroyed(mud::Camera* camera) {
    if (camera != nullptr && camera == fallback) fallback = nullptr;
    mud::CameraStack::cameraDestroyed(camera);
}

void TandrelCamStack::update() {
    if (cameras.empty()) activateCamera(fallback);
    ++sTicksSinceChange;
}

}  // namespace game
