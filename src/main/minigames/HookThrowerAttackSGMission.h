#pragma once

#include "main/enemies/HookThrowerAttackMission.h"

namespace game {

class AIDispatch;
class Critter;

// The hook thrower's cycle turned toward the gallery target: each throw
// from a hand drawn at random, the hook thrown 25 degrees below the
// horizontal straight at the target; "sg_quitDistance" (-1: never) and
// "sg_attackPause" (2 s) replace the base keys.
//
// Settled here: a target that no arc at that angle reaches (above the
// line of the throw), a missing hook joint or a "missileFX" without a
// "projectiles" record throws nothing and releases the hook's effect.
class HookThrowerAttackSGMission : public HookThrowerAttackMission {
public:
    static constexpr float kThrowAngle = -0.4363323f;

    explicit HookThrowerAttackSGMission(Critter* critter);

    bent::DispatchResult handleThrow() override;
    bent::DispatchResult handlePause() override;
    bent::DispatchResult handleMove() override;
    float calculateThrowDistance() const override;
    bent::Vec3f calculateLaunchDirection(float maxAngle) const override;
    void launchWeapon(float distance, mud::EffectHandle* handle) override;
};

// Pushes the gallery's hook throw (nothing in the game calls it: the
// standing hook thrower builds the same mission itself).
void galleryhookmanAttackMission(AIDispatch* dispatch);

}  // namespace game
