#pragma once

#include <cstdint>

#include "elem/bent/core/Weakable.h"
#include "elem/bent/math/Vec2f.h"
#include "main/critters/CritterAnimIds.h"
#include "main/enemies/AIBoidControl.h"
#include "main/enemies/LinkedListMember.h"

namespace mud {
class GameStateVar;
struct SimCollisionResult;
}  // namespace mud

namespace game {

class HenchmenControl;

// The toad: a boid that sits for a random while (shorter with the child
// near), lashes its tongue at the child while its control sees it, then
// hops, at random or, with the child close, along the navigation mesh at
// the child. Its body and its tongue hurt the active child on contact.
// Every toad is on the toad list, through which the toads keep apart.
//
// Settled here:
// - A state other than idle and hopping starts the idle again.
// - Without an active child the child counts as beyond the homing
//   distance and nobody is hurt.
// - An aggression of 0 or less divides the idle by 1.
// - An air time and a tongue extend time must be above 0 (else their
//   defaults); a maximum turn of 0 or less allows no turn.
// - At the hop target the homing push is (0, 0).
// - Off the navigation mesh (no cell) a clamped hop is not tested
//   against the mesh.
// - The control is held weakly: the toad's thread can outlive it while
//   it is being deleted.
// - One update runs at most kMaxPasses steps before yielding.
class ToadSwarmMission : public AIBoidControl, public LinkedListMember<ToadSwarmMission> {
public:
    enum ToadState { TOAD_IDLE = 0, TOAD_HOP = 1 };
    static constexpr int kIdleAnim = anims::IDLE;
    static constexpr int kJumpAnim = anims::JUMP;
    static constexpr int kAttackAnim = anims::ATTACK;
    static constexpr unsigned kCollisionMask = 0x10;
    static constexpr int kMaxPasses = 8;
    static constexpr int kGoOn = -1;
    static constexpr const char* kTongueEffect = "characters/frog/fx/fx_tounge_spray";
    static constexpr const char* kHitEffect = "characters/frog/fx_frog_hit";

    ToadSwarmMission(AIDispatch* dispatch, HenchmenControl* control);
    ~ToadSwarmMission() override = default;

    bent::DispatchResult update() override;
    float getTargetSpeed() const override { return hopSpeed; }
    float getMaxSpeed() const override { return maxSpeed; }

    int updateIdle();
    int updateJump();
    void setupJump();
    bent::Vec2f attackPlayer() const;
    bent::Vec2f avoidOtherToads() const;
    void testForCollision();
    void hurtSomeone(const mud::SimCollisionResult& result);
    void tongueGob();
    // The tongue's reach t seconds into the attack clip.
    float tongueReach(float t) const;

    // "ignoreController": while not 0 toads never aim at the child.
    static mud::GameStateVar& ignoreController();

    float idleMinTime = 1.0f;
    float idleMaxTime = 2.0f;
    float airTime = 0.5f;
    float cruiseTurn;
    float maxTurn;
    float cruiseSpeed = 5.0f;
    float maxSpeed = 10.0f;
    float aggression = 2.0f;
    float homingDistance = 5.0f;
    float tongueLength = 3.0f;
    float tongueExtendTime = 0.25f;
    float spitTime = 0.25f;
    float jumpSpitTime = 0.25f;
    float hopSpeed = 0.0f;
    bent::Vec2f hopTarget;
    int32_t homing = 0;
    float stateTime = 0.0f;
    float idleDuration = 0.0f;
    int32_t spat = 0;
    bent::WeakPtr<HenchmenControl> control;

private:
    void playAnim(int id, unsigned flags);
    // The horizontal distance to the active child; kMaxFloat without one.
    float childDistance() const;
};

// The idle mission of a toad's henchmen control.
void toadSwarmMission(AIDispatch* dispatch, HenchmenControl* control);
// "toad_patrol": a henchmen control (no path) whose idle mission swarms.
void setupSwarmingToad(AIDispatch* dispatch, const char* args);

}  // namespace game
