#pragma once

#include "main/inventions/Projectile.h"

namespace game {

// The inhaler's and popper's shot: it flies straight for its kind's
// "maxDistance", then falls under the held-back acceleration while drag
// takes its horizontal speed (and its rising speed) tick by tick.
//
// Settled here: the drag factor ("dragCoefficient" x 5/6) is held within
// 0..1, so the shot can only slow down.
class InhalerAmmo : public Projectile {
public:
    InhalerAmmo(const bent::Vec3f& position, mud::Cell* cell, const bent::Vec3f& velocity,
                const bent::Vec3f& acceleration, mud::Thing* owner);

    void initWithEffectHandle(mud::EffectHandle* handle, ProjectileData* kind, int effectFlags,
                              int lifetimeTicks) override;
    void updateTask() override;

    bent::Vec3f startPosition;
    bent::Vec3f heldAcceleration;
    float maxDistance = 10.0f;
    float dragFactor = 0.8f;
    int falling = 0;
};

}  // namespace game
