/*
 * Runs the attack as a four-state machine, advanced by one step for each update. The constructor
 * takes the tuning from the species' table and fixes the side and front axes from the way the
 * critter stands at that moment. A cycle starts in FACE, swings between BLOW and BETWEEN_BLOWS
 * until the blows are used up, rests in BETWEEN_ATTACKS and returns to FACE. The rest point links
 * the ticks: update computes it after the state has run, and blow slides toward it on a later
 * tick.
 */
#include "main/enemies/BellowsLadyAttackMission.h"

#include <cfloat>
#include <cmath>

#include "elem/mud/body/Body.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/enemies/AirBlastAttackMission.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/HenchmenControl.h"

namespace game {

namespace {

// Used on two scales: getIntersectionPoint bounds the sine of the angle between two lines with it,
// while restPointFor bounds a squared length, so an axis shorter than 0.001 horizontally counts as
// having none.
constexpr float kNoLength = 1e-6f;
constexpr float kMaxSeconds = 600.0f;
constexpr float kMaxDistance = 10000.0f;

}  // namespace

// A null critter or species is accepted: the tuning then takes its defaults, and update ends the
// mission on its first tick.
BellowsLadyAttackMission::BellowsLadyAttackMission(Critter* critter) {
    const Species* s = critter != nullptr ? critter->species : nullptr;
    const auto read = [s](const char* key, float def, float lo, float hi) {
        return s != nullptr ? s->config.getFloat(key, def, lo, hi) : def;
    };
    attackRange = read("attackRange", 15.0f, 0.0f, kMaxDistance);
    pauseBetweenAttacks = read("pauseBetweenAttacks", 1.0f, 0.0f, kMaxSeconds);
    pauseBetweenBlows = read("pauseBetweenBellows", 0.1f, 0.0f, kMaxSeconds);
    // A whole number of blows, at least one.
    const float blows = read("numBellowsPerAttack", 3.0f, -FLT_MAX, FLT_MAX);
    // The limits are checked as floats before the cast, because converting a float beyond the
    // int32_t range is undefined. 2.7 gives 2, 0.4 gives 1 and 5000 gives kMaxBlows.
    blowsPerAttack = blows < 1.0f ? 1 : blows > float(kMaxBlows) ? kMaxBlows : int32_t(blows);
    moveAfter = read("canMoveAfterAnimFrame", 0.0f, -kMaxDistance, kMaxDistance);
    if (critter != nullptr) {
        // Taken once and not refreshed by update, so turning toward the child later does not swing
        // the line she slides along.
        sideAxis = -critter->orientation.transformXAxis();
        frontAxis = -critter->orientation.transformYAxis();
        restPoint = critter->position;
        critter->alert = 1;
        // Held weakly so that the destructor can clear the alert without touching a critter that
        // was destroyed before the mission.
        alerted = bent::WeakPtr<mud::Thing>(critter);
    }
}

BellowsLadyAttackMission::~BellowsLadyAttackMission() {
    if (mud::Thing* t = alerted.get())
        if (Critter* c = t->isCritter()) c->alert = 0;
}

bool BellowsLadyAttackMission::getIntersectionPoint(float x1, float y1, float x2, float y2,
                                                    float x3, float y3, float x4, float y4,
                                                    float* x, float* y) {
    // Parametric rather than by slopes: vertical and near-vertical lines
    // are as exact as any others.
    const float ax = x2 - x1, ay = y2 - y1, bx = x4 - x3, by = y4 - y3;
    // The cross product of the two directions, which equals the product of their lengths times the
    // sine of the angle between them. Comparing it with that product makes the parallel test
    // independent of how long the segments are.
    const float den = ax * by - ay * bx;
    const float scale = std::sqrt((ax * ax + ay * ay) * (bx * bx + by * by));
    // Both tests are written negated so that a NaN input also returns false.
    if (!(std::fabs(den) > kNoLength * scale) || !(scale > 0.0f)) return false;
    // The share of the way along the first line. For (0, 0)-(2, 0) and (1, -1)-(1, 1), den is 4
    // and s is 2 / 4 = 0.5, which gives the point (1, 0).
    const float s = ((x3 - x1) * by - (y3 - y1) * bx) / den;
    const float px = x1 + s * ax, py = y1 + s * ay;
    if (!std::isfinite(px) || !std::isfinite(py)) return false;
    *x = px;
    *y = py;
    return true;
}

bent::Vec3f BellowsLadyAttackMission::restPointFor(const bent::Vec3f& child,
                                                   const bent::Vec3f& from) const {
    const float sx = sideAxis.x, sy = sideAxis.y;
    const float len2 = sx * sx + sy * sy;
    if (!(len2 > kNoLength)) return restPoint;
    // Dividing by the squared length lets the axis have any length. From (0, 0) with side axis (2,
    // 0) and a child at (3, 8), s is 6 / 4 = 1.5 and the point is (3, 0); the height stays that of
    // the start point.
    const float s = ((child.x - from.x) * sx + (child.y - from.y) * sy) / len2;
    const bent::Vec3f p(from.x + s * sx, from.y + s * sy, from.z);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return restPoint;
    return p;
}

void BellowsLadyAttackMission::turnToward(const Critter* c, const Critter* child) {
    bool faced = false;
    const bent::Quat4f q = calcTurnToDirection(c->orientation, child->position - c->position,
                                               c->species->attackSpinRate, faced);
    // No sit is issued once the turn reports that she faces the child.
    if (!faced) dispatch->sit(q);
}

// Both flags must be cleared with each new animation; with blastReached still set, blow would
// return at once and the new blow would have no air blast.
void BellowsLadyAttackMission::startBlow() {
    dispatch->setAnim(kBlowAnim, AIBase::kOnceAnim);
    effectStarted = 0;
    blastReached = 0;
}

bool BellowsLadyAttackMission::blow(Critter* c, const Critter* child) {
    // After the blast the rest of the animation neither slides her nor fires again.
    if (blastReached != 0) return false;
    const mud::ConfigTable& t = c->species->config;
    const float blastAt = t.getFloat("airBlastDamageAfterAnimProgress", 0.0f);
    // Without a body the progress counts as 1, so a threshold below 1 fires the blast on the first
    // call.
    const float p = c->body != nullptr ? c->body->getAnimProgress() : 1.0f;
    if (p <= blastAt) {
        // She slides only while the progress is above moveAfter and not yet past blastAt. With 0.2
        // and 0.6 she holds at 0.1, slides at 0.4 and blasts at 0.7; with both at their default of
        // 0 there is no slide.
        if (p > moveAfter) {
            bool faced = false;
            const bent::Quat4f q = calcTurnToDirection(
                c->orientation, child->position - c->position, c->species->attackSpinRate, faced);
            const float rate = 1.0f / kitFrameSeconds(dispatch);
            // A tenth of the remaining gap divided by the frame time gives a speed: a gap of 3 at
            // 1/30 s is 9 units per second, or 0.3 in that frame, so she slows as she gets near.
            dispatch->tryMoveGravity(q, (restPoint - c->position) * (kSlideShare * rate), false,
                                     false, true);
        }
        return false;
    }
    blastReached = 1;
    if (effectStarted == 0) {
        const char* marker = t.getString("airBlastFxMarkerName", "m_fx");
        startAirBlast(c, t.getString("airBlastFXName", ""), getAirBlastXform(c, marker));
        effectStarted = 1;
    }
    return true;
}

bent::DispatchResult BellowsLadyAttackMission::update() {
    Critter* c = getCritter();
    const Critter* child = getActiveChild();
    if (c == nullptr || c->species == nullptr || child == nullptr) return bent::DISPATCH_POP;
    const float d = std::sqrt((child->position - c->position).lengthSquared());
    const float dt = kitFrameSeconds(dispatch);
    bool reached = false;
    switch (state) {
        case FACE:
            if (d < attackRange) {
                state = BLOW;
                blowsDone = 0;
                startBlow();
            } else {
                const float detect = c->species->config.getFloat("detectDistance", 0.0f);
                // Checked only in FACE, so a child that runs off during a pause is given up when
                // the cycle comes back here. A negative distance turns giving up off.
                if (detect >= 0.0f && d > detect) return bent::DISPATCH_POP;
            }
            turnToward(c, child);
            break;
        case BLOW:
            // The blow step still runs on this tick, and an animation that ends on the same tick
            // replaces FACE with BETWEEN_BLOWS.
            if (d > attackRange) state = FACE;
            if (dispatch->animFinished()) {
                state = BETWEEN_BLOWS;
                blowPauseTimer = pauseBetweenBlows;
            } else {
                reached = blow(c, child);
            }
            break;
        case BETWEEN_BLOWS:
            // The timer is tested before it is lowered, so the tick that uses it up does not move
            // on yet: 0.1 s at 0.05 s a frame takes two ticks, and the third one acts.
            if (blowPauseTimer > 0.0f) {
                blowPauseTimer -= dt;
            } else {
                ++blowsDone;
                if (blowsDone < blowsPerAttack) {
                    state = BLOW;
                    startBlow();
                    // Leaves the switch before turnToward, so no sit is issued on the tick that
                    // starts the blow animation.
                    break;
                }
                state = BETWEEN_ATTACKS;
                attackPauseTimer = pauseBetweenAttacks;
                dispatch->setAnim(kRestAnim, AIBase::kOnceAnim);
            }
            turnToward(c, child);
            break;
        case BETWEEN_ATTACKS:
            attackPauseTimer -= dt;
            // Here the timer is lowered first, so a pause of 0 ends on the first tick.
            if (attackPauseTimer < 0.0f) {
                state = FACE;
                dispatch->setAnim(kRestAnim, AIBase::kLoopAnim);
            }
            turnToward(c, child);
            break;
        default:
            return bent::DISPATCH_YIELD;
    }
    // Skipped on the tick of the blast, which leaves the rest point as it was when the air went
    // out.
    if (!reached) restPoint = restPointFor(child->position, c->position);
    return bent::DISPATCH_YIELD;
}

void bellowsLadyAttackMission(AIDispatch* dispatch) {
    if (dispatch != nullptr) dispatch->push(new BellowsLadyAttackMission(dispatch->getCritter()));
}

void setupBellowsLady(AIDispatch* dispatch, const char*) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr) return;
    auto* control = new HenchmenControl(nullptr, c);
    dispatch->push(control);
    // With neither a path nor a walk mission, the attack is all that the control is given to do.
    control->setWalkMission(nullptr);
    control->setAttackMission(bellowsLadyAttackMission);
}

}  // namespace game
