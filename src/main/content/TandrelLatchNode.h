#pragma once

#include "elem/mud/nodes/LatchNode.h"

namespace game {

// The engine's latch with a one-tick pulse mode ("tandrLatchUpdateForOneTick"
// above 0): while update is held, each new input, and each time update comes
// back on, shows in output for one graph update, after which output returns
// to its value before the pulse. The shared value keeps the input.
class TandrelLatchNode : public mud::LatchNode {
public:
    TandrelLatchNode() = default;
    ~TandrelLatchNode() override = default;

    bool init(const mud::NodeParams* params) override;
    void updateNode(unsigned changedMask) override;
    void sharedValueChanged() override { mud::LatchNode::sharedValueChanged(); }

    int oneTickIndex = -1;
    float lastInput = 0.0f;
    float savedOutput = 0.0f;
    int pending = 0;
    int updateWasOff = 0;
};

}  // namespace game
