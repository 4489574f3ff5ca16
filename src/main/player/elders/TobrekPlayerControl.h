#pragma once

#include <cstdint>

#include "main/player/NewPlayerControl.h"

namespace game {

// The middle child's control: the propeller-shoe glide, the bopper attack,
// the sidle mode along walls with the grapple, and the ocular shot in first
// person, over the shared player control.
//
// Settled here:
// - The item probe and touch (probeAction, handleItems) run once a tick.
// - In first person a shot needs a held invention named "ocular"; with
//   none nothing is fired.
// - In sidle mode the grapple is taken out when missing; a take-out that
//   gives no grapple (no such invention on this disc) is not tried again
//   until the mode is entered anew, and says so once.
class TobrekPlayerControl : public NewPlayerControl {
public:
    TobrekPlayerControl();
    ~TobrekPlayerControl() override;

    void update() override;
    void setAnim(int anim, unsigned int flags) override;
    void maybeActivateInvention() override;

    // Set while sidling after a take-out of the grapple failed.
    int32_t grappleFailed = 0;
};

TobrekPlayerControl* makeNewTobrekControl();

}  // namespace game
