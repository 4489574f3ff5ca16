#include "main/inventions/Targeter.h"

#include "elem/mud/world/Message.h"
#include "elem/mud/world/Platform.h"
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

mud::Platform* Targeter::getActionTargetAsPlatform() const {
    mud::Thing* t = getActionTarget();
    return t != nullptr ? t->isPlatform() : nullptr;
}

void Targeter::activateActionItem(float value) {
    const bool changed = (value > 0.0f) != (lastValue > 0.0f);
    lastValue = value;
    mud::Thing* t = getActionTarget();
    if (t == nullptr) return;
    mud::ActionButtonMessage m(nullptr, value, changed ? 1 : 0);
    t->onMessage(m);
}

void Targeter::onPlayerSwitch() { activateActionItem(0.0f); }

}  // namespace game
