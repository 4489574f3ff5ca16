/*
 * Turns a filled move record into a new position, velocity and ground contact by testing the
 * mover's popsicle box and vertical segments against the world. probe() cuts the time step up and
 * feeds the results of one probeStep() into the next. Within a step, resolvePenetrations() and
 * attemptMove() do the horizontal work through boxHits(), and leavesContact() decides whether an
 * overlap at a move's end may be ignored. mud::g_sim and its thing tree must exist before a move
 * is probed.
 */
#include "main/critters/TryMoveInfo.h"

#include <cmath>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/math/Color4f.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/Thing.h"
#include "elem/mud/world/ThingTree.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"

namespace game {

namespace {

constexpr unsigned kBoxRequest = 0xe;
constexpr unsigned kGroundRequest = 0x8;
// A power of two, so the float holds it exactly and the cast back to uint32_t in probeStep() gives
// the same single bit.
constexpr float kObstacleFeature = 0x20000000;
// Moving into a wall within 15 degrees of its plane deflects off it.
constexpr float kGlancingCos = -0.258819f;
// Half the thickness of the thinnest wall between two rooms (each room's
// face stands 0.025 out along its front): a move is looked at in pieces no
// longer, so that one of them meets the front face alone.
constexpr float kThinWall = 0.025f;
// Bounds the box tests of one leavesContact() call. Pieces grow longer than kThinWall only for
// moves above 16 * 0.025 = 0.4 units.
constexpr int kMaxWallPieces = 16;

bent::DebugOption& walkThroughWalls() {
    static bent::DebugOption option("walk through walls", 0, 0, 2);
    return option;
}

bent::DebugOption& drawPopsicles() {
    static bent::DebugOption option("draw critter popsicles", 0, 0, 2);
    return option;
}

bool finite(const bent::Vec3f& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The flag is set after reset(), so whatever reset() does to the flags cannot undo it.
void clearGround(twig::GroundType* g) {
    g->reset();
    g->flags = twig::GroundType::kCollision;
}

Critter* asCritter(const mud::Thing* thing) {
    return thing != nullptr ? const_cast<mud::Thing*>(thing)->isCritter() : nullptr;
}

}  // namespace

TryMoveInfo::TryMoveInfo() { clearGround(&groundType); }

bool TryMoveInfo::boxHits(const bent::Vec3f& pos, unsigned mask,
                          mud::SimCollisionResult* hit) const {
    bent::BoundingBox box;
    popsicle.getPopsicleBounds(pos, &box);
    hit->queryFlags = kBoxRequest;
    return mud::g_sim->thingTree->collideBoxMultiple(mover, box, mask, hit);
}

bool TryMoveInfo::segmentHits(const bent::Vec3f& from, const bent::Vec3f& to, unsigned mask,
                              mud::SimCollisionResult* hit) const {
    return zTest(mover, from, to, mask, hit);
}

// A run speed of 6 units per second gives a push of 0.1 units per round. The fallback serves
// movers that are no critter or have no species or run speed, which would otherwise never be
// pushed out.
float TryMoveInfo::pushStep() const {
    const Critter* c = asCritter(mover);
    if (c != nullptr && c->species != nullptr && c->species->runSpeed > 0.0f)
        return c->species->runSpeed * kSubStep;
    return 1.0f / 12.0f;
}

// Uses up the record: timeStep is counted down and the mask bits stay set in collisionMask, so a
// caller reusing the record must set timeStep again, and the mask too if the flags change.
void TryMoveInfo::probe() {
    if (navigating) collisionMask |= kNavigatingBit;
    if (extraCollision) collisionMask |= kExtraCollisionBit;
    StepParams step;
    step.newPos = startPos;
    step.newVelocity = velocity;
    step.floorOut = floor;
    step.floorAnchor = floorAnchor;
    step.contactPoint = contactPoint;
    step.groundNormal = groundNormal;
    clearGround(&step.groundType);
    if (!std::isfinite(timeStep)) timeStep = 0.0f;
    if (timeStep > kMaxTimeStep) timeStep = kMaxTimeStep;
    // A remainder of 1/600 s or less is dropped, which also keeps dt well away from zero for the
    // division in probeStep(). A time step of 0.02 s runs as 1/60 s and then about 0.0033 s.
    while (timeStep > kMinStep) {
        step.dt = timeStep < kSubStep ? timeStep : kSubStep;
        timeStep -= step.dt;
        step.position = step.newPos;
        step.velocity = step.newVelocity;
        step.floorIn = step.floorOut;
        probeStep(&step);
    }
    floor = step.floorOut;
    floorAnchor = step.floorAnchor;
    contactPoint = step.contactPoint;
    groundNormal = step.groundNormal;
    newPos = step.newPos;
    newVelocity = step.newVelocity;
    groundType = step.groundType;
}

void TryMoveInfo::probeStep(StepParams* s) const {
    const float h = zRadius;
    const float dt = s->dt;
    // Floor carry.
    bent::Vec3f carry(0, 0, 0);
    // Only a floor with this feature carries the mover. Its velocity is taken at the anchor, the
    // remembered contact point in the floor's own space, so a turning floor carries by where the
    // mover stands.
    if (s->floorIn != nullptr && (s->floorIn->getFeatures() & uint32_t(kObstacleFeature)) != 0) {
        bent::Vec3f at = s->floorIn->localToWorld(s->floorAnchor);
        bent::Vec3f v = s->floorIn->getPointVelocity(at);
        if (finite(at) && finite(v)) carry = v;
    }
    bent::Vec3f start = s->position;
    // The floor's vertical motion goes into start, not into d, so it stays out of the new
    // velocity. With the floor sinking at 1 and the mover falling at 2, the start drops with the
    // floor; a floor sinking faster than the mover falls is not followed.
    if (carry.z * dt > s->velocity.z * dt) start.z += carry.z * dt;
    bent::Vec3f d((s->velocity.x + carry.x) * dt, (s->velocity.y + carry.y) * dt,
                  s->velocity.z * dt);
    bent::Vec3f p = start;

    // Vertical move.
    if (d.z != 0.0f) {
        // The segment runs from the body's trailing end through its leading end and on by d.z, so
        // something already inside the body's height is met too.
        bent::Vec3f from = p, to = p;
        if (d.z < 0.0f) {
            from.z += h;
            to.z += -h + d.z;
        } else {
            from.z -= h;
            to.z += h + d.z;
        }
        mud::SimCollisionResult hit;
        // Vertical and ground segments include the extra collision bit even when extraCollision is
        // off; the horizontal box tests have it only when the mask does.
        if (segmentHits(from, to, collisionMask | kExtraCollisionBit, &hit)) {
            float length = std::fabs(to.z - from.z);
            // 2h / length is the body's own share of the segment. With h = 1 and d.z = -0.5 the
            // length is 2.5 and the share 0.8, so a hit at time 0.8 or sooner allows no vertical
            // move.
            float f = length > 0.0f ? hit.time - 2.0f * h / length : 0.0f;
            if (f > 1e-6f) p.z += f * d.z;
        } else {
            p.z += d.z;
        }
    }

    bent::Vec3f push;
    resolvePenetrations(p, push);
    p += push;
    // Moving start along with p keeps the push out of the velocity worked out below.
    start += push;

    if (d.x != 0.0f || d.y != 0.0f) {
        bent::Vec3f moved;
        attemptMove(p, bent::Vec3f(d.x, d.y, 0), moved);
        p += moved;
    }

    // The velocity comes from the distance really covered, so a blocked axis loses its speed. The
    // floor's share is taken off again: velocity 3 on a floor moving at 2 covers 5 * dt and comes
    // back as 3.
    bent::Vec3f v = (p - start) * (1.0f / dt) - bent::Vec3f(carry.x, carry.y, 0);
    // Exact zeros matter below, where an axis with no velocity keeps its floor anchor. Rounding
    // noise would otherwise let a standing mover creep over its floor.
    if (std::fabs(v.x) < 0.0001f) v.x = 0.0f;
    if (std::fabs(v.y) < 0.0001f) v.y = 0.0f;
    if (std::fabs(v.z) < 0.0001f) v.z = 0.0f;
    s->newVelocity = v;

    // Ground probe.
    const float up = 0.75f * h > 0.5f ? 0.75f * h : 0.5f;
    const float down = 0.1f * h > 0.1f ? 0.1f * h : 0.1f;
    mud::SimCollisionResult ground;
    ground.queryFlags = kGroundRequest;
    bent::Vec3f snap(0, 0, 0);
    if (segmentHits(bent::Vec3f(p.x, p.y, p.z - h + up), bent::Vec3f(p.x, p.y, p.z - h - down),
                    collisionMask | kExtraCollisionBit, &ground)) {
        const bent::Vec3f q = ground.point;
        snap = bent::Vec3f(q.x, q.y, q.z + h) - p;
        s->contactPoint = q;
        s->floorOut = ground.thing;
        s->groundNormal = ground.normal;
        s->groundType = ground.groundType;
        if (ground.thing != nullptr) {
            bent::Vec3f local = ground.thing->worldToLocal(q);
            if (finite(local)) {
                if (v.x != 0.0f) s->floorAnchor.x = local.x;
                if (v.y != 0.0f) s->floorAnchor.y = local.y;
                if (v.z != 0.0f) s->floorAnchor.z = local.z;
            }
        }
    } else {
        // Without a floor the next sub-step has no carry.
        s->floorOut = nullptr;
        s->groundNormal = bent::Vec3f(0, 0, -1);
        s->contactPoint = bent::Vec3f(0, 0, 0);
        clearGround(&s->groundType);
    }

    // This second push follows the velocity calculation, so it shifts the position without adding
    // speed. The snap was measured before it and is added on top.
    resolvePenetrations(p, push);
    p += push;
    s->newPos = p;
    if (snapToGround) s->newPos += snap;

    if (drawPopsicles().get() != 0) popsicle.debugDraw(s->newPos, bent::Color4f::RED);
}

// Makes up to four horizontal steps along the contact normal, so one call pushes at most four step
// lengths, 1/3 unit with the fallback step. It gives up early when a step is blocked or the normal
// is vertical; the remaining overlap is left to later calls.
void TryMoveInfo::resolvePenetrations(const bent::Vec3f& pos, bent::Vec3f& push) const {
    push = bent::Vec3f(0, 0, 0);
    const float stepLength = pushStep();
    for (int round = 0; round < 4; ++round) {
        mud::SimCollisionResult hit;
        if (!boxHits(pos + push, collisionMask & ~kNoPushOutBit, &hit)) return;
        bent::Vec3f n = hit.normal;
        if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f) return;
        bent::Vec3f dir(n.x, n.y, 0);
        if (dir.x != 0.0f || dir.y != 0.0f) dir.normalize();
        bent::Vec3f moved;
        attemptMove(pos, dir * stepLength, moved);
        if (moved.x == 0.0f && moved.y == 0.0f && moved.z == 0.0f) return;
        push += moved;
    }
}

// Grants the whole delta, one whole redirected delta or nothing; a blocked move is not shortened
// to the point of contact.
void TryMoveInfo::attemptMove(const bent::Vec3f& pos, const bent::Vec3f& delta,
                              bent::Vec3f& moved) const {
    moved = bent::Vec3f(0, 0, 0);
    if (delta.x == 0.0f && delta.y == 0.0f && delta.z == 0.0f) return;
    if (walkThroughWalls().get() != 0 && mover != nullptr && mud::g_sim->playerThing == mover) {
        moved = delta;
        return;
    }
    mud::SimCollisionResult hit;
    if (!boxHits(pos + delta, collisionMask, &hit) || leavesContact(pos, delta, hit)) {
        moved = delta;
        return;
    }
    bent::Vec3f hn(hit.normal.x, hit.normal.y, 0);
    if (hn.x == 0.0f && hn.y == 0.0f) return;
    hn.normalize();
    bent::Vec3f dn = delta.normalized();
    const float c = bent::dot(dn, hn);
    const float along = bent::dot(delta, hn);
    // Heading steeply into the wall drops the part along the normal; glancing mirrors it. For the
    // normal (0, 1), delta (1, -1) has cosine -0.71 and slides as (1, 0), while (1, -0.1) has
    // about -0.1 and deflects to (1, 0.1).
    bent::Vec3f candidate =
        (c >= 0.0f || c <= kGlancingCos) ? delta - hn * along : delta - hn * (2.0f * along);
    mud::SimCollisionResult again;
    if (!boxHits(pos + candidate, collisionMask, &again) || leavesContact(pos, candidate, again))
        moved = candidate;
}

bool TryMoveInfo::leavesContact(const bent::Vec3f& pos, const bent::Vec3f& delta,
                                const mud::SimCollisionResult& hit) const {
    // Past this test the length cannot be zero, so the division below is sound. The negated form
    // also refuses a dot product that is not a number.
    if (!(bent::dot(hit.normal, delta) > 0.0f)) return false;
    const float length = delta.length();
    int pieces = int(std::ceil(length / kThinWall));
    if (pieces > kMaxWallPieces) pieces = kMaxWallPieces;
    const bent::Vec3f dn = delta * (1.0f / length);
    // A face met on the way counts only where the move heads into it, not
    // where it glances along it (a round body's normal turns as it passes).
    for (int k = 1; k < pieces; ++k) {
        mud::SimCollisionResult on;
        if (boxHits(pos + delta * (float(k) / float(pieces)), collisionMask, &on) &&
            bent::dot(on.normal, dn) < kGlancingCos)
            return false;
    }
    return true;
}

// Unlike leavesContact(), this looks at the end position alone. With a zero delta an overlap is
// never clear, as the dot product is then 0.
bool isPositionClear(const bent::Vec3f& pos, const bent::Vec3f& delta, const Popsicle& popsicle,
                     const mud::Thing* ignore, unsigned mask, mud::SimCollisionResult* result) {
    bent::BoundingBox box;
    popsicle.getPopsicleBounds(pos + delta, &box);
    result->queryFlags = kBoxRequest;
    if (!mud::g_sim->thingTree->collideBoxMultiple(ignore, box, mask, result)) return true;
    return bent::dot(result->normal, delta) > 0.0f;
}

bool zTest(const mud::Thing* thing, const bent::Vec3f& from, const bent::Vec3f& to, unsigned mask,
           mud::SimCollisionResult* result) {
    if (Critter* c = asCritter(thing)) return c->zProbe(from, to, mask, result);
    return mud::g_sim->thingTree->collideSegment(thing, from, to, mask, result);
}

}  // namespace game
