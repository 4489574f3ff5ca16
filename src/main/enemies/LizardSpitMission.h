#pragma once

#include <cstdint>

#include "elem/bent/data/FString.h"
#include "main/critters/AIMission.h"
#include "main/critters/CritterAnimIds.h"

namespace game {

class AIDispatch;

// The lizard's spit: it stands still, plays "attack_1" and at "throwTime"
// (0) of it lets a glob of goo (kSpitKind) go from its "mouth" joint (or
// the one its species names as "spitJoint"), along the joint's forward
// axis tilted up, at "missileSpeed" (5); the mission ends with the
// animation.
//
// Settled here:
// - Without the joint, or without a "projectiles" record for kSpitKind,
//   nothing is fired (reported once per mission).
// - A "throwTime" past the end of the clip fires as the clip ends.
class LizardSpitMission : public AIMission {
public:
    static constexpr int kSpitAnim = anims::ATTACK_1;
    static constexpr int kGooLifetime = 50;
    static constexpr int kGooEffectFlags = 3;
    static constexpr float kGooGravity = 20.0f;
    static constexpr const char* kSpitKind = "characters/lizard/fx/fx_lizard_spit";
    static constexpr const char* kMouth = "mouth";

    explicit LizardSpitMission(const Critter* critter);
    bent::DispatchResult update() override;
    // Lets the goo go; true when one flew.
    bool handleFire();

    int32_t step = 1;
    float missileSpeed = 5.0f;
    float throwTime = 0.0f;
    bent::FString<64> joint;
    bool reported = false;
};

void lizardspitmission(AIDispatch* dispatch);

}  // namespace game
