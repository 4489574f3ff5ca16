#pragma once

#include "main/inventions/Projectile.h"

namespace game {

// A projectile its own graph ends: once the chosen output reaches the
// trigger value it stops and goes on its next tick (never from inside the
// graph's own output callback, which would free the graph running it).
class WhackableProjectile : public Projectile {
public:
    using Projectile::Projectile;

    void onEffectOutputChanged(const mud::EffectIOArray& out) override;

    int outputIndex = 0;
    float triggerValue = 1.0f;
};

}  // namespace game
