/*
 * Keeps one map from names to live paths, which the paths enter and leave themselves and find
 * searches; the map does not own them.
 */
#include "elem/mud/world/AIPath.h"

#include <map>
#include <string>

#include "elem/bent/memory/Heap.h"

namespace mud {

namespace {

using PathMap = std::map<std::string, AIPath*, std::less<>>;

// The heap scope covers the map's construction, as the one in registerAIPath covers its growth.
PathMap& paths() {
    static PathMap* map = [] {
        bent::ScopedCurrentHeap system(-2);
        static PathMap m;
        return &m;
    }();
    return *map;
}

}  // namespace

AIPath::~AIPath() {
    PathMap& m = paths();
    // A path may be registered under several names; all must go, or find would return a dead
    // pointer.
    for (auto it = m.begin(); it != m.end();) {
        if (it->second == this)
            it = m.erase(it);
        else
            ++it;
    }
}

void AIPath::registerAIPath(const char* name) {
    if (name == nullptr) return;
    bent::ScopedCurrentHeap system(-2);
    paths()[name] = this;
}

void AIPath::unregisterAIPath() {
    PathMap& m = paths();
    for (auto it = m.begin(); it != m.end(); ++it) {
        if (it->second == this) {
            m.erase(it);
            return;
        }
    }
}

AIPath* AIPath::find(const char* name) {
    if (name == nullptr) return nullptr;
    PathMap& m = paths();
    auto it = m.find(name);
    return it != m.end() ? it->second : nullptr;
}

}  // namespace mud
