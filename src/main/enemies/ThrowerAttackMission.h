#pragma once

#include <cstdint>

#include "elem/bent/core/Weakable.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/world/Thing.h"
#include "main/critters/AIMission.h"
#include "main/critters/CritterAnimIds.h"

namespace mud {
class EffectHandle;
}

namespace game {

class AIDispatch;
class Critter;
class HeldThing;
class Species;

// The species' "missileFX", null when it has none.
const char* getMissileFXPath(const Species* species);

// The throw cycle of the throwing enemies: turn to the active child, play
// a throw, let the missile in the hand go at "throwTime" as a ballistic
// projectile, pause, pick up, again; it ends from the pause once there is
// no child or the child is beyond "quitDistance" (0 or less: never).
// Abstract: a kind says how far it throws and puts the missile in the
// hand (during [pickTime, throwTime) of the throw).
//
// Settled here:
// - The missile leaves the hand only when it can fly: the weapon marker
//   exists, the species has a "missileFX" with a "projectiles" record and
//   the launch velocity is finite. Otherwise it stays in the hand and the
//   fault is reported once per mission.
// - "missileGravity" must be above 0 and "animRateMultiplier" is at
//   least kMinAnimRate, so the throw always ends; a "pickTime" at or after
//   "throwTime" (nothing would ever be thrown) is reported.
// - The alert flag is cleared at the end only when this mission set it,
//   so a mission nested in another attack leaves the outer one's alert.
// - With the child straight above (no ground offset) the missile flies
//   along the facing.
class ThrowerAttackMission : public AIMission {
public:
    enum ThrowState { INIT = 0, THROW = 1, PAUSE = 2, MOVE = 3, PICKUP = 4 };
    static constexpr int kAttackIdleAnim = anims::IDLE_2;
    static constexpr float kLaunchElevation = 20.0f * 0.017453292f;
    static constexpr float kLaunchMaxAngle = 0.2f;
    static constexpr float kTurnTolerance = 0.1f;
    static constexpr float kMinAnimRate = 0.05f;
    static constexpr int kProjectileEffectFlags = 3;

    explicit ThrowerAttackMission(Critter* critter);
    ~ThrowerAttackMission() override;

    bent::DispatchResult update() override;

    virtual bent::DispatchResult handleInit();
    virtual bent::DispatchResult handleThrow();
    virtual bent::DispatchResult handlePause();
    virtual bent::DispatchResult handleMove();
    virtual bent::DispatchResult handlePickup();
    virtual float calculateThrowDistance() const = 0;
    virtual bent::Vec3f calculateLaunchDirection(float maxAngle) const;
    virtual const char* getWeaponMarker() const;
    virtual void putWeaponInHand(const char* path);
    virtual mud::EffectHandle* removeWeaponFromHand();
    virtual bool isWeaponInHand() const;
    virtual int getAttackIdleAnim() const;
    virtual int getAttackThrowAnim() const;
    // Takes the handle: it flies on as the projectile's look, or is
    // released when nothing is launched.
    virtual void launchWeapon(float distance, mud::EffectHandle* handle);
    // Why the missile in the hand cannot fly now, null when it can.
    virtual const char* whyNoLaunch() const;

    void turnToFace(const mud::Thing* thing, float tolerance);
    // The hand: the weapon marker's world position, the critter's without
    // the marker.
    bent::Vec3f handPosition() const;
    // Reports once per mission.
    void reportFault(const char* what);

    float attackTurnSpeed;
    float attackPause;
    float quitDistance;
    float pickTime;
    float throwTime;
    float missileGravity;
    float animRateMultiplier;
    float timer = 0.0f;
    int32_t launches = 0;

private:
    bent::WeakPtr<mud::Thing> alerted;
    bool reported = false;
};

// The thrower of the sample level: it picks up its species' missile and
// leads the child, aiming where the child's centre will be when the
// missile arrives (its present velocity held).
//
// Settled here: the hand is emptied before a new egg is made, so a missile
// effect from which no egg can be made leaves the hand empty. The run step
// (state MOVE, which this cycle never enters by itself) runs at the
// child until "run" ends, then pauses.
class EggThrowerAttackMission : public ThrowerAttackMission {
public:
    static constexpr int kLeadRounds = 4;
    static constexpr int kRunAnim = anims::RUN;

    explicit EggThrowerAttackMission(Critter* critter) : ThrowerAttackMission(critter) {}
    ~EggThrowerAttackMission() override;

    bent::DispatchResult handleThrow() override;
    bent::DispatchResult handleMove() override;
    float calculateThrowDistance() const override;
    bent::Vec3f calculateLaunchDirection(float maxAngle) const override;
    void putWeaponInHand(const char* path) override;
    mud::EffectHandle* removeWeaponFromHand() override;
    bool isWeaponInHand() const override;

    // The point to throw at from `from` to meet a target now at `at`
    // moving at `velocity`, for the elevation and gravity; `at` when no
    // arc reaches it.
    static bent::Vec3f leadPoint(const bent::Vec3f& from, const bent::Vec3f& at,
                                 const bent::Vec3f& velocity, float elevation, float gravity);
    // The horizontal distance at which the arc through `to` comes back to
    // the height of `from`; 0 when no arc reaches it.
    static float rangeAtLaunchHeight(const bent::Vec3f& from, const bent::Vec3f& to,
                                     float elevation, float gravity);
    // Where this thrower aims now; false without a child.
    bool aimPoint(bent::Vec3f* out) const;

    // The missile this kind holds itself (not the critter's invention).
    HeldThing* heldEgg = nullptr;
};

// The egg thrower as a henchmen control's attack.
void eggThrowerAttackMission(AIDispatch* dispatch);
// "thrower_patrol PATH": a henchmen control on the named AI path (none:
// it stands where it is) that throws eggs once it sees the child, with its
// egg carton (kEggCarton) at the body's "m_eggcarton" (reported when the
// body has no such marker or the effect is not on the disc).
void setupThrowerPatrol(AIDispatch* dispatch, const char* args);
constexpr const char* kEggCartonMarker = "m_eggcarton";
constexpr const char* kEggCarton = "characters/stagehand/fx_eggcarton";

}  // namespace game
