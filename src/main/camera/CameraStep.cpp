#include "main/camera/CameraStep.h"

#include <cmath>

#include "elem/bent/gamecube/RumbleHandle.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/sound/SoundChannel.h"
#include "elem/rancid/frame/Transform.h"
#include "main/camera/TandrelCamStack.h"

namespace game {

namespace {

float s_tangentX = 0.57735027f;
float s_tangentY = 0.43301270f;

// The renderer's camera looks down -z with y up; the world's cameras look
// along +y with z up: a quarter turn about x between them.
const bent::Quat4f kToRenderer(0.70710678f, 0.0f, 0.0f, 0.70710678f);

mud::Camera* activeCamera() {
    mud::CameraStack* stack = mud::Camera::getStack();
    return stack != nullptr ? stack->getActiveCamera() : nullptr;
}

}  // namespace

void CameraStep::run(float seconds, bool updateCamera, float aspect, float zNear, float zFar) {
    if (TandrelCamStack* stack = TandrelCamStack::get()) stack->update();
    mud::Camera* cam = activeCamera();
    if (cam != nullptr && updateCamera) cam->update(std::isfinite(seconds) ? seconds : 0.0f);
    // The update may have ended the camera (a lerp camera done with its
    // move queues itself, and stays whole until the end of the tick).
    cam = activeCamera();

    float fov = cam != nullptr ? cam->getFOV() : 60.0f;
    if (!(fov > 1.0f && fov < 179.0f)) fov = 60.0f;
    if (!(aspect > 0.0f) || !std::isfinite(aspect)) aspect = 4.0f / 3.0f;
    const float tx = std::tan(fov * 0.5f * 3.14159265f / 180.0f);
    const float ty = tx / aspect;
    if (rancid::setPerspProjectionAndFrustum(-tx, tx, -ty, ty, zNear, zFar)) {
        s_tangentX = tx;
        s_tangentY = ty;
    }
    if (cam == nullptr) return;

    const bent::Quat4f q = cam->getOrient();
    bent::Vec3f eye = cam->getEyePos();
    float shakeV = 0.0f, shakeH = 0.0f;
    bent::RumbleHandle::getCameraShake(&shakeV, &shakeH);
    if (std::isfinite(shakeV) && std::isfinite(shakeH))
        eye += q.transformZAxis() * shakeV + q.transformXAxis() * shakeH;
    rancid::setViewMatrixFromCamera(q * kToRenderer, eye);

    bent::Vec3f listener;
    bent::Quat4f listenerOrient;
    cam->getListenerPosition(&listener, &listenerOrient);
    mud::set3dListener(listener, listenerOrient, bent::Vec3f());
    bent::RumbleHandle::updateRumbleHandles(listener);
}

void CameraStep::getLastFrameFrustumTangents(float& tx, float& ty) {
    tx = s_tangentX;
    ty = s_tangentY;
}

mud::Cell* CameraStep::cameraCell() {
    mud::Camera* cam = activeCamera();
    return cam != nullptr ? cam->getThingCell() : nullptr;
}

}  // namespace game
