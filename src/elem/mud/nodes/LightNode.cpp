/*
 * Creates a renderer light from the record and feeds it the node's state. init reads index, mode
 * and flags once; updateNode then passes on the transform only when the parent's changed, the
 * intensity only when its attribute changed, and the colour on each update. A node whose light
 * could not be made still initialises, and its updates do nothing.
 */
#include "elem/mud/nodes/LightNode.h"

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/rancid/lighting/Light.h"

namespace mud {

LightNode::~LightNode() {
    rancid::deleteLight(light);
    light = nullptr;
}

LightNode* LightNode::isLightNode() { return this; }

bool LightNode::init(const NodeParams* params) {
    if (!DagNode::init(params)) return false;
    const uint8_t* r = record->bytes();
    int index = bent::loadBE16(r + kIndexOffset);
    light = rancid::newLight(index, params->driver != nullptr, false);
    if (light == nullptr) return true;
    static const uint8_t kTypeOfMode[3] = {
        rancid::Light::TYPE_AMBIENT, rancid::Light::TYPE_DIRECTIONAL, rancid::Light::TYPE_POINT};
    unsigned mode = r[kModeOffset];
    // The test also bounds the table lookup: mode 2 picks the third entry, TYPE_POINT, while mode
    // 3 skips both type and flags.
    if (mode < 3) {
        light->type = kTypeOfMode[mode];
        if (r[kFlagAOffset] != 0) light->flags |= rancid::Light::FLAG_CRITTERS_ONLY;
        if (r[kFlagBOffset] != 0) light->flags |= rancid::Light::FLAG_NO_CRITTERS;
    }
    return true;
}

void LightNode::updateNode(unsigned changedMask) {
    if (light == nullptr) return;
    if (changedMask & kChangedParentTransform) {
        // The parent's place; the node's own local position is not used.
        const bent::Mat4f& m = getParentWorldTransform();
        bent::Quat4f q;
        q.setFromMatrixUScale(m);
        light->setOrient(q);
        // Row 3 of the matrix holds the translation.
        light->setPos(bent::Vec3f(m.m[3][0], m.m[3][1], m.m[3][2]));
    }
    if (changedMask & changedBit(ATTR_INTENSITY)) light->setIntensity(attributes[ATTR_INTENSITY]);
    light->setColor(bent::Color3f(attributes[ATTR_COLOR_R], attributes[ATTR_COLOR_G],
                                  attributes[ATTR_COLOR_B]));
}

}  // namespace mud
