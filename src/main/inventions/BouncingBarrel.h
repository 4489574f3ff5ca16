#pragma once

#include "main/inventions/Projectile.h"

namespace game {

// A barrel rolled at the children: it falls at up to 20 units a second,
// bounces on floors and tumbles; a critter or a wall ends it.
//
// Settled here:
// - At rest (no speed) it keeps the way it last faced.
// - It goes after kLifetimeTicks, or once it falls below kKillHeight, so a
//   barrel that left the level does not fall for ever.
class BouncingBarrel : public Projectile {
public:
    static constexpr float kMaxFall = 20.0f;
    static constexpr float kBounce = 0.8f;
    static constexpr int kLifetimeTicks = 30 * 60;
    static constexpr float kKillHeight = -1000.0f;

    BouncingBarrel(const bent::Vec3f& position, mud::Cell* cell, const bent::Vec3f& velocity,
                   const bent::Vec3f& acceleration, mud::Thing* owner, float spinRate);

    void updateTask() override;
    void updateEffectOrigin() override;
    // The kind's graphs placed on the ground below the barrel.
    void placeWallHitEffect(const bent::Vec3f& direction) const;
    void placeCritterHitEffect(const bent::Vec3f& direction) const;

    float spinRate;
    float spinAngle = 0.0f;
    bent::Vec3f facing{0.0f, 1.0f, 0.0f};
    int ticks = 0;

private:
    void placeOnGround(const std::string& graph) const;
};

BouncingBarrel* makeBouncingBarrel(const bent::Vec3f& position, mud::Cell* cell,
                                   const bent::Vec3f& velocity, const bent::Vec3f& acceleration,
                                   mud::Thing* owner, float spinRate);

}  // namespace game
