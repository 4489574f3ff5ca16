/*
 * Copies a locator's two custom attributes into the distance and enabled values of its place. The
 * constructors pick the kind and the attribute names, init looks the two indices up once, and
 * updateNode copies a value when its changed bit is set.
 */
#include "main/content/TandrelLocatorNode.h"

namespace game {

bool TandrelLocatorNode::init(const mud::NodeParams* params) {
    if (!mud::LocatorNode::init(params)) return false;
    distanceIndex = lookupCustomNumericAttr(m_distanceKey);
    enabledIndex = lookupCustomNumericAttr(m_enabledKey);
    return true;
}

void TandrelLocatorNode::updateNode(unsigned changedBits) {
    mud::LocatorNode::updateNode(changedBits);
    // An index of -1 means the node lacks the attribute; the value then stays as it was.
    if (distanceIndex >= 0 && (changedBits & changedBit(distanceIndex)) != 0)
        distance = attributes[distanceIndex];
    if (enabledIndex >= 0 && (changedBits & changedBit(enabledIndex)) != 0)
        enabled = attributes[enabledIndex] != 0.0f ? 1 : 0;
}

TandrelAIAvoidNode::TandrelAIAvoidNode()
    : TandrelLocatorNode(AIPlace::Avoid, "tandrelAIAvoidDistance", "tandrelAIAvoidEnabled") {}

TandrelAILookAtMeNode::TandrelAILookAtMeNode()
    : TandrelLocatorNode(AIPlace::LookAtMe, "tandrelAILookAtMeDistance",
                         "tandrelAILookAtMeEnabled") {}

TandrelAISafeSpotNode::TandrelAISafeSpotNode()
    : TandrelLocatorNode(AIPlace::SafeSpot, "tandrelAISafeSpotDistance",
                         "tandrelAISafeSpotEnabled") {}

}  // namespace game
