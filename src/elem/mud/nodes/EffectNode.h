#pragma once

#include "elem/mud/nodes/LocatorNode.h"

namespace mud {

// A node that starts and drives a child effect, and an effect graph's link
// to its driver. Both gain their work with the effects.

class EffectNode : public LocatorNode {
public:
    EffectNode* isEffectNode() override;
};

class EffectControlNode : public Node {
public:
    EffectControlNode* isEffectControlNode() override;
    void updateNode(unsigned changedMask) override;
};

}  // namespace mud
