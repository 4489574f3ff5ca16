/*
 * Works out how a flocking critter moves on the ground plane, frame by frame, and leaves the
 * moving itself to the derived mission. The constructor picks a territory circle and reads the
 * species' tuning; the steering methods then turn position, velocity and surroundings into
 * accelerations or heading pushes. The caller combines these and hands them to one of the two
 * calculateMovement overloads, which update speed, heading, velocity and forward.
 * constrainMovementToTerritory corrects that result, so it belongs after calculateMovement and
 * before the critter is moved. The wall steering keeps memory between calls, so the number of
 * calls per frame affects it.
 */
#include "main/enemies/AIBoidControl.h"

#include <cmath>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/math/Color4f.h"
#include "elem/mud/world/AIPath.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/Thing.h"
#include "elem/rancid/geometry/DebugLines.h"
#include "main/content/CritterGeneratorNode.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/nav/Cell.h"

namespace game {

namespace {

constexpr float kDegToRad = 0.017453292f;

float length(const bent::Vec2f& v) { return std::sqrt(v.lengthSquared()); }
float length(const bent::Vec3f& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// A zero vector comes back unchanged instead of dividing by zero, so callers get "no direction" as
// (0, 0).
bent::Vec2f normalised(const bent::Vec2f& v) {
    const float l = length(v);
    return l > 0.0f ? v * (1.0f / l) : v;
}

bent::Vec2f xy(const bent::Vec3f& v) { return bent::Vec2f(v.x, v.y); }

bent::Vec2f forwardOf(float h) {
    const bent::Vec3f f = mud::coords::forwardAxis(h, 0.0f);
    return bent::Vec2f(f.x, f.y);
}

float clampTo(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

bent::DebugOption& AIBoidControl::drawCritterTerritory() {
    static bent::DebugOption option("draw critter territory", 0, 0, 2);
    return option;
}

// Tries the path first, then the critter's generator. With neither, the centre is the critter's
// own position and the radius -1, which turns the territory steering off, since it asks for a
// radius above 0.
AIBoidControl::AIBoidControl(AIDispatch* d, mud::AIPath* path, HenchmenControl* control)
    : henchmenControl(control), m_constructedWith(d) {
    Critter* c = boidCritter();
    if (!setTerritoryFromPath(path)) {
        mud::CritterOwner* owner = c != nullptr ? c->ownerLink.get() : nullptr;
        if (!setTerritoryFromGenerator(CritterGeneratorNode::fromOwner(owner))) {
            territoryCentre = c != nullptr ? c->position : bent::Vec3f();
            territoryRadius = -1.0f;
        }
    }
    const Species* s = c != nullptr ? c->species : nullptr;
    if (s != nullptr) {
        maxUrgency = s->config.getFloat("maxUrgency", 60.0f);
        avoidDistance = s->config.getFloat("avoidDistance", 2.0f);
        lookAheadTime = s->config.getFloat("lookAheadTime", 1.0f);
        // Has to come after avoidDistance is read, because that value is the default here.
        territoryDetectDistance = s->config.getFloat("territoryDetectDistance", avoidDistance);
    } else {
        territoryDetectDistance = avoidDistance;
    }
}

// The constructors already need the critter, when the mission's own dispatch may still be null;
// the dispatch passed to the constructor stands in until then.
Critter* AIBoidControl::boidCritter() const {
    if (dispatch != nullptr) return getCritter();
    return m_constructedWith != nullptr ? m_constructedWith->getCritter() : nullptr;
}

// The circle has the first and last path points as the ends of its diameter; points between them
// do not count. Ends (0, 0, 0) and (6, 8, 0) give centre (3, 4, 0) and radius 5. With fewer than
// two points the territory is left as it was.
bool AIBoidControl::setTerritoryFromPath(mud::AIPath* path) {
    if (path == nullptr || path->numPathPoints() < 2) return false;
    const bent::Vec3f p0 = path->getPathPoint(0);
    const bent::Vec3f pn = path->getPathPoint(path->numPathPoints() - 1);
    const bent::Vec3f half = (pn - p0) * 0.5f;
    territoryCentre = p0 + half;
    territoryRadius = length(half);
    return true;
}

// Returns true for any generator, even one whose radius is 0 or less; the constructor then does
// not fall back, and the territory steering stays off.
bool AIBoidControl::setTerritoryFromGenerator(CritterGeneratorNode* generator) {
    if (generator == nullptr) return false;
    territoryCentre = generator->getOrigin(0);
    territoryRadius = generator->getTerritoryRadius();
    return true;
}

float AIBoidControl::frameLength() const {
    const AIDispatch* d = dispatch != nullptr ? dispatch : m_constructedWith;
    const bent::Scheduler* s = d != nullptr ? d->getScheduler() : nullptr;
    const float dt = s != nullptr ? s->frameSeconds : 0.0f;
    // A missing scheduler or a negative, infinite or NaN frame time becomes 0, so callers need to
    // test only for 0.
    return std::isfinite(dt) && dt > 0.0f ? dt : 0.0f;
}

// Never returns 0, so maxAcceleration and getMaxTurn can divide by it.
float AIBoidControl::frameRate() const {
    const float dt = frameLength();
    if (dt > 0.0f) return 1.0f / dt;
    return mud::g_updateTicksPerSecond > 0.0f ? mud::g_updateTicksPerSecond : 29.97f;
}

// A maxUrgency of 60 in a frame of 0.02 s (rate 50) gives 1.2.
float AIBoidControl::maxAcceleration() const { return maxUrgency / frameRate(); }

// A turn speed of 360 degrees a second at 30 frames a second gives 12 degrees, about 0.21 radians,
// a frame. Without a species, 360 is used.
float AIBoidControl::getMaxTurn() const {
    const Critter* c = boidCritter();
    const float turn = c != nullptr && c->species != nullptr ? c->species->turnSpeed : 360.0f;
    return turn * kDegToRad / frameRate();
}

// The push grows linearly from 0 at avoidDistance to maxAcceleration at distance 0: with an
// avoidDistance of 2, a thing 1 away pushes at half strength. The distance counts height but the
// direction is flat, so a thing mostly above or below pushes less sideways.
bent::Vec2f AIBoidControl::avoidThing(const mud::Thing* thing) const {
    const Critter* c = boidCritter();
    // Written as a negated test so that a NaN avoidDistance also pushes nothing.
    if (thing == nullptr || c == nullptr || thing == c || !(avoidDistance > 0.0f))
        return bent::Vec2f();
    const bent::Vec3f d = thing->getPos() - c->position;
    if (d.x * d.x + d.y * d.y + d.z * d.z > avoidDistance * avoidDistance) return bent::Vec2f();
    const float dist = length(d);
    const float strength = (1.0f - dist / avoidDistance) * maxAcceleration();
    const bent::Vec2f dir =
        dist == 0.0f ? -forward : xy(c->position - thing->getPos()) * (1.0f / dist);
    return dir * strength;
}

bent::Vec2f AIBoidControl::gravitateToThing(const mud::Thing* thing) const {
    return -avoidThing(thing);
}

// The pull starts territoryDetectDistance inside the circle and grows past its edge. With radius
// 10 and detect distance 2 it is 0 at 8 from the centre, 0.5 at 9, 1 at 10 and 2 at 12, before the
// cap at maxAcceleration.
bent::Vec2f AIBoidControl::stayInTerritory() const {
    const Critter* c = boidCritter();
    if (!(territoryRadius > 0.0f) || c == nullptr) return bent::Vec2f();
    if (drawCritterTerritory().get() != 0)
        rancid::queueDebugSphere(territoryCentre, territoryRadius - territoryDetectDistance,
                                 bent::Color4f::BLUE);
    const bent::Vec2f d = xy(territoryCentre) - xy(c->position);
    const float dist = length(d);
    float w;
    if (territoryDetectDistance > 0.0f)
        w = 1.0f - (territoryRadius - dist) / territoryDetectDistance;
    else
        w = dist > territoryRadius ? kMaxFloat : 0.0f;
    if (!(w > 0.0f)) return bent::Vec2f();
    w = std::fmin(w, maxAcceleration());
    // At the exact centre there is no direction to pull in, so the boid's backward direction is
    // used instead of dividing by zero.
    const bent::Vec2f dir = dist == 0.0f ? -forward : d * (1.0f / dist);
    return dir * w;
}

// Follows the segment from the critter to where it would be after lookAheadTime, cell by cell.
// dist and edge are written only when it returns true.
bool AIBoidControl::findWallAhead(float* dist, bent::Vec2f* edge) const {
    const Critter* c = boidCritter();
    if (c == nullptr || c->navCell == nullptr) return false;
    const bent::Vec2f start = xy(c->position);
    const bent::Vec2f end = start + velocity * lookAheadTime;
    const unsigned mask = c->getNavAttributes();
    const nav::Cell* cell = c->navCell;
    const nav::Cell* previous = nullptr;
    for (int crossings = 0;; ++crossings) {
        twig::nav::CELL_SIDE side = twig::nav::CELL_SIDE(0);
        bent::Vec2f exit;
        // Only a result of 2 gives a side and exit point to go on with; any other result ends the
        // search without a wall. The crossing limit keeps the loop from running for ever.
        if (crossings >= kMaxCrossings ||
            cell->findPathThruCell(start, end, side, &exit, previous, false) != 2)
            return false;
        previous = cell;
        const nav::Cell* next = cell->getNeighbor(side);
        // A side with no neighbour and a neighbour the critter's navigation mask forbids both
        // count as a wall.
        if (next == nullptr || !nav::isAllowed(next->getAttribute(), mask)) {
            // Cells are triangles and side k runs from vertex k to the next one, so the modulo
            // takes side 2 from vertex 2 back to vertex 0.
            const int k = static_cast<int>(side);
            *edge = previous->getVertex2D((k + 1) % 3) - previous->getVertex2D(k);
            *dist = length(start - exit);
            return true;
        }
        cell = next;
    }
}

bent::Vec2f AIBoidControl::avoidWalls() {
    const Critter* c = boidCritter();
    if (c == nullptr || c->navCell == nullptr) return bent::Vec2f();
    bent::Vec2f sample;
    float dist = 0.0f;
    bent::Vec2f edge;
    const float reach = speed * lookAheadTime;
    if (findWallAhead(&dist, &edge) && reach > 0.0f) {
        const bent::Vec2f e = normalised(edge);
        bent::Vec2f n(e.y, -e.x);
        // Of the edge's two normals, takes the one that does not point along forward, so the push
        // works against the approach whichever way the edge runs.
        if (dot(forward, n) > 0.0f) n = bent::Vec2f(-e.y, e.x);
        // Strength rises from 0 with the wall at the end of the look-ahead to maxAcceleration with
        // the wall at the critter.
        sample = n * ((1.0f - dist / reach) * maxAcceleration());
    }
    // Each call keeps 90% of the old value and adds 10% of the new sample: a steady sample of 1
    // gives 0.1, 0.19, 0.271 and so on. Without a wall the sample is zero, so the push fades out
    // instead of stopping at once.
    smoothedWallAvoidance = (smoothedWallAvoidance * 90.0f + sample * 10.0f) * (1.0f / 100.0f);
    return smoothedWallAvoidance;
}

// Full strength at any distance; exactly on the point the push is zero.
bent::Vec2f AIBoidControl::headForPoint(const bent::Vec2f& point) const {
    const Critter* c = boidCritter();
    if (c == nullptr) return bent::Vec2f();
    return normalised(point - xy(c->position)) * maxAcceleration();
}

// Scales the current velocity, so it changes speed but not direction, and gives nothing while the
// boid stands still. At speed 2 with target and maximum 4, the factor is 0.5 before the clamp.
bent::Vec2f AIBoidControl::cruise() const {
    const float top = getMaxSpeed();
    if (!(top > 0.0f)) return bent::Vec2f();
    const float a = maxAcceleration();
    return velocity * clampTo((getTargetSpeed() - speed) / top, -a, a);
}

void AIBoidControl::calculateMovement(bent::Vec2f acceleration) {
    const float top = getMaxSpeed();
    // maxAcceleration is a fraction of top speed here, so the cap on the summed pushes scales with
    // getMaxSpeed.
    const float limit = maxAcceleration() * top;
    if (acceleration.lengthSquared() > limit * limit)
        acceleration = normalised(acceleration) * limit;
    velocity += acceleration;
    speed = length(velocity);
    // Shortens the velocity but keeps its direction: with a top speed of 5, (6, 8) becomes (3, 4).
    if (top < speed) {
        velocity = velocity * (top * (1.0f / speed));
        speed = top;
    }
    // A zero velocity has no direction, so the last heading stays.
    if (speed > 0.0f) heading = mud::coords::heading(velocity);
    forward = forwardOf(heading);
}

void AIBoidControl::constrainMovementToTerritory() {
    const Critter* c = boidCritter();
    if (!(territoryRadius > 0.0f) || c == nullptr) return;
    if (drawCritterTerritory().get() != 0)
        rancid::queueDebugSphere(territoryCentre, territoryRadius, bent::Color4f::RED);
    const float dt = frameLength();
    const bent::Vec2f here = xy(c->position);
    bent::Vec2f rel = here + velocity * dt - xy(territoryCentre);
    if (rel.lengthSquared() < territoryRadius * territoryRadius) return;
    rel = normalised(rel);
    const bent::Vec2f move = xy(territoryCentre) + rel * territoryRadius - here;
    const float len = length(move);
    if (!(len > 1e-6f) || !(dt > 0.0f)) {
        // Already on the circle point (or no frame): stand, facing as before.
        speed = 0.0f;
        velocity = bent::Vec2f();
        return;
    }
    forward = move * (1.0f / len);
    // The speed that covers the distance in exactly this frame; it comes from that distance, not
    // from getMaxSpeed.
    speed = len / dt;
    velocity = forward * speed;
    heading = mud::coords::heading(forward);
}

HeadingPush AIBoidControl::steerFromThing(const mud::Thing* thing) const {
    const Critter* c = boidCritter();
    if (thing == nullptr || c == nullptr || thing == c || !(avoidDistance > 0.0f)) return {0, 0};
    const bent::Vec3f d = thing->getPos() - c->position;
    const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
    if (d2 > avoidDistance * avoidDistance) return {0, 0};
    if (d2 == 0.0f) return {-heading, 1.0f};
    const float dist = std::sqrt(d2);
    return {mud::coords::heading(c->position - thing->getPos()),
            (1.0f - dist / avoidDistance) * maxAcceleration()};
}

HeadingPush AIBoidControl::steerFromWalls() {
    const Critter* c = boidCritter();
    if (c == nullptr || c->navCell == nullptr) return {0, 0};
    float dist = 0.0f;
    bent::Vec2f e;
    const float reach = speed * lookAheadTime;
    if (!findWallAhead(&dist, &e) || !(reach > 0.0f)) {
        // Forgets the last wall, so the next one found is taken at full weight.
        wallPushMemory.weight = 0.0f;
        return {0, 0};
    }
    const float w = 1.0f - dist / reach;
    const float h = mud::coords::heading(bent::Vec2f(e.y, -e.x));
    if (wallPushMemory.weight == 0.0f) {
        wallPushMemory = {h, w};
        return wallPushMemory;
    }
    // Still the same wall direction: the memory keeps the strongest weight so far and does not
    // fade.
    if (wallPushMemory.heading == h) {
        if (wallPushMemory.weight < w) wallPushMemory.weight = w;
        return wallPushMemory;
    }
    // A different wall blends in: its weight is limited to what the memory leaves of 1, and the
    // memory then fades by 0.1 a call. From 0.35 it goes to 0.25, 0.15, 0.05 and 0, so the fifth
    // call adopts the new wall outright.
    HeadingPush p{h, std::fmin(w, 1.0f - wallPushMemory.weight)};
    p.compile(wallPushMemory);
    wallPushMemory.weight = wallPushMemory.weight > 0.1f ? wallPushMemory.weight - 0.1f : 0.0f;
    return p;
}

// Weighs the edge as stayInTerritory does, but returns the heading to the centre.
HeadingPush AIBoidControl::steerFromTerritoryEdge() const {
    const Critter* c = boidCritter();
    if (!(territoryRadius > 0.0f) || c == nullptr) return {0, 0};
    if (drawCritterTerritory().get() != 0)
        rancid::queueDebugSphere(territoryCentre, territoryRadius - territoryDetectDistance,
                                 bent::Color4f::BLUE);
    const bent::Vec2f d = xy(territoryCentre) - xy(c->position);
    const float dist = length(d);
    float w;
    if (territoryDetectDistance > 0.0f)
        w = 1.0f - (territoryRadius - dist) / territoryDetectDistance;
    else
        w = dist > territoryRadius ? kMaxFloat : 0.0f;
    if (!(w > 0.0f)) return {0, 0};
    return {mud::coords::heading(d), std::fmin(w, maxAcceleration())};
}

void AIBoidControl::calculateMovement(const HeadingPush& push) {
    // The weight decides only whether to turn; the size of the turn is governed by getMaxTurn.
    if (push.weight != 0.0f) {
        heading = wrapHeading(calcTurnToHeading(heading, push.heading, getMaxTurn()));
        forward = forwardOf(heading);
    }
    const float top = getMaxSpeed();
    if (top > 0.0f) {
        const float a = maxAcceleration();
        // Closes part of the gap to the target each frame: at speed 2 with target and maximum 4 it
        // adds 0.5, then 0.375. Unlike cruise, this also starts a boid that stands still.
        speed += clampTo((getTargetSpeed() - speed) / top, -a, a);
    }
    velocity = forward * speed;
}

// Leaves velocity alone, so call setVelocity afterwards to make the boid travel the new way. A
// heading that is not finite is ignored.
void AIBoidControl::setHeading(float h) {
    if (!std::isfinite(h)) return;
    heading = wrapHeading(h);
    forward = forwardOf(heading);
}

void AIBoidControl::setVelocity(float s) {
    speed = s;
    velocity = forward * s;
}

// n must have length 1: v (1, -1) against n (0, 1) gives (1, 1).
bent::Vec2f getReflection(bent::Vec2f v, bent::Vec2f n) { return v - n * (2.0f * dot(v, n)); }

// Returns whichever of n and -n does not point along v; when v is at right angles to n, n is kept.
bent::Vec2f getInwardNormal(bent::Vec2f n, bent::Vec2f v) { return dot(v, n) > 0.0f ? -n : n; }

}  // namespace game
