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

    // Tells the running level that a switch to that level and locator is
    // coming; the levels set it at start-up. Null: no level to tell.
    static void (*s_switchPending)(const char* level, const char* locator);
};

}  // namespace game
