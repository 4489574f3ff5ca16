/*
 * Answers questions about the level for critter code: which places companions heed, which node
 * stands behind a name or platform, and what a segment meets. The lookups read mud::g_sim afresh
 * and give null or the origin when there is no simulation. getRandomLocatorNodePos() resolves its
 * names through findLocatorNode(), starting from the level's graph.
 */
#include "main/critters/WorldQueries.h"

#include <cmath>
#include <cstdio>

#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/bent/memory/StackArray.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/world/Platform.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/Thing.h"
#include "elem/mud/world/ThingTree.h"

namespace game {

AIPlace::AIPlace(Kind kind) { aiPlaces(kind).pushBack(this); }

bent::CircularList<AIPlace>& aiPlaces(AIPlace::Kind kind) {
    // Being local, the lists are built on first use, so a place constructed during static
    // initialization still finds its list ready.
    static bent::CircularList<AIPlace> s_places[AIPlace::kKinds];
    return s_places[kind];
}

mud::Node* platformOwner(const mud::Platform* platform) {
    return platform != nullptr && platform->handler != nullptr
               ? static_cast<mud::PlatformNode*>(platform->handler)
               : nullptr;
}

mud::LocatorNode* findLocatorNode(mud::NodeGraph* graph, const char* name, LocalNonLocator local) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    if (graph != nullptr)
        if (mud::Node* n = graph->getShapeNodeByName(name)) {
            mud::LocatorNode* l = n->isLocatorNode();
            if (l != nullptr || local == LocalNonLocator::Answers) return l;
        }
    // Reached with no local graph, with no local node of the name, or with a local non-locator
    // that is passed over.
    mud::Node* n = mud::g_sim != nullptr ? mud::g_sim->getShapeNodeByName(name) : nullptr;
    return n != nullptr ? n->isLocatorNode() : nullptr;
}

mud::Thing* searchSegmentForFeature(const bent::Vec3f& a, const bent::Vec3f& b,
                                    unsigned int collisionMask, unsigned int featureMask,
                                    const mud::Thing* ignore) {
    mud::Sim* sim = mud::g_sim;
    if (sim == nullptr || sim->thingTree == nullptr) return nullptr;
    // The corners are sorted per axis because the segment may run either way: (3, 0, 1) to (1, 2,
    // 1) gives a box from (1, 0, 1) to (3, 2, 1).
    bent::BoundingBox box(
        bent::Vec3f(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)),
        bent::Vec3f(std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)));
    bent::StackArray<mud::Thing*> found;
    const int count = sim->thingTree->find(box, found);
    for (int i = 0; i < count; ++i) {
        mud::Thing* t = found[i];
        if (t == nullptr || t == ignore) continue;
        mud::SimCollisionResult hit;
        if (!t->collideSegment(a, b, collisionMask, &hit)) continue;
        // A thing that is hit but lacks the feature does not block the search; things behind it
        // still count.
        if ((t->getFeatures() & featureMask) != 0) return t;
    }
    return nullptr;
}

bent::Vec3f getRandomLocatorNodePos(const char* base, int count, float minDistance,
                                    bent::Vec3f point) {
    // The clamp keeps the writes to kept within its bounds. A negative count runs no loop and
    // gives the origin.
    if (count > kMaxLocatorNodes) count = kMaxLocatorNodes;
    if (!std::isfinite(minDistance)) minDistance = 0.0f;
    const float min2 = minDistance * minDistance;
    bent::Vec3f kept[kMaxLocatorNodes];
    unsigned int n = 0;
    mud::NodeGraph* graph = mud::g_sim != nullptr ? mud::g_sim->levelGraph : nullptr;
    for (int i = 1; i <= count; ++i) {
        char name[100];
        std::snprintf(name, sizeof name, "%s%d", base != nullptr ? base : "", i);
        mud::LocatorNode* node = findLocatorNode(graph, name);
        const bent::Vec3f p = node != nullptr ? node->getWorldPosition() : bent::Vec3f();
        // The comparison is strict, so even at minimum distance 0 a node exactly at point is left
        // out. Squaring makes a negative distance act like its positive value.
        if (bent::distanceSquared(p, point) > min2) kept[n++] = p;
    }
    if (n == 0) return bent::Vec3f();
    return kept[bent::irand(n)];
}

}  // namespace game
