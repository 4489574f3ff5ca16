#pragma once

#include "elem/bent/core/Weakable.h"

namespace mud {
class Thing;
}

namespace game {

class Critter;

// The one targeter: what the attack and action buttons would act on. So
// far it only holds the two targets, which whoever chooses them sets.
class Targeter {
public:
    static Targeter* getGlobalTargeter();

    // The nearer of the two; the attack target while both are set.
    mud::Thing* getClosestTarget() const;
    // Null while an attack target is set.
    mud::Thing* getActionTarget() const;
    Critter* getAttackTargetAsCritter() const;

    bent::WeakPtr<mud::Thing> attackTarget;
    bent::WeakPtr<mud::Thing> actionTarget;
};

}  // namespace game
