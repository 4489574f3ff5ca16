/*
 * Keeps the active cameras in order and tells a camera through onActivate when it comes to the
 * top. Activation moves or adds, deactivation removes, and destruction goes through deactivation
 * with m_dying set, so that the new top gets null instead of a half-destroyed camera.
 */
#include "elem/mud/camera/CameraStack.h"

#include <algorithm>

#include "elem/mud/camera/Camera.h"

namespace mud {

CameraStack::~CameraStack() = default;

void CameraStack::activateCamera(Camera* camera) {
    if (camera == nullptr) return;
    // Read before the erase: with A, B, C listed, activating A gives B, C, A, and A is told of C.
    Camera* previous = getActiveCamera();
    cameras.erase(std::remove(cameras.begin(), cameras.end(), camera), cameras.end());
    cameras.push_back(camera);
    camera->active = 1;
    camera->onActivate(previous);
}

void CameraStack::deactivateCamera(Camera* camera) {
    if (camera == nullptr || camera->active == 0) return;
    // Cleared before onActivate runs, so a nested call for the same camera returns at the test
    // above.
    camera->active = 0;
    if (!cameras.empty() && cameras.back() == camera) {
        cameras.pop_back();
        if (Camera* top = getActiveCamera()) top->onActivate(camera == m_dying ? nullptr : camera);
        return;
    }
    cameras.erase(std::remove(cameras.begin(), cameras.end(), camera), cameras.end());
}

void CameraStack::cameraDestroyed(Camera* camera) {
    // An onActivate may destroy another camera; the outer one is restored after it.
    Camera* outer = m_dying;
    m_dying = camera;
    deactivateCamera(camera);
    // A camera flagged inactive may still be listed by code that pushed it
    // by hand; it must not stay behind.
    cameras.erase(std::remove(cameras.begin(), cameras.end(), camera), cameras.end());
    m_dying = outer;
}

bool CameraStack::usingDefaultCamera() const {
    const Camera* top = getActiveCamera();
    return top != nullptr && top->isDefault();
}

bool CameraStack::reactivateDefaultCamera() {
    if (cameras.empty()) return false;
    if (cameras.back()->isDefault()) return true;
    // The first i is size - 2, just below the top: three cameras give 1, then 0, and a single one
    // gives none.
    for (size_t i = cameras.size() - 1; i-- > 0;) {
        if (!cameras[i]->isDefault()) continue;
        activateCamera(cameras[i]);
        return true;
    }
    return false;
}

bool CameraStack::contains(const Camera* camera) const {
    return std::find(cameras.begin(), cameras.end(), camera) != cameras.end();
}

}  // namespace mud
