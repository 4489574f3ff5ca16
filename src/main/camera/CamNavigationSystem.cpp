/*
 * Keeps the level's camera paths and finds the enabled one that a point lies nearest to.
 * addCamNavigationPath() gathers a node's points into a new path and hands it to the set, which is
 * created on first use. mapPointToPath() searches the set, and reset() empties it and moves the
 * generation on.
 */
#include "main/camera/CamNavigationSystem.h"

#include <algorithm>
#include <vector>

#include "elem/bent/memory/Heap.h"
#include "elem/mud/world/AIPath.h"

namespace game {

CamNavigationSystem* gCamNavSystem = nullptr;

CamNavigationSystem* createCamNavSystem() {
    if (gCamNavSystem == nullptr) {
        bent::ScopedCurrentHeap heap(-2);
        gCamNavSystem = new CamNavigationSystem;
    }
    return gCamNavSystem;
}

void destroyCamNavSystem() {
    delete gCamNavSystem;
    gCamNavSystem = nullptr;
}

bool addCamNavigationPath(const mud::AIPath& from, const mud::Node* owner) {
    const int count = from.numPathPoints();
    std::vector<bent::Vec3f> points;
    for (int i = 0; i < count; ++i) points.push_back(from.getPathPoint(i));
    return createCamNavSystem()->addPath(
        new CamNavigationPath(count, points.data(), CamNavigationPath::kRadius, false, owner));
}

CamNavigationSystem::~CamNavigationSystem() { reset(); }

bool CamNavigationSystem::addPath(CamNavigationPath* path) {
    if (path == nullptr) return false;
    if (!path->hasSegment()) {
        delete path;
        return false;
    }
    paths.push_back(path);
    return true;
}

bent::Vec3f CamNavigationSystem::mapPointToPath(const bent::Vec3f& point, CamNavigationPath*& path,
                                                bent::Vec3f& tangent, float& along,
                                                float& outside) const {
    bent::Vec3f best(0, 0, 0);
    bool found = false;
    float bestOutside = 0.0f;
    for (CamNavigationPath* p : paths) {
        if (!p->isEnabled()) continue;
        bent::Vec3f t;
        float a = 0.0f, o = 0.0f;
        const bent::Vec3f on = p->mapPointToPath(point, t, a, o);
        // The first enabled path is taken whatever its distance; a later one must be strictly
        // nearer. Outside distances of 2, 1 and 1 pick the second path.
        if (found && !(o < bestOutside)) continue;
        found = true;
        bestOutside = o;
        best = on;
        path = p;
        tangent = t;
        along = a;
        outside = o;
    }
    return best;
}

void CamNavigationSystem::reset() {
    for (CamNavigationPath* p : paths) delete p;
    paths.clear();
    ++m_generation;
}

// Compares addresses without reading through path, so a pointer to a deleted path can be asked
// about. A new path at the same address would match too, which is why the generation matters as
// well.
bool CamNavigationSystem::contains(const CamNavigationPath* path) const {
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

}  // namespace game
