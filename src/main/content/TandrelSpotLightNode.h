#pragma once

#include "elem/mud/nodes/LightNode.h"

namespace game {

// The engine's light node whose renderer light is a spot: its cone and
// the soft edge inside it come from "tandrelSpotLightConeAngle" and
// "tandrelSpotLightPenumbraAngle" (radians from the axis). The light
// shines along the node's -z.
//
// Settled here:
// - An angle outside 0..pi or not finite leaves the light's value as it
//   was.
// - A light the record makes ambient or directional keeps its cone values
//   but lights as before: only a point light has a cone.
class TandrelSpotLightNode : public mud::LightNode {
public:
    // About 5 degrees: the soft edge without a penumbra attribute.
    static constexpr float kDefaultPenumbra = 0.08727f;

    TandrelSpotLightNode() = default;
    ~TandrelSpotLightNode() override = default;

    bool init(const mud::NodeParams* params) override;
    void updateNode(unsigned changedMask) override;

    int coneIndex = -1;
    int penumbraIndex = -1;
};

}  // namespace game
