/*
 * Compares the active camera's distance with a limit on each update and drives the base effect
 * node's LOAD_EFFECT input from the result.
 */
#include "main/content/TandrelLODEffectNode.h"

#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/world/Sim.h"

bool TandrelLODEffectNode::init(const mud::NodeParams* params) {
    if (!mud::EffectNode::init(params)) return false;
    lodIndex = lookupCustomNumericAttr("tandrelEffectLODDistance");
    return true;
}

void TandrelLODEffectNode::updateNode(unsigned changedMask) {
    if (lodIndex >= 0 && (changedMask & changedBit(lodIndex)) != 0)
        lodDistSq = attributes[lodIndex] * attributes[lodIndex];
    if ((changedMask & kChangedParentTransform) != 0) position = getWorldPosition();
    flagSelf();
    mud::Camera* camera = mud::g_sim != nullptr && mud::g_sim->cameraStack != nullptr
                              ? mud::g_sim->cameraStack->getActiveCamera()
                              : nullptr;
    // Stays false without a camera, and also at exactly the limit.
    bool near = false;
    if (camera != nullptr) {
        bent::Vec3f d = camera->getPos() - position;
        near = d.x * d.x + d.y * d.y + d.z * d.z < lodDistSq;
    }
    setInputAttr(LOAD_EFFECT, near ? 1.0f : 0.0f);
    // The bit is added so that the base update sees the input written just above as changed.
    mud::EffectNode::updateNode(changedMask | changedBit(LOAD_EFFECT));
}
