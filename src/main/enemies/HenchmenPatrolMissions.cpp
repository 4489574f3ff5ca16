/*
 * Walks a critter along its control's path point by point and, between walks, lets it stand
 * through idle animations or takes it off the scheduler when it is far from the camera. The
 * current point, the direction and the walk tuning live in the HenchmenControl, so they carry over
 * from one mission to the next; the missions keep only their own counters. A walk pushes one
 * walk-to-point mission per step and decides on its next update whether to go on or to ask the
 * control for an idle.
 */
#include "main/enemies/HenchmenPatrolMissions.h"

#include "elem/bent/math/RandomStream.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/critters/missions/WalkToPointMission.h"
#include "main/enemies/HenchmenControl.h"

namespace game {

namespace {

constexpr float kArriveRadius = 0.001f;

// One step of either walk: on to the next point of the path.
bent::DispatchResult walkStep(AIMission& m, HenchmenControl& c) {
    // The critter is used unchecked; both callers have tested it for null by then.
    Critter* k = m.getCritter();
    // Set only when another animation is playing, so the walk cycle does not start over at each
    // point.
    if (k->animId != c.walkAnim) k->setAnim(c.walkAnim, AIBase::kLoopAnim, 0);
    // Has to come before getCurrentPos, which then gives the new target instead of the point just
    // reached.
    c.setNextPoint();
    walkToPointMission(m.dispatch, c.getCurrentPos(), c.walkSpeed, c.walkAnimSpeed, kArriveRadius,
                       false, c.walkFlag != 0, c.walkTurnSpeed);
    return bent::DISPATCH_RUN;
}

}  // namespace

HenchmenPatrolWalkLineMission::HenchmenPatrolWalkLineMission(HenchmenControl* c) : control(c) {}

bent::DispatchResult HenchmenPatrolWalkLineMission::update() {
    HenchmenControl* c = control.get();
    if (c == nullptr || getCritter() == nullptr) return bent::DISPATCH_POP;
    // On a path of 4 points a forward walk ends at index 3 and a backward one at index 0. With a
    // single point both ends are index 0, so the mission goes straight to idling.
    const int last = c->numPoints() - 1;
    if ((c->walkingDirection != 0 && c->currentPoint >= last) ||
        (c->walkingDirection == 0 && c->currentPoint <= 0)) {
        c->startIdleMission();
        return bent::DISPATCH_POP;
    }
    return walkStep(*this, *c);
}

HenchmenPatrolWalkLoopMission::HenchmenPatrolWalkLoopMission(HenchmenControl* c) : control(c) {}

bent::DispatchResult HenchmenPatrolWalkLoopMission::update() {
    HenchmenControl* c = control.get();
    if (c == nullptr || getCritter() == nullptr) return bent::DISPATCH_POP;
    // A budget of -1 marks the first update: the budget is drawn and the starting point noted,
    // with no step to measure yet.
    if (budget == -1.0f) {
        walked = 0.0f;
        budget = bent::rrand(5.0f, 13.0f);
        lastPoint = c->getCurrentPos();
    } else if (resting != 0) {
        // The empty step was already counted before the yield, so this update only moves on.
        resting = 0;
    } else {
        const bent::Vec3f p = c->getCurrentPos();
        // Measures from path point to path point. With a budget of 7 and sides of 3 the sum goes
        // 3, 6, 9, so the walk ends after the third side, past its budget.
        const float step = (p - lastPoint).length();
        walked += step;
        if (walked > budget) {
            c->startIdleMission();
            return bent::DISPATCH_POP;
        }
        lastPoint = p;
        if (step > 0.0f) {
            emptySteps = 0;
        } else {
            // With 4 points, the fourth empty step in a row ends the walk; a step that covers
            // distance sets the count back to 0.
            if (++emptySteps >= c->numPoints()) {
                c->startIdleMission();
                return bent::DISPATCH_POP;
            }
            resting = 1;
            return bent::DISPATCH_YIELD;
        }
    }
    return walkStep(*this, *c);
}

HenchmenPatrolIdleMission::HenchmenPatrolIdleMission(HenchmenControl* c, int cycles,
                                                     NextDirection next)
    : control(c), cyclesLeft(cycles), nextDirection(next) {}

// A mission that goes while its critter sleeps must put it back on the scheduler, since the asleep
// flag that records this goes with it.
HenchmenPatrolIdleMission::~HenchmenPatrolIdleMission() { wakeUp(); }

void HenchmenPatrolIdleMission::playIdle() {
    Critter* k = getCritter();
    const int id = dispatch->pickAnim(2, 2, true, false);
    k->setAnim(id, AIBase::kOnceAnim, 0);
}

bent::DispatchResult HenchmenPatrolIdleMission::update() {
    HenchmenControl* c = control.get();
    Critter* k = getCritter();
    if (c == nullptr || k == nullptr) return bent::DISPATCH_POP;
    // Comes before the cycle count, so a sleeping critter uses up none of its idles.
    if (handleSleep()) return bent::DISPATCH_YIELD;
    if (started == 0) {
        started = 1;
        playIdle();
    } else if (dispatch->animFinished()) {
        // A count of 3 plays three idles: one at the start, one each as the count drops to 2 and
        // 1, and the walk when the last ends. On a path of one point the count runs on to -1 and
        // stays there, which means idling without end.
        const int was = cyclesLeft;
        if (cyclesLeft > -1) --cyclesLeft;
        if (was == 1 && c->numPoints() > 1) {
            // The direction has to be settled before startWalkMission, because the walk reads it
            // from the control; KEEP leaves it alone.
            if (nextDirection == FLIP) c->flipDirection();
            if (nextDirection == RANDOM) c->pickRandomDirection();
            c->startWalkMission();
            return bent::DISPATCH_POP;
        }
        playIdle();
    }
    dispatch->sit(k->orientation);
    return bent::DISPATCH_YIELD;
}

bool HenchmenPatrolIdleMission::handleSleep() {
    const Critter* k = getCritter();
    if (k == nullptr || k->species == nullptr) return false;
    if (sleepDistance < 0.0f) {
        sleepDistance = k->species->config.getFloat("sleepDistance", 0.0f, 0.0f);
        sleepOffScreen = k->species->config.getFloat("sleepDistanceOffScreen", 0.0f);
    }
    const float s = sleepDistance;
    if (!(s > 0.0f)) return false;
    const mud::Camera* cam =
        mud::g_sim->cameraStack != nullptr ? mud::g_sim->cameraStack->getActiveCamera() : nullptr;
    if (cam == nullptr) return false;
    const float d2 = (k->position - cam->getPos()).lengthSquared();
    // With distances of 60 and 30, a critter 70 units away sleeps, one at 20 stays awake, and one
    // at 40 depends on when it was last drawn.
    if (d2 > s * s) {
        goSleep();
        return true;
    }
    const float o = sleepOffScreen;
    if (o > 0.0f && d2 > o * o) {
        // Last drawn 30 frames ago still counts as on screen; 31 frames ago does not.
        if (uint32_t(mud::g_currentFrame) - k->lastDrawFrame < kDrawnFrames) {
            wakeUp();
            return false;
        }
        goSleep();
        return true;
    }
    wakeUp();
    return false;
}

void HenchmenPatrolIdleMission::goSleep() {
    if (asleep != 0) return;
    asleep = 1;
    if (Critter* k = getCritter()) k->unschedule();
}

void HenchmenPatrolIdleMission::wakeUp() {
    // Returns unless this mission put the critter to sleep, so it never reschedules one that
    // something else took off.
    if (asleep == 0) return;
    asleep = 0;
    Critter* k = getCritter();
    if (k != nullptr && k->getScheduler() != nullptr && !k->isScheduled()) k->scheduleSoon();
}

void henchmenPatrolWalkLineMission(AIDispatch* dispatch, HenchmenControl* control) {
    if (dispatch == nullptr || control == nullptr) return;
    dispatch->push(new HenchmenPatrolWalkLineMission(control));
    // The line walk sets out from the path point nearest to the critter, and its first step goes
    // to the one after it. The loop walk goes on from the control's current point instead.
    control->setNearestPoint();
}

void henchmenPatrolWalkLoopMission(AIDispatch* dispatch, HenchmenControl* control) {
    if (dispatch == nullptr || control == nullptr) return;
    dispatch->push(new HenchmenPatrolWalkLoopMission(control));
}

void henchmenPatrolIdleMission(AIDispatch* dispatch, HenchmenControl* control) {
    if (dispatch == nullptr || control == nullptr) return;
    // The added 1 matters: a count of 0 would skip the value that starts the walk and idle for
    // ever.
    dispatch->push(new HenchmenPatrolIdleMission(control, int(bent::irand(5u)) + 1,
                                                 HenchmenPatrolIdleMission::RANDOM));
}

}  // namespace game
