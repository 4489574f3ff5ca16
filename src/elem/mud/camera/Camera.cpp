#include "elem/mud/camera/Camera.h"

#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/world/Sim.h"

namespace mud {

Camera::~Camera() {
    if (g_sim != nullptr && g_sim->cameraStack != nullptr) g_sim->cameraStack->remove(this);
}

void Camera::setActive(bool active) {
    if (g_sim == nullptr || g_sim->cameraStack == nullptr) return;
    if (active)
        g_sim->cameraStack->push(this);
    else
        g_sim->cameraStack->remove(this);
}

bool Camera::isOnStack() const {
    return g_sim != nullptr && g_sim->cameraStack != nullptr && g_sim->cameraStack->contains(this);
}

}  // namespace mud
