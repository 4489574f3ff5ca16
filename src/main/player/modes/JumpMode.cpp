/*
 * Carries a jump from take-off to landing, or hands it to a fall, a cheat or a stilt mode.
 * jumpMode starts the animation and pushes the mode; each update then takes the arc's vertical
 * speed from getVerticalDelta, blends in the stick, moves through the collision probe and asks
 * handleTransitions whether the jump is over. The velocity stored on the dispatch carries the arc
 * from tick to tick. initJumpModeModule sets up the game-state value and the option behind the
 * double jump.
 */
#include "main/player/modes/JumpMode.h"

#include <cmath>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/math/Vec2f.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "main/critters/AIBase.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/GameController.h"
#include "main/critters/Species.h"
#include "main/critters/TryMoveInfo.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/SquadController.h"
#include "main/player/modes/CheatMode.h"
#include "main/player/modes/FallMode.h"

namespace game {

namespace {

constexpr const char* kDoubleJumpOption = "acquire/getDoubleJump";

mud::GameStateVar s_haveDoubleJump;

void DebugToggleDoubleJump(int value) { s_haveDoubleJump = value < 1 ? 0.0f : 1.0f; }

// Either source is enough. A stored value that is not finite counts as not having it.
bool haveDoubleJump() {
    const bent::DebugOptionShared* o = bent::DebugOption::findShared(kDoubleJumpOption);
    if (o != nullptr && o->value != 0) return true;
    const float v = s_haveDoubleJump.get();
    return std::isfinite(v) && v != 0.0f;
}

}  // namespace

JumpMode* jumpMode(PlayerDispatch* dispatch, const twig::GroundType&, const bent::Vec3f&) {
    Critter* critter = dispatch->getCritter();
    // The animation must be set before the first update, because getVerticalDelta times the arc by
    // the duration of the body's current animation.
    critter->setAnim(critter->getInvention() != nullptr ? anims::JUMP_HOLDING : anims::JUMP,
                     mud::ANIM_RESTART, 0);
    JumpMode* m = new JumpMode(dispatch);
    dispatch->push(m);
    return m;
}

void initJumpModeModule() {
    // The value is initialised first because the option below takes its starting setting from it.
    s_haveDoubleJump.init("HaveDoubleJump", 0.0f);
    // The option's record lives in the registry; the declaration need not.
    // Values 0 and 1 (the range's end is excluded).
    bent::DebugOption(kDoubleJumpOption, s_haveDoubleJump.get() > 0.0f ? 1 : 0, 0, 2,
                      DebugToggleDoubleJump);
}

// Returns a distance for the tick, not a speed. State 0 marks the first call, which fixes the
// take-off speed; later calls take gravity off the stored vertical speed. With a 0.5 s animation
// and a height of 2 the take-off speed is 0.5 x 10 + 2 / 0.5 = 9.
float JumpMode::getVerticalDelta() {
    const float dt = frameLength();
    if (state == 0) {
        state = 1;
        const Critter* critter = getCritter();
        const float d = critter->body != nullptr ? critter->body->getAnimDuration() : 0.0f;
        float h = critter->species != nullptr ? critter->species->jumpHeight : 0.0f;
        if (!std::isfinite(h) || h < 0.0f) h = 0.0f;
        // No animation length to time the arc by: the least speed reaching h.
        initialVerticalSpeed =
            d > 0.0f && std::isfinite(d) ? d * 20.0f * 0.5f + h / d : std::sqrt(2.0f * 20.0f * h);
        if (!std::isfinite(initialVerticalSpeed)) initialVerticalSpeed = 0.0f;
        return initialVerticalSpeed * dt;
    }
    return (dispatch->getVelocity().z - kArcGravity * dt) * dt;
}

bent::DispatchResult JumpMode::update() {
    ++tickCount;
    const float dt = frameLength();
    bent::Vec3f v = dispatch->getVelocity();
    // Vertical speed from before the jump is dropped, so a jump from a moving or falling start has
    // the same arc.
    if (appliedJumpSpeed == 0.0f) v.z = 0.0f;
    const float delta = getVerticalDelta();
    const float s = dt > 0.0f ? delta / dt : 0.0f;
    // Swaps last tick's arc speed for this tick's. Starting at 9 with ticks of 0.05 s: the first
    // tick gives 0 + 9 - 0 = 9, the second 9 + 7 - 9 = 7, as gravity takes 40 x 0.05 = 2.
    v.z += s - appliedJumpSpeed;
    appliedJumpSpeed = s;
    float heading = dispatch->desiredHeading;
    updateVelocityAndHeadingFromStick(v, heading);
    Critter* critter = getCritter();
    TryMoveInfo probe;
    // Gravity is passed as 0 because the arc already contains it.
    tryMoveP(probe, v, critter->getPos(), 0.0f, false);
    mud::SimCollisionResult hit;
    grounded = castRayToGround(&hit) ? 1 : 0;
    critter->move(dt, probe.newPos, mud::coords::orient(heading, 0.0f, 0.0f));
    dispatch->desiredHeading = heading;
    // Stores the velocity asked for, not the probe's, so bumping into something does not alter the
    // arc the next tick continues from.
    dispatch->setVelocity(v);
    afterTryMove();
    handleFields();
    handleItems();
    const int r = handleTransitions();
    return r == -1 ? bent::DISPATCH_YIELD : r;
}

void JumpMode::updateVelocityAndHeadingFromStick(bent::Vec3f& velocity, float& heading) {
    const Critter* critter = getCritter();
    const bent::Vec2f stick = dispatch->controller.mainStick;
    const float m2 = stick.x * stick.x + stick.y * stick.y;
    // Compares squares: 0.04 is a stick length of 0.2. NaN fails the first test and infinity the
    // second. Inside this zone she keeps her sideways speed and heading.
    if (!(m2 > 0.04f) || !std::isfinite(m2)) return;
    float m = std::sqrt(m2);
    if (m > 1.0f) m = 1.0f;
    const float run = critter->species != nullptr ? critter->species->runSpeed : 0.0f;
    const bent::Vec3f t =
        mud::coords::forwardAxis(mud::coords::heading(stick) + dispatch->cameraHeading, 0.0f) *
        (run * m);
    // The share of the gap closed in a tick: 3 x 0.05 = 0.15 at 0.05 s. The heading then comes
    // from the blended velocity, so she turns as her path bends.
    const float k = accelRate() * frameLength();
    velocity.x += (t.x - velocity.x) * k;
    velocity.y += (t.y - velocity.y) * k;
    heading = mud::coords::heading(velocity);
}

int JumpMode::handleTransitions() {
    debugDrawStiltAttachPoints();
    Critter* critter = getCritter();
    const bool holding = critter->getInvention() != nullptr;
    // The ray can still find the ground she just left, so landing waits more than 0.1 s. tickCount
    // starts at -1 and is 0 in the first update; with ticks of 0.04 s the fourth update (3 x 0.04
    // = 0.12) is the first that can land.
    if (grounded && static_cast<float>(tickCount) * frameLength() > 0.1f) {
        if (critter->getAnimId() != anims::JUMP_2)
            critter->setAnim(
                dispatch->pickAnim(holding ? 0x106 : 0x102, anims::JUMPLAND, false, true),
                mud::ANIM_RESTART, 0);
        bent::Vec3f v = dispatch->getVelocity();
        v.z = 0.0f;
        dispatch->setVelocity(v);
        return bent::DISPATCH_POP;
    }
    if (AIBase::isGroupedAnim(critter->getAnimId(), 0x80) && critter->isAnimFinished())
        critter->setAnim(
            dispatch->pickAnim(holding ? 0x2084 : 0x2080, anims::JUMP_DOWN, false, true),
            mud::ANIM_RESTART, 0);
    // Coming down faster than she took off means the arc has dropped past its starting height
    // without finding ground.
    if (std::fabs(dispatch->getVelocity().z) > std::fabs(initialVerticalSpeed)) {
        fallMode(dispatch, true);
        return bent::DISPATCH_POP;
    }
    const bent::DebugOptionShared* cheats = bent::DebugOption::findShared("enable cheat buttons");
    if (cheats != nullptr && cheats->value != 0 &&
        dispatch->controller.buttons[BUTTON_CHEAT_FLY] > 0.0f) {
        cheatMode(dispatch);
        return bent::DISPATCH_POP;
    }
    // A double jump keeps the arc going.
    if (probeDoubleJump()) return -1;
    if (probeActivateStilts()) return bent::DISPATCH_POP;
    return -1;
}

// The button is asked last because buttonPressed consumes the press; while the double jump is not
// available the press stays for others. doubleJumpUsed is not cleared here, so each jump mode
// grants one.
bool JumpMode::probeDoubleJump() {
    const SquadController* squad = SquadController::getController();
    if (squad == nullptr || squad->getActiveIndex() != 1 || doubleJumpUsed) return false;
    if (!haveDoubleJump()) return false;
    if (!buttonPressed(&dispatch->controller, BUTTON_JUMP)) return false;
    doubleJumpUsed = 1;
    getCritter()->setAnim(anims::JUMP_2, mud::ANIM_RESTART, 0);
    return true;
}

}  // namespace game
