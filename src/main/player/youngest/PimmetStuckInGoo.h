#pragma once

#include "elem/bent/core/Weakable.h"
#include "main/player/youngest/PimmetJetPackLaunch.h"

namespace game {

class Projectile;
class Projectile_Goo;

// Stuck in a goo projectile: she struggles, and the third release of the
// jump button breaks her free with a jet-pack jump.
//
// Settled here: the goo is held weakly; one that went first (its own
// time-out, a level unload) is not told to stop.
class PimmetStuckInGoo : public PimmetJetPackLaunch {
public:
    static constexpr unsigned kStuckFeature = 0x200;

    PimmetStuckInGoo(PlayerDispatch* owner, Projectile_Goo* goo);
    ~PimmetStuckInGoo() override = default;

    bent::DispatchResult update() override;
    void stopGoo();

    bent::WeakPtr<Projectile> goo;
    int escapeCount = 0;
};

PimmetStuckInGoo* pimmetstuckinGooMission(PlayerDispatch* dispatch, Projectile_Goo* goo);

}  // namespace game
