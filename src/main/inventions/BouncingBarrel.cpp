/*
 * Moves a rolling barrel one tick at a time. updateTask applies the fall, tests the step against
 * the thing tree, and then either bounces, hands the contact to onImpact or moves on.
 * updateEffectOrigin turns the new position, the facing and the growing spin angle into the
 * graph's transform. The hit effects share placeOnGround, which looks for the floor below.
 */
#include "main/inventions/BouncingBarrel.h"

#include <algorithm>
#include <cmath>

#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/Thing.h"
#include "elem/mud/world/ThingTree.h"
#include "main/critters/TryMoveInfo.h"
#include "main/inventions/CritterInvention.h"

namespace game {

namespace {
constexpr unsigned kWorldMask = 0x10;
}  // namespace

// A spin that is not finite becomes 0, because it is summed into spinAngle each tick and would
// spoil the angle for good.
BouncingBarrel::BouncingBarrel(const bent::Vec3f& p, mud::Cell* c, const bent::Vec3f& v,
                               const bent::Vec3f& a, mud::Thing* o, float spin)
    : Projectile(p, c, v, a, o), spinRate(std::isfinite(spin) ? spin : 0.0f) {}

BouncingBarrel* makeBouncingBarrel(const bent::Vec3f& position, mud::Cell* cell,
                                   const bent::Vec3f& velocity, const bent::Vec3f& acceleration,
                                   mud::Thing* owner, float spinRate) {
    return new BouncingBarrel(position, cell, velocity, acceleration, owner, spinRate);
}

void BouncingBarrel::updateTask() {
    // The count passes 1800 ticks before the barrel goes. After the delete no member may be
    // touched, hence the immediate return.
    if (stopped != 0 || ++ticks > kLifetimeTicks || position.z < kKillHeight) {
        delete this;
        return;
    }
    const float dt = getScheduler()->secondsPerTick;
    // kMaxFall serves both as the pull per second and as the limit: at 0.1 s a tick, a fall of 5
    // becomes 7, and one of 19 stops at 20.
    velocity.z = std::max(-kMaxFall, velocity.z - kMaxFall * dt);
    bent::Vec3f nextPos = position + velocity * dt;
    if (cell != nullptr) cell = cell->getNextCell(position, nextPos);
    if (mud::g_sim != nullptr && mud::g_sim->thingTree != nullptr) {
        mud::SimCollisionResult hit;
        const bool touched = collisionRadius > 0.0f
                                 ? mud::g_sim->thingTree->collideSphere(
                                       nullptr, nextPos, collisionRadius, kWorldMask, &hit)
                                 : mud::g_sim->thingTree->collideSegment(nullptr, position, nextPos,
                                                                         kWorldMask, &hit);
        if (touched && hit.thing != owner.get()) {
            const bool critter = hit.thing != nullptr && hit.thing->isCritter() != nullptr;
            // For a unit normal, 0.6 is a slope of about 53 degrees; that or steeper counts as a
            // wall. The return skips the move and the rescheduling below.
            if (critter || hit.normal.z <= 0.6f) {
                onImpact(hit);
                return;
            }
            // A fall of 10 becomes a rise of 8. With the floor at 0, radius 1 and 0.1 s a tick,
            // the barrel is put at height 1.8, clear of the floor.
            velocity.z = -kBounce * velocity.z;
            nextPos.z = hit.point.z + collisionRadius + velocity.z * dt;
        }
    }
    position = nextPos;
    updateEffectOrigin();
    scheduleNextFrame();
}

// Each call advances the spin by one tick, so a second call in the same tick would turn the barrel
// twice as far.
void BouncingBarrel::updateEffectOrigin() {
    const bent::Scheduler* s = getScheduler();
    spinAngle += spinRate * (s != nullptr ? s->secondsPerTick : 0.0f);
    if (velocity.lengthSquared() > 1e-8f) facing = velocity;
    bent::Mat4f spin;
    spin.loadRotate(bent::Vec3f(1, 0, 0), spinAngle);
    bent::Mat4f turn;
    mud::coords::orient(facing, 0.0f).toMatrix4(&turn);
    bent::Mat4f m = spin * turn;
    m.setTranslation(position);
    if (effect != nullptr) effect->setEffectOrigin(m);
}

void BouncingBarrel::placeOnGround(const std::string& graph) const {
    if (graph.empty()) return;
    // With no floor within 2 units below, the effect stays at the barrel's own position.
    bent::Vec3f at = position;
    mud::SimCollisionResult hit;
    if (mud::g_sim != nullptr && mud::g_sim->thingTree != nullptr &&
        mud::g_sim->thingTree->collideSegment(nullptr, position, position - bent::Vec3f(0, 0, 2.0f),
                                              TryMoveInfo::kSolidMask, &hit))
        at = hit.point;
    bent::Mat4f m = bent::Mat4f::identity;
    m.setTranslation(at);
    twig::CellSet cells;
    getEffectCells(&cells);
    playLooseEffect(graph.c_str(), m, cells);
}

void BouncingBarrel::placeWallHitEffect(const bent::Vec3f&) const {
    if (data != nullptr) placeOnGround(data->wallHit);
}

void BouncingBarrel::placeCritterHitEffect(const bent::Vec3f&) const {
    if (data != nullptr) placeOnGround(data->critterHit);
}

}  // namespace game
