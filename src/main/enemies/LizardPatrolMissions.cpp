/*
 * Walks a lizard along its control's path and strings together what happens at each end. One
 * update() loop steps through walking, arriving, spitting and turning; the spit and the turn are
 * missions pushed on top, and the step is set beforehand so that the walk resumes at the right
 * place when they are done. Path position, direction and walk settings live in the HenchmenControl
 * and so outlast each walk mission.
 */
#include "main/enemies/LizardPatrolMissions.h"

#include <cmath>

#include "elem/bent/math/RandomStream.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/missions/StartAnimMission.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/HenchmenControl.h"
#include "main/enemies/LizardSpitMission.h"

namespace game {

LizardPatrolWalkLoopMission::LizardPatrolWalkLoopMission(HenchmenControl* c)
    : HenchmenPatrolWalkLineMission(c) {
    // Each walk is a new mission, so the path is picked up again at the nearest point after every
    // idle or interruption.
    if (c != nullptr) c->setNearestPoint();
}

bool LizardPatrolWalkLoopMission::walk(HenchmenControl& hc) {
    Critter* c = getCritter();
    if (c->animId != hc.walkAnim) c->setAnim(hc.walkAnim, AIBase::kLoopAnim, 0);
    const bent::Vec3f p = hc.getCurrentPos();
    const bent::Vec3f v(p.x - c->position.x, p.y - c->position.y, 0.0f);
    const float d2 = v.lengthSquared();
    // Compares squared lengths, so 0.005 means arriving within about 0.07 units. It also keeps d
    // above 0 for the division below.
    if (d2 <= kArrived) return false;
    const float d = std::sqrt(d2);
    // A negative bestDistance means nothing is measured yet. The best value moves only on a gain
    // of more than 0.05: from 2.00 the lizard must get below 1.95 to restart the timer, though
    // slow progress may add up to that over several ticks.
    if (bestDistance < 0.0f || d < bestDistance - kStuckGain) {
        bestDistance = d;
        stuckFor = 0.0f;
    } else {
        stuckFor += kitFrameSeconds(dispatch);
        if (stuckFor >= kStuckTime) return false;
    }
    dispatch->setAnimRate(animRateFor(hc.walkSpeed, hc.walkAnimSpeed * c->scale));
    bool done = false;
    const bent::Quat4f q = calcTurnToDirection(c->orientation, v, hc.walkTurnSpeed, done);
    // Dividing by d makes the step's speed walkSpeed at any distance: for d = 2 and walkSpeed = 4
    // the vector is doubled to length 4. The lizard moves straight at the point even while q is
    // still turning it.
    dispatch->tryMoveGravity(q, v * (hc.walkSpeed / d), true, hc.walkFlag != 0, true);
    return true;
}

bent::DispatchResult LizardPatrolWalkLoopMission::update() {
    HenchmenControl* hc = control.get();
    if (hc == nullptr || getCritter() == nullptr) return bent::DISPATCH_POP;
    for (;;) {
        switch (step) {
            case WALK:
                if (walk(*hc)) return bent::DISPATCH_YIELD;
                step = AT_POINT;
                // The next point needs a fresh measurement, otherwise the small distance to the
                // old one would make the lizard look stuck.
                bestDistance = -1.0f;
                stuckFor = 0.0f;
                return bent::DISPATCH_YIELD;
            case AT_POINT: {
                const int last = hc->numPoints() - 1;
                // Judged before setNextPoint(), which may change currentPoint. On a path of 4
                // points the ends are point 3 walking forward and point 0 walking back
                // (walkingDirection 0).
                const bool end = (hc->walkingDirection == 0 && hc->currentPoint <= 0) ||
                                 (hc->walkingDirection != 0 && hc->currentPoint >= last);
                hc->setNextPoint();
                if (!end) {
                    step = WALK;
                    continue;
                }
                hc->flipDirection();
                lizardspitmission(dispatch);
                step = AFTER_SPIT;
                return bent::DISPATCH_RUN;
            }
            case AFTER_SPIT:
                animDeltaXYZMission(dispatch, kTurnAnim, AIBase::kOnceAnim, true, 0.25f, 1.0f);
                step = AFTER_TURN;
                return bent::DISPATCH_RUN;
            // Reached as AFTER_TURN. The idle takes over and this walk ends.
            default:
                hc->startIdleMission();
                return bent::DISPATCH_POP;
        }
    }
}

void lizardPatrolWalkLoopMission(AIDispatch* dispatch, HenchmenControl* control) {
    if (dispatch != nullptr) dispatch->push(new LizardPatrolWalkLoopMission(control));
}

void lizardPatrolIdleMission(AIDispatch* dispatch, HenchmenControl* control) {
    if (dispatch != nullptr)
        dispatch->push(new LizardPatrolIdleMission(control, static_cast<int>(bent::irand(3u)) + 1));
}

}  // namespace game
