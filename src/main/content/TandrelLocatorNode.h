#pragma once

#include "elem/bent/core/Circular.h"
#include "elem/mud/nodes/LocatorNode.h"

namespace game {

// A locator that marks a place for the companions, with a radius and a
// switch from two custom attributes named by the kind.
class TandrelLocatorNode : public mud::LocatorNode {
public:
    TandrelLocatorNode(const char* distanceKey, const char* enabledKey)
        : m_distanceKey(distanceKey), m_enabledKey(enabledKey) {}

    bool init(const mud::NodeParams* params) override;
    void updateNode(unsigned changedMask) override;

    float distance = 0.0f;
    int enabled = 0;
    int distanceIndex = -1;
    int enabledIndex = -1;

private:
    const char* m_distanceKey;
    const char* m_enabledKey;
};

// Places the companions keep away from ("tandrelAIAvoidDistance").
class TandrelAIAvoidNode : public TandrelLocatorNode, public bent::Circular {
public:
    TandrelAIAvoidNode();
    ~TandrelAIAvoidNode() override = default;
    static bent::CircularList<TandrelAIAvoidNode> s_list;
};

// Places the companions look at ("tandrelAILookAtMeDistance").
class TandrelAILookAtMeNode : public TandrelLocatorNode, public bent::Circular {
public:
    TandrelAILookAtMeNode();
    ~TandrelAILookAtMeNode() override = default;
    static bent::CircularList<TandrelAILookAtMeNode> s_list;
};

// Places the companions wait at ("tandrelAISafeSpotDistance").
class TandrelAISafeSpotNode : public TandrelLocatorNode, public bent::Circular {
public:
    TandrelAISafeSpotNode();
    ~TandrelAISafeSpotNode() override = default;
    static bent::CircularList<TandrelAISafeSpotNode> s_list;
};

}  // namespace game
