/*
 * Sneaks for a single tick: the factory raises the squad's flag as it pushes the frame, and update
 * walks, lowers the flag and pops, so longer sneaking needs a new frame each tick.
 */
#include "main/player/modes/SneakMode.h"

#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/Species.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/SquadController.h"

namespace game {

namespace {

void setSneaking(bool on) {
    SquadController* squad = SquadController::getController();
    if (squad == nullptr) return;
    if (on)
        squad->modeFlags |= SquadController::kSneaking;
    else
        squad->modeFlags &= ~SquadController::kSneaking;
}

}  // namespace

SneakMode* sneakMode(PlayerDispatch* dispatch) {
    setSneaking(true);
    SneakMode* m = new SneakMode(dispatch);
    dispatch->push(m);
    return m;
}

void SneakMode::setWalkAnim(float speed) {
    Critter* critter = getCritter();
    const int id = critteranim::findOrAdd(speed > 0.0f ? "sneak" : "sneak_idle", 0, 0);
    if (id < 0 || id == critter->getAnimId()) return;
    // A valid id does not mean that this species has the animation, so it is looked up before the
    // switch.
    if (critter->species == nullptr || critter->species->getAnimID(id) == nullptr) return;
    critter->setAnim(id, mud::ANIM_LOOP, 0);
}

bent::DispatchResult SneakMode::update() {
    readStickState();
    handleWalk();
    handlePlatform();
    // Cleared last, so that the steps above still run with the flag set.
    setSneaking(false);
    return bent::DISPATCH_POP;
}

}  // namespace game
