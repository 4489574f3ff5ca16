#pragma once

#include <cstdint>

#include "elem/mud/world/Sim.h"
#include "main/camera/CamNavigationPath.h"

namespace mud {
class AIPath;
class Node;
}  // namespace mud

namespace game {

// The level's camera paths, in order of addition; owns them. Its storage
// lies outside every heap.
class CamNavigationSystem {
public:
    CamNavigationSystem() = default;
    CamNavigationSystem(const CamNavigationSystem&) = delete;
    CamNavigationSystem& operator=(const CamNavigationSystem&) = delete;
    ~CamNavigationSystem();

    // Takes ownership. A path without a segment is refused and deleted:
    // false.
    bool addPath(CamNavigationPath* path);
    // The nearest point of the enabled path with the least outside distance
    // (the earlier added on a tie), with its path, tangent, distance along
    // it and outside distance. No enabled path: (0, 0, 0) and the outputs
    // untouched, so a caller that starts with a null path can tell.
    bent::Vec3f mapPointToPath(const bent::Vec3f& point, CamNavigationPath*& path,
                               bent::Vec3f& tangent, float& along, float& outside) const;
    // Deletes every path. The level's unload calls it after its node graph
    // is gone; cameras that keep a path check the generation first.
    void reset();
    void debugRender() const {}

    // Changes on every reset: a path pointer taken under another
    // generation is gone.
    uint32_t generation() const { return m_generation; }
    bool contains(const CamNavigationPath* path) const;

    mud::Sim::SystemVector<CamNavigationPath*> paths;

private:
    uint32_t m_generation = 0;
};

extern CamNavigationSystem* gCamNavSystem;
// Makes the set on first use, with no heap selected.
CamNavigationSystem* createCamNavSystem();
// At program exit.
void destroyCamNavSystem();
// What a "path:camnavigation" path node does at init: a camera path of its
// points in order (repeats dropped), radius 0.25, open, owned by the node,
// into the set (made when missing). False when it has no segment.
bool addCamNavigationPath(const mud::AIPath& points, const mud::Node* owner);

}  // namespace game
