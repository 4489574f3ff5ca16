/*
 * Looks up a named effect input, and writes its world matrix only after the input has proved to
 * have a transform, so a failed lookup leaves the caller's matrix alone.
 */
#include "main/critters/AttachmentXform.h"

#include "elem/mud/effects/EffectDriver.h"
#include "main/critters/Critter.h"

namespace game {

bool getAttachmentXform(const Critter* critter, const char* name, bent::Mat4f* out) {
    if (critter == nullptr || name == nullptr) return false;
    const int input = critter->findEffectInput(name);
    if (input == 0) return false;
    mud::GenericTransform t;
    critter->getEffectInput(input, &t);
    if (t.hasMatrix == 0 && t.hasComponents == 0) return false;
    critter->getLocalTransform(name, out);
    return true;
}

}  // namespace game
