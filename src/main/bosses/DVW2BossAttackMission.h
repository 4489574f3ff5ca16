#pragma once

#include <cstdint>

#include "elem/bent/core/Weakable.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/world/Message.h"
#include "main/bosses/BossClip.h"
#include "main/critters/AIMission.h"

namespace game {

class AIDispatch;

// One of the two henchwomen of the henchwomen fight: she carries out the
// fight controller's orders (spin to a position, spin on the spot, throw
// one or more missiles, gloat open to attack), takes hits only while she
// gloats, and says when she is idle, when she has got over a hit and when
// she is out. She faces the child whenever she is not moving or hit. Her
// species' handler ("dravelwoman1_message", "dravelwoman2_message") marks
// the hit for the right woman.
//
// Settled here:
// - The pause between throws spans frames: it yields while it counts.
// - A move also ends, as if arrived, after its straight-line time at
//   maxSpeed plus the time to reach it plus kMoveMargin seconds, so a
//   target behind a wall cannot hold the fight up.
// - missileFX keeps kMissileFXSize - 1 characters; a longer name is cut
//   and then names no projectile kind, so nothing is thrown.
// - Without her joint ("m_gun" for the first woman, "m_fx" for the
//   second) she throws from her own position; without an active child she
//   throws along her facing and turns nowhere.
class DVW2BossAttackMission : public AIMission, public bent::Weakable {
public:
    enum State {
        kIdle = 0,
        kSpinToTarget = 1,
        kAttackEnd = 2,
        kSpinOnSpot = 3,
        kGloat = 4,
        kAttack = 5,
        kThrowPause = 6,
        kHit = 7,
        kAngry = 8,
        kOut = 9
    };
    static constexpr int kMissileFXSize = 128;
    static constexpr float kArrived = 0.5f;
    static constexpr float kAcceleration = 10.0f;
    static constexpr float kMoveMargin = 2.0f;
    static constexpr float kSpinRate = 1.3f;
    static constexpr float kAttackRate = 1.5f;
    static constexpr float kOutTime = 1.0f;
    static constexpr const char* kMuzzleFX = "characters/dravelwoman1/fx_puff_muzzle";

    explicit DVW2BossAttackMission(Critter* critter);
    ~DVW2BossAttackMission() override;
    bent::DispatchResult update() override;

    int getState() const { return state; }
    bool getCoveringFireState() const { return coveringFire; }
    void setCoveringFireState(bool b) { coveringFire = b; }
    bool getJustRecoveredFromHit() const { return justRecoveredFromHit; }
    void setHits(int n) { hits = n; }
    void setWomanType(int t) { womanType = t; }
    void setMissileFX(const char* name, float frame);
    void spinToTargetPos(const bent::Vec3f& target, float maxSpeed, const char* animation,
                         bool endWithAttack);
    void doSpinOnSpot(float seconds, const char* animation);
    void launchAttack(int throws, float pause, float speed);
    void doGloat(float seconds);

    // Set by the handlers, taken by the woman of that type.
    static bool gbDVWBossBeenHit;
    static int giBossType;

    float timer = 0.0f;
    float speed = 0.0f;
    bool coveringFire = false;
    bool justRecoveredFromHit = false;
    bool endWithAttack = false;
    int32_t throwsLeft = 0;
    float pauseBetweenThrows = 0.0f;
    bool fired = false;
    float attackFrame = 0.35f;
    float missileSpeed = 0.0f;
    char missileFX[kMissileFXSize] = {};
    int32_t hits = 1;
    int32_t womanType = 0;
    bent::Vec3f target;
    bent::Vec3f direction;
    float maxSpeed = 1.0f;
    float moveTime = 0.0f;
    float moveLimit = 0.0f;
    BossClip clip;

private:
    void startThrow();
    void takeHit();
    void moveOn(float dt);
    void throwMissile();
};

void dvw1BossMessageHandler(AIDispatch* dispatch, const mud::Message& message);
void dvw2BossMessageHandler(AIDispatch* dispatch, const mud::Message& message);

}  // namespace game
