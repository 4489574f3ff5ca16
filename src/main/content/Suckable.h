#pragma once

#include <cstdint>

#include "main/content/TandrelPlatform.h"
#include "main/inventions/AmmoType.h"

namespace game {

// A platform the eldest's inhaler pulls at: each pull (a suction message)
// counts, and once the count passes the inhaler's "inhaleDelay" every pull
// is answered, to the pulling handler, with the thing drawn in. Every
// message still reaches the platform's node.
//
// Settled here:
// - The pull is a typed message whose handler is answered during the same
//   call (messages are delivered on the sender's stack), so the handler is
//   never kept and cannot have gone.
// - Before the inventions' tuning is read the delay counts as 0.
class Suckable : public TandrelPlatform {
public:
    explicit Suckable(const mud::PlatformInit& init) : TandrelPlatform(init) {}
    ~Suckable() override = default;

    void onMessage(const mud::Message& message) override;
    bool isMovablePlatform() const override { return true; }
    virtual AmmoType getAmmoType() const { return AmmoType::INVALID; }
    virtual const char* getSuckEffectName() const { return ""; }

    int32_t pulls = 0;
};

// The rotten apple ("rottenapple"): a suckable marked "look_at_me" that is
// shot as rotten-apple ammunition.
class RottenApple : public Suckable {
public:
    static mud::Platform* newRottenApple(const mud::PlatformInit& init);

    explicit RottenApple(const mud::PlatformInit& init) : Suckable(init) {}
    ~RottenApple() override = default;

    AmmoType getAmmoType() const override { return AmmoType("rottenapple", 3, 1, 1); }
};

}  // namespace game
