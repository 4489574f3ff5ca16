/*
 * Ties a polyline path to a level node whose "enable" attribute switches it on and off.
 */
#include "main/camera/CamNavigationPath.h"

#include <cstring>

#include "elem/mud/nodes/Node.h"

namespace game {

CamNavigationPath::CamNavigationPath(int count, const bent::Vec3f* points, float radius,
                                     bool closed, const mud::Node* node)
    : PolylinePathway(count, points, radius, closed), owner(node), m_enableIndex(-1) {
    if (owner == nullptr) return;
    for (int i = 0; i < owner->numAttributes(); ++i) {
        const char* name = owner->getAttrName(i);
        if (name != nullptr && std::strcmp(name, "enable") == 0) {
            m_enableIndex = i;
            break;
        }
    }
}

// The constructor stores only the attribute's index, so a value changed later counts at the next
// call. An owner without the attribute gives a path that is never enabled.
bool CamNavigationPath::isEnabled() const {
    if (owner == nullptr) return true;
    return m_enableIndex >= 0 && owner->attributes[m_enableIndex] != 0.0f;
}

}  // namespace game
