/*
 * Plays a critter's reaction to damage. The handler pushes the mission, whose first update()
 * either destroys the critter or shields it for the "ouch" animation; the next one restores it
 * through finish().
 */
#include "main/critters/missions/DamageMessageMission.h"

#include "main/critters/AIDispatch.h"
#include "main/critters/InvulnerabilityTask.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/missions/StartAnimMission.h"

namespace game {

bent::DispatchResult DamageMessageMission::finish() {
    if (Critter* c = getCritter()) {
        c->targetable = 1;
        // Invulnerability stays if the critter had it beforehand or if an InvulnerabilityTask now
        // holds it.
        if (setInvulnerable && InvulnerabilityTask::findFor(c) == nullptr) c->invulnerable = 0;
        c->flashWhenInvulnerable = 1;
    }
    return bent::DISPATCH_POP;
}

bent::DispatchResult DamageMessageMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    if (state != 0) return finish();
    if (c->hitPoints < 1) {
        c->destroyThing();
        return finish();
    }
    dispatch->setAnim("ouch", AIBase::kOnceAnim);
    c->targetable = 0;
    // Must be read before the next line sets the flag, or finish() would never clear it.
    setInvulnerable = c->invulnerable == 0;
    c->invulnerable = 1;
    c->flashWhenInvulnerable = 1;
    waitForAnimDoneMission(dispatch);
    state = 1;
    return bent::DISPATCH_RUN;
}

void defaultCritterMessageHandler(AIDispatch* d, const mud::Message& m) {
    Critter* c = d != nullptr ? d->getCritter() : nullptr;
    // Damage arriving during the reaction is ignored here, so reactions do not pile up.
    if (c == nullptr || m.type != TandrelDamageMessage::kType || c->invulnerable) return;
    d->push(new DamageMessageMission);
}

}  // namespace game
