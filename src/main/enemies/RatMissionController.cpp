/*
 * Gathers the level's numbered holes and rat paths into two lists and draws from them at random.
 * collect() has to run once the level's nodes and paths can be found by name; before that the
 * picks have nothing to draw from and give their fallbacks.
 */
#include "main/enemies/RatMissionController.h"

#include <algorithm>
#include <cstdio>

#include "elem/bent/math/RandomStream.h"
#include "elem/mud/nodes/Node.h"
#include "elem/mud/nodes/TransformNode.h"
#include "elem/mud/world/AIPath.h"
#include "elem/mud/world/Sim.h"

namespace game {

RatMissionController* g_ratctrl = nullptr;

namespace {

// The clamped range [from, to); empty when to <= from.
void clampRange(int first, int last, int count, int* from, int* to) {
    *from = std::max(first, 0);
    *to = std::min(last, count);
}

}  // namespace

void RatMissionController::clean() {
    // The paths are only pointed at, so clearing the list deletes none of them.
    holes.clear();
    paths.clear();
}

void RatMissionController::collect() {
    clean();
    char name[32];
    for (int n = 1; n <= holecountmax && mud::g_sim != nullptr; ++n) {
        std::snprintf(name, sizeof name, "hole_%d", n);
        mud::Node* node = mud::g_sim->getNodeByName(name);
        if (node == nullptr) break;
        mud::TransformNode* t = node->isTransformNode();
        // A skipped node leaves no gap in the list: if hole_2 is not a transform, hole_3 gets
        // index 1.
        if (t == nullptr) continue;
        holes.push_back(t->getWorldTransform().getTranslation());
    }
    for (int n = 1; n <= pathcountmax; ++n) {
        std::snprintf(name, sizeof name, "ratpath_%d", n);
        mud::AIPath* path = mud::AIPath::find(name);
        if (path == nullptr) break;
        paths.push_back(path);
    }
}

bent::Vec3f RatMissionController::pickHole(const bent::Vec3f& position, int first, int last) const {
    int from, to;
    // The end is exclusive: with 5 holes, a range of 2 to 10 becomes indices 2, 3 and 4.
    clampRange(first, last, static_cast<int>(holes.size()), &from, &to);
    if (to <= from) return position;
    // Both draws may give the same hole, and a nearer one may not be drawn, so this favours near
    // holes without always taking the nearest.
    const bent::Vec3f& a = holes[size_t(bent::irand(from, to))];
    const bent::Vec3f& b = holes[size_t(bent::irand(from, to))];
    return (a - position).lengthSquared() < (b - position).lengthSquared() ? a : b;
}

mud::AIPath* RatMissionController::pickPath(int first, int last) const {
    int from, to;
    clampRange(first, last, static_cast<int>(paths.size()), &from, &to);
    if (to <= from) return nullptr;
    return paths[size_t(bent::irand(from, to))];
}

}  // namespace game
