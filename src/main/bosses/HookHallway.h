#pragma once

#include <cstdint>

#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/world/Message.h"
#include "main/critters/AIMission.h"

namespace mud {
class GameStateVar;
}

namespace game {

class AIDispatch;
class Critter;

// The hook-handed mini-boss of the hallway ("qrm_hallway", messages
// "hook_message"): once his henchmen control sees the child he jumps
// between three places side to side, throwing a barrel from each hook at
// every stop, gloats after a wave, and when the child comes near he runs
// to "qrm_second_pos" and starts again there; in that second stage a near
// child meets close combat with a barrel on his right hook. One hit beats
// him. "qrmCameraState" tells the level's camera: 0 none, 1 lock-on in the
// first stage, 2 in the second.
//
// Settled here:
// - maxAttackPositions is taken as 1 to 3; with 1 the boss stays on his
//   own place.
// - A jump ends once the next step would not bring him nearer to the
//   target than before, or within kArrivedDistance of it, and he is then
//   put on it.
// - Without "qrm_second_pos" he stays in the first stage.
// - Going back from close combat to jumping starts the jump afresh (no
//   speed, no best distance, a new direction).
// - No barrel is made for a kind that "projectiles" lacks, nor from a
//   hook whose joint the body lacks.
// - Without an active child the child counts as infinitely far.
// - The close-range hit has no hit id: it is sent at every update while
//   the child is within reach of the hook; the child's invulnerability
//   after a hit keeps it to one hit per attack.
class QRMHallwayAttackMission : public AIMission {
public:
    enum HallwayState {
        kWaitForPlayer = 0,
        kJumpToPosition = 1,
        kHookThrow = 2,
        kWavePause = 3,
        kStartStageTwo = 4,
        kRunToStageTwo = 5,
        kStartCloseCombat = 6,
        kCloseCombat = 7,
        kCloseCombatPause = 8,
        kDefeated = 9
    };
    static constexpr int kPositionSlots = 5;
    static constexpr float kNoBest = 99999.0f;
    static constexpr float kArrivedDistance = 0.01f;
    static constexpr float kJumpAcceleration = 40.0f;
    static constexpr float kRunAcceleration = 25.0f;
    static constexpr float kThrowRise = 3.0f;
    static constexpr float kThrowGravity = 20.0f;
    static constexpr float kSecondPosLift = 1.0f;
    static constexpr int kCloseRangeDamageType = 4;
    static constexpr const char* kCameraStateName = "qrmCameraState";

    explicit QRMHallwayAttackMission(Critter* critter);
    ~QRMHallwayAttackMission() override;

    bent::DispatchResult update() override;

    void setJumpAnim();
    bool checkNextStageProximity();
    float playerDistance() const;
    // The next index of the back-and-forth walk over count positions.
    static void advancePosition(int* index, int* step, int count);

    static mud::GameStateVar& cameraState();
    static bool& beenHit();
    // The newest hallway fight that lives (the hit flag is one for all).
    static QRMHallwayAttackMission* live();

    bent::Vec3f sideAxis{0, 0, 0};
    bent::Vec3f direction{0, 0, 0};
    bent::Vec3f secondPos{0, 0, 0};
    bent::Quat4f secondOrientation;
    bent::Vec3f positions[kPositionSlots];
    float speed = 0.0f;
    float timer = 0.0f;
    bool thrown = false;
    int32_t barrelsLeft = 0;
    int32_t positionIndex = 0;
    int32_t positionStep = 1;
    bool stageTwo = false;
    int32_t attacksLeft = 0;
    float bestDistance = kNoBest;
    bool jumpLeft = false;
    bool hasSecondPos = false;
    // Barrels made by the throws, and close-range hits sent.
    int32_t barrelsThrown = 0;
    int32_t closeHitsSent = 0;

    float attackRange;
    float throwFrame;
    float barrelSpeed;
    int32_t numBarrelsPerWave;
    float pauseAfterWave;
    int32_t maxAttackPositions;
    float maxSpeed;
    float barrelRotationSpeed;
    float distanceToStartStageTwo;
    float timeSpentRunningToStageTwo;
    float distanceForCloseCombat;
    int32_t numCloseRangeAttacks;
    float vulnerableTime;
    const char* barrelFX;
    const char* closeCombatFX;
    const char* closeCombatExplodeFX;
    float sidewaysDistance;
    float closeRangeAttackTriggerDistance;
    int32_t closeRangeAttackDamage;
    float closeRangeAttackMarkerRadius;
    float cameraLockOnDistanceStage1;
    float cameraLockOnDistanceStage2;
    float deathTime;
    int32_t onlyDoSecondStage;

private:
    void reactToHit();
    void setUpBarrage();
    void startNextJump();
    void throwBarrels();
    void hitPlayer();
    void warpTo(const bent::Vec3f& at, const bent::Quat4f& q);
    bent::DispatchResult rule(float dt);
};

// "qrm_hallway": a henchmen control without path or walk whose attack is
// the hallway fight.
void setupQRMHallway(AIDispatch* dispatch, const char* args);
void qrmHallwayAttackMission(AIDispatch* dispatch);
// "hook_message": damage marks the boss hit.
void qrmHallwayMessageHandler(AIDispatch* dispatch, const mud::Message& message);

}  // namespace game
