#include "main/content/TandrelLevelSwitchNode.h"

namespace game {

void (*TandrelLevelSwitchNode::s_switchPending)(const char*, const char*) = nullptr;

void TandrelLevelSwitchNode::updateNode(unsigned changedBits) {
    mud::LevelSwitchNode::updateNode(changedBits);
    if ((changedBits & 1u) == 0 || attributes[0] == 0.0f) return;
    // The level compares the name with its own: without one there is
    // nothing to tell it.
    const char* name = getLevel();
    if (s_switchPending == nullptr || name == nullptr) return;
    s_switchPending(name, getLocation());
}

}  // namespace game
