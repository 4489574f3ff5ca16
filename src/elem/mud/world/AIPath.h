#pragma once

#include "elem/bent/core/Weakable.h"
#include "elem/bent/math/Vec3f.h"

namespace mud {

// A named sequence of points that behaviour walks along; critter
// generators of a level register themselves as paths.
//
// Settled here: the registry keeps its own copy of each name, so a name
// may die before the path's registration does. Paths are weakly
// referable: what walks one holds a weak link, as its node may go first.
class AIPath : public bent::Weakable {
public:
    AIPath() = default;
    AIPath(const AIPath&) = delete;
    AIPath& operator=(const AIPath&) = delete;

    virtual int numPathPoints() const = 0;
    virtual bent::Vec3f getPathPoint(int index) const = 0;
    // Leaves the registry.
    virtual ~AIPath();

    // Replaces a path already registered under the name; null is ignored.
    void registerAIPath(const char* name);
    // The first entry, in name order, that is this path.
    void unregisterAIPath();
    static AIPath* find(const char* name);
};

}  // namespace mud
