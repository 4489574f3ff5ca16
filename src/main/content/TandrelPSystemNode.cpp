/*
 * Gives a particle system node an optional constant box as its bounds. init reads the switch, and
 * updateNode writes the box in world space after the engine's own update, so the fixed bounds are
 * the ones that remain.
 */
#include "main/content/TandrelPSystemNode.h"

#include "elem/bent/geometry/BoundingBox.h"
#include "elem/mud/particles/PSystem.h"

namespace game {

bool TandrelPSystemNode::init(const mud::NodeParams* params) {
    int i = lookupCustomNumericAttr("tandrPSystemFixedExtents");
    fixedExtents = (i >= 0 && attributes[i] > 0.0f) ? 1 : 0;
    return mud::PSystemNode::init(params);
}

void TandrelPSystemNode::updateNode(unsigned changedMask) {
    mud::PSystemNode::updateNode(changedMask);
    // The mask 0xE covers bits 1 to 3; a change outside these and the parent transform leaves the
    // box alone.
    if (fixedExtents == 0 || (changedMask & (kChangedParentTransform | 0xEu)) == 0) return;
    mud::PSystem* system = getSystem();
    if (system == nullptr) return;
    const bent::BoundingBox local(bent::Vec3f(-kHalfExtent, -kHalfExtent, -kHalfExtent),
                                  bent::Vec3f(kHalfExtent, kHalfExtent, kHalfExtent));
    local.calculateTransformedBox(getParentWorldTransform(), &system->bounds);
    system->boundsValid = true;
    system->boundsFixed = true;
}

}  // namespace game
