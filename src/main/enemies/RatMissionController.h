#pragma once

#include <vector>

#include "elem/bent/math/Vec3f.h"

namespace mud {
class AIPath;
}

namespace game {

// The rat level's holes and rat paths, handed out to the path-running rats
// ("rat_kitchen", "rat_cellar"). The rat level owns one and points
// g_ratctrl at it while it lives; every other level leaves g_ratctrl null.
//
// Settled here: a pick from a range that holds no hole answers the given
// position (the rat runs to where it stands), and one that holds no path
// answers null.
struct RatMissionController {
    static constexpr int holecountmax = 50;
    static constexpr int pathcountmax = 50;

    // Empties both lists.
    void clean();
    // Looks up "hole_1", "hole_2" ... in the level (a node that is not a
    // transform is skipped, a missing number ends the search) and the AI
    // paths "ratpath_1" ... (a missing number ends it), each up to its
    // count.
    void collect();
    // Two holes drawn from indices max(first, 0) up to min(last, holes);
    // the one nearer position (the second on a tie).
    bent::Vec3f pickHole(const bent::Vec3f& position, int first, int last) const;
    // One path drawn from the same kind of range.
    mud::AIPath* pickPath(int first, int last) const;

    std::vector<bent::Vec3f> holes;
    std::vector<mud::AIPath*> paths;
};

extern RatMissionController* g_ratctrl;

}  // namespace game
