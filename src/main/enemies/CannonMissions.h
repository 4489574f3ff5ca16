#pragma once

#include "main/critters/AIMission.h"
#include "main/critters/CritterAnimIds.h"

namespace game {

class AIDispatch;

// A cannon lobs balls at a named locator of the level, whatever the
// children do: it neither looks for them nor turns. "cannon_attack
// LOCATOR" fires once; "cannon SECONDS LOCATOR" waits and fires for ever.
// The ball is the species' "fxCannonball" kind of the "projectiles" table,
// launched from the "m_gun" joint at the kind's "launchAngle" (degrees)
// under its "gravity".
//
// Settled here (each fault is reported and nothing is fired):
// - a target locator that is not in the level, a kind with no record, a
//   gravity of 0 (the ball falls at |gravity| whatever its sign), or a
//   target no arc reaches at that angle;
// - a body without "m_gun" fires from the critter's own position;
// - a "cannon" argument with no space, nothing after it, or no whole
//   number before it starts nothing; a period written 2.5 waits 2 s, one
//   of 0 waits kMinPeriod; only the first kArgsSize - 1 characters of the
//   argument are read, and the locator is cut to kTargetSize - 1.
// - The species' "launchAngle" (degrees, within +-89) and "gravity" take
//   the place of the ball kind's where the species has them.
class CannonAttackMission : public AIMission {
public:
    static constexpr int kAttackAnim = anims::ATTACK;
    static constexpr int kTargetSize = 50;
    static constexpr const char* kDefaultBall = "inventions/inhaler/fx_apple";
    static constexpr const char* kDefaultMuzzle = "characters/cannon/fx/fx_muzzle";

    explicit CannonAttackMission(const char* target);
    bent::DispatchResult update() override;
    // Fires one ball now; false (reported) when it cannot.
    bool fire();
    void doMuzzleEffect();

    int step = 0;
    char target[kTargetSize];
};

class AICannonMission : public AIMission {
public:
    // The longest period read, in seconds.
    static constexpr int kMaxPeriod = 3600;
    static constexpr int kMinPeriod = 1;
    static constexpr int kArgsSize = 120;

    AICannonMission(float seconds, const char* target);
    bent::DispatchResult update() override;
    // Reads "SECONDS LOCATOR"; false for a malformed string.
    static bool parseArgs(const char* args, float* seconds, char* target);

    float period;
    char target[CannonAttackMission::kTargetSize];
};

void cannonAttackMission(AIDispatch* dispatch, const char* args);
void aiCannonMission(AIDispatch* dispatch, const char* args);

}  // namespace game
