/*
 * Keeps the player stuck until the third release of the jump button, then turns the charge she has
 * built up into a jet-pack jump. The mission runs only while kStuckFeature is set on the critter,
 * so that bit must be set before the first update; clearing it from outside ends the mission and
 * stops the goo. States 1 and 2 wait for a press, 3 charges until the release, and 4 plays out a
 * failed hop before returning to 1.
 */
#include "main/player/youngest/PimmetStuckInGoo.h"

#include "elem/mud/body/Body.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/GameController.h"
#include "main/inventions/ProjectileGoo.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/youngest/PimmetJetPackJump.h"

namespace game {

PimmetStuckInGoo::PimmetStuckInGoo(PlayerDispatch* owner, Projectile_Goo* stuckIn)
    : PimmetJetPackLaunch(owner) {
    goo = stuckIn;
}

PimmetStuckInGoo* pimmetstuckinGooMission(PlayerDispatch* dispatch, Projectile_Goo* goo) {
    PimmetStuckInGoo* m = new PimmetStuckInGoo(dispatch, goo);
    dispatch->push(m);
    return m;
}

void PimmetStuckInGoo::stopGoo() {
    if (Projectile* p = goo.get()) p->stop();
}

bent::DispatchResult PimmetStuckInGoo::update() {
    Critter* critter = getCritter();
    if ((critter->getFeatures() & kStuckFeature) == 0) {
        stopGoo();
        return bent::DISPATCH_POP;
    }
    const bool held = dispatch->controller.buttons[BUTTON_JUMP] > 0.0f;
    const int idle = critteranim::find("stuck_idle");
    switch (state) {
        case 0:
            PimmetJetPackLaunch::init();
            escapeCount = 0;
            critter->setAnim(idle, mud::ANIM_LOOP, 0);
            state = 1;
            break;
        case 1:
            critter->setAnim(idle, mud::ANIM_LOOP, 0);
            state = 2;
            break;
        case 2:
            if (held) {
                state = 3;
                chargeTime += frameLength();
            }
            break;
        case 3:
            charge();
            if (held) break;
            // The first two releases bring escapeCount to 1 and 2 and only play the failed hop;
            // the third makes it 3 and frees her.
            if (++escapeCount > 2) {
                pimmetJetPackJump(dispatch, chargeTime >= minChargeTime);
                chargeEffect.detach();
                stopGoo();
                // Clears the bit that marks her as stuck, since this exit does not pass through
                // the check at the top.
                critter->setFeatures(critter->getFeatures() & ~kStuckFeature);
                return bent::DISPATCH_POP;
            }
            critter->setAnim(critteranim::find("stuck_jump"), mud::ANIM_RESTART, 0);
            if (critter->body != nullptr) critter->body->crossfadeTime = 0.083f;
            state = 4;
            break;
        case 4:
            if (critter->isAnimFinished()) state = 1;
            break;
        default:
            break;
    }
    return bent::DISPATCH_YIELD;
}

}  // namespace game
