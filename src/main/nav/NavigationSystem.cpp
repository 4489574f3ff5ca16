/*
 * Creates the one global path network on demand and finds the path point nearest the middle of a
 * box. The search reads the octree, so points added after buildMap stay unseen until it runs
 * again.
 */
#include "main/nav/NavigationSystem.h"

NavigationSystem* gNavSystem = nullptr;

namespace {

// The network goes with the program.
struct NavSystemOwner {
    ~NavSystemOwner() {
        delete gNavSystem;
        gNavSystem = nullptr;
    }
} s_owner;

}  // namespace

NavigationSystem* createNavSystem() {
    if (gNavSystem == nullptr) {
        bent::ScopedCurrentHeap heap(-2);
        gNavSystem = new NavigationSystem;
    }
    return gNavSystem;
}

bool NavigationSystem::findNearestPathPoint(const bent::BoundingBox& box, NavigationPath*& path,
                                            NavigationPath::PathPoint& point) const {
    OctreePointVector found;
    collect(box, found);
    const bent::Vec3f centre = (box.min + box.max) * 0.5f;
    const OctreePoint* best = nullptr;
    float bestD2 = 0.0f;
    for (const OctreePoint& p : found) {
        float d2 = bent::distanceSquared(p.position, centre);
        if (best == nullptr || d2 < bestD2) best = &p, bestD2 = d2;
    }
    if (best == nullptr) return false;
    // pathIndex is the path's place in paths when buildMap ran; addPath only appends, so it still
    // fits.
    path = paths[size_t(best->pathIndex)];
    point.position = best->position;
    point.index = best->pointIndex;
    return true;
}
