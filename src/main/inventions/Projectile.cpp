/*
 * Holds the table of projectile kinds read from script and flies the projectiles made from them.
 * ProjectileData::init has to run before a kind can be found. A projectile is then constructed,
 * given its kind and effect by initWithEffectHandle, and run by updateTask, which schedules itself
 * again each tick until an impact, a timeout, a stop or the end of the effect. Projectiles delete
 * themselves, so a shared list of the live ones lets others count them, clear them or check that
 * one still exists.
 */
#include "main/inventions/Projectile.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

extern "C" {
#include <lua.h>
}

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/memory/Heap.h"
#include "elem/bent/memory/StackMem.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/Thing.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/rancid/geometry/DebugLines.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/SquadRoles.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/inventions/CritterInvention.h"

namespace game {

namespace {

using DataMap = std::map<std::string, std::unique_ptr<ProjectileData>>;

// The map owns the kinds: a pointer from find is good only until the next clear or init.
DataMap& projectileData() {
    static DataMap map;
    return map;
}

// Raw pointers, kept right by the constructor, which adds, and the destructor, which removes.
std::vector<Projectile*>& liveProjectiles() {
    static std::vector<Projectile*> list;
    return list;
}

constexpr uint32_t kEldestFeature = 0x20;
const bent::Color4f kDebugRed(1.0f, 0.0f, 0.0f, 1.0f);

bool debugProjectiles() {
    static bent::DebugOption option("debug projectile", 0, 0, 2);
    return option.get() != 0;
}
constexpr unsigned kWorldMask = 0x10;

// False for null, for a thing that is no critter and while there is no squad, so callers need not
// check first.
bool isSquadMember(mud::Thing* t) {
    Critter* c = t != nullptr ? t->isCritter() : nullptr;
    const SquadRoles* squad = SquadRoles::current();
    return c != nullptr && squad != nullptr && squad->isSquadMember(c);
}

}  // namespace

// Kinds.

void ProjectileData::init() {
    // Comes before the check for a script state, so without one the table ends up empty rather
    // than stale.
    clear();
    lua_State* L = g_LuaState;
    if (L == nullptr) return;
    const std::vector<std::string> names = mud::scriptRecordNames(L, "projectiles");
    bent::ScopedCurrentHeap system(-2);
    for (const std::string& n : names) {
        auto d = std::make_unique<ProjectileData>();
        d->name = n;
        // A key with a dot would be read as a path: take the record itself.
        lua_getglobal(L, "projectiles");
        lua_getfield(L, -1, n.c_str());
        // Takes the "projectiles" table out from under the record, which leaves the record on top
        // of the stack.
        lua_remove(L, -2);
        mud::ConfigTable record(L, 1);
        const char* wall = record.getString("wallhit", nullptr);
        const char* critter = record.getString("critterhit", nullptr);
        // A std::string must not be assigned a null pointer. An empty name means no effect, and
        // createHitEffect skips it.
        d->wallHit = wall != nullptr ? wall : "";
        d->critterHit = critter != nullptr ? critter : "";
        // damage: hit points, 0 .. 1e6; size: units, 0 .. 1000
        d->damage = int(record.getFloat("damage", 0.0f, 0.0f, 1.0e6f));
        // The radius around an impact within which things are sent damage.
        d->size = record.getFloat("size", 0.0f, 0.0f, 1000.0f);
        // mass: divides the impulse, so above 0; else 1
        d->mass = record.getFloat("mass", 1.0f, 1.0e-3f, 1.0e6f);
        // ignoreCollisionTicks: ticks, 0 .. 36000
        d->ignoreCollisionTicks =
            int(record.getFloat("ignoreCollisionTicks", 0.0f, 0.0f, 36000.0f));
        // 0 makes updateTask test the path as a thin line instead of a sphere.
        d->collisionRadius = record.getFloat("collisionRadius", 0.0f, 0.0f, 1000.0f);
        // stickduration: ticks, 0 .. 36000
        d->stickDuration = record.getFloat("stickduration", 40.0f, 0.0f, 36000.0f);
        // dragCoefficient: 0 .. 1.2 (x 5/6 keeps at most all the speed)
        d->dragCoefficient = record.getFloat("dragCoefficient", 0.8f, 0.0f, 1.2f);
        // maxDistance: units, 0 .. 10000
        d->maxDistance = record.getFloat("maxDistance", 10.0f, 0.0f, 10000.0f);
        // launchAngle: degrees, -90 .. 90; gravity: units per second squared
        d->launchAngle = record.getFloat("launchAngle", 22.5f, -90.0f, 90.0f);
        d->gravity = record.getFloat("gravity", 5.0f, -10000.0f, 10000.0f);
        projectileData()[n] = std::move(d);
    }
}

ProjectileData* ProjectileData::find(const char* name) {
    if (name == nullptr) return nullptr;
    auto it = projectileData().find(name);
    return it != projectileData().end() ? it->second.get() : nullptr;
}

void ProjectileData::clear() { projectileData().clear(); }

// Flight.

Projectile* Projectile::make(const bent::Vec3f& p, mud::Cell* c, const bent::Vec3f& v,
                             const bent::Vec3f& a, mud::Thing* o) {
    return new Projectile(p, c, v, a, o);
}

// Without a simulation there is no scheduler, and the projectile is then never scheduled. Velocity
// is taken as given here; initWithEffectHandle divides it by the mass.
Projectile::Projectile(const bent::Vec3f& p, mud::Cell* c, const bent::Vec3f& v,
                       const bent::Vec3f& a, mud::Thing* o)
    : bent::Task(mud::g_sim != nullptr ? mud::g_sim->gameScheduler : nullptr, kBucket),
      cell(c),
      position(p),
      velocity(v),
      acceleration(a),
      owner(o) {
    bent::ScopedCurrentHeap system(-2);
    liveProjectiles().push_back(this);
}

Projectile::~Projectile() {
    unschedule();
    delete effect;
    effect = nullptr;
    auto& list = liveProjectiles();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Projectile::cleanup() {
    // Each destructor takes itself off the list.
    auto& list = liveProjectiles();
    while (!list.empty()) delete list.back();
}

int Projectile::liveCount() { return int(liveProjectiles().size()); }

bool Projectile::isLiveGoo(const Projectile_Goo* goo) {
    // Compared, never followed: goo may name nothing that lives.
    if (goo == nullptr) return false;
    for (Projectile* p : liveProjectiles())
        if (p->isGoo() == goo) return true;
    return false;
}

void Projectile::getEffectCells(twig::CellSet* cells) const {
    cells->clear();
    if (cell != nullptr && mud::g_sim != nullptr) cells->add(mud::g_sim->getCellID(cell));
}

// Gives the launch velocity that carries a body from one point to the other at a fixed angle, in
// radians. From d.z = t * D + g * T * T / 2 follows the flight time T, then the speed s = D / (T *
// c). With 45 degrees, gravity 10 and a target 10 units off at the same height, T * T is 2 and s
// is 10, about 7.07 across and 7.07 up. Failure gives a zero vector, with solved left false.
bent::Vec3f Projectile::calcImpulse(const bent::Vec3f& from, const bent::Vec3f& to, float angle,
                                    float gravity, bool* solved) {
    if (solved != nullptr) *solved = false;
    constexpr float kEpsilon = 1e-6f;
    // The sign of the gravity passed in does not matter: it is taken as pulling down.
    const float g = -std::fabs(gravity);
    const bent::Vec3f d = to - from;
    const float D = std::sqrt(d.x * d.x + d.y * d.y);
    const float c = std::cos(angle), t = std::tan(angle);
    // A target straight above or below, no gravity or a vertical angle would each mean a division
    // by nearly zero.
    if (!std::isfinite(g) || !std::isfinite(D) || !std::isfinite(t) || g > -kEpsilon ||
        D < kEpsilon || std::fabs(c) < kEpsilon)
        return bent::Vec3f(0, 0, 0);
    const float k = (2.0f / g) * (d.z - t * D);
    if (!(k > 0.0f)) return bent::Vec3f(0, 0, 0);  // out of reach at this angle
    const float T = std::sqrt(k);
    if (T < kEpsilon) return bent::Vec3f(0, 0, 0);
    const float s = D / (T * c);
    if (!std::isfinite(s)) return bent::Vec3f(0, 0, 0);
    if (solved != nullptr) *solved = true;
    const float horizontal = std::cos(angle) * s / D;
    return bent::Vec3f(d.x * horizontal, d.y * horizontal, std::sin(angle) * s);
}

void Projectile::calcMatrix(bent::Mat4f* out, const bent::Vec3f& direction) const {
    *out = bent::Mat4f::identity;
    // A projectile at rest keeps the identity rotation, even when a direction is passed. A moving
    // one faces the direction, or its own velocity when that is zero.
    if (!(velocity == bent::Vec3f(0, 0, 0))) {
        const bent::Vec3f facing = direction == bent::Vec3f(0, 0, 0) ? velocity : direction;
        mud::coords::orient(facing, 0.0f).toMatrix4(out);
    }
    out->setTranslation(position);
}

void Projectile::updateEffectOrigin() {
    if (effect == nullptr) return;
    bent::Mat4f m;
    calcMatrix(&m, bent::Vec3f(0, 0, 0));
    effect->setEffectOrigin(m);
}

// Call once per projectile, as each call divides the velocity by the mass again: (0, 20, 0) with
// mass 2 becomes (0, 10, 0). A handle passed in belongs to the projectile from then on and is
// deleted with it; with a null kind nothing is taken over.
void Projectile::initWithEffectHandle(mud::EffectHandle* handle, ProjectileData* kind,
                                      int effectFlags, int lifetimeTicks) {
    if (kind == nullptr) return;
    data = kind;
    velocity = velocity * (1.0f / kind->mass);
    ignoreCollisions = kind->ignoreCollisionTicks;
    collisionRadius = kind->collisionRadius;
    bent::Scheduler* s = getScheduler();
    // A lifetime of 0 means no expiry. With 60 ticks at frame 100 the projectile times out on its
    // run at frame 160; a negative value counts as 0 ticks and ends it on its next run.
    if (lifetimeTicks != 0 && s != nullptr) {
        hasLifetime = 1;
        expiryFrame = s->currentFrame + unsigned(std::max(0, lifetimeTicks));
    }
    bent::Mat4f origin;
    calcMatrix(&origin, bent::Vec3f(0, 0, 0));
    if (handle != nullptr) {
        // Handing in the handle already held must not delete it.
        if (handle != effect) delete effect;
        effect = handle;
        effect->attach(this);
    } else {
        if (effect == nullptr) effect = new mud::EffectHandle;
        twig::CellSet cells;
        getEffectCells(&cells);
        effect->init(kind->name.c_str(), cells, effectFlags, this, &origin, -1);
    }
    damage = kind->damage;
    if (s != nullptr && !isScheduled()) scheduleNextFrame();
}

void Projectile::stop() {
    if (effect != nullptr) effect->stop(true);
    stopped = 1;
    // Deleted on its next run.
    if (getScheduler() != nullptr && !isScheduled()) scheduleNextFrame();
}

// Deletes the object before it returns, so callers must not touch any member afterwards. The run
// that stop may have scheduled is cancelled by the destructor.
void Projectile::destroy() {
    stop();
    delete this;
}

void Projectile::onTimeOut() {
    createWallHitEffect(velocity);
    destroy();
}

void Projectile::createHitEffect(const std::string& name, const bent::Vec3f& direction) const {
    if (name.empty()) return;
    bent::Mat4f m;
    calcMatrix(&m, direction);
    twig::CellSet cells;
    getEffectCells(&cells);
    // Let go at once: the effect plays to its end by itself.
    playLooseEffect(name.c_str(), m, cells);
}

void Projectile::createWallHitEffect(const bent::Vec3f& direction) const {
    if (data != nullptr) createHitEffect(data->wallHit, direction);
}

void Projectile::createCritterHitEffect(const bent::Vec3f& direction) const {
    if (data != nullptr) createHitEffect(data->critterHit, direction);
}

// Moves to the point of impact first, since both the damage search and the hit effect are placed
// by position. The projectile is deleted on every path through here.
void Projectile::onImpact(const mud::SimCollisionResult& hit) {
    position = hit.point;
    mud::Thing* from = owner.get();
    const bool eldest = from != nullptr && (from->getFeatures() & kEldestFeature) != 0;
    // A shot by an owner with the eldest feature that strikes a squad member vanishes without
    // damage or hit effect.
    if (eldest && isSquadMember(hit.thing)) {
        destroy();
        return;
    }
    if (damage != 0 && data != nullptr && mud::g_sim != nullptr) {
        // An owner that no longer exists counts as friendly, so the damage then goes out as type 1
        // rather than 7.
        const bool friendly = from == nullptr || isSquadMember(from);
        bent::StackArray<mud::Thing*> near;
        mud::g_sim->thingTree->find(position, data->size, near);
        for (mud::Thing* t : near) {
            // The owner is never hurt by its own shot, even when standing within the radius.
            if (t == from) continue;
            int type = 7;
            if (friendly) {
                if (eldest && isSquadMember(t)) continue;
                type = 1;
            }
            t->onMessage(
                TandrelDamageMessage(from, position, damage, -1, type, t->getPos() - position));
        }
    }
    if (hit.thing != nullptr && hit.thing->isCritter() != nullptr)
        createCritterHitEffect(hit.normal);
    else
        createWallHitEffect(hit.normal);
    destroy();
}

void Projectile::updateTask() {
    // The projectile lives no longer than its effect: once that has ended, or was never set, it is
    // deleted on this run.
    if (effect == nullptr || effect->empty()) stopped = 1;
    if (stopped != 0) {
        delete this;
        return;
    }
    bent::Scheduler* s = getScheduler();
    if (hasLifetime != 0 && s->currentFrame >= expiryFrame) {
        onTimeOut();
        return;
    }
    if (tracking != 0) track();
    const float dt = s->secondsPerTick;
    // Exact for constant acceleration over the tick: with speed 10, acceleration -10 and a tick of
    // 0.1 s it moves 1 - 0.05 = 0.95, and the speed falls to 9. The position has to be worked out
    // before the velocity changes.
    const bent::Vec3f nextPos = position + velocity * dt + acceleration * (0.5f * dt * dt);
    velocity = velocity + acceleration * dt;
    if (debugProjectiles()) rancid::queueDebugLine(position, nextPos, kDebugRed, 1);
    // Needs both ends of the step, so it runs while position still holds the old place.
    if (cell != nullptr) cell = cell->getNextCell(position, nextPos);
    if (targetGrace > 0) --targetGrace;
    // Counted down before the test: with 3 ticks to ignore, two runs pass without a collision test
    // and the third makes one.
    if (ignoreCollisions > 0) --ignoreCollisions;
    if (ignoreCollisions == 0 && mud::g_sim != nullptr) {
        mud::SimCollisionResult hit;
        const bool touched = collisionRadius > 0.0f
                                 ? mud::g_sim->thingTree->collideSphere(
                                       nullptr, nextPos, collisionRadius, kWorldMask, &hit)
                                 : mud::g_sim->thingTree->collideSegment(nullptr, position, nextPos,
                                                                         kWorldMask, &hit);
        if (collisionRadius > 0.0f && debugProjectiles())
            rancid::queueDebugSphere(nextPos, collisionRadius, kDebugRed);
        // A homing projectile is stopped only by its target, after the grace.
        const bool counts =
            touched && (tracking == 0 || (hit.thing == target.get() && targetGrace == 0));
        if (counts && hit.thing != owner.get()) {
            // The projectile is gone after this call, so the run has to end here.
            onImpact(hit);
            return;
        }
    }
    // Left until after the collision test, which needs the old position as the start of the
    // segment.
    position = nextPos;
    updateEffectOrigin();
    scheduleNextFrame();
}

// Homing.

bool Projectile::findTarget(float radius) {
    tracking = 0;
    if (mud::g_sim == nullptr || mud::g_sim->thingTree == nullptr) return false;
    bent::StackArray<mud::Thing*> near;
    mud::g_sim->thingTree->find(position, radius, near);
    // Takes the first critter the search returns, with no comparison of distances. If there is
    // none, homing stays off.
    for (mud::Thing* t : near) {
        if (t->isCritter() == nullptr) continue;
        target = t;
        targetPoint = t->getPos();
        tracking = 1;
        return true;
    }
    return false;
}

// Null or a thing that is no critter just turns homing off. During the grace ticks a touch with
// the target does not count as a hit.
void Projectile::trackTarget(mud::Thing* thing, int graceTicks) {
    tracking = 0;
    if (thing == nullptr || thing->isCritter() == nullptr) return;
    target = thing;
    targetPoint = thing->getPos();
    targetGrace = std::max(0, graceTicks);
    tracking = 1;
}

// Runs before the motion step, so the acceleration set here already acts in the same tick.
void Projectile::track() {
    mud::Thing* t = target.get();
    if (t == nullptr || (t->getFeatures() & FEATURE_OWNER_COUNTED) != 0) {
        tracking = 0;
        return;
    }
    const bent::Vec3f to = targetPoint - position;
    const float len = std::sqrt(to.lengthSquared());
    // At the target point there is no direction to steer in, and the division below would fail.
    if (!(len > 1e-6f)) return;
    const float speed = std::sqrt(velocity.lengthSquared());
    // The difference between the wanted velocity, at the present speed towards the target point,
    // and the current one. Flying at (0, 5, 0) with the point at (10, 0, 0) from here, it is (5,
    // -5, 0), so the path bends over several ticks instead of turning at once.
    acceleration = to * (speed / len) - velocity;
}

}  // namespace game
