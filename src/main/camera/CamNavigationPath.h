#pragma once

#include "main/camera/PolylinePathway.h"

namespace mud {
class Node;
}

namespace game {

// A camera path made by a level path node. The node is kept, not owned:
// the level's unload resets the set of camera paths after its graph is
// gone and before anything maps onto them again.
class CamNavigationPath : public PolylinePathway {
public:
    static constexpr float kRadius = 0.25f;

    // owner null: a path that is always enabled.
    CamNavigationPath(int count, const bent::Vec3f* points, float radius, bool closed,
                      const mud::Node* owner);

    // While the owner's attribute "enable" is non-zero.
    bool isEnabled() const;

    const mud::Node* owner;

private:
    int m_enableIndex;
};

}  // namespace game
