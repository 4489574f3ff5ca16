#pragma once

#include <cstdint>

#include "elem/bent/core/Weakable.h"
#include "main/player/CritterStateControl.h"

namespace mud {
class Thing;
}

namespace game {

// The state ids of the carried youngest child.
enum PimmetPackStateId {
    CS_PACK_FIDGET = 3,
    CS_PACK_IDLE = 5,
    CS_UMBRELLA_OPEN = 28,
    CS_PACK_HIDE = 34,
    CS_PACK_CONDUCT = 35,
    CS_PACK_REACH = 36,
};

// The youngest child riding in the eldest's backpack: a critter-state
// control that never moves her (the attachment tasks pin her to the
// carrier's spine) and reacts to what she sees behind the eldest's back:
// she hides from a stranger, reaches for an item, opens a small umbrella
// with the eldest's and conducts in the rhythm minigame. Runs in bucket 8,
// after the carrier's control.
//
// Settled here:
// - The thing she reaches for is kept per control, not shared by every
//   pack child.
// - The control's own transitions and the notification-driven ones reset
//   the stack to the new state, so a fidget on top of the idle state never
//   leaves an abandoned idle state below.
class PimmetPackControl : public CritterStateControl {
public:
    static constexpr int kBucket = 8;
    static constexpr float maxReachTime = 5.0f;
    static constexpr float maxGiveupTime = 0.0f;
    static constexpr float kItemRadius = 5.0f;
    static constexpr float kThreatRadius = 10.0f;
    static constexpr float kItemHalfAngle = 0.7853982f;
    static constexpr float kThreatHalfAngle = 1.5707964f;

    PimmetPackControl();
    ~PimmetPackControl() override;

    void initCritter(Critter* critter, const CritterInit& init) override;
    void processMovementFrame(CSMovementFrame*) override {}
    void handleMessage(const CSMessage& message) override;
    void updateTask() override;

    // Whether the thing lies within halfAngle of her backward view
    // (headings only, strict).
    virtual bool isInView(mud::Thing* thing, float halfAngle);
    virtual mud::Thing* percieveItem();
    virtual int perceiveThreat();

    // The seconds of one tick.
    float tickSeconds() const;

    int32_t threatSeen = 0;
    float reachTimer = 0.0f;
    bent::WeakPtr<mud::Thing> shinyThing;
};

// Builds the pack control for the carried child's critter and binds it;
// null for a null critter (the bridge tries again next tick).
PimmetPackControl* makePimmetPackControl(Critter* critter);

}  // namespace game
