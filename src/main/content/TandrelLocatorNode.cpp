#include "main/content/TandrelLocatorNode.h"

namespace game {

bent::CircularList<TandrelAIAvoidNode> TandrelAIAvoidNode::s_list;
bent::CircularList<TandrelAILookAtMeNode> TandrelAILookAtMeNode::s_list;
bent::CircularList<TandrelAISafeSpotNode> TandrelAISafeSpotNode::s_list;

bool TandrelLocatorNode::init(const mud::NodeParams* params) {
    if (!mud::LocatorNode::init(params)) return false;
    distanceIndex = lookupCustomNumericAttr(m_distanceKey);
    enabledIndex = lookupCustomNumericAttr(m_enabledKey);
    return true;
}

void TandrelLocatorNode::updateNode(unsigned changedMask) {
    mud::LocatorNode::updateNode(changedMask);
    if (distanceIndex >= 0 && (changedMask & changedBit(distanceIndex)) != 0)
        distance = attributes[distanceIndex];
    if (enabledIndex >= 0 && (changedMask & changedBit(enabledIndex)) != 0)
        enabled = attributes[enabledIndex] != 0.0f ? 1 : 0;
}

TandrelAIAvoidNode::TandrelAIAvoidNode()
    : TandrelLocatorNode("tandrelAIAvoidDistance", "tandrelAIAvoidEnabled") {
    s_list.pushBack(this);
}

TandrelAILookAtMeNode::TandrelAILookAtMeNode()
    : TandrelLocatorNode("tandrelAILookAtMeDistance", "tandrelAILookAtMeEnabled") {
    s_list.pushBack(this);
}

TandrelAISafeSpotNode::TandrelAISafeSpotNode()
    : TandrelLocatorNode("tandrelAISafeSpotDistance", "tandrelAISafeSpotEnabled") {
    s_list.pushBack(this);
}

}  // namespace game
