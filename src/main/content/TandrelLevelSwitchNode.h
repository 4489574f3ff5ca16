#pragma once

#include "elem/mud/nodes/LocatorNode.h"

namespace game {

// The engine's level switch that also tells the running level, in the
// update that starts the fade, that a switch is coming.
class TandrelLevelSwitchNode : public mud::LevelSwitchNode {
public:
    TandrelLevelSwitchNode() = default;
    ~TandrelLevelSwitchNode() override = default;

    void updateNode(unsigned changedMask) override;
};

}  // namespace game
