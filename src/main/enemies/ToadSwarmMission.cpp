/*
 * Runs a swarming toad as a small state machine. Each step in update() may change the state, tests
 * for contact, then either adds the frame's length to stateTime or clears it; a state takes
 * stateTime 0 as its entry and does its setup there. setupJump fixes a hop's heading, speed and
 * hopTarget, and updateJump then adds steering pushes while the toad is in the air. The homing
 * flag turns on the push tied to hopTarget, and spat holds the tongue spray to one per lash or
 * hop. setupSwarmingToad installs the control, whose idle mission is toadSwarmMission.
 */
#include "main/enemies/ToadSwarmMission.h"

#include <cmath>

#include "elem/bent/geometry/CollisionResult.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/AttachedEffect.h"
#include "main/critters/Critter.h"
#include "main/critters/Popsicle.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/enemies/HenchmenControl.h"
#include "main/enemies/SnakeFollowMission.h"
#include "main/nav/Mesh.h"
#include "main/nav/Path.h"
#include "main/player/SquadController.h"

namespace game {

namespace {

// Bit k stands for ground kind k: 17 is 1 + 16, which sets bits 0 and 4.
constexpr unsigned kNavMask = 17;  // ground kinds 0 and 4
constexpr float kDegToRad = 0.017453292f;
constexpr float kNearZero = 1e-6f;

Critter* activeChild() {
    SquadController* squad = SquadController::getController();
    return squad != nullptr ? squad->getActivePlayer() : nullptr;
}

bent::Vec2f xy(const bent::Vec3f& v) { return bent::Vec2f(v.x, v.y); }

float length(const bent::Vec2f& v) { return std::sqrt(v.lengthSquared()); }

// A time the reader divides by: above 0, else the default.
float positiveOr(float v, float def) { return v > 0.0f ? v : def; }

}  // namespace

mud::GameStateVar& ToadSwarmMission::ignoreController() {
    static mud::GameStateVar v("ignoreController");
    return v;
}

// Without a critter or its species the in-class defaults stay in force; with one, those same
// defaults serve as the fallbacks of the config lookups.
ToadSwarmMission::ToadSwarmMission(AIDispatch* d, HenchmenControl* c)
    : AIBoidControl(d, nullptr, c),
      cruiseTurn(40.0f * kDegToRad),
      maxTurn(40.0f * kDegToRad),
      control(c) {
    const Critter* critter = boidCritter();
    if (critter == nullptr || critter->species == nullptr) return;
    const mud::ConfigTable& t = critter->species->config;
    idleMinTime = t.getFloat("idleMinTime", idleMinTime);
    idleMaxTime = t.getFloat("idleMaxTime", idleMaxTime);
    airTime = positiveOr(t.getFloat("jumpAirTime", airTime), 0.5f);
    // The config gives degrees and the member holds radians, so the fallback is a plain 40 and not
    // the member, which would be converted twice.
    cruiseTurn = t.getFloat("jumpCruiseTurn", 40.0f) * kDegToRad;
    maxTurn = t.getFloat("jumpMaxTurn", 40.0f) * kDegToRad;
    cruiseSpeed = t.getFloat("jumpCruiseSpeed", cruiseSpeed);
    maxSpeed = t.getFloat("jumpMaxSpeed", maxSpeed);
    aggression = t.getFloat("jumpAggression", aggression);
    homingDistance = t.getFloat("homingDistance", homingDistance);
    tongueLength = t.getFloat("tongueLength", tongueLength);
    tongueExtendTime = positiveOr(t.getFloat("tongueExtendTime", tongueExtendTime), 0.25f);
    spitTime = t.getFloat("tongueSpitTime", spitTime);
    jumpSpitTime = t.getFloat("tongueSpitJumpTime", jumpSpitTime);
}

void ToadSwarmMission::playAnim(int id, unsigned flags) {
    Critter* c = getCritter();
    if (c->body != nullptr) c->body->crossfadeTime = 0.0f;
    c->setAnim(id, flags, 0);
}

float ToadSwarmMission::childDistance() const {
    const Critter* c = boidCritter();
    const Critter* child = activeChild();
    if (c == nullptr || child == nullptr) return kMaxFloat;
    return length(xy(child->position) - xy(c->position));
}

bent::DispatchResult ToadSwarmMission::update() {
    if (getCritter() == nullptr) return bent::DISPATCH_POP;
    // A step that changes the state returns kGoOn, and the next pass runs the new state in the
    // same frame, so a toad whose idle ends begins its hop without losing a frame.
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        const int before = state;
        int r = kGoOn;
        if (state == TOAD_IDLE)
            r = updateIdle();
        else if (state == TOAD_HOP)
            r = updateJump();
        else
            state = TOAD_IDLE;
        // Placed before the return so that yielding frames are tested too, against the clip the
        // step has just chosen.
        testForCollision();
        if (state == before)
            stateTime += frameLength();
        else
            stateTime = 0.0f;
        if (r != kGoOn) return r;
    }
    return bent::DISPATCH_YIELD;
}

