#pragma once

#include "elem/mud/nodes/LocatorNode.h"

namespace rancid {
class Light;
}

namespace mud {

// A renderer light that follows the parent transform ("light"). Lights of
// effect graphs are static lights; those of the level's graph keep the
// index by which the cells name them.
//
// Record: 40 u8 light mode (0 ambient, 1 directional, 2 point; any other
// keeps the light's own type, ambient, and sets no flags), 41 not read,
// 42 and 43 the critters-only and no-critters flags, 44 u16 the light's
// index.
class LightNode : public LocatorNode {
public:
    static constexpr unsigned kModeOffset = 40;
    static constexpr unsigned kFlagAOffset = 42;
    static constexpr unsigned kFlagBOffset = 43;
    static constexpr unsigned kIndexOffset = 44;
    static constexpr unsigned kRecordSize = 46;

    enum Attribute { ATTR_COLOR_R = 4, ATTR_COLOR_G, ATTR_COLOR_B, ATTR_INTENSITY };

    ~LightNode() override;
    LightNode* isLightNode() override;
    // Succeeds without a light when none could be made.
    bool init(const NodeParams* params) override;
    void updateNode(unsigned changedMask) override;

    rancid::Light* light = nullptr;
};

}  // namespace mud
