#include "main/content/TandrelLevelSwitchNode.h"

#include "main/levels/BaseLevel.h"

namespace game {

void TandrelLevelSwitchNode::updateNode(unsigned changedMask) {
    mud::LevelSwitchNode::updateNode(changedMask);
    if ((changedMask & 1u) == 0 || attributes[0] == 0.0f) return;
    BaseLevel* level = BaseLevel::activeLevel;
    // The level compares the name with its own: without one there is
    // nothing to tell it.
    const char* name = getLevel();
    if (level == nullptr || name == nullptr) return;
    level->onLevelSwitchPending(name, getLocation());
}

}  // namespace game
