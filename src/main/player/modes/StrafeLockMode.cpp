/*
 * Moves the child round a locked target and swings the held invention. Each strafing tick checks
 * the button and the ground first, then turns the stick into a softened velocity, moves, and only
 * then works out the facing from the new place. Movement and facing are thus separate, and the
 * angle between them picks the animation. The attack frame is independent of the lock: it takes
 * its aim from the global targeter and lasts one update.
 */
#include "main/player/modes/StrafeLockMode.h"

#include <cmath>

#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "main/critters/AIBase.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/GameController.h"
#include "main/critters/missions/StartAnimMission.h"
#include "main/inventions/Invention.h"
#include "main/inventions/Targeter.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/modes/FallMode.h"

namespace game {

namespace {

constexpr unsigned kLowGroup = 0x4000;
constexpr float kQuarter = 0.78539816f;  // pi / 4

// With the child at height 2 and a half height of 0.8, the other counts as lower below 1.2; at
// exactly 1.2 only its animation can make it so.
bool lowerThan(const Critter* other, const Critter* child) {
    return other->getPos().z < child->getPos().z - child->bodyZRadius() ||
           AIBase::isGroupedAnim(other->getAnimId(), kLowGroup);
}

}  // namespace

StrafeLockMode* strafeLockMode(PlayerDispatch* dispatch, Critter* lockOn) {
    StrafeLockMode* m = new StrafeLockMode(dispatch, lockOn);
    dispatch->push(m);
    return m;
}

StrafeLockMode::StrafeLockMode(PlayerDispatch* owner, Critter* lockOn) : GroundControlBase(owner) {
    target = lockOn;
}

bool StrafeLockMode::targetStandsLower() const {
    const Critter* t = target.get();
    return t != nullptr && lowerThan(t, getCritter());
}

int StrafeLockMode::strafeAnim(float speed, float relative, bool down) const {
    // Written as a negation so that a NaN speed also gives the idle.
    if (!(speed > 0.0f)) return down ? anims::STRAFE_IDLE_DOWN : anims::STRAFE_IDLE;
    const float a = std::fabs(relative);
    // The bounds are 45 and 135 degrees, about 0.785 and 2.356 radians. An angle of 0.5 is
    // forward, 1.0 left, -1.0 right, and 2.5 or -2.5 back. Forward and back have no lower variant,
    // so down is ignored there.
    if (a <= kQuarter) return anims::STRAFE_FORWARD;
    if (a >= 3.0f * kQuarter) return anims::STRAFE_BACK;
    if (relative > 0.0f) return down ? anims::STRAFE_LEFT_DOWN : anims::STRAFE_LEFT;
    return down ? anims::STRAFE_RIGHT_DOWN : anims::STRAFE_RIGHT;
}

void StrafeLockMode::setWalkAnim(float speed) {
    Critter* critter = getCritter();
    const bent::Vec3f v = dispatch->getVelocity();
    const float facing = mud::coords::heading(critter->getOrient());
    // The difference must be wrapped: a heading of 3.0 against a facing of -3.0 gives 6.0, which
    // is really about -0.28 and so forward. Without horizontal velocity there is no heading, and 0
    // is used.
    const float relative =
        v.x * v.x + v.y * v.y > 0.0f ? Critter::wrapAngle(mud::coords::heading(v) - facing) : 0.0f;
    const int id = strafeAnim(speed, relative, targetStandsLower());
    if (critter->getAnimId() != id) critter->setAnim(id, mud::ANIM_LOOP, 0);
    if (speed > 0.0f) dispatch->setAnimRate(dispatch->calcAnimRate(id, speed));
}

bent::DispatchResult StrafeLockMode::update() {
    Critter* critter = getCritter();
    if (!(dispatch->controller.buttons[BUTTON_ATTACK] > 0.0f)) return bent::DISPATCH_POP;
    mud::SimCollisionResult ground;
    if (!probeGround(&ground) || dispatch->getReferenceFrame() == nullptr) {
        fallMode(dispatch, true);
        return bent::DISPATCH_POP;
    }
    readStickState();
    // Move where the stick points, face the target.
    const bent::Vec3f want =
        mud::coords::forwardAxis(dispatch->desiredHeading, 0.0f) * desiredSpeed;
    bent::Vec3f v = softMove(dispatch->getVelocity(), want, frameLength(), kTurnRate);
    // With the stick at rest, a speed below 1 is cut to a stop, so she does not creep on as the
    // softening fades out.
    if (desiredSpeed == 0.0f && v.lengthSquared() < 1.0f) v = bent::Vec3f();
    const bent::Vec3f pos = groundControlMoveLocal(v);
    float facing = mud::coords::heading(critter->getOrient());
    if (const Critter* t = target.get()) {
        const bent::Vec3f to = t->getPos() - pos;
        // A target straight above or below gives no direction, so she keeps her heading.
        if (to.x * to.x + to.y * to.y > 0.0f) facing = mud::coords::heading(to);
    }
    setWalkAnim(std::sqrt(v.x * v.x + v.y * v.y));
    critter->move(frameLength(), pos, mud::coords::orient(facing, 0.0f, 0.0f));
    handlePlatform();
    return bent::DISPATCH_YIELD;
}

BopperAttackMode* bopperAttackMode(PlayerDispatch* dispatch) {
    BopperAttackMode* m = new BopperAttackMode(dispatch);
    dispatch->push(m);
    return m;
}

// The same frame serves both, since it activates whichever invention is held.
BopperAttackMode* inhalerAttackMode(PlayerDispatch* dispatch) { return bopperAttackMode(dispatch); }

int BopperAttackMode::pickSwing(const Critter* child, const Critter* aim) {
    return aim != nullptr && lowerThan(aim, child) ? anims::ATTACK_2 : anims::ATTACK_1;
}

bent::DispatchResult BopperAttackMode::update() {
    Critter* critter = getCritter();
    const int id = pickSwing(critter, Targeter::getGlobalTargeter()->getAttackTargetAsCritter());
    // The swing is handed on as a mission and this frame pops in the same update, so the invention
    // fires as the swing starts, not when it ends.
    animDeltaXYZMission(dispatch, id, static_cast<int>(AIBase::kOnceAnim), true, -1.0f, 1.0f);
    if (Invention* held = critter->getInvention()) held->activate();
    return bent::DISPATCH_POP;
}

}  // namespace game
