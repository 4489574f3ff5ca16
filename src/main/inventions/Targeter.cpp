#include "main/inventions/Targeter.h"

#include "elem/mud/world/Thing.h"
#include "main/critters/Critter.h"

namespace game {

Targeter* Targeter::getGlobalTargeter() {
    static Targeter s_targeter;
    return &s_targeter;
}

mud::Thing* Targeter::getClosestTarget() const {
    mud::Thing* a = attackTarget.get();
    return a != nullptr ? a : actionTarget.get();
}

mud::Thing* Targeter::getActionTarget() const {
    return attackTarget.get() != nullptr ? nullptr : actionTarget.get();
}

Critter* Targeter::getAttackTargetAsCritter() const {
    mud::Thing* a = attackTarget.get();
    return a != nullptr ? a->isCritter() : nullptr;
}

}  // namespace game
