/*
 * Hides the youngest child's own critter for the lifetime of a mission: the constructor takes away
 * her opacity, feature bit and solidity, and the destructor puts them back.
 */
#include "main/player/squad/PimmetMission.h"

#include "main/critters/AIDispatch.h"
#include "main/critters/CritterFeatures.h"

namespace game {

// Reads uniqueId through the pointer, so the object must still be in memory, as during its own
// destruction.
bool isLiveCritter(const Critter* c) {
    // The destructor leaves the registry first.
    return c != nullptr && Critter::findCritter(c->uniqueId) == c;
}

PimmetMission::PimmetMission(Critter* her, Critter* carrier) : youngest(her), other(carrier) {
    if (her == nullptr) return;
    her->alpha = 0.0f;
    her->setFeatures(her->getFeatures() & ~uint32_t(FEATURE_CRITTER));
    her->solid = 0;
}

PimmetMission::~PimmetMission() {
    Critter* her = youngest.get();
    if (!isLiveCritter(her)) return;
    // Fixed values are written, not the ones found at construction.
    her->alpha = 1.0f;
    her->setFeatures(her->getFeatures() | FEATURE_CRITTER);
    her->solid = 1;
}

PimmetMission* pimmetMission(AIDispatch* dispatch, Critter* other) {
    if (dispatch == nullptr) return nullptr;
    PimmetMission* m = new PimmetMission(dispatch->getCritter(), other);
    dispatch->spawn(m);
    return m;
}

}  // namespace game
