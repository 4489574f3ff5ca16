/*
 * Puts a child on a ladder, decides while climbing whether a step is possible, and plays the mount
 * and dismount. ladderClimbMode places her in front of the ladder and pushes the climb mode, with
 * the mount animation's mode above it. probeClimbMove either allows a step or starts a dismount
 * and sets done, which handleTransitions turns into the end of the mode.
 */
#include "main/player/modes/LadderClimbMode.h"

#include "elem/bent/geometry/BoundingBox.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Platform.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/GameController.h"
#include "main/critters/Species.h"
#include "main/critters/WorldQueries.h"
#include "main/inventions/Targeter.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/modes/FallMode.h"
#include "main/player/modes/PlayerAnimDeltaMode.h"

namespace game {

bool ladderClimbMode(PlayerDispatch* dispatch) {
    Targeter* targeter = Targeter::getGlobalTargeter();
    mud::Platform* ladder = targeter->getActionTargetAsPlatform();
    // A target that is not a platform cannot be climbed; it is activated like any other item and
    // the caller stays in its mode.
    if (ladder == nullptr) {
        targeter->activateActionItem(1.0f);
        return false;
    }
    Critter* critter = dispatch->getCritter();
    const bent::BoundingBox& box = ladder->getBooBounds();
    const bent::Vec3f centre = (box.min + box.max) * 0.5f;
    const bent::Vec3f middle = ladder->worldToLocal(centre);
    // A point 0.3 from the ladder's middle along its own y axis, so the side is right however the
    // ladder is turned. Its height is discarded below in favour of hers, so she can mount partway
    // up.
    const bent::Vec3f front = ladder->localToWorld(bent::Vec3f(middle.x, middle.y + 0.3f, 0.0f));
    const bent::Vec3f at(front.x, front.y, critter->getPos().z);
    const bent::Vec3f toLadder = centre - at;
    // When she stands exactly below or above the centre there is no direction to take, so she
    // keeps her own.
    const float heading = toLadder.x != 0.0f || toLadder.y != 0.0f
                              ? mud::coords::heading(toLadder)
                              : mud::coords::heading(critter->getOrient());
    critter->move(0.0f, at, mud::coords::orient(heading, 0.0f, 0.0f));
    // Pushed before the mount's mode, so that the mount lies on top and plays out before climbing
    // begins. A species without the mount animation starts climbing directly.
    dispatch->push(new LadderClimbMode(dispatch));
    const int mount = critteranim::findOrAdd("climb_mount_1", 0, 0);
    if (mount >= 0 && critter->species != nullptr &&
        critter->species->getAnimID(mount) != nullptr) {
        critter->setAnim(mount, mud::ANIM_RESTART, 0);
        playerAnimDeltaMode(dispatch);
    }
    return true;
}

bent::DispatchResult BaseClimbMode::update() {
    const int r = handleTransitions();
    return r != -1 ? r : bent::DISPATCH_YIELD;
}

int BaseClimbMode::handleTransitions() {
    bent::ControllerState& c = dispatch->controller;
    // Being suspended drops her off the ladder, as a jump press does. The flag is tested first, so
    // in that case the press is not consumed.
    if (suspended || buttonPressed(&c, BUTTON_JUMP)) {
        fallMode(dispatch, true);
        return bent::DISPATCH_POP;
    }
    return done ? bent::DISPATCH_POP : -1;
}

mud::Thing* BaseClimbMode::climbableAhead(const bent::Vec3f& from) const {
    const Critter* critter = getCritter();
    const bent::Vec3f ahead =
        mud::coords::forwardAxis(mud::coords::heading(critter->getOrient()), 0);
    return searchSegmentForFeature(from, from + ahead, 0x10, FEATURE_CLIMBABLE, critter);
}

// True means the step is free or a dismount has begun; done tells the two apart. False means she
// cannot go that way and stays where she is.
bool BaseClimbMode::probeClimbMove(int direction) {
    Critter* critter = getCritter();
    const bent::Vec3f pos = critter->getPos();
    bent::Vec3f step;
    switch (direction) {
        case MOVE_UP:
            step = bent::Vec3f(0.0f, 0.0f, kClimbStep);
            break;
        case MOVE_DOWN:
            step = bent::Vec3f(0.0f, 0.0f, -kClimbStep);
            break;
        case MOVE_LEFT:
        case MOVE_RIGHT:
            // Left and right are relative to her facing, so the step is turned by her orientation;
            // up and down stay along the world's z.
            critter->getOrient().transform(
                bent::Vec3f(direction == MOVE_RIGHT ? kClimbStep : -kClimbStep, 0.0f, 0.0f), &step);
            break;
        default:
            return false;
    }
    const char* dismount = nullptr;
    if (direction == MOVE_DOWN) {
        mud::SimCollisionResult ground;
        const bent::Vec3f feet = pos - bent::Vec3f(0.0f, 0.0f, critter->bodyZRadius());
        // Looks one climb step below her feet. Ground there wins over more ladder, so she steps
        // off at the bottom.
        if (critter->zProbe(pos, feet + step, 0x10, &ground)) dismount = "climb_dismount_2";
    }
    if (dismount == nullptr) {
        if (climbableAhead(pos + step) != nullptr) return true;
        // No ladder one step further up means the top is reached. To the side or down it is just
        // the edge, and the step is refused.
        if (direction != MOVE_UP) return false;
        dismount = "climb_dismount_1";
    }
    const int id = critteranim::findOrAdd(dismount, 0, 0);
    // Without a dismount animation done stays false, so she remains on the ladder and can still
    // leave it by jumping.
    if (id < 0 || critter->species == nullptr || critter->species->getAnimID(id) == nullptr)
        return false;
    critter->setAnim(id, mud::ANIM_RESTART, 0);
    done = true;
    // Above this frame on its own thread, from within its update or not.
    if (thread != nullptr)
        thread->push(new PlayerAnimDeltaMode(dispatch));
    else
        playerAnimDeltaMode(dispatch);
    return true;
}

int LadderClimbMode::getMoveDirection() const {
    const float y = dispatch->controller.mainStick.y;
    // The limits are strict, so exactly 0.2 either way gives no movement; sideways deflection is
    // ignored.
    return y > 0.2f ? MOVE_UP : y < -0.2f ? MOVE_DOWN : MOVE_NONE;
}

}  // namespace game
