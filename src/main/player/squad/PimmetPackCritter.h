#pragma once

#include "main/critters/Critter.h"
#include "main/critters/CritterLink.h"

namespace game {

// The youngest child while she rides in the eldest's backpack: a critter
// of her own that shares the carrier's bounds, so she is culled and drawn
// with her.
//
// Settled here: the carrier is held weakly; once she is gone the pack
// falls back to the point box at its own position until the squad has an
// eldest again.
class PimmetPackCritter : public Critter {
public:
    explicit PimmetPackCritter(const CritterInit& init);
    ~PimmetPackCritter() override;

    void recalcExtents() override;
    Critter* getCarrier() const { return carrier.get(); }

    CritterLink carrier;
};

}  // namespace game
