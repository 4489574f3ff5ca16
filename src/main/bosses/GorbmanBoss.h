#pragma once

#include <cstdint>
#include <vector>

#include "elem/mud/world/Message.h"
#include "main/critters/AIMission.h"

namespace mud {
class GameStateVar;
class PlayerLocationNode;
}  // namespace mud

namespace game {

class AIDispatch;
class CritterGeneratorNode;

// The controller of the teleporting henchman boss ("gorb_man_boss", his
// messages "gorb_man_boss_message"): three phases started by the level
// script through "boss_battle_state" (1, 3, 5), between them he waits at
// "teleport0" blasting from afar; in a phase he teleports to the spot
// farthest from the active child, frogs come from the generator paired with
// it ("frog%02d" with spot "teleport%d" of the same number), and each hit
// sends him to a new spot, or to the centre once his health falls below
// the phase's threshold, which ends the phase (the boss writes 2, 4). The
// lethal hit knocks him back and defeats him; his mission's end writes 6.
//
// Settled here:
// - Entry actions run once per change of state. The long-range attack
//   thread is recorded in the mission (attackThreadStarted, cleared at
//   construction and at each entry); when its spawn failed only the spawn
//   is tried again at the next update.
// - A level without "teleport0" or without any "teleport%d" spot gets no
//   fight: the factory pushes nothing and says why. A critter without hit
//   points gets none either.
// - Spots and generators are found by typed queries: a node of that name
//   of another type ends its list (and is reported).
// - spawnFrogs emits only for 0 <= spotIndex < generator count.
// - The lethal hit's knock-back takes at least the boss's remaining hit
//   points, so the defeat always follows.
// - Damage amounts of 0 or less are ignored.
// - Without the species "frog" there are no frogs to destroy.
// - Without an active child the boss keeps his spot (spot 0 when none was
//   chosen yet).
// - The destructor clears the boss links only when they are its own.
// - A first update that finds "boss_battle_state" already past 1 (a
//   restart in a later phase) takes up that phase: 2 and 4 wait at the
//   centre for the next phase, 3 and 5 start their phase at once.
// - While he is away the boss is hidden by opacity, untargetable and not
//   solid where he stands.
class AIGorbmanBossMission : public AIMission {
public:
    enum BossState {
        kFirstInit = -1,
        kSummonSnakes1 = 0,
        kTobrekBattle1 = 1,
        kStartTeleport1 = 2,
        kSpawnMoreFrogs1 = 3,
        kTeleportedToCenter1 = 4,
        kSummonSnakes2 = 5,
        kTobrekBattle2 = 6,
        kStartTeleport2 = 7,
        kSpawnMoreFrogs2 = 8,
        kTeleportedToCenter2 = 9,
        kSummonSnakes3 = 10,
        kTobrekBattle3 = 11,
        kStartTeleport3 = 12,
        kSpawnMoreFrogs3 = 13,
        kBattleComplete = 14
    };
    static constexpr const char* kStateName = "boss_battle_state";
    static constexpr const char* kDefaultHUDPath = "characters/gorb_man/fx/fx_boss_hud";
    static constexpr float kPhaseOneEnd = 0.67f;
    static constexpr float kPhaseTwoEnd = 0.34f;
    static constexpr float kHitInvulnerableTime = 3.0f;
    static constexpr float kPhaseTeleportTime = 3.0f;
    static constexpr int kDefeatKnockback = 100;
    static constexpr int kNameSize = 20;

    explicit AIGorbmanBossMission(Critter* critter);
    ~AIGorbmanBossMission() override;

    bent::DispatchResult update() override;
    bool canBeSuspended() override { return false; }
    bool handleException(const char*) override { return true; }

    // Collects the spots and generators of the level's nodes; false (with
    // a report) when the fight cannot be held.
    bool findNodes();
    // The spot farthest from the active child; -1 for no spots.
    int findSafeTeleportSpot() const;
    void spawnFrogs(int round);
    void onDamage(int amount);
    void onInhaled();

    // The phase a "boss_battle_state" value starts at the first update.
    static int firstStateFor(float value);
    static mud::GameStateVar& battleState();
    static AIGorbmanBossMission* live();

    int32_t enteredState = kFirstInit;
    int32_t shownHealth = 0;
    int32_t spotIndex = -1;
    float maxHealth = 0.0f;
    std::vector<CritterGeneratorNode*> frogGenerators;
    std::vector<mud::PlayerLocationNode*> teleportSpots;
    mud::PlayerLocationNode* centerSpot = nullptr;
    bool attackThreadStarted = false;

private:
    void enter();
    void exitConditions();
    void killAttackThreads();
    void startLongRangeThread();
    void teleportTo(const mud::PlayerLocationNode* spot, float seconds);
    void teleportToSafeSpot(float seconds);
    void hitSequence(const mud::PlayerLocationNode* spot);
    void hitSequenceToSafeSpot();
    void destroyFrogs();
    float tuning(const char* key, float def) const;
    float healthFraction() const;
};

// "gorb_man_boss": the fight for the dispatch's critter (arguments ignored).
void gorbmanBoss(AIDispatch* dispatch, const char* args);
// "gorb_man_boss_message".
void gorbmanBossMessageHandler(AIDispatch* dispatch, const mud::Message& message);

}  // namespace game
