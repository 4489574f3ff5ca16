/*
 * Handles what happens to the active child when she is hit or caught in goo, with the reaction
 * chosen by her index in the squad. A hit first takes group health, and death resets the level
 * before any reaction; otherwise index 0 is knocked back, index 3 is braked and gets an "Ouch"
 * exception on the running thread, and a spell of invulnerability follows. The debug options for
 * god mode and full health call their setters from here.
 */
#include "main/player/youngest/PlayerOuchMode.h"

#include "elem/bent/core/DebugOption.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimSignals.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/Species.h"
#include "main/inventions/ProjectileGoo.h"
#include "main/levels/LevelSwitch.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/SquadController.h"
#include "main/player/modes/StartAnimWithPhysicsMission.h"
#include "main/player/youngest/InvulnerableMode.h"
#include "main/player/youngest/PimmetKnockBack.h"
#include "main/player/youngest/PimmetStuckInGoo.h"
#include "main/shell/Globals.h"

namespace game {

namespace {

constexpr float kStopSpeed = 1e-4f;

bent::DebugOption s_godMode("cheater cheater/god mode", 0, 0, 2, setGodMode);
bent::DebugOption s_fullHealth("cheater cheater/full health", 0, 0, 2, setFullHealth);

// Without a squad this gives -1, which falls to the default cases: no special reaction.
int activeIndex() {
    const SquadController* squad = SquadController::getController();
    return squad != nullptr ? squad->getActiveIndex() : -1;
}

}  // namespace

bool godModeOn() { return s_godMode.get() != 0; }

// The argument is ignored: the player's own invulnerable flag decides which way to switch.
void setGodMode(int) {
    Critter* player = mud::g_sim != nullptr ? mud::g_sim->playerCritter : nullptr;
    if (player == nullptr) return;
    if (player->invulnerable) {
        player->targetable = 1;
        player->invulnerable = 0;
    } else {
        player->targetable = 0;
        player->invulnerable = 1;
    }
    player->flashWhenInvulnerable = 1;
}

void setFullHealth(int) { globals.setGroupHealth(globals.maxHealth); }

// Takes the impulse off the speed and keeps the direction: speed 8 with impulse 5 is scaled by 3/8
// to 3, while speed 4 stops. A negative or NaN impulse counts as 0, and very low speeds are set to
// zero rather than divided by.
void applyBrakeImpulse(AIDispatch* dispatch, float impulse) {
    if (!(impulse > 0.0f)) impulse = 0.0f;
    const bent::Vec3f v = dispatch->getVelocity();
    const float s = v.length();
    if (!(s >= kStopSpeed) || s < impulse) {
        dispatch->setVelocity(bent::Vec3f());
        return;
    }
    dispatch->setVelocity(v * ((s - impulse) / s));
}

void playerOuchMode(PlayerDispatch* dispatch, int amount, const bent::Vec3f& direction) {
    // With a level switch pending, a hit costs no health and causes no reaction.
    if (mud::g_sim != nullptr && mud::g_sim->signals != nullptr &&
        mud::g_sim->signals->pendingLevelSwitch != nullptr)
        return;
    globals.setGroupHealth(globals.getGroupHealth() - float(amount));
    if (globals.getGroupHealth() <= 0.0f) {
        resetLevelOnDeath();
        return;
    }
    Critter* critter = dispatch->getCritter();
    switch (activeIndex()) {
        case 0:
            pimmetKnockBack(dispatch, direction);
            // Clearing the bit makes a running PimmetStuckInGoo stop its goo and pop on its next
            // update.
            critter->setFeatures(critter->getFeatures() & ~PimmetStuckInGoo::kStuckFeature);
            break;
        case 3: {
            const float impulse =
                critter->species != nullptr
                    ? critter->species->config.getFloat("slideOuchBrakeImpulse", 5.0f, 0.0f, 1e6f)
                    : 5.0f;
            applyBrakeImpulse(dispatch, impulse);
            if (dispatch->dispatcher.currentThread != nullptr)
                dispatch->dispatcher.currentThread->raiseException("Ouch");
            break;
        }
        default:
            break;
    }
    // Three seconds in whole ticks, rounded down: 29.97 ticks per second give 89.
    const int ticks = static_cast<int>(3.0f * dispatch->ticksPerSecond());
    dispatch->spawn(new InvulnerableMode(dispatch, ticks));
}

void stuckInGoo(PlayerDispatch* dispatch, Projectile_Goo* goo) {
    Critter* critter = dispatch->getCritter();
    switch (activeIndex()) {
        case 0:
            if (goo == nullptr) break;
            pimmetstuckinGooMission(dispatch, goo);
            // Must be set before the new mission first updates, or that update would take her as
            // already free and end it.
            critter->setFeatures(critter->getFeatures() | PimmetStuckInGoo::kStuckFeature);
            break;
        case 1:
        case 2:
            critter->setAnim(anims::OUCH, mud::ANIM_RESTART, 0);
            startAnimWithPhysicsMission(dispatch, anims::OUCH, 4, 1.0f);
            break;
        default:
            break;
    }
}

}  // namespace game
