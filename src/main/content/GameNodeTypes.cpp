/*
 * Decides which class is built for each node type name. initTandrelNodes registers one factory per
 * name: seven make a fixed class, while those for timers, lights, effects and locators search the
 * node data for a custom attribute and otherwise make the engine's class.
 */
#include "main/content/GameNodeTypes.h"

#include <cstring>

#include "elem/mud/nodes/EffectNode.h"
#include "elem/mud/nodes/LightNode.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/nodes/RegisterNodeType.h"
#include "elem/mud/nodes/TimerNode.h"
#include "main/content/TandrelCameraNode.h"
#include "main/content/TandrelLODEffectNode.h"
#include "main/content/TandrelLatchNode.h"
#include "main/content/TandrelLevelSwitchNode.h"
#include "main/content/TandrelLocatorNode.h"
#include "main/content/TandrelPSystemNode.h"
#include "main/content/TandrelPlatformNode.h"
#include "main/content/TandrelSpotLightNode.h"
#include "main/content/TandrelTeleportNode.h"
#include "main/content/TandrelTimerNode.h"
#include "main/content/TandrelTransformNode.h"

namespace game {

// Compares names one by one, exactly and by case. Only the name counts, not its value, so an
// attribute set to 0 is still found. Null data or data without custom attributes gives false,
// which leads the factories to the engine's class.
bool hasCustomNumericAttr(const twig::NodeData* data, const char* name) {
    const twig::NodeCustomAttrs* custom = data != nullptr ? data->getCustomAttrs() : nullptr;
    if (custom == nullptr) return false;
    unsigned c = custom->getNumericCount();
    for (unsigned k = 0; k < c; ++k) {
        const char* n = custom->getNumericName(k);
        // An entry without a name is skipped, since strcmp must not be given null.
        if (n != nullptr && std::strcmp(n, name) == 0) return true;
    }
    return false;
}

// A node that names "tandrTimerX" becomes a TandrelTimerNode; one that spells it "tandrtimerx"
// stays a mud::TimerNode.
mud::Node* makeTimerNode(const twig::NodeData* data, bent::VAllocator& allocator) {
    if (hasCustomNumericAttr(data, "tandrTimerX")) return bent::newObj<TandrelTimerNode>(allocator);
    return bent::newObj<mud::TimerNode>(allocator);
}

mud::Node* makeLightNode(const twig::NodeData* data, bent::VAllocator& allocator) {
    if (hasCustomNumericAttr(data, "tandrelSpotLightConeAngle"))
        return bent::newObj<TandrelSpotLightNode>(allocator);
    return bent::newObj<mud::LightNode>(allocator);
}

mud::Node* makeEffectNode(const twig::NodeData* data, bent::VAllocator& allocator) {
    // The attribute's presence decides, so a distance of 0 still makes a TandrelLODEffectNode.
    if (hasCustomNumericAttr(data, "tandrelEffectLODDistance"))
        return bent::newObj<TandrelLODEffectNode>(allocator);
    return bent::newObj<mud::EffectNode>(allocator);
}

// The tests return at the first match, so their order is the priority. A node naming both
// "tandrelAILookAtMeDistance" and "tandrelAISafeSpotDistance" becomes a TandrelAILookAtMeNode, and
// the second name has no say in the class.
mud::Node* makeLocatorNode(const twig::NodeData* data, bent::VAllocator& allocator) {
    if (hasCustomNumericAttr(data, "tandrelAIAvoidDistance"))
        return bent::newObj<TandrelAIAvoidNode>(allocator);
    if (hasCustomNumericAttr(data, "tandrelAILookAtMeDistance"))
        return bent::newObj<TandrelAILookAtMeNode>(allocator);
    if (hasCustomNumericAttr(data, "tandrelAISafeSpotDistance"))
        return bent::newObj<TandrelAISafeSpotNode>(allocator);
    return bent::newObj<mud::LocatorNode>(allocator);
}

void initTandrelNodes() {
    mud::Node::registerNodeFactory("playerLocation",
                                   mud::RegisterNodeType<TandrelTeleportNode>::make);
    mud::Node::registerNodeFactory("platform", mud::RegisterNodeType<TandrelPlatformNode>::make);
    mud::Node::registerNodeFactory("transform", mud::RegisterNodeType<TandrelTransformNode>::make);
    mud::Node::registerNodeFactory("pSystem", mud::RegisterNodeType<TandrelPSystemNode>::make);
    mud::Node::registerNodeFactory("levelSwitch",
                                   mud::RegisterNodeType<TandrelLevelSwitchNode>::make);
    mud::Node::registerNodeFactory("camera", mud::RegisterNodeType<TandrelCameraNode>::make);
    mud::Node::registerNodeFactory("latch", mud::RegisterNodeType<TandrelLatchNode>::make);
    // These four are plain functions because their class depends on the node data;
    // RegisterNodeType above is tied to one class per name.
    mud::Node::registerNodeFactory("timer", makeTimerNode);
    mud::Node::registerNodeFactory("light", makeLightNode);
    mud::Node::registerNodeFactory("effect", makeEffectNode);
    mud::Node::registerNodeFactory("locator", makeLocatorNode);
}

}  // namespace game
