/*
 * Gives cameras their pose, their bounds and their way on and off the simulation's camera stack.
 * The place is held twice: position and orientation serve the view, while the inherited cell
 * position puts the thing in the world and centres its bounds. warp sets both together;
 * keepFinitePose checks the view's pose alone.
 */
#include "elem/mud/camera/Camera.h"

#include <cmath>

#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/world/Sim.h"
#include "platform/os/OS.h"

namespace mud {

namespace {

// "camera"
constexpr uint32_t kCameraFeature = 0x2000000;

// 0.25 * 1.25 * tan(35 degrees), about 0.219; the 1.25 is the diagonal for a height of 0.75 of the
// width.
float boundsHalfSize() {
    return 0.25f * std::sqrt(1.0f + 0.75f * 0.75f) * std::tan(35.0f * 3.14159265f / 180.0f);
}

bool finite(const bent::Vec3f& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool finite(const bent::Quat4f& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace

const float Camera::s_boundsHalfSize = boundsHalfSize();

Camera::Camera() : fov(70.0f), active(0), m_poseFaultReported(false) {
    setFeatures(kCameraFeature);
}

Camera::~Camera() {
    if (CameraStack* stack = getStack()) stack->cameraDestroyed(this);
    active = 0;
}

CameraStack* Camera::getStack() { return g_sim != nullptr ? g_sim->cameraStack : nullptr; }

bent::Vec3f Camera::worldToLocal(const bent::Vec3f& p) const {
    const bent::Quat4f q = getOrient();
    bent::Vec3f out;
    // The negated vector part inverts a unit quaternion. The position is subtracted before
    // rotating, the reverse of localToWorld, which rotates and then adds it.
    bent::Quat4f(-q.x, -q.y, -q.z, q.w).transform(p - getPos(), &out);
    return out;
}

bent::Vec3f Camera::localToWorld(const bent::Vec3f& p) const {
    bent::Vec3f out;
    getOrient().transform(p, &out);
    return out + getPos();
}

void Camera::getListenerPosition(bent::Vec3f* pos, bent::Quat4f* q) const {
    if (q != nullptr) *q = getOrient();
    if (pos == nullptr) return;
    if (Thing* focus = getFocus()) {
        CameraTargetInfo info;
        focus->getCameraTargetInfo(&info);
        *pos = info.position;
    } else {
        *pos = getEyePos();
    }
}

void Camera::onActivate(Camera*) {}

void Camera::activate() {
    if (CameraStack* stack = getStack()) stack->activateCamera(this);
    active = 1;
}

void Camera::deactivate() {
    if (active == 0) return;
    // The stack ignores a camera whose flag is 0, so the flag is cleared only afterwards; cleared
    // first, the camera would stay listed.
    if (CameraStack* stack = getStack()) stack->deactivateCamera(this);
    active = 0;
}

void Camera::setActive(bool on) {
    if (on)
        activate();
    else
        deactivate();
}

void Camera::warp(const bent::Vec3f& pos, const bent::Quat4f& q, Cell* cell) {
    warpCellPosition(pos, cell);
    position = pos;
    orientation = q;
    // Needs the cell position set above, since the bounds are built around it.
    updateBounds();
}

void Camera::updateBounds() {
    const float r = s_boundsHalfSize;
    const bent::Vec3f& p = getCellPosition();
    setBooBounds(bent::BoundingBox(p - bent::Vec3f(r, r, r), p + bent::Vec3f(r, r, r)));
}

bool Camera::keepFinitePose() {
    // One NaN or infinite component brings back both parts, so position and orientation stay a
    // matching pair.
    if (finite(position) && finite(orientation)) {
        m_goodPosition = position;
        m_goodOrientation = orientation;
        return true;
    }
    position = m_goodPosition;
    orientation = m_goodOrientation;
    if (!m_poseFaultReported) {
        m_poseFaultReported = true;
        OSReport("camera: pose not finite, the last good one kept\n");
    }
    return false;
}

}  // namespace mud
