/*
 * Walks critters to a point, along a path or to a named locator. WalkToPointMission does the
 * moving: each tick it works out a flat velocity toward the target, matches the animation rate to
 * it and moves under gravity. The path missions do not move the critter themselves; they push one
 * walk per point and choose the next point when they are updated again. The walk sets only the
 * rate of the animation, so whoever starts it must also choose the animation.
 */
#include "main/critters/missions/WalkToPointMission.h"

#include <cmath>
#include <cstring>

#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/Species.h"
#include "main/critters/missions/TurnToMission.h"

namespace game {

namespace {

constexpr float kDegToRad = 0.017453292f;

bent::Vec3f flat(const bent::Vec3f& v) { return bent::Vec3f(v.x, v.y, 0.0f); }

// Plays the animation faster or slower to suit the ground speed, with larger critters covering
// more ground per cycle. Speed 6 with animSpeed 3 gives 2 at scale 1, and 1 at scale 2. An
// unusable divisor or result falls back to the normal rate.
float playRate(float speed, float animSpeed, float scale) {
    float denom = animSpeed * scale;
    if (!(denom > 0.0f)) return 1.0f;
    float r = speed / denom;
    return std::isfinite(r) ? r : 1.0f;
}

}  // namespace

bent::Quat4f WalkToPointMission::calculateOrient(bent::Vec3f velocity) {
    Critter* c = getCritter();
    bool done = false;
    // Whether the turn is complete does not matter here: the critter walks while turning, and only
    // distance or being stuck ends the walk.
    return calcTurnToDirection(c->orientation, velocity, resolveTurnRate(c, turnRate), done);
}

bent::DispatchResult WalkToPointMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    bent::Vec3f d = flat(target - c->position);
    float before = d.lengthSquared();
    // Besides ending the walk, this keeps before above 0 for the division by its root below, as
    // the radius is squared and cannot be negative.
    if (before <= radiusSquared) return bent::DISPATCH_POP_YIELD;
    float tick = mud::g_secondsPerUpdateTick;
    float step = speed * tick;
    // When less than a full step remains, the speed is lowered to land on the target rather than
    // pass it: at speed 6 with ticks of 0.1 s a step is 0.6, so 0.3 units left gives speed 3.
    bent::Vec3f v = before < step * step ? d * (1.0f / tick) : d * (speed / std::sqrt(before));
    dispatch->setAnimRate(playRate(v.length(), animSpeed, c->scale));
    bent::Quat4f q = calculateOrient(v);
    dispatch->tryMoveGravity(q, v, true, extraCollision, true);
    // Stuck means that this tick's move brought the critter no closer; before was measured ahead
    // of the move.
    if (stopWhenStuck && !(flat(target - c->position).lengthSquared() < before))
        return bent::DISPATCH_POP_YIELD;
    return bent::DISPATCH_YIELD;
}

// Faces the way it walks until the target is near enough, then turns to the final heading while
// still walking.
bent::Quat4f WalkToPointAndOrientMission::calculateOrient(bent::Vec3f velocity) {
    Critter* c = getCritter();
    float rate = resolveTurnRate(c, turnRate);
    if (!turning) {
        float diff =
            std::fabs(Critter::wrapToAbsPi(finalHeading - mud::coords::heading(c->orientation)));
        float perSecond = rate * kDegToRad;
        float t = perSecond > 0.0f ? diff / perSecond : 0.0f;
        // Twice the distance covered during the turn, so it starts early. A turn of 90 degrees at
        // 180 a second takes 0.5 s; at speed 4 it begins 4 units from the target. Once set,
        // turning stays set even if the estimate shrinks.
        float reach = 2.0f * speed * t;
        if (reach * reach >= flat(target - c->position).lengthSquared()) turning = true;
    }
    bool done = false;
    if (!turning) return calcTurnToDirection(c->orientation, velocity, rate, done);
    bent::Quat4f q = calcTurnToHeading(c->orientation, finalHeading, rate, done);
    headingReached = done;
    return q;
}

bent::DispatchResult WalkToPointAndOrientMission::update() {
    bent::DispatchResult r = WalkToPointMission::update();
    // A walk can end before the turn is complete, by arriving or by getting stuck; the rest of the
    // turn is then left to a mission of its own.
    if (r != bent::DISPATCH_YIELD && turnAtEnd && !headingReached)
        turnToHeadingMission(dispatch, finalHeading);
    return r;
}

// Patrols the path in a circle. State 0 sets the animation, and state 2 means that a walk was
// pushed earlier, so being updated again moves on to the next point. Reaching the last point does
// not end it.
bent::DispatchResult SimpleFollowMission::update() {
    Critter* c = getCritter();
    mud::AIPath* p = path.get();
    if (c == nullptr || p == nullptr || p->numPathPoints() < 1) return bent::DISPATCH_POP;
    const Species* s = c->species;
    switch (state) {
        case 0:
            dispatch->setAnim(run ? "run" : "walk", AIBase::kLoopAnim);
            state = 1;
            [[fallthrough]];
        case 1:
            break;
        default:
            // With three points the index runs 0, 1, 2, 0. The check for an empty path above keeps
            // the divisor from being 0.
            index = (index + 1) % p->numPathPoints();
            break;
    }
    if (index >= p->numPathPoints()) index = 0;
    float speed = s != nullptr ? (run ? s->runSpeed : s->walkSpeed) : 1.0f;
    float animSpeed = s != nullptr ? (run ? s->runAnimSpeed : s->walkAnimSpeed) : 1.0f;
    // The turn rate of -1 makes the walk use the species' turnSpeed.
    dispatch->push(new WalkToPointMission(p->getPathPoint(index), speed, animSpeed, -1.0f,
                                          radius * radius, stopWhenStuck, extraCollision));
    state = 2;
    return bent::DISPATCH_RUN;
}

