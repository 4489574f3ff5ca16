/*
 * Moves a spider along its control's path in a cycle of walk, pause, aim and turn. Arrival
 * advances the control's shared point index, so the pause, the surface probe and the turn already
 * refer to the next point. Position changes only while walking and orientation only while turning;
 * the orientation reached by a turn is thus kept for the whole next stretch. The control is held
 * weakly, and the mission pops once it or the critter is gone.
 */
#include "main/enemies/SpiderType1WalkMission.h"

#include <algorithm>
#include <cmath>

#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/critters/missions/WaitMission.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/SpiderAIControl.h"

namespace game {

namespace {

// Compared with squared lengths, so vectors up to 0.001 long count as having no direction.
constexpr float kNoDirection = 1e-6f;
// sin² of the smallest angle between the way to face and up.
constexpr float kParallel = 1e-4f;

}  // namespace

SpiderType1WalkMission::SpiderType1WalkMission(AIDispatch* d, SpiderAIControl* c) : control(c) {
    dispatch = d;
}

bent::Quat4f SpiderType1WalkMission::aimAlong(const bent::Quat4f& current, const bent::Vec3f& dir,
                                              const bent::Vec3f& up) {
    const float d2 = dir.lengthSquared();
    const float u2 = up.lengthSquared();
    if (!(d2 > kNoDirection) || !(u2 > kNoDirection)) return current;
    // The squared cross product equals d2 x u2 x sin² of the angle, so scaling by both lengths
    // leaves a pure angle test. With kParallel at 1e-4 the sine must exceed 0.01, about 0.6
    // degrees, before an orientation is built.
    if (!(bent::cross(dir, up).lengthSquared() > kParallel * d2 * u2)) return current;
    const bent::Quat4f q = mud::coords::orient(dir, up);
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
        return current;
    return q;
}

void SpiderType1WalkMission::updateWalk() {
    SpiderAIControl* k = control.get();
    Critter* c = getCritter();
    if (k == nullptr || c == nullptr) return;
    const bent::Vec3f d = k->getCurrentPos() - c->position;
    const float d2 = d.lengthSquared();
    if (d2 <= kArriveSquared) {
        state = ARRIVE;
        k->setNextPoint();
        return;
    }
    float speed = c->species != nullptr ? c->species->walkSpeed : kDefaultSpeed;
    // Written as a negation so that a NaN speed falls back as well.
    if (!(speed > 0.0f)) speed = kDefaultSpeed;
    const float dt = kitFrameSeconds(dispatch);
    const float dist = std::sqrt(d2);
    // Never longer than the way left: speed 2 and 0.05 s give 0.1, or less close to the point. The
    // arrival test above has returned for short distances, so dist is not 0 in the division below.
    const float step = std::min(speed * dt, dist);
    c->move(dt, c->position + d * (step / dist), c->orientation);
}

// Starts from the spider's own up axis, which remains the answer when the box about the next point
// touches nothing or the hit has no usable normal. The result is always true, and update ignores
// it.
bool SpiderType1WalkMission::checkNewUpVector(bent::Vec3f& up) const {
    const SpiderAIControl* k = control.get();
    const Critter* c = getCritter();
    if (c == nullptr) return true;
    up = c->orientation.transformZAxis();
    if (k == nullptr || mud::g_sim == nullptr || mud::g_sim->thingTree == nullptr) return true;
    const bent::Vec3f p = k->getCurrentPos();
    const bent::Vec3f h(kProbeHalfSize, kProbeHalfSize, kProbeHalfSize);
    mud::SimCollisionResult hit;
    if (mud::g_sim->thingTree->collideBox(c, bent::BoundingBox(p - h, p + h), kProbeMask, &hit) &&
        hit.normal.lengthSquared() > kNoDirection)
        up = hit.normal;
    return true;
}

bent::DispatchResult SpiderType1WalkMission::update() {
    SpiderAIControl* k = control.get();
    Critter* c = getCritter();
    if (k == nullptr || c == nullptr) return bent::DISPATCH_POP;
    switch (state) {
        case START:
            // Set ahead of updateWalk, which switches to ARRIVE at once when the spider already
            // stands on its point, as it does after being placed on point 0.
            state = WALK;
            c->setAnim(kRunAnim, AIBase::kLoopAnim, 0);
            updateWalk();
            break;
        case WALK:
            updateWalk();
            break;
        case ARRIVE:
            c->setAnim(kIdleAnim, AIBase::kLoopAnim, 0);
            waitTimeMission(dispatch, bent::rrand(0.2f, 1.5f));
            state = AIM;
            break;
        case AIM: {
            c->setAnim(kRunAnim, AIBase::kLoopAnim, 0);
            bent::Vec3f up;
            checkNewUpVector(up);
            targetOrient = aimAlong(c->orientation, k->getCurrentPos() - c->position, up);
            // Both ends of the turn are fixed here. TURN blends between them by elapsed time;
            // blending from the current orientation each frame would change the pace of the turn.
            startOrient = c->orientation;
            turnTime = 0.0f;
            state = TURN;
            break;
        }
        case TURN: {
            turnTime += kitFrameSeconds(dispatch);
            // The elapsed seconds serve directly as the slerp fraction, which holds only while
            // kTurnTime is 1. Frames of 0.4 s give 0.4, 0.8 and then 1.2, held to 1: that frame
            // lands on the target and switches to WALK.
            const float t = std::min(turnTime, kTurnTime);
            c->move(kitFrameSeconds(dispatch), c->position,
                    bent::slerp(t, startOrient, targetOrient));
            if (turnTime > kTurnTime) state = WALK;
            break;
        }
        default:
            break;
    }
    return bent::DISPATCH_YIELD;
}

void spider1_WalkMission(AIDispatch* dispatch, SpiderAIControl* control) {
    if (dispatch != nullptr) dispatch->push(new SpiderType1WalkMission(dispatch, control));
}

}  // namespace game
