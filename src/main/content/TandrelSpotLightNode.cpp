/*
 * Feeds a light's cone from two custom angle attributes. init finds their indices, and updateNode
 * converts both angles to cosines and hands them to the light whenever either one changes.
 */
#include "main/content/TandrelSpotLightNode.h"

#include <cmath>

#include "elem/mud/script/ScriptNumber.h"
#include "elem/rancid/lighting/Light.h"

namespace game {

namespace {

constexpr float kPi = 3.14159265f;

}  // namespace

bool TandrelSpotLightNode::init(const mud::NodeParams* params) {
    if (!mud::LightNode::init(params)) return false;
    coneIndex = lookupCustomNumericAttr("tandrelSpotLightConeAngle");
    penumbraIndex = lookupCustomNumericAttr("tandrelSpotLightPenumbraAngle");
    return true;
}

void TandrelSpotLightNode::updateNode(unsigned mask) {
    mud::LightNode::updateNode(mask);
    if (light == nullptr) return;
    auto changed = [mask](int i) { return i >= 0 && (mask & changedBit(i)) != 0; };
    if (!changed(coneIndex) && !changed(penumbraIndex)) return;
    // NaN stands for an angle to leave alone and passes through cos as NaN. An angle of -1 is
    // outside 0 to pi and becomes NaN, while a missing penumbra attribute uses the default.
    const float nan = std::nanf("");
    const float cone =
        coneIndex >= 0 ? mud::checkedFloat(attributes[coneIndex], nan, 0.0f, kPi) : nan;
    const float edge = penumbraIndex >= 0
                           ? mud::checkedFloat(attributes[penumbraIndex], nan, 0.0f, kPi)
                           : kDefaultPenumbra;
    light->setCone(std::cos(cone), std::cos(edge));
}

}  // namespace game
