#pragma once

#include "elem/mud/nodes/LocatorNode.h"
#include "main/critters/WorldQueries.h"

namespace game {

// A locator that marks a place for the companions, with a radius and a
// switch from two custom attributes named by the kind.
class TandrelLocatorNode : public mud::LocatorNode, public AIPlace {
public:
    TandrelLocatorNode(AIPlace::Kind kind, const char* distanceKey, const char* enabledKey)
        : AIPlace(kind), m_distanceKey(distanceKey), m_enabledKey(enabledKey) {}

    bool init(const mud::NodeParams* params) override;
    void updateNode(unsigned changedMask) override;
    bent::Vec3f getPlacePosition() const override { return getWorldPosition(); }

    int distanceIndex = -1;
    int enabledIndex = -1;

private:
    const char* m_distanceKey;
    const char* m_enabledKey;
};

// Places the companions keep away from ("tandrelAIAvoidDistance").
class TandrelAIAvoidNode : public TandrelLocatorNode {
public:
    TandrelAIAvoidNode();
    ~TandrelAIAvoidNode() override = default;
};

// Places the companions look at ("tandrelAILookAtMeDistance").
class TandrelAILookAtMeNode : public TandrelLocatorNode {
public:
    TandrelAILookAtMeNode();
    ~TandrelAILookAtMeNode() override = default;
};

// Places the companions wait at ("tandrelAISafeSpotDistance").
class TandrelAISafeSpotNode : public TandrelLocatorNode {
public:
    TandrelAISafeSpotNode();
    ~TandrelAISafeSpotNode() override = default;
};

}  // namespace game
