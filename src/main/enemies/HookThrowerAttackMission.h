#pragma once

#include <cstdint>

#include "main/enemies/ThrowerAttackMission.h"

namespace bent {
class DispatchThread;
}

namespace game {

class AIDispatch;
class Critter;

// The hook-handed henchman's throw cycle: it stands its ground and throws
// bouncing barrels (its species' missile) from alternating hooks, the
// left first, and crouches while the active child is within
// "cowerDistance" (10) in any direction. Tuning: "attackPauseL" and
// "attackPauseR" (2 s, the pause after a throw from that hand),
// "barrelSpeed" (10), "barrelAngle" (20 degrees above the ground).
//
// Settled here:
// - No barrel is made when the missile has no "projectiles" kind or the
//   hook has no joint; the effect taken from the hand is then stopped, so
//   nothing of it lingers.
// - A barrel lives for the kind's "duration" ticks (0: its own limit).
class HookThrowerAttackMission : public ThrowerAttackMission {
public:
    static constexpr const char* kCrouchAnim = "crouch";
    static constexpr float kBarrelSpin = 20.0f;

    explicit HookThrowerAttackMission(Critter* critter);

    bent::DispatchResult handleThrow() override;
    bent::DispatchResult handlePause() override;
    float calculateThrowDistance() const override;
    const char* getWeaponMarker() const override;
    int getAttackThrowAnim() const override;
    void launchWeapon(float distance, mud::EffectHandle* handle) override;

    float leftAttackPause;
    float rightAttackPause;
    float barrelSpeed;
    float barrelAngle;
    float cowerDistance;
    int32_t leftHand = 0;
};

// The boss's variant: always the right hook and "attack_3".
class HookBossThrowerAttackMission : public HookThrowerAttackMission {
public:
    explicit HookBossThrowerAttackMission(Critter* critter) : HookThrowerAttackMission(critter) {}
    const char* getWeaponMarker() const override;
    int getAttackThrowAnim() const override;
};

// The "duration" of a "projectiles" kind as whole ticks, 0 without one.
int projectileDuration(const char* kind);

// "hook_thrower_patrol": a henchmen control without path throwing barrels.
void setupHookThrower(AIDispatch* dispatch, const char* args);
void hookThrowerAttackMission(AIDispatch* dispatch);
// The boss variant on a thread of its own; null without a critter.
bent::DispatchThread* spawnHookBossThrowerAttackMission(AIDispatch* dispatch);

}  // namespace game
