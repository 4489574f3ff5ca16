#pragma once

#include <cstdint>

#include "elem/bent/data/FString.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/world/Message.h"
#include "main/critters/AIMission.h"
#include "main/enemies/PerLevelCount.h"

namespace game {

class AIDispatch;
class Critter;

// The spiders of the spider boss fight that are alive: the fight raises
// it for each spider it makes (whose attack is bossDropSpiderAttackMission,
// which marks it), and the defeat of such a spider lowers it. It starts at
// 0 with each level.
extern PerLevelCount giNumSpidersActive;

// The dropping spider, the attack of a henchmen control without a path:
// once it has spotted the child it is moved beside where it was made,
// waits up to 3 s, runs (sinking down its thread when it starts in the
// air) to its landing point, and from there runs at the child, leaps at
// it when close and goes back to its landing point after each leap. Its
// own touch damage is what hurts. One hit defeats it: it is flung away
// and may leave a health pick-up while the squad is low. Tuning from the
// species' table: "maxRunSpeed" (6), "strikingDistance" (3.5),
// "pauseBeforeAttack" (0.15), "attackSpeed" (8), "pauseAfterAttack" (1),
// "attackTriggerDistance" (12), "maxDistanceToRoam" (6),
// "giveHealthWhenPlayerLessThan" (25), "percentageChanceOfGivingHealth"
// (10), "healthItem" ("health").
//
// Settled here:
// - Distances to the landing point are horizontal: the landing point lies
//   at the height the spider was made at, which for a spider let down
//   from a ceiling is above the floor it lands on. Distances to the child
//   are 3-D.
// - Only a spider the boss fight made lowers giNumSpidersActive, once.
// - A leap ends after kMaxLeapTime even when the spider never settles
//   (off the world, or on a moving platform).
// - Without an active child it watches (state 1) and a hit flings it
//   along its backward axis.
// - Until it first stands on something its thread runs up from it to the
//   point it was made at (drawSpiderThread); the thread then goes. Before
//   it spots the child it hangs where it was made (DropSpiderHangMission).
class DropSpiderAttackMission : public AIMission {
public:
    enum SpiderState {
        WAIT = 0,
        WATCH = 1,
        CROUCH = 2,
        RUN = 3,
        LEAP = 4,
        TO_LANDING = 5,
        DEFEAT = 7
    };
    static constexpr int kSpawnOffsets = 8;
    static constexpr float kMaxLeapTime = 5.0f;
    static constexpr float kRunAnimRate = 1.4f;

    explicit DropSpiderAttackMission(Critter* critter);
    ~DropSpiderAttackMission() override;

    bent::DispatchResult update() override;
    void beenHit();

    static float spawnOffset(int i);
    // The next spider's offset index, 0 again with each level.
    static PerLevelCount& spawnIndex();

    int32_t state = WAIT;
    bent::Vec3f direction;
    bent::Vec3f landingPoint;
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
    float giveHealthWhenPlayerLessThan = 25.0f;
    float percentageChanceOfGivingHealth = 10.0f;
    char healthItem[64] = {};
    // Made by the boss fight and counted in giNumSpidersActive.
    bool bossSpawned = false;
    // Where the thread hangs from: the point the spider was made at.
    bent::Vec3f threadTop;

private:
    void playNamed(const char* name, unsigned flags);
    void run();
    void crouch(const Critter* child);
    void backToWatch();
    void drawThread();
    bent::DispatchResult end();
    mud::EffectHandle thread;
    bool threadDone = false;
};

// The attack factory; the boss fight's own spiders take the second, which
// marks them as counted in giNumSpidersActive.
void dropSpiderAttackMission(AIDispatch* dispatch);
void bossDropSpiderAttackMission(AIDispatch* dispatch);
// "dropping_spider": a henchmen control without a path whose attack is
// the spider's.
void setupDropSpider(AIDispatch* dispatch, const char* args);
// "spider_message": any damage to a spider with health left brings it to
// 0.
void dropSpiderMessageHandler(AIDispatch* dispatch, const mud::Message& message);

}  // namespace game