// Goes through the path without wrapping: each return after the first update steps the index, and
// stepping past the last point pops. A point counts as reached within 1 unit.
bent::DispatchResult FollowOnceMission::update() {
    Critter* c = getCritter();
    mud::AIPath* p = path.get();
    if (c == nullptr || p == nullptr) return bent::DISPATCH_POP;
    if (state == 0) {
        dispatch->setAnim("walk", AIBase::kLoopAnim);
        state = 1;
    } else {
        ++index;
    }
    if (index >= p->numPathPoints()) return bent::DISPATCH_POP;
    const Species* s = c->species;
    dispatch->push(new WalkToPointMission(p->getPathPoint(index), s ? s->walkSpeed : 1.0f,
                                          s ? s->walkAnimSpeed : 1.0f, -1.0f, 1.0f, false, false));
    return bent::DISPATCH_RUN;
}

void walkToPointMission(AIDispatch* d, const bent::Vec3f& target, float speed, float animSpeed,
                        float radius, bool stopWhenStuck, bool extraCollision, float turnRate) {
    if (d == nullptr) return;
    d->push(new WalkToPointMission(target, speed, animSpeed, turnRate, radius * radius,
                                   stopWhenStuck, extraCollision));
}

void walkToPointAndOrientMission(AIDispatch* d, const bent::Vec3f& target, float speed,
                                 float animSpeed, float radius, float heading, bool stopWhenStuck,
                                 bool extraCollision, float turnRate, bool turnAtEnd) {
    if (d == nullptr) return;
    d->push(new WalkToPointAndOrientMission(target, speed, animSpeed, turnRate, radius * radius,
                                            stopWhenStuck, extraCollision, heading, turnAtEnd));
}

void simpleFollowMission(AIDispatch* d, mud::AIPath* path, float radius, bool stopWhenStuck,
                         bool extraCollision) {
    Critter* c = d != nullptr ? d->getCritter() : nullptr;
    if (c == nullptr || path == nullptr || path->numPathPoints() < 1) return;
    // Running is chosen only for a species that has a run animation but no walk.
    bool run = c->species != nullptr && c->species->findAnim("walk") < 0 &&
               c->species->findAnim("run") >= 0;
    d->push(new SimpleFollowMission(path, radius, stopWhenStuck, run, extraCollision));
}

void followOnceMission(AIDispatch* d, mud::AIPath* path) {
    if (d == nullptr || path == nullptr || path->numPathPoints() < 1) return;
    d->push(new FollowOnceMission(path));
}

void followMission(AIDispatch* d, const char* args) {
    simpleFollowMission(d, mud::AIPath::find(args), 1.0f, false, false);
}

// The tiny radius brings the critter almost onto each point, where followMission() lets it cut
// corners by up to 1 unit.
void preciseFollowMission(AIDispatch* d, const char* args) {
    simpleFollowMission(d, mud::AIPath::find(args), 0.001f, false, false);
}

// Reads a locator name followed by option words in any order. The name plus "walk orient" walks
// there and ends facing as the locator does; without walk or crawl the critter runs.
void goToLocatorMission(AIDispatch* d, const char* args) {
    Critter* c = d != nullptr ? d->getCritter() : nullptr;
    if (c == nullptr || args == nullptr || mud::g_sim == nullptr) return;
    char buf[AIDispatch::kSegmentSize];
    std::strncpy(buf, args, sizeof buf - 1);
    buf[sizeof buf - 1] = '\0';
    char* save = nullptr;
    char* word = strtok_r(buf, " ", &save);
    if (word == nullptr) return;
    mud::Node* node = mud::g_sim->getShapeNodeByName(word);
    mud::LocatorNode* loc = node != nullptr ? node->isLocatorNode() : nullptr;
    if (loc == nullptr) return;
    bool orient = false, walk = false, crawl = false;
    while ((word = strtok_r(nullptr, " ", &save)) != nullptr) {
        if (std::strcmp(word, "orient") == 0) orient = true;
        if (std::strcmp(word, "walk") == 0) walk = true;
        if (std::strcmp(word, "crawl") == 0) crawl = true;
    }
    const Species* s = c->species;
    bool slow = walk || crawl;
    float speed = s != nullptr ? (slow ? s->walkSpeed : s->runSpeed) : 1.0f;
    float animSpeed = s != nullptr ? (slow ? s->walkAnimSpeed : s->runAnimSpeed) : 1.0f;
    // Without a species the rate of -1 resolves to 0, which turns at once.
    float turn = s != nullptr ? s->turnSpeed : -1.0f;
    bent::Vec3f target = loc->getWorldPosition();
    if (orient)
        walkToPointAndOrientMission(d, target, speed, animSpeed, 0.1f,
                                    mud::coords::heading(loc->getWorldOrientation()), true, true,
                                    turn, true);
    else
        walkToPointMission(d, target, speed, animSpeed, 0.1f, true, true, turn);
    // Crawling uses the walking speeds but its own animation, and wins when both words are given.
    const char* anim = crawl ? "cutscenes/cs_crawl" : walk ? "walk" : "run";
    d->setAnim(anim, AIBase::kLoopAnim);
}

}  // namespace game
