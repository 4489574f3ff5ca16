/*
 * Builds a node's local matrix from its attributes and its world matrix from that and the parent
 * mode, with variants for joints and for choosing a detail level by camera distance. init computes
 * both matrices once, and updateNode redoes only what the change mask calls for. Effects can
 * replace the local matrix, after which attribute changes no longer rebuild it until the override
 * is dropped. The detail selector adds a fractional level that it carries from update to update
 * and spreads over its outputs as weights.
 */
#include "elem/mud/nodes/TransformNode.h"

#include <cmath>

#include "elem/bent/core/DebugPrint.h"
#include "elem/bent/math/Euler.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/effects/EffectDriver.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/Thing.h"

namespace mud {

// LODNode tests this only against zero: 0 makes a step a whole level, so nothing fades.
bent::DebugOption cfg_lodCrossfade("lod/Crossfade transitions", 1, 0, 2);

namespace {

Camera* activeCamera() {
    if (g_sim == nullptr || g_sim->cameraStack == nullptr) return nullptr;
    return g_sim->cameraStack->getActiveCamera();
}

}  // namespace

TransformNode::TransformNode()
    : localOverridden(false),
      rotationFeedsOthers(true),
      worldIsLocal(false),
      local(bent::Mat4f::identity) {}

bool TransformNode::init(const NodeParams* params) {
    const twig::TransformNodeData* d = data();
    // Checked before any matrix is built, since both values select how the evaluation below is
    // done.
    if (d->getParentMode() >= twig::TransformNodeData::kParentModes ||
        d->bytes()[twig::TransformNodeData::kRotateOrderOffset] >= 6) {
        bent::dbg_dprintf("Node \"%s\": parent mode %u or rotate order %u does not exist.\n",
                          name(), d->getParentMode(),
                          d->bytes()[twig::TransformNodeData::kRotateOrderOffset]);
        return false;
    }
    if (!DagNode::init(params)) return false;
    calculateLocalTransform(&local);
    updateWorldTransform();
    return true;
}

bool TransformNode::link(const NodeParams* params) {
    if (!Node::link(params)) return false;
    // Attributes 4 to 6 are the rotation. When none is connected, setEffectInputAttrs can skip the
    // conversion to Euler angles.
    rotationFeedsOthers = isConnected(4) || isConnected(5) || isConnected(6);
    return true;
}

void TransformNode::calculateLocalTransform(bent::Mat4f* m) const {
    twig::evalMayaTransformLocal(data(), attrVec(TRANSLATE_X), attrVec(ROTATE_X), attrVec(SCALE_X),
                                 m);
}

// Passes this node to evalParentTransform as its SpecialTransformData, whose getters further down
// supply the parent, camera and player values.
void TransformNode::updateWorldTransform() {
    if (worldIsLocal) {
        setWorldTransform(local);
        return;
    }
    bent::Mat4f m;
    twig::evalParentTransform(data(), this, attrVec(TRANSLATE_X), &m);
    setWorldTransform(local * m);
}

void TransformNode::updateNode(unsigned mask) {
    const bool attrs = (mask & kTransformBits) != 0;
    // An overridden local matrix is kept, but the world matrix is still brought up to date below.
    if (attrs && !localOverridden) calculateLocalTransform(&local);
    if (attrs || (mask & kChangedParentTransform) != 0) {
        switch (data()->getParentMode()) {
            case 9:
                // In this mode the world matrix is a plain copy of the local one, made only when a
                // transform attribute changed.
                worldIsLocal = true;
                if (attrs) updateWorldTransform();
                break;
            case 3:
            case 4:
            case 5:
            case 7:
            case 8:
                // Follows the camera or the player on every pass.
                markChanged(kChangedParentTransform);
                updateWorldTransform();
                break;
            default:
                updateWorldTransform();
                break;
        }
    }
    // Bit 0 is LOD_VISIBILITY, which changes the alpha but neither matrix.
    if ((mask & 1u) != 0) setCombinedLODAlpha(calcLODAlpha());
}

// Recurses through a chain of single-child transforms and gives up at the first one that branches.
Node* TransformNode::getShapeNode() {
    DagNode* child = firstChild;
    if (child == nullptr || child->nextSibling != nullptr) return nullptr;
    return child->getShapeNode();
}

TransformNode* TransformNode::isTransformNode() { return this; }
Node* TransformNode::isNode() { return this; }
bent::Vec3f TransformNode::getScaleVector() const { return attrVec(SCALE_X); }

void TransformNode::getParentWorldTransform(bent::Mat4f* m) const {
    *m = DagNode::getParentWorldTransform();
}

// A node without a parent gets a scale of 1, which leaves sizes as they are.
void TransformNode::getParentScale(bent::Vec3f* s) const {
    *s = parent != nullptr ? parent->getScaleVector() : bent::Vec3f(1.0f, 1.0f, 1.0f);
}

void TransformNode::getCameraPos(bent::Vec3f* p) const {
    Camera* c = activeCamera();
    *p = c != nullptr ? c->getEyePos() : bent::Vec3f();
}

void TransformNode::getCameraOrient(bent::Quat4f* q) const {
    Camera* c = activeCamera();
    *q = c != nullptr ? c->getOrient() : bent::Quat4f();
}

void TransformNode::getPlayerPos(bent::Vec3f* p) const {
    Thing* t = g_sim != nullptr ? g_sim->playerThing : nullptr;
    *p = t != nullptr ? t->getPos() : bent::Vec3f();
}

void TransformNode::getPlayerOrient(bent::Quat4f* q) const {
    Thing* t = g_sim != nullptr ? g_sim->playerThing : nullptr;
    *q = t != nullptr ? t->getOrient() : bent::Quat4f();
}

void TransformNode::overrideLocalTransform(const bent::Mat4f& m) {
    // Set before the comparison, so that even an equal matrix stops later attribute changes from
    // rebuilding it.
    localOverridden = true;
    if (m == local) return;
    local = m;
    markChanged(kChangedParentTransform);
}

void TransformNode::overrideWorldTransform(const bent::Mat4f& m) {
    overrideLocalTransform(m);
    worldIsLocal = true;
}

// Fills both forms, components and matrix, and flags both as valid. The matrix is the current
// local one, so under an override it need not agree with the components.
void TransformNode::getEffectInputAttrs(GenericTransform* g) const {
    g->rotation = bent::eulerToQuat(bent::Euler(attributes[4], attributes[5], attributes[6]),
                                    data()->getRotateOrder());
    g->scale = attrVec(SCALE_X);
    for (int i = 0; i < 3; ++i) g->translation[i] = attributes[TRANSLATE_X + i];
    g->translation[3] = 0.0f;
    g->matrix = local;
    g->hasComponents = 1;
    g->hasMatrix = 1;
}

void TransformNode::setEffectInputAttrs(const GenericTransform& g) {
    if (g.hasComponents != 0) {
        for (int i = 0; i < 3; ++i) {
            setInputAttr(TRANSLATE_X + i, g.translation[i]);
            setInputAttr(SCALE_X + i, g.scale[i]);
        }
        // With a matrix given and no rotation connected, the Euler angles are not needed and the
        // rotate attributes keep their old values.
        if (rotationFeedsOthers || g.hasMatrix == 0) {
            bent::Euler e(g.rotation, data()->getRotateOrder());
            for (int i = 0; i < 3; ++i) setInputAttr(ROTATE_X + i, e[i]);
        }
    }
    if (g.hasMatrix != 0)
        overrideLocalTransform(g.matrix);
    else
        localOverridden = false;
}

// Adding the transform bits makes the base class rebuild the local matrix, which it does not do
// for a parent change alone.
void JointNode::updateNode(unsigned mask) {
    // The parent's scale may have changed with its matrix.
    if (jointData()->hasSegmentScaleCompensation() && (mask & kChangedParentTransform) != 0)
        mask |= kTransformBits;
    TransformNode::updateNode(mask);
}

// Virtual, so the base class's init and updateNode build joints through here as well.
void JointNode::calculateLocalTransform(bent::Mat4f* m) const {
    twig::evalMayaJointLocal(jointData(), this, attrVec(TRANSLATE_X), attrVec(ROTATE_X),
                             attrVec(SCALE_X), m);
}

// Level 9 is the last and coarsest choice, used until a camera distance says otherwise.
LODNode::LODNode() : level(9.0f), lastDistance(0.0f) {}

bool LODNode::init(const NodeParams* params) {
    if (!TransformNode::init(params)) return false;
    centre = bent::Vec3f();
    level = 9.0f;
    lastDistance = 0.0f;
    for (int i = 0; i < kLevels; ++i) attributes[OUTPUT_0 + i] = i == kLevels - 1 ? 1.0f : 0.0f;
    return true;
}

LODNode* LODNode::isLODNode() { return this; }

float LODNode::getSwitchDistance(int i) const {
    return bent::loadBEF32(record->bytes() + kSwitchDistanceOffset + 4 * i);
}

void LODNode::updateNode(unsigned mask) {
    // Asked for on every update, even without a camera, because the camera can move without any
    // attribute of this node changing.
    flagSelf();
    // At two thirds of a level per second, a fade between neighbours takes 1.5 s.
    const float step = cfg_lodCrossfade == 0 ? 1.0f : g_secondsPerUpdateTick * 0.6666667f;
    if ((mask & ~kChangedOther) != 0) {
        TransformNode::updateNode(mask);
        if ((mask & (kTransformBits | kChangedParentTransform)) != 0)
            centre = worldTransform.transformPoint(data()->getRotatePivot());
    }
    Camera* cam = activeCamera();
    if (cam == nullptr) return;
    const float d = bent::distance(cam->getEyePos(), centre);
    attributes[CAMERA_DISTANCE] = d;
    float target = 9.0f;
    // Takes the first level whose switch distance reaches d; a distance of 0 has no limit. With
    // 10, 20, 0, a d of 15 gives level 1 and 50 gives level 2. If none fits, the target stays 9.
    for (int i = 0; i < kLevels - 1; ++i) {
        float s = getSwitchDistance(i);
        if (s >= d || s == 0.0f) {
            target = static_cast<float>(i);
            break;
        }
    }
    // A change of more than 5 units since the last update counts as a cut, and the level then
    // snaps instead of fading.
    const bool jump = std::fabs(d - lastDistance) > 5.0f;
    lastDistance = d;
    if (target == level) return;
    float next;
    // Only neighbouring levels fade: from 2 to 4 the level snaps, while from 1 to 2 it moves by
    // one step and never overshoots.
    if (target > level)
        next = (level < target - 1.0f || jump || level + step >= target) ? target : level + step;
    else
        next = (level > target + 1.0f || jump || level - step <= target) ? target : level - step;
    float* out = attributes + OUTPUT_0;
    // Both old outputs are cleared before the new pair is written, or a level left behind would
    // stay visible.
    out[static_cast<int>(std::floor(level))] = 0.0f;
    out[static_cast<int>(std::ceil(level))] = 0.0f;
    level = next;
    const float lo = std::floor(next), hi = std::ceil(next);
    auto clamp01 = [](float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); };
    // Level 1.25 gives output 1 a weight of 0.75 and output 2 a weight of 0.25. On a whole level
    // both lines write 1 to the same output.
    out[static_cast<int>(lo)] = clamp01(1.0f - (next - lo));
    out[static_cast<int>(hi)] = clamp01(1.0f - (hi - next));
}

}  // namespace mud
