/*
 * Moves a shot in two phases, straight flight up to maxDistance and then a fall with drag, and
 * leaves the motion itself to Projectile.
 */
#include "main/inventions/InhalerAmmo.h"

#include <algorithm>

namespace game {

InhalerAmmo::InhalerAmmo(const bent::Vec3f& p, mud::Cell* c, const bent::Vec3f& v,
                         const bent::Vec3f& a, mud::Thing* o)
    : Projectile(p, c, v, bent::Vec3f(0, 0, 0), o), startPosition(p), heldAcceleration(a) {}

void InhalerAmmo::initWithEffectHandle(mud::EffectHandle* handle, ProjectileData* kind,
                                       int effectFlags, int lifetimeTicks) {
    Projectile::initWithEffectHandle(handle, kind, effectFlags, lifetimeTicks);
    if (kind == nullptr) return;
    // A dragCoefficient of 0.6 gives a factor of 0.5 per tick; from 1.2 up the cap of 1 means no
    // slowing.
    dragFactor = std::min(1.0f, kind->dragCoefficient * 0.8333333f);
    maxDistance = kind->maxDistance;
}

void InhalerAmmo::updateTask() {
    if (falling == 0 &&
        bent::distanceSquared(startPosition, position) >= maxDistance * maxDistance) {
        // Stays set, so a shot that comes back within range keeps falling.
        falling = 1;
        acceleration = heldAcceleration;
    }
    if (falling != 0) {
        velocity.x *= dragFactor;
        velocity.y *= dragFactor;
        if (velocity.z > 0.0f) velocity.z *= dragFactor;
    }
    Projectile::updateTask();
}

}  // namespace game
