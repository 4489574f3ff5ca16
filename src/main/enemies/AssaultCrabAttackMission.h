#pragma once

#include <cstdint>

#include "elem/bent/math/Vec3f.h"
#include "main/critters/AIMission.h"
#include "main/enemies/PerLevelCount.h"

namespace game {

class AIDispatch;
class Critter;

// The gallery's target critter, asked without making a gallery: null
// while there is no gallery or it has no target. The shooting gallery
// sets the query at start-up; until then crabs find no target.
using GalleryTargetQuery = Critter* (*)();
void setGalleryTargetQuery(GalleryTargetQuery query);
Critter* getGalleryTarget();

// The assault crab of the shooting-gallery scenes: it gathers at a point
// in front of the camera, waits, runs at the gallery's target and leaps
// at the camera point; a leap that arrives hits the target. At most
// kMaxLeaping crabs leap at once. Tuning from the species' table, read at
// set-up: "maxRunSpeed" (6), "strikingDistance" (3.5),
// "pauseBeforeAttack" (0.15), "attackSpeed" (8), "pauseAfterAttack" (1),
// "attackTriggerDistance" (12), "maxDistanceToRoam" (6); turns at the
// species' attackSpinRate. A health of exactly 0 (the handler's defeat)
// starts the defeat flight.
//
// Settled here:
// - The count of leaping crabs is raised and lowered by the same crab
//   once per leap (its counted flag): a defeat or the end of the mission
//   lowers it only for a crab that was counted. It never goes below 0
//   and starts at 0 with each level.
// - A leap whose flight time would be below kMinLeapTime (the crab under
//   the camera point) flies for kMinLeapTime, along the facing when the
//   camera point lies straight above.
// - Set-up waits in state 0 until a camera is active.
// - The target is asked for through the gallery query, which never makes
//   a gallery.
class AssaultCrabAttackMission : public AIMission {
public:
    enum CrabState {
        SETUP = 0,
        WAIT = 1,
        IDLE = 2,
        CROUCH = 3,
        RUN = 4,
        LEAP = 5,
        FALL = 6,
        PLAN_HOME = 7,
        FOLLOW_ROUTE = 8,
        NEXT_POINT = 9,
        RUN_HOME = 10,
        DEFEAT = 12
    };
    static constexpr int kMaxLeaping = 3;
    static constexpr int kSpawnOffsets = 8;
    static constexpr float kMinLeapTime = 0.2f;
    static constexpr float kRunAnimRate = 1.4f;
    static constexpr int kLeapDamage = 4;
    static constexpr int kHitDamageType = 1;
    static constexpr unsigned kNavMask = 1;

    explicit AssaultCrabAttackMission(Critter* critter);
    ~AssaultCrabAttackMission() override;

    bent::DispatchResult update() override;
    void beenHit();

    // The sideways offset of the spawn point of set-up number i.
    static float spawnOffset(int i);
    // Leaping crabs now (0 again with each level).
    static PerLevelCount& attackingCrabs();
    // The next set-up's spawn offset index.
    static PerLevelCount& spawnIndex();

    int32_t state = SETUP;
    bent::Vec3f leapDirection;
    bent::Vec3f spawnPoint;
    bent::Vec3f cameraPoint;
    float speed = 0.0f;
    float verticalSpeed = 0.0f;
    float defeatTimer = 0.0f;
    float timer = 0.0f;
    float maxRunSpeed = 6.0f;
    float strikingDistance = 3.5f;
    float pauseBeforeAttack = 0.15f;
    float attackSpeed = 8.0f;
    float pauseAfterAttack = 1.0f;
    float attackTriggerDistance = 12.0f;
    float maxDistanceToRoam = 6.0f;
    // Set while this crab holds one of the leaping places.
    bool counted = false;

private:
    bool setUp();
    void prepareLeap();
    void runAt(Critter* c, const bent::Vec3f& point, float rate, bool extra);
    void leapEnding(Critter* c, float heightBefore);
    void goHome();
    void arrive(Critter* c);
    void releaseLeapPlace();
    void playRun();
    float rate() const;
};

// "assault_crab": the crab's mission (the arguments are not used).
void setupAssaultCrab(AIDispatch* dispatch, const char* args);

}  // namespace game
