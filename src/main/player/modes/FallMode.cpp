/*
 * Carries a child through the air until she lands, dies or starts to fly. Each tick looks for
 * ground or a cheat press first, then steers, probes one step under gravity and either lands or
 * moves. Both ways of finding a floor end in handleCollision, which judges the fall before it
 * changes the velocity. The height and velocity limits are read when the fall is pushed.
 */
#include "main/player/modes/FallMode.h"

#include <cmath>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/math/Vec2f.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/GameController.h"
#include "main/critters/Species.h"
#include "main/critters/TryMoveInfo.h"
#include "main/levels/LevelSwitch.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/modes/CheatMode.h"

namespace game {

FallMode* fallMode(PlayerDispatch* dispatch, bool lethal) {
    FallMode* m = new FallMode(dispatch);
    dispatch->push(m);
    // The drop is measured from here, so a fall pushed after flying starts its count anew.
    m->startHeight = dispatch->getCritter()->getPos().z;
    mud::ConfigTable globals;
    // Drops and speeds in units and units a second, >= 0.
    m->fallDeathHeight = globals.getFloat("FALL_DEATH_HEIGHT", FallMode::kDefaultDeathHeight, 0.0f);
    m->fallDeathVelocity =
        globals.getFloat("FALL_DEATH_VELOCITY", FallMode::kDefaultDeathVelocity, 0.0f);
    // Seconds of crossfade; a value past the range is clamped to it.
    float blend = globals.getFloat("touchdownAnimBlend", FallMode::kDefaultTouchdownBlend);
    if (blend < 0.0f) blend = 0.0f;
    if (blend > FallMode::kMaxTouchdownBlend) blend = FallMode::kMaxTouchdownBlend;
    m->touchdownBlend = blend;
    m->lethal = lethal ? 1 : 0;
    return m;
}

bent::DispatchResult FallMode::update() {
    const int r = handleTransitions();
    // -1 means that the fall goes on, so it must stay distinct from the dispatch results.
    if (r != -1) return r;
    // Has to run before the probe, which takes the velocity steered in this tick.
    readStickState();
    Critter* critter = getCritter();
    TryMoveInfo probe;
    tryMoveP(probe, dispatch->getVelocity(), critter->getPos(), kGravity, false);
    // Catches floors beyond the short ray of handleTransitions: at 20 units a second and a step of
    // 0.05 she drops 1 unit, while the ray reaches 0.1 below her feet.
    if (foundFloor(probe)) return handleCollision(probe.contactPoint);
    // This store carries gravity from tick to tick; without it she would not speed up.
    dispatch->setVelocity(probe.newVelocity);
    critter->move(frameLength(), probe.newPos,
                  mud::coords::orient(dispatch->desiredHeading, 0.0f, 0.0f));
    handleFields();
    handleItems();
    return bent::DISPATCH_YIELD;
}

int FallMode::handleTransitions() {
    mud::SimCollisionResult hit;
    // Ground comes before the cheat button, so she lands even while it is held.
    if (castRayToGround(&hit)) return handleCollision(hit.point);
    // The option belongs to the cheat handler; looked up, so it is off until made.
    const bent::DebugOptionShared* cheats = bent::DebugOption::findShared("enable cheat buttons");
    if (cheats != nullptr && cheats->value != 0 &&
        dispatch->controller.buttons[BUTTON_CHEAT_FLY] > 0.0f) {
        cheatMode(dispatch);
        return bent::DISPATCH_POP;
    }
    return -1;
}

int FallMode::handleCollision(const bent::Vec3f& point) {
    // Must come first, as it needs the falling speed that is zeroed below. On a death the pose,
    // position and velocity stay as they are.
    if (probeKilledByFall()) return bent::DISPATCH_POP;
    Critter* critter = getCritter();
    const int anim = critter->getAnimId();
    // A running DOWN_STILTS animation is left to play on instead of being replaced by the landing.
    if (anim != anims::DOWN_STILTS && anim != anims::DOWN_STILTS_HOLDING) {
        if (critter->body != nullptr) critter->body->crossfadeTime = touchdownBlend;
        critter->setAnim(
            critter->getInvention() != nullptr ? anims::JUMPLAND_HOLDING : anims::JUMPLAND,
            mud::ANIM_RESTART, 0);
    }
    // The position is the body's middle: contact at height 2 with a half height of 0.8 puts her at
    // 2.8.
    critter->move(frameLength(), point + bent::Vec3f(0.0f, 0.0f, critter->bodyZRadius()),
                  critter->getOrient());
    bent::Vec3f v = dispatch->getVelocity();
    // The horizontal part is kept, so the next mode can carry on her run.
    v.z = 0.0f;
    dispatch->setVelocity(v);
    return bent::DISPATCH_POP;
}

bool FallMode::probeKilledByFall() {
    if (!lethal) return false;
    // A restart already fading in ends the fall as a death, once.
    if (deathSwitchWaiting()) return true;
    const bent::Vec3f v = dispatch->getVelocity();
    const float z = getCritter()->getPos().z;
    // Either limit is enough, and meeting one exactly does not kill. With a height limit of 10,
    // starting at 12 and reaching 1.5 is a drop of 10.5 and kills at whatever speed.
    if (-v.z > fallDeathVelocity || startHeight - z > fallDeathHeight) {
        resetLevelOnDeath();
        return true;
    }
    return false;
}

void FallMode::readStickState() {
    const Critter* critter = getCritter();
    bent::Vec3f v = dispatch->getVelocity();
    const bent::Vec2f stick = dispatch->controller.mainStick;
    const float m2 = stick.x * stick.x + stick.y * stick.y;
    // 0.04 is 0.2 squared, which saves a root for a stick near its centre. Inside that zone
    // velocity and heading are kept, so she drifts on.
    if (m2 > 0.04f && std::isfinite(m2)) {
        float m = std::sqrt(m2);
        if (m > 1.0f) m = 1.0f;
        const float walk = critter->species != nullptr ? critter->species->walkSpeed : 0.0f;
        const bent::Vec3f t =
            mud::coords::forwardAxis(mud::coords::heading(stick) + dispatch->cameraHeading, 0.0f) *
            (walk * m);
        const float k = accelRate() * frameLength();
        // Closes a fraction of the gap: from 4 toward 2 with k 0.25 gives 3.5. The z part is left
        // to gravity.
        v.x += (t.x - v.x) * k;
        v.y += (t.y - v.y) * k;
        // Taken from the velocity, not the stick, so she faces where she is going.
        dispatch->desiredHeading = mud::coords::heading(v);
    }
    dispatch->setVelocity(v);
}

}  // namespace game
