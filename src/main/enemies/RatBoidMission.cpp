/*
 * Runs a rat as a small state machine: update() calls the handler of the current state and, while
 * that answers kGoOn, calls the handler of the state it left behind, within the same update. While
 * running, the rat measures the child, lets handleState choose the next state and takes its
 * steering from calculateRunMovement. A rat that has gone undrawn for a while takes its critter
 * off the scheduler, and resumeCritter puts it back. The bite distance is one value shared by the
 * rats.
 */
#include "main/enemies/RatBoidMission.h"

#include <cmath>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/mud/render/GameShader.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/FaceChildrenForAnimMission.h"
#include "main/player/SquadController.h"

namespace game {

namespace {

// One bit for each kind: 1 + 16 = 17.
constexpr unsigned kNavMask = 17;  // ground kinds 0 and 4
// Radians a second, two full turns; divided by the update rate it becomes the largest turn of one
// update.
constexpr float kFourPi = 12.566371f;

struct SharedRat {
    bool loaded = false;
    float biteDistance = 1.5f;
};

SharedRat& sharedRat() {
    static SharedRat s;
    return s;
}

Critter* activeChild() {
    SquadController* squad = SquadController::getController();
    return squad != nullptr ? squad->getActivePlayer() : nullptr;
}

}  // namespace

bent::DebugOption& RatBoidMission::disableAI() {
    static bent::DebugOption option("rat disable AI", 0, 0, 2);
    return option;
}

float RatBoidMission::biteDistance() { return sharedRat().biteDistance; }

void RatBoidMission::resetSharedSettings() { sharedRat() = SharedRat(); }

RatBoidMission::RatBoidMission(AIDispatch* d, mud::AIPath* path, HenchmenControl* control)
    : AIPlayerTrackingBoid(d, path, control) {
    Critter* c = boidCritter();
    if (c != nullptr) c->enableNavigation(kNavMask);
    SharedRat& s = sharedRat();
    // The first rat with a species settles the distance for the others, whose species are not
    // read. A rat without one leaves loaded false, so a later rat tries again and 1.5 holds until
    // then.
    if (!s.loaded && c != nullptr && c->species != nullptr) {
        s.biteDistance = c->species->config.getFloat("biteDistance", s.biteDistance, 0.0f);
        s.loaded = true;
    }
}

RatBoidMission::~RatBoidMission() { resumeCritter(); }

void RatBoidMission::handleSuspend() { resumeCritter(); }

// The flag makes repeated calls harmless: the destructor, handleSuspend and update() call this
// without knowing whether the critter was taken off. isScheduled() is asked first so that the
// critter is not scheduled twice.
void RatBoidMission::resumeCritter() {
    if (suspended == 0) return;
    suspended = 0;
    Critter* c = boidCritter();
    if (c != nullptr && c->getScheduler() != nullptr && !c->isScheduled()) c->scheduleSoon();
}

float RatBoidMission::walkSpeed() const {
    const Critter* c = boidCritter();
    return c != nullptr && c->species != nullptr ? c->species->walkSpeed : 0.0f;
}

float RatBoidMission::getMaxSpeed() const {
    const Critter* c = boidCritter();
    return c != nullptr && c->species != nullptr ? c->species->runSpeed : 0.0f;
}

float RatBoidMission::getTargetSpeed() const {
    return state == RAT_SLOW || state == RAT_PAUSE ? 0.0f : walkSpeed();
}

float RatBoidMission::meanderStep() {
    const float t = mud::g_updateTicksPerSecond > 0.0f ? mud::g_updateTicksPerSecond : 29.97f;
    const float reach = (kFourPi / t) * 4.0f;
    meanderHeading = wrapHeading(meanderHeading + bent::rrand(-reach, reach));
    return calcTurnToHeading(heading, meanderHeading, kFourPi / t);
}

bent::DispatchResult RatBoidMission::update() {
    if (disableAI().get() != 0) return bent::DISPATCH_YIELD;
    // Counted before the unseen test, so the cooldown also runs down while the critter is off its
    // scheduler.
    if (biteCooldown != 0) --biteCooldown;
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    // With the last draw at frame 1000, the rat still runs at frame 1120 and stops at 1121. The
    // suspended flag makes the unscheduling happen once.
    if (uint32_t(mud::g_currentFrame) - c->lastDrawFrame > kUnseenFrames) {
        if (suspended != 0) return bent::DISPATCH_YIELD;
        suspended = 1;
        if (c->isScheduled()) c->unschedule();
        return bent::DISPATCH_YIELD;
    }
    resumeCritter();
    // A changed state acts at once: a running rat that finds the child at 1.0, with a bite
    // distance of 1.5 and no cooldown, starts its bite in this same update.
    for (;;) {
        int r = kGoOn;
        switch (state) {
            case RAT_START:
                state = RAT_RUN;
                break;
            case RAT_PAUSE:
                r = updatePause();
                break;
            case RAT_BITE:
                r = updateAttack();
                break;
            default:
                r = updateRun();
                break;
        }
        if (r != kGoOn) return r;
    }
}

int RatBoidMission::updatePause() {
    handleState();
    // Set only when another clip plays; a restart on each update would keep the clip from ever
    // finishing.
    if (dispatch->getCritter()->animId != anims::IDLE_1)
        dispatch->setAnim(anims::IDLE_1, mud::ANIM_RESTART);
    if (!dispatch->animFinished()) return bent::DISPATCH_YIELD;
    state = RAT_RUN;
    return kGoOn;
}

int RatBoidMission::updateRun() {
    trackPlayer3D();
    handleState();
    // handleState may have chosen a bite or a pause; the loop in update() then runs that state and
    // the rat takes no running step.
    if (state != RAT_RUN && state != RAT_SLOW && state != RAT_PANIC) return kGoOn;
    calculateRunMovement();
    Critter* c = getCritter();
    const bent::Quat4f q = mud::coords::orient(heading, 0.0f, 0.0f);
    if (c->animId != anims::RUN) dispatch->setAnim(anims::RUN, mud::ANIM_LOOP);
    const float walkAnim = c->species != nullptr ? c->species->walkAnimSpeed : 0.0f;
    dispatch->setAnimRate(animRateFor(speed, walkAnim * c->scale));
    dispatch->tryMoveGravity(q, bent::Vec3f(velocity.x, velocity.y, 0.0f), true, true, true);
    return bent::DISPATCH_YIELD;
}

void RatBoidMission::handleState() {
    if (playerDistance < trackingDistance && state != RAT_PAUSE) {
        if (biteCooldown == 0 && playerDistance < biteDistance())
            state = RAT_BITE;
        else if (state != RAT_PANIC)
            state = RAT_RUN;
        return;
    }
    // Slowing lasts until the speed has dropped below the walking speed; getTargetSpeed answers 0
    // meanwhile.
    if (state == RAT_SLOW) {
        if (speed < walkSpeed()) state = RAT_PAUSE;
        return;
    }
    if (state == RAT_PANIC) return;
    // Ten seconds' worth of updates: at a frame rate of 60 that is one chance in 600 per update,
    // so a slowdown about every ten seconds.
    const float n = frameRate() * 10.0f;
    const unsigned draws = n >= 1.0f ? static_cast<unsigned>(n) : 1u;
    if (bent::irand(draws) == 0) state = RAT_SLOW;
}

int RatBoidMission::updateAttack() {
    Critter* c = getCritter();
    Critter* child = activeChild();
    if (child == nullptr) {
        state = RAT_RUN;
        return kGoOn;
    }
    // The clip tells the two phases apart. Until ATTACK_1 plays, the bite is started and its
    // damage sent; later calls wait for its end.
    if (c->animId != anims::ATTACK_1) {
        faceChildrenForAnimMission(dispatch, anims::ATTACK_1, 4, -1.0f, 0.25f);
        const int amount = c->species != nullptr ? c->species->damage : 1;
        child->onMessage(
            TandrelDamageMessage(c, child->position, amount, -1, 4, child->position - c->position));
        return bent::DISPATCH_RUN;
    }
    const bent::Vec3f d = c->position - child->position;
    const float bite = biteDistance();
    // Height is ignored and squares are compared: with a distance of 1.5 the limit is 2.25, so a
    // child off by 1.2 and 1.0 (2.44) has got away.
    if (dispatch->animFinished() || d.x * d.x + d.y * d.y > bite * bite) {
        // Must be set before the state goes on to running, which happens in this same update: with
        // the cooldown at 0 a child still close would be bitten again straight away.
        biteCooldown = kBiteCooldown;
        state = RAT_RUN;
        // The critter may have turned during the bite, so the boid takes its heading over again;
        // the next step would otherwise snap back to the old one.
        setHeading(mud::coords::heading(c->getOrient()));
        setVelocity(0.0f);
        return kGoOn;
    }
    return bent::DISPATCH_YIELD;
}

}  // namespace game
