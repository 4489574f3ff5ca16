/*
 * Swings and fires the held bopper from a frame on the dispatch. A tick first checks that the
 * bopper is still in hand, then marks the global targeter, then acts on one press, attack before
 * action. The targeter's attack target supplies both the turn and, through pickSwing, the
 * animation.
 */
#include "main/player/modes/BopperMode.h"

#include <cmath>
#include <cstring>

#include "elem/mud/world/Coords.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/GameController.h"
#include "main/inventions/Invention.h"
#include "main/inventions/Targeter.h"
#include "main/player/PlayerDispatch.h"

namespace game {

BopperMode* bopperMode(PlayerDispatch* dispatch) {
    BopperMode* m = new BopperMode(dispatch);
    dispatch->push(m);
    return m;
}

// With a half height of 0.8, a target 1.0 higher gives ATTACK_3, one 0.5 lower gives ATTACK_1, and
// a speed of 0.05 gives ATTACK_4 whatever the target.
int BopperMode::pickSwing(const Critter* child, const mud::Thing* aim, float speed) {
    if (speed < kStillSpeed) return anims::ATTACK_4;
    if (aim == nullptr) return anims::ATTACK_1;
    const float dz = aim->getPos().z - child->getPos().z;
    const float half = child->bodyZRadius();
    return dz > half ? anims::ATTACK_3 : dz < -half ? anims::ATTACK_2 : anims::ATTACK_1;
}

bent::DispatchResult BopperMode::update() {
    Critter* critter = getCritter();
    Invention* bopper = critter->getInvention();
    if (bopper == nullptr || std::strcmp(bopper->getName(), "bopper") != 0)
        return bent::DISPATCH_POP;
    Targeter* targeter = Targeter::getGlobalTargeter();
    targeter->targetFeatures |= kTargeterMark;
    bent::ControllerState& c = dispatch->controller;
    if (buttonPressed(&c, BUTTON_ATTACK)) {
        mud::Thing* aim = targeter->attackTarget.get();
        if (aim != nullptr) {
            const bent::Vec3f to = aim->getPos() - critter->getPos();
            // A target straight above or below has no heading, so she keeps hers.
            if (to.x * to.x + to.y * to.y > 0.0f) {
                dispatch->desiredHeading = mud::coords::heading(to);
                // Zero time at the same position makes this a turn without a step.
                critter->move(0.0f, critter->getPos(),
                              mud::coords::orient(dispatch->desiredHeading, 0.0f, 0.0f));
            }
        }
        const bent::Vec3f v = dispatch->getVelocity();
        const float speed = std::sqrt(v.x * v.x + v.y * v.y);
        // A speed that is not finite counts as still; a NaN would otherwise fail the still test
        // and go on to the height test.
        critter->setAnim(pickSwing(critter, aim, std::isfinite(speed) ? speed : 0.0f), 4, 0);
        bopper->activate();
    } else if (buttonPressed(&c, BUTTON_ACTION)) {
        critter->deactivateInvention();
        return bent::DISPATCH_POP;
    }
    return bent::DISPATCH_YIELD;
}

}  // namespace game