int ToadSwarmMission::updateIdle() {
    Critter* c = getCritter();
    if (stateTime == 0.0f) {
        playAnim(kIdleAnim, AIBase::kLoopAnim);
        idleDuration = bent::rrand(idleMinTime, idleMaxTime);
        // With the defaults an idle lasts 1 to 2 s; a child within 5 units and an aggression of 2
        // make that 0.5 to 1 s. The distance is sampled only here, so a child arriving later does
        // not shorten the wait.
        if (childDistance() <= homingDistance)
            idleDuration /= aggression > 0.0f ? aggression : 1.0f;
    }
    // A running lash comes before the idle timer: the hop waits for the clip to end even when
    // idleDuration has already passed.
    if (c->animId == kAttackAnim && !dispatch->animFinished()) {
        // Measured on the clip's own time, not on stateTime, because one idle can hold several
        // lashes and each needs its spray at the same point.
        if (spat == 0 && c->body != nullptr && c->body->getAnimTime() >= spitTime) {
            tongueGob();
            spat = 1;
        }
        return bent::DISPATCH_YIELD;
    }
    if (stateTime >= idleDuration) {
        state = TOAD_HOP;
        return kGoOn;
    }
    const HenchmenControl* hc = control.get();
    // Reached only when no lash is running. While the child stays visible a finished lash is
    // followed by another, and spat is cleared to allow its spray. A control that is gone counts
    // as seeing nobody.
    if (hc != nullptr && hc->isPlayerVisible()) {
        playAnim(kAttackAnim, AIBase::kOnceAnim);
        spat = 0;
    } else {
        playAnim(kIdleAnim, AIBase::kLoopAnim);
    }
    return bent::DISPATCH_YIELD;
}

int ToadSwarmMission::updateJump() {
    if (stateTime == 0.0f) {
        setupJump();
        playAnim(kJumpAnim, AIBase::kOnceAnim);
        spat = 0;
    } else if (dispatch->animFinished()) {
        state = TOAD_IDLE;
        return kGoOn;
    }
    // The clip starts with the state, so stateTime can time the spray here.
    if (spat == 0 && stateTime >= jumpSpitTime) {
        tongueGob();
        spat = 1;
    }
    // Steering stops once airTime has passed, but the state lasts until the jump clip finishes.
    // With an airTime of 0.5 s and a clip of 0.8 s, the toad makes no move of its own for the last
    // 0.3 s.
    if (stateTime < airTime) {
        const bent::Vec2f v = cruise() + attackPlayer() + stayInTerritory() + avoidWalls() +
                              avoidOtherToads() + avoidThing(gorbmanBossCritter.get());
        calculateMovement(v);
        constrainMovementToTerritory();
        dispatch->tryMoveGravity(mud::coords::orient(heading, 0.0f, 0.0f),
                                 bent::Vec3f(velocity.x, velocity.y, 0.0f), true, true, true);
    }
    return bent::DISPATCH_YIELD;
}

