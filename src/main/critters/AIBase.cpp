/*
 * Moves a critter over ground and moving platforms, and picks and paces its animations. A step
 * goes through tryMove, which probes for collisions and then stores the floor as referenceFrame
 * and the contact point as localPosition; the next step starts from these, and followPlatform uses
 * them to carry a critter without probing. The gravity and sitting variants feed into the same
 * path. Call initCritter first: until then the critter is null and most methods do nothing or
 * return a default.
 */
#include "main/critters/AIBase.h"

#include <cmath>

#include "elem/bent/math/RandomStream.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Features.h"
#include "elem/mud/world/Message.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/Species.h"
#include "main/critters/TryMoveInfo.h"

namespace game {

namespace {

bool isObstacle(const mud::Thing* t) {
    static const unsigned obstacle = mud::featuresFromString("obstacle");
    return t != nullptr && (t->getFeatures() & obstacle) != 0;
}

// The vertical radius is the collision radius times the species' aspect ratio, so 0.5 with a ratio
// of 2 gives 1.0. Without a species the ratio is 1.
float zRadiusOf(const Critter* c) {
    float aspect = c->species != nullptr ? c->species->collisionAspectRatio : 1.0f;
    return c->getCollisionRadius() * aspect;
}

}  // namespace

AIBase::AIBase() { groundType.reset(); }

AIBase::~AIBase() {
    critter = nullptr;
    referenceFrame = nullptr;
}

void AIBase::initCritter(Critter* c, const CritterInit&) {
    bent::Scheduler* s = c != nullptr ? c->getScheduler() : nullptr;
    if (s == nullptr && mud::g_sim != nullptr) s = mud::g_sim->gameScheduler;
    // The critter's own scheduler is preferred, then the game's. The task leaves its old schedule
    // before the scheduler is replaced, and birthFrame is taken from the new one because age
    // subtracts it from that scheduler's frame count.
    if (s != nullptr) {
        unschedule();
        setScheduler(s);
        setBucket(kBucket);
        birthFrame = s->currentFrame;
    }
    if (c != nullptr && c->body != nullptr) c->body->hiQualAlpha = 1;
    critter = c;
}

mud::Thing* AIBase::getReferenceFrame() const { return referenceFrame.get(); }

void AIBase::setAnim(int id, unsigned int flags) {
    if (Critter* c = critter.get()) c->setAnim(id, flags, 0);
}

void AIBase::setAnim(const char* name, unsigned int flags) {
    int id = critteranim::findOrAdd(name, -1, 0);
    if (id >= 0) setAnim(id, flags);
}

void AIBase::setReferenceFrame(mud::Thing* newFrame) { referenceFrame = newFrame; }

void AIBase::setReferenceOrientation(const bent::Quat4f& q) {
    referenceOrientation = mud::coords::orient(q, bent::Vec3f(0.0f, 0.0f, 1.0f));
}

// Turns q by as much as the floor has turned since the last step: if the reference yaw went from
// 10 to 15 degrees, a heading of 90 becomes 95. The reference is updated even when q is returned
// unchanged, so the first step on a new floor sets the baseline for the second.
bent::Quat4f AIBase::updateOrientForPlatform(const bent::Quat4f& q, const mud::Thing* floor) {
    if (floor == nullptr) return q;
    bent::Quat4f before = referenceOrientation;
    setReferenceOrientation(floor->getOrient());
    bent::Quat4f after = referenceOrientation;
    if (!isObstacle(floor) || floor != referenceFrame.get()) return q;
    // The conjugate serves as the inverse, which holds for unit quaternions. The result is
    // normalised again to stop drift, and its sign is chosen so that w is not negative; both signs
    // mean the same rotation.
    bent::Quat4f inv(-before.x, -before.y, -before.z, before.w);
    bent::Quat4f r = after * inv * q;
    float n = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    if (!(n > 1e-6f) || !std::isfinite(n)) return q;
    float s = r.w < 0.0f ? -1.0f / n : 1.0f / n;
    return bent::Quat4f(r.x * s, r.y * s, r.z * s, r.w * s);
}

// Returns whether the critter ended the step on a floor. With useTime false the collision probe
// still uses dt, but the critter's move is given a time of 0.
bool AIBase::tryMove(float dt, const bent::Quat4f& q, const bent::Vec3f& v, bool useTime,
                     bool extraCollision, bool carried) {
    Critter* c = critter.get();
    if (c == nullptr) return false;
    TryMoveInfo info;
    info.mover = c;
    info.zRadius = zRadiusOf(c);
    info.timeStep = dt;
    info.startPos = c->position;
    info.velocity = v;
    if (const Popsicle* ice = c->getPopsicle()) info.popsicle = *ice;
    info.extraCollision = extraCollision ? 1 : 0;
    info.snapToGround = carried ? 1 : 0;
    bool isPlayer = mud::g_sim != nullptr && mud::g_sim->playerCritter == c;
    info.navigating = (!isPlayer && c->navCell != nullptr) ? 1 : 0;
    info.floor = referenceFrame.get();
    info.floorAnchor = localPosition;
    info.probe();

    // This must run before referenceFrame takes the new floor, because it compares that floor with
    // the previous one to decide whether the critter was carried.
    bent::Quat4f orient = updateOrientForPlatform(q, info.floor);
    setVelocity(info.newVelocity);
    referenceFrame = info.floor;
    localPosition = info.contactPoint;
    groundNormal = info.groundNormal;
    groundType = info.groundType;
    c->move(useTime ? dt : 0.0f, info.newPos, orient);

    mud::Thing* floor = referenceFrame.get();
    if (floor == nullptr) return false;
    mud::TouchMessage touch(c, floor->localToWorld(localPosition), &groundType);
    floor->onMessage(touch);
    return true;
}

bool AIBase::tryMoveGravity(const bent::Quat4f& q, const bent::Vec3f& v, bool useTime,
                            bool extraCollision, bool carried) {
    bent::Vec3f g = v;
    // Adds one tick of fall to a copy, so the caller's vector is unchanged. For falling to speed
    // up over several ticks, the velocity stored by tryMove has to be passed in again.
    g.z -= kGravity * mud::g_secondsPerUpdateTick;
    return tryMove(mud::g_secondsPerUpdateTick, q, g, useTime, extraCollision, carried);
}

void AIBase::sit(const bent::Quat4f& q) {
    Critter* c = critter.get();
    if (c == nullptr) return;
    // A species with a run speed of 0 that already has a floor skips the probe and just rides
    // along. Others are pressed down by one tick of gravity with ground snapping on, which finds
    // the floor or keeps them on it.
    if (c->species != nullptr && c->species->runSpeed == 0.0f && referenceFrame.get() != nullptr) {
        followPlatform(q);
        return;
    }
    tryMove(mud::g_secondsPerUpdateTick, q,
            bent::Vec3f(0.0f, 0.0f, -kGravity * mud::g_secondsPerUpdateTick), true, true, true);
}

void AIBase::followPlatform(const bent::Quat4f& q) {
    Critter* c = critter.get();
    if (c == nullptr) return;
    mud::Thing* platform = referenceFrame.get();
    bent::Vec3f p = c->position;
    // A null platform fails this test too, so localToWorld is not reached without one. The anchor
    // is the contact point on the floor, hence the vertical radius added to it. On other floors
    // the position stays and only the orientation is applied.
    if (isObstacle(platform)) {
        p = platform->localToWorld(localPosition);
        p.z += zRadiusOf(c);
    }
    c->move(0.0f, p, q);
}

void AIBase::followPlatform() {
    if (Critter* c = critter.get()) followPlatform(c->orientation);
}

void AIBase::setAnimRate(float rate) {
    Critter* c = critter.get();
    if (c != nullptr && c->body != nullptr && std::isfinite(rate)) c->body->setAnimRate(rate);
}

bool AIBase::animFinished() const {
    Critter* c = critter.get();
    if (c == nullptr || c->body == nullptr) return true;
    unsigned f = c->body->getAnimFlags();
    // The order of the tests matters: when 32 is set, 64 alone decides; otherwise 16 means
    // finished, and failing that a clear 0x1000 does. So 0x1020 is unfinished although 0x1010 is
    // finished. A critter without a body counts as finished, so waiting code does not hang.
    if (f & 32) return (f & 64) != 0;
    if (f & 16) return true;
    return (f & 0x1000) == 0;
}

bool AIBase::isValidAnim(int id) const {
    Critter* c = critter.get();
    return c != nullptr && c->species != nullptr && c->species->getAnimID(id) != nullptr;
}

// One shared bit is enough here, whereas pickAnim wants the flags to be equal: an animation with
// flags 6 matches mask 2 here but is not picked for 2.
bool AIBase::isGroupedAnim(int id, unsigned int mask) {
    const CritterAnimInfo* info = critteranim::info(id);
    return info != nullptr && (info->groupFlags & mask) != 0;
}

int AIBase::pickAnim(unsigned int groupFlags, int start, bool random, bool keepCurrent) const {
    Critter* c = critter.get();
    if (c == nullptr) return start;
    if (keepCurrent) {
        const CritterAnimInfo* cur = critteranim::info(c->animId);
        if (cur != nullptr && cur->groupFlags == groupFlags) return c->animId;
    }
    static constexpr int kMaxPicks = 15;
    int picks[kMaxPicks];
    int count = 0;
    // Collection stops at 15 matches, so a random pick is made among the lowest ids from start on.
    // If nothing matches, start is returned as given, even if it is not a valid animation.
    for (int id = start < 0 ? 0 : start; id < critteranim::total() && count < kMaxPicks; ++id) {
        const CritterAnimInfo* info = critteranim::info(id);
        if (info == nullptr || info->groupFlags != groupFlags || !isValidAnim(id)) continue;
        if (!random) return id;
        picks[count++] = id;
    }
    if (count == 0) return start;
    return picks[bent::irand(0, count)];
}

float AIBase::calcAnimRate(int id, float speed) const {
    Critter* c = critter.get();
    const char* name = critteranim::name(id);
    if (c == nullptr || c->species == nullptr || name == nullptr) return 1.0f;
    const Species& s = *c->species;
    static const char* const kWalk[] = {"walk",        "walk_holding", "walk_backwards",
                                        "strafe_left", "strafe_right", "strafe_forward",
                                        "strafe_back", "sidle_left",   "sidle_right"};
    static const char* const kStilt[] = {"walk_stilts", "walk_stilts_holding", "stilt_step_left",
                                         "stilt_step_right"};
    float ref = -1.0f;
    for (const char* n : kWalk)
        if (critteranim::find(n) == id) ref = s.walkAnimSpeed;
    for (const char* n : kStilt)
        if (critteranim::find(n) == id) ref = s.stiltAnimSpeed;
    if (id == critteranim::find("run") || id == critteranim::find("run_backwards"))
        ref = s.runAnimSpeed;
    if (id == critteranim::find("jog")) ref = 0.5f * (s.walkAnimSpeed + s.runAnimSpeed);
    // The rate makes the feet match the ground speed: walk speed 2, scale 1.5 and a speed of 6
    // give 2.0. Animations outside the lists keep ref at -1, which fails the test below and plays
    // them at rate 1.
    float denom = ref * c->scale;
    if (!(denom > 0.0f)) return 1.0f;
    float rate = speed / denom;
    return std::isfinite(rate) ? rate : 1.0f;
}

void AIBase::snapToGround() {
    Critter* c = getCritter();
    if (c == nullptr) return;
    const bent::Vec3f p = c->position;
    mud::SimCollisionResult hit;
    // The probe runs from 2 units above the critter to 8 below; a miss leaves position and floor
    // as they were.
    if (!c->zProbe(p + bent::Vec3f(0, 0, 2), p - bent::Vec3f(0, 0, 8), TryMoveInfo::kSolidMask,
                   &hit))
        return;
    referenceFrame = hit.thing;
    localPosition = hit.thing != nullptr ? hit.thing->worldToLocal(hit.point) : hit.point;
    groundNormal = hit.normal;
    // Floor and normal are recorded on any hit, but the critter is moved only onto slopes below
    // about 53 degrees, where a unit normal's z exceeds 0.6.
    if (hit.normal.z > 0.6f) c->move(0.0f, hit.point, c->orientation);
}

void AIBase::emitTouchMessage(mud::Thing* thing, const bent::Vec3f& point,
                              const twig::GroundType& ground) {
    if (thing == nullptr) return;
    // The message's ground lives for the call only: a copy will do.
    twig::GroundType g = ground;
    mud::TouchMessage touch(getCritter(), point, &g);
    thing->onMessage(touch);
}

float AIBase::age() const {
    bent::Scheduler* s = getScheduler();
    if (s == nullptr) return 0.0f;
    // Born at frame 100 and now at frame 160 with 1/30 second per tick, the age is 2 seconds.
    return static_cast<float>(s->currentFrame - birthFrame) * s->secondsPerTick;
}

}  // namespace game
