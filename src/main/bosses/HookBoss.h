#pragma once

#include <cstdint>

#include "elem/mud/world/Message.h"
#include "main/critters/AIMission.h"

namespace mud {
class EffectNode;
class GameStateVar;
class Node;
class PlayerLocationNode;
}  // namespace mud

namespace game {

class AIDispatch;
class Critter;
struct TandrelDamageMessage;

// The hook boss ("qrm_boss", messages "qrm_boss_message"): he waits at
// "safe_spot" while barrels fall on the grid "fxQRMBossFallingBarrel1" ...
// in a chain that follows the child, then comes up at the trap doors
// "qrm_boss1" ... ("trap_doors%d" 1 open, 0 shut) to throw a wave of
// barrels (a health pickup now and then) and finally rises at one door,
// open to a hit for a short time. A hit sends him down, makes the next
// cycle harder and starts a new run of falling barrels; the last one
// defeats him. "qrm_saved boss_state" holds the first state (0, or 4 for
// the thrower attack) and is set to 0 once he is beaten.
//
// Settled here:
// - The spots are the player locations found; spot indices wrap modulo
//   their number, and "trap_doors%d" is written for the spots found.
// - A level without any spot or without "safe_spot" gets no fight: the
//   factory pushes nothing and says why.
// - Spots are found by a typed query: a node of another type ends the list.
// - The grid's rows and columns are each taken as 0 to kMaxGridSide; cells
//   whose node is missing, or is no effect node, stay empty.
// - Only the start states 0 and 4 are taken from "qrm_saved boss_state";
//   anything else starts at 0.
// - The next trap door skips doors the child stands too near to, trying
//   each spot once; when all are too near it keeps the next one.
// - Without an active child a barrel flies along the spot's facing.
// - No barrel is made for a barrel kind that "projectiles" lacks.
// - Damage of 0 or less is ignored, and so is a hit once the boss has
//   begun to leave kVulnerable (a second hit in the same tick).
class QRMBossMission : public AIMission {
public:
    enum BossState {
        kFirstInit = -1,
        kGoOffscreen = 0,
        kWaitOffscreen = 1,
        kPopup = 2,
        kWaitForAttackStart = 3,
        kStartAttack = 4,
        kWaitForAttackEnd = 5,
        kPopdown = 6,
        kWaitToDropBarrels = 7,
        kDropBarrels = 8,
        kReactToHit = 9,
        kWaitPopdown = 10,
        kPrepareWave = 11,
        kOpenTrapdoor = 12,
        kThrowBarrel = 13,
        kCloseTrapdoor = 14,
        kNextTrapdoor = 15,
        kChooseRiseSpot = 16,
        kRise = 17,
        kVulnerable = 18,
        kSink = 19,
        kBattleComplete = 20
    };
    static constexpr int kMaxSpots = 8;
    static constexpr int kMaxGridSide = 8;
    static constexpr float kTooNearSquared = 20.0f;
    static constexpr float kRiseTime = 0.5f;
    static constexpr const char* kSavedStateName = "qrm_saved boss_state";
    static constexpr const char* kTrapDoorName = "trap_doors%d";
    static constexpr const char* kDefaultBarrelFX = "characters/qrm_boss/fx_barrel";
    static constexpr const char* kDefaultHealthItem = "fx/items/health/fx_health";
    static constexpr const char* kDefaultHUDPath = "menus/hud/fx_hud_boss_meter";

    explicit QRMBossMission(Critter* critter);
    ~QRMBossMission() override;

    bent::DispatchResult update() override;
    bool canBeSuspended() override { return false; }

    void firstInit();
    void handleStateTransitions();
    void handleRetreat(bool defeated);
    void handleDamage(const TandrelDamageMessage* message);
    // The spot farthest from the active child (the lowest index on a tie);
    // -1 without spots; spot 0 without a child.
    int findSafeTeleportSpot() const;
    bool isPlayerTooNear(int spot) const;
    static const char* stateName(int state);
    // The state a stored "qrm_saved boss_state" starts in.
    static int firstStateFor(float saved);
    // The spot after `from` that the child is not too near (each tried
    // once), else the one right after it.
    int nextTrapdoor(int from) const;

    static QRMBossMission* live();
    static mud::GameStateVar& lastState();
    // Writes every "trap_doors%d" of the live boss's spots (none without one).
    static void setAllTrapdoors(float value);
    static void setTrapdoor(int spot, float value);

    mud::PlayerLocationNode* spots[kMaxSpots] = {};
    int32_t spotCount = 0;
    mud::PlayerLocationNode* safeSpot = nullptr;
    mud::EffectNode** fallingBarrels = nullptr;
    int32_t pendingState = kGoOffscreen;
    int32_t health = 0;
    float maxHealth = 0.0f;
    float timer = 0.0f;

    float popupDelay = 1.0f;
    float attackTime = 1.0f;
    float popdownDelay = 1.0f;
    float barrelDropDelay = 1.0f;
    int32_t barrelDropRows = 0;
    int32_t barrelDropCols = 0;
    int32_t barrelDropCount = 10;
    float barrelDropLeadTime = 0.5f;
    int32_t numTeleports = 1;
    float barrelSpeed = 12.0f;
    float barrelRotationSpeed = -15.0f;
    const char* trapdoorBarrelFX = kDefaultBarrelFX;
    int32_t numBarrelsInWave = 4;
    int32_t increaseBarrelsInWaveAfterHitBy = 1;
    float vulnerableTime = 2.0f;
    float delayAfterWave = 1.0f;
    float barrelSpeedIncreaseAfterHit = 1.0f;
    float timeBetweenBarrels = 1.0f;
    float timeDecreaseAfterHit = 0.0f;
    int32_t increaseDropBarrelsAfterHitBy = 1;
    float delayAfterDropBarrels = 1.5f;
    float giveHealthWhenPlayerLessThan = 25.0f;
    float percentageChanceOfGivingHealth = 10.0f;
    const char* healthItem = kDefaultHealthItem;

    int32_t spotIndex = 0;
    int32_t barrelsLeft = 0;
    int32_t currentBarrelsPerWave = 4;
    float currentBarrelSpeed = 12.0f;
    float currentTimeBetweenBarrels = 1.0f;
    // What the last throw made: 1 a barrel, 2 a health pickup, 0 nothing.
    int32_t lastThrow = 0;

    // Collects the spots, the grid and the safe spot; false (with a
    // report) when the fight cannot be held.
    bool findNodes();

private:
    void enter();
    bent::DispatchResult rule(float dt);
    void throwFromSpot();
    void giveHealth(const mud::PlayerLocationNode* spot);
    void endFight();
    float key(const char* name, float def, float lo, float hi) const;
    int intKey(const char* name, int def, int lo, int hi) const;
};

// "qrm_boss": the fight for the dispatch's critter (arguments ignored).
void setupHookBoss(AIDispatch* dispatch, const char* args);
// "qrm_boss_message": damage goes to the live fight, the rest is ignored.
void qrmBossMessageHandler(AIDispatch* dispatch, const mud::Message& message);

}  // namespace game