void ToadSwarmMission::setupJump() {
    Critter* c = getCritter();
    const Critter* child = activeChild();
    const bent::Vec2f here = xy(c->position);
    const float h = mud::coords::heading(c->getOrient());
    homing = 0;
    hopTarget = child != nullptr ? xy(child->position) : here;
    hopSpeed = cruiseSpeed;
    // If any of these conditions fails the hop wanders: a random turn of up to cruiseTurn to
    // either side at cruiseSpeed, with homing left at 0 so that attackPlayer adds nothing.
    const bool aim = child != nullptr && childDistance() <= homingDistance &&
                     child->tempInvulnerable == 0 && ignoreController().get() == 0.0f;
    if (!aim) {
        setHeading(h + bent::rrand(-cruiseTurn, cruiseTurn));
    } else {
        homing = 1;
        // With a path, the hop aims at the path's current point, which may lie short of the child;
        // without one, hopTarget remains the child's position.
        if (c->buildNavPath(const_cast<Critter*>(child))) {
            c->navPath->setFurthestReachablePosn(c->navCell, here, c->getCollisionRadius(),
                                                 c->getNavAttributes());
            hopTarget = xy(c->navPath->getPoint(c->navPath->current));
        }
        float distance = length(hopTarget - here);
        const float turn = maxTurn > 0.0f ? maxTurn : 0.0f;
        // At the target itself there is no direction to take a heading from, so the present one is
        // kept.
        const float t = distance > kNearZero ? mud::coords::heading(hopTarget - here) : h;
        const float d = wrapHeading(t - h);
        // Ratio of the turn needed to the turn allowed; above 1 it shortens the hop. Needing 80
        // degrees with 40 allowed gives 2, so a distance of 6 becomes 3 and, over 0.5 s of air,
        // the speed is 6. With no turn allowed, any deviation gives kMaxFloat and the hop shrinks
        // to almost nothing.
        const float r = turn > 0.0f ? std::fabs(d / turn) : (d != 0.0f ? kMaxFloat : 1.0f);
        if (r > 1.0f) distance /= r;
        hopSpeed = distance / airTime;
        if (d > turn)
            setHeading(h + turn);
        else if (d < -turn)
            setHeading(h - turn);
        else
            setHeading(t);
        // The turn was cut short, so the old target is not straight ahead and a new one is laid
        // along the heading.
        if (r > 1.0f) {
            hopTarget = here + forward * hopSpeed;
            bent::CollisionResult hit;
            if (c->navCell != nullptr &&
                nav::Mesh::testCollision(
                    c->navCell, c->position, bent::Vec3f(hopTarget.x, hopTarget.y, c->position.z),
                    c->getNavAttributes(), &hit, nav::Mesh::COLLIDE_WALLS) != 0) {
                // Stops halfway to the wall. A wall 4 units ahead puts the target 2 units ahead,
                // and 0.5 s of air then gives a speed of 4.
                hopTarget = (here + xy(hit.point)) * 0.5f;
                hopSpeed = length(hopTarget - here) / airTime;
            }
        }
    }
    if (hopSpeed > getMaxSpeed()) {
        hopSpeed = maxSpeed;
        hopTarget = here + forward * maxSpeed;
    }
    setVelocity(hopSpeed);
}

// Trims the speed so that the toad reaches hopTarget as the air time runs out. With 2 units and
// 0.25 s left it needs a speed of 8: slower than that it is pushed toward the target, otherwise
// away from it. The push is capped by maxUrgency for the frame and by the distance itself. With no
// time left it pushes toward the target, which also avoids dividing by 0.
bent::Vec2f ToadSwarmMission::attackPlayer() const {
    const Critter* c = boidCritter();
    if (homing == 0 || c == nullptr) return bent::Vec2f();
    const bent::Vec2f to = hopTarget - xy(c->position);
    const float dist = length(to);
    if (!(dist > kNearZero)) return bent::Vec2f();
    const float magnitude = std::fmin(dist, maxUrgency * frameLength());
    const float left = airTime - stateTime;
    const bool landsShort = !(left > 0.0f) || dist / left > speed;
    return to * ((landsShort ? magnitude : -magnitude) / dist);
}

bent::Vec2f ToadSwarmMission::avoidOtherToads() const {
    bent::Vec2f sum;
    for (const ToadSwarmMission* t = head(); t != nullptr; t = t->next())
        sum += avoidThing(t->boidCritter());
    return sum;
}

