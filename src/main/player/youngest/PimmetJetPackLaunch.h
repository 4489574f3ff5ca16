#pragma once

#include "elem/mud/effects/EffectGraph.h"
#include "main/player/modes/GroundControlBase.h"

namespace game {

// The jet pack's charge-up while the jump button is held: charge effects,
// standing still, and on release a launch (charged long enough) or a squib.
class PimmetJetPackLaunch : public GroundControlBase {
public:
    using GroundControlBase::GroundControlBase;
    ~PimmetJetPackLaunch() override = default;

    bent::DispatchResult update() override;
    void init();
    // Charge effects when due, and standing on the spot.
    void charge();

    float chargeTime = 0.0f;
    float minChargeTime = 0.5f;
    float effectRepeat = 0.25f;
    float nextEffectTime = 0.0f;
    mud::EffectHandle chargeEffect;
    mud::EffectHandle chargeSoundEffect;
};

// Nothing in the game calls it; the charge-up is the goo escape's base.
PimmetJetPackLaunch* pimmetJetPackLaunch(PlayerDispatch* dispatch);

}  // namespace game
