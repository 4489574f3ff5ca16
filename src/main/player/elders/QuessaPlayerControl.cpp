/*
 * Each tick probes for items, then handles the glide, the inhaler bag's aim, the attack and the
 * stilts, and ends in the shared NewPlayerControl update. The stilts feature flag on the critter
 * links the parts: followStilts keeps it equal to the current state, handleStiltsButton reads it
 * to choose raising or lowering, and setAnim reads it to choose clip variants. The look-at mode
 * and target carry the bag's aim from one tick to the next until the button is let go or
 * attackFinished ends it.
 */
#include "main/player/elders/QuessaPlayerControl.h"

#include <cstring>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/GameController.h"
#include "main/critters/TryMoveInfo.h"
#include "main/inventions/Invention.h"
#include "main/inventions/Inventory.h"
#include "main/inventions/Targeter.h"
#include "main/player/elders/ElderControlValues.h"
#include "main/player/elders/StiltSnapTask.h"
#include "main/player/elders/StiltsStates.h"
#include "main/player/states/GlideStates.h"
#include "main/player/states/StateSupport.h"

namespace game {

namespace {

bent::DebugOption& acquireDisablePopper() {
    static bent::DebugOption o("acquire/disable popper", 0, 0, 2);
    return o;
}

// Compares the text of the names, not their pointers; empty hands match no name.
bool named(const Invention* i, const char* name) {
    return i != nullptr && std::strcmp(i->getName(), name) == 0;
}

}  // namespace

QuessaPlayerControl::QuessaPlayerControl() {
    registerState(CS_STILTS_ACTIVATE, CSStiltsActivate::creator);
    registerState(CS_STILTS_IDLE, CSStiltsIdle::creator);
    registerState(CS_STILTS_WALK, CSStiltsWalk::creator);
    registerState(CS_STILTS_DEACTIVATE, CSStiltsDeactivate::creator);
    registerState(CS_STILTS_OUCH, CSStiltsOuch::creator);
    registerState(CS_JUMP_GLIDE, CSUmbrellaGlide::creator);
    registerState(CS_IDLE, newIdleCreator);
    // Calling this here creates the function's static option with the first control, rather than
    // when an invention is first chosen.
    acquireDisablePopper();
}

QuessaPlayerControl::~QuessaPlayerControl() {
    delete stiltSnapTask;
    stiltSnapTask = nullptr;
}

QuessaPlayerControl* makeNewQuessaControl() { return new QuessaPlayerControl(); }

void QuessaPlayerControl::update() {
    Critter* c = critter.get();
    bent::ControllerState* p = pad();
    probeAction();
    handleItems();
    // Items are handled even without a state; everything below needs one, since it reads the state
    // id.
    if (topState() == nullptr) return;
    const int s = getState();

    // The glide is tried only from the jump state. This path returns early, so aiming, attacking
    // and the stilts are skipped for the tick.
    if (s == CS_JUMP && elders::newlyPressed(p, BUTTON_JUMP)) {
        // The jump press stays for the shared update to see.
        if (verifyTransition(CS_JUMP_GLIDE)) requestChange(CS_JUMP_GLIDE);
        NewPlayerControl::update();
        return;
    }

    Invention* held = c != nullptr ? c->getInvention() : nullptr;
    if (named(held, "inhaler_bag") && elders::valueOf("collectSnakes") != 0.0f) {
        // Pressing the action button takes the targeter's current target and starts aiming.
        // Letting it go while still aiming clears both target and mode; a mode that has moved on
        // to another value is left alone.
        if (canAttack() && buttonPressed(p, BUTTON_ACTION)) {
            lookAtTarget = Targeter::getGlobalTargeter()->attackTarget.get();
            lookAtMode = LOOKAT_AIMING_BAG;
        } else if (lookAtMode == LOOKAT_AIMING_BAG &&
                   states::buttonValue(p, BUTTON_ACTION) <= 0.0f) {
            lookAtTarget.reset();
            lookAtMode = LOOKAT_NONE;
        }
        if (p != nullptr) held->onInput(*p);
        // The critter is asked again after the input call, so the attack test below works with
        // what is in her hands now, which may be nothing.
        held = c->getInvention();
    }

    // The look-at test comes before the button test, so no attack starts here while the bag is
    // being aimed.
    if (held != nullptr && canAttack() &&
        (named(held, "popper") || named(held, "inhaler") || named(held, "inhaler_bag")) &&
        lookAtMode == LOOKAT_NONE && buttonPressed(p, BUTTON_ATTACK)) {
        attack();
    }

    updateSpineJoint();
    if (lookAtMode != LOOKAT_NONE && attackFinished()) lookAtMode = LOOKAT_NONE;

    handleStiltsButton(p);
    // The state is read afresh instead of using s, because the attack or the stilts button may
    // have asked for a change since.
    followStilts(getState());
    NewPlayerControl::update();
}

// Raises or lowers the stilts on a press, provided the inventory holds boots. The feature flag
// decides which of the two is meant, and verifyTransition must agree before anything changes.
void QuessaPlayerControl::handleStiltsButton(bent::ControllerState* p) {
    if (!buttonPressed(p, BUTTON_STILTS)) return;
    Inventory* inventory = Inventory::getGlobalInventory();
    if (inventory == nullptr || inventory->getItemQuantity("boots") == 0) return;
    Critter* c = critter.get();
    if (c == nullptr) return;
    const bool up = (c->getFeatures() & FEATURE_QUESSA_STILTS) != 0;
    if (!up && verifyTransition(CS_STILTS_ACTIVATE)) {
        // Raising both ends by the headroom shifts the box without stretching it: bounds from z 0
        // to 3 are tested as 2 to 5. Any solid hit there refuses the raising before a state or
        // task is touched.
        bent::BoundingBox room = c->getBooBounds();
        room.min.z += kStiltsHeadroom;
        room.max.z += kStiltsHeadroom;
        mud::SimCollisionResult hit;
        const bool blocked =
            mud::g_sim != nullptr && mud::g_sim->thingTree != nullptr &&
            mud::g_sim->thingTree->collideBox(c, room, TryMoveInfo::kSolidMask, &hit);
        if (blocked) {
            ++stiltsRefused;
            return;
        }
        requestChange(CS_STILTS_ACTIVATE);
        // One task is made for the control's critter and reused at later raisings; the scheduled
        // test avoids queueing it twice.
        if (stiltSnapTask == nullptr) stiltSnapTask = new StiltSnapTask(c);
        if (!stiltSnapTask->isScheduled()) stiltSnapTask->scheduleNextFrame();
    } else if (up && verifyTransition(CS_STILTS_DEACTIVATE)) {
        requestChange(CS_STILTS_DEACTIVATE);
        // Lowering only stops the task here. followStilts releases it once the state is no longer
        // a stilt state.
        if (stiltSnapTask != nullptr) stiltSnapTask->unschedule();
    }
}

// Makes the critter's feature flag follow the state, writing it only when it differs. onStilts
// remembers the previous call, so the task is released once on leaving the stilts and not on every
// later tick.
void QuessaPlayerControl::followStilts(int s) {
    Critter* c = critter.get();
    const bool now = isStiltsState(s);
    if (c != nullptr) {
        const uint32_t f = c->getFeatures();
        const uint32_t want =
            now ? (f | FEATURE_QUESSA_STILTS) : (f & ~uint32_t{FEATURE_QUESSA_STILTS});
        if (want != f) c->setFeatures(want);
    }
    if (!now && onStilts != 0 && stiltSnapTask != nullptr) {
        stiltSnapTask->unschedule();
        stiltSnapTask->release();
    }
    onStilts = now ? 1 : 0;
}

// Swaps the requested clip for a variant in up to two steps, stilts first and then a held weapon;
// a choice of -1 means the clip is played as asked. For example, a clip with group flags 1 asks
// for 1 | 8 = 9 on stilts, and if the clip found has flags 9, a weapon then asks for 9 | 4 = 13.
void QuessaPlayerControl::setAnim(int anim, unsigned int flags) {
    Critter* c = critter.get();
    int choice = -1;
    const CritterAnimInfo* info = critteranim::info(anim);
    const unsigned group = info != nullptr ? info->groupFlags : 0;
    if (c != nullptr && (c->getFeatures() & FEATURE_QUESSA_STILTS) != 0 &&
        (group & kStiltsGroup) == 0)
        choice = pickAnim(group | kStiltsGroup, anim, false, true);
    const Invention* held = c != nullptr ? c->getInvention() : nullptr;
    if (held != nullptr && held->isWeapon()) {
        const CritterAnimInfo* so = critteranim::info(choice == -1 ? anim : choice);
        choice = pickAnim((so != nullptr ? so->groupFlags : 0) | kHoldingGroup, anim, false, true);
    }
    CritterStateControl::setAnim(choice == -1 ? anim : choice, flags);
}

bool QuessaPlayerControl::attackFinished() {
    Critter* c = critter.get();
    Invention* held = c != nullptr ? c->getInvention() : nullptr;
    // A fired look-at ends when the hands are empty or the invention can be activated again. The
    // spine bone must be unfrozen here, or it would stay out of the animation's hands after the
    // shot.
    if (lookAtMode == LOOKAT_FIRED && (held == nullptr || held->canActivate())) {
        mud::Bone* spine =
            c != nullptr && c->body != nullptr ? c->body->getBone("spine0") : nullptr;
        if (spine != nullptr) spine->localFrozen = 0;
        lookAtTarget.reset();
        return true;
    }
    return NewPlayerControl::attackFinished();
}

// Fills empty hands only, trying the popper before the inhaler. The debug option must be 0 for the
// popper to be chosen; otherwise the inhaler's own values are tried.
void QuessaPlayerControl::maybeActivateInvention() {
    Critter* c = critter.get();
    if (c == nullptr || c->getInvention() != nullptr) return;
    if (elders::valueOf("popper_equipped") != 0.0f && acquireDisablePopper().get() == 0 &&
        elders::valueOf("popper_allowed") != 0.0f) {
        c->activateInvention("popper");
        return;
    }
    if (elders::valueOf("inhaler_equipped") == 0.0f || elders::valueOf("inhaler_allowed") == 0.0f)
        return;
    // All three values must be nonzero for the bag; if one is 0, she gets the plain inhaler.
    const bool bag = elders::valueOf("collectSnakes") != 0.0f &&
                     elders::valueOf("inhaler_bag_allowed") != 0.0f &&
                     elders::valueOf("inhaler_bag_equipped") != 0.0f;
    c->activateInvention(bag ? "inhaler_bag" : "inhaler");
}

}  // namespace game