// Out and back at an even rate. With a length of 3 and an extend time of 0.25, the reach is 3 at
// 0.25 s, 1.5 at 0.375 s and 0 at 0.5 s; after that it is negative, which testForCollision
// rejects.
float ToadSwarmMission::tongueReach(float t) const {
    if (t <= tongueExtendTime) return tongueLength * t / tongueExtendTime;
    return tongueLength * (2.0f - t / tongueExtendTime);
}

void ToadSwarmMission::testForCollision() {
    Critter* c = getCritter();
    Critter* child = activeChild();
    mud::Sim* sim = mud::g_sim;
    if (c == nullptr || child == nullptr || child->tempInvulnerable != 0 || sim == nullptr ||
        sim->thingTree == nullptr)
        return;
    if (const Popsicle* p = c->getPopsicle()) {
        bent::BoundingBox box;
        p->getPopsicleBounds(c->position, &box);
        mud::SimCollisionResult result;
        // The body is tested before the tongue, and a hit returns at once, so one call never hurts
        // the child twice.
        if (sim->thingTree->collideBox(c, box, kCollisionMask, &result) && result.thing == child) {
            hurtSomeone(result);
            return;
        }
    }
    if (c->animId != kAttackAnim || c->body == nullptr) return;
    const float reach = tongueReach(c->body->getAnimTime());
    if (!(reach > 0.0f)) return;
    const bent::Vec3f tip = c->position + c->getOrient().transformYAxis() * reach;
    mud::SimCollisionResult result;
    // If the segment test reports some other thing, the tongue does no harm, even when the child
    // stands within reach.
    if (sim->thingTree->collideSegment(c, c->position, tip, kCollisionMask, &result) &&
        result.thing == child)
        hurtSomeone(result);
}

// The damage message carries the direction from the toad to the victim. The hit effect is placed
// at the contact point, not at either body, and is given the toad's cell only when the toad is in
// one.
void ToadSwarmMission::hurtSomeone(const mud::SimCollisionResult& result) {
    Critter* c = getCritter();
    mud::Thing* victim = result.thing;
    if (c == nullptr || victim == nullptr) return;
    const int amount = c->species != nullptr ? c->species->damage : 1;
    victim->onMessage(
        TandrelDamageMessage(c, c->position, amount, -1, 4, victim->getPos() - c->position));
    twig::CellSet cells;
    if (c->getThingCell() != nullptr) cells.add(c->getCellId());
    bent::Mat4f at = bent::Mat4f::identity;
    at.setTranslation(result.point);
    mud::EffectHandle hit;
    hit.init(kHitEffect, cells, 0, nullptr, &at, -1);
}

// The spray is attached to a joint of the toad's body, which the species config can rename. No
// pointer to it is kept, so the mission has no means of ending it early.
void ToadSwarmMission::tongueGob() {
    Critter* c = getCritter();
    mud::Sim* sim = mud::g_sim;
    if (c == nullptr || sim == nullptr || sim->gameScheduler == nullptr) return;
    const char* joint = c->species != nullptr
                            ? c->species->config.getString("tongueEffectJoint", "tongue_1")
                            : "tongue_1";
    new AttachedEffect(kTongueEffect, 0, c, joint, sim->gameScheduler, true);
}

// The toad needs navigation switched on and a current cell: setupJump builds its path and tests
// for walls from navCell.
void toadSwarmMission(AIDispatch* dispatch, HenchmenControl* control) {
    if (dispatch == nullptr || dispatch->getCritter() == nullptr) return;
    auto* toad = new ToadSwarmMission(dispatch, control);
    dispatch->push(toad);
    Critter* c = dispatch->getCritter();
    c->enableNavigation(kNavMask);
    c->findCurrentNavCell();
}

void setupSwarmingToad(AIDispatch* dispatch, const char*) {
    if (dispatch == nullptr || dispatch->getCritter() == nullptr) return;
    // The control gets no path. It must be on the dispatch before it starts missions there, since
    // toadSwarmMission pushes the toad on that same dispatch.
    auto* control = new HenchmenControl(nullptr, dispatch->getCritter());
    dispatch->push(control);
    control->setIdleMission(toadSwarmMission);
}

}  // namespace game
