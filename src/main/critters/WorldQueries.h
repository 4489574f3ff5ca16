#pragma once

#include "elem/bent/core/Circular.h"
#include "elem/bent/math/Vec3f.h"

namespace mud {
class LocatorNode;
class Node;
class NodeGraph;
class Platform;
class Thing;
}  // namespace mud

namespace game {

// The first thing in the tree's order (not the nearest) whose bounds meet
// the segment's box, that is not ignore, that the segment hits with the
// collision mask and whose features share a bit with the feature mask;
// null when none does or the simulation has no tree of things.
mud::Thing* searchSegmentForFeature(const bent::Vec3f& a, const bent::Vec3f& b,
                                    unsigned int collisionMask, unsigned int featureMask,
                                    const mud::Thing* ignore);

// What a shape node of the name in the local graph that is no locator does
// to the search.
enum class LocalNonLocator {
    // It is passed over: the simulation is searched.
    PassedOver,
    // It answers: no locator (the camera's lock-on, which locks on to what
    // the script's own graph names or to nothing).
    Answers,
};

// The custom attribute of a platform that answers the action button only
// to a child on stilts (and then only to one).
constexpr char kActionableByStilts[] = "tandrelActionableByStilts";

// The node that made a platform: every platform of the game is made by a
// platform node, which handles its messages. Null for a null platform or
// one without a handler.
mud::Node* platformOwner(const mud::Platform* platform);

// The locator of that name: the local graph's shape node when it is a
// locator, else the simulation's (the level graph, then the live effect
// graphs); null for none, and for a null or empty name. With Answers, a
// shape node of the name in the local graph that is no locator gives null.
mud::LocatorNode* findLocatorNode(mud::NodeGraph* graph, const char* name,
                                  LocalNonLocator local = LocalNonLocator::PassedOver);

// A place of the level the companions heed (the level's AI markers): how
// far it reaches, whether it is on, and where it stands. Each sits in its
// kind's list while it lives, in the order made.
class AIPlace : public bent::Circular {
public:
    enum Kind { Avoid, LookAtMe, SafeSpot, kKinds };

    virtual bent::Vec3f getPlacePosition() const = 0;

    float distance = 0.0f;
    int enabled = 0;

protected:
    explicit AIPlace(Kind kind);
    ~AIPlace() = default;
};

// The live places of a kind: to keep away from, to look at, to wait at.
bent::CircularList<AIPlace>& aiPlaces(AIPlace::Kind kind);

// The position of one of the locator nodes "<base>1" ... "<base><count>"
// of the level's graph lying farther than minDistance from point, chosen at
// random; a missing node counts as the origin. The origin when none is
// far enough. Settled here: count is clamped to 0 ... kMaxLocatorNodes,
// and a minimum distance that is no number is 0.
constexpr int kMaxLocatorNodes = 20;
bent::Vec3f getRandomLocatorNodePos(const char* base, int count, float minDistance,
                                    bent::Vec3f point);

}  // namespace game
