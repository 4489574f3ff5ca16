#pragma once

#include <cstdint>

#include "elem/bent/data/FString.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/world/Message.h"
#include "main/critters/AIMission.h"
#include "main/enemies/PerLevelCount.h"

namespace mud {
class GameStateVar;
}

namespace game {

class AIDispatch;
class Critter;

// The bee, the attack of a henchmen control without a path: it rises from
// its hive to a hovering point, bobs there facing the active child, and
// in turn pulls back and dashes at the child in a swooping line; every
// dash ends back at the hive. Hits knock it away spinning; the last one
// sends it down and removes it. At most "maxAttackingBees" count as
// attacking at once; the game state "newHiveOpened" set to 1 clears that
// count for the next bee. Tuning from the species' table: "maxAttackSpeed"
// (40), "delayAfterPullBack" (0.1), "minAttackDelay" (0.5),
// "maxAttackDelay" (3), "maxAttackRange" (20), "numHits" (3),
// "waitTimeAfterHit" (1), "maxAttackingBees" (2),
// "invulnerableToGeometryTime" (0.5), "beeDeadFX".
//
// Settled here:
// - "No hits left" is hits left <= 0. A dying bee hit again starts its
//   fall and death effect again, but the attacking count is lowered at
//   most once per attack: only a bee counted (from its pull-back, or from
//   a hit while hovering) lowers it, and it never goes below 0. The count
//   starts at 0 with each level.
// - A dash whose target lies straight below the bee flies along its
//   facing, and every dash ends after kMaxDashTime.
// - The death effect's name is copied when the mission is made.
// - Without an active child the bee hovers where it is (its attack timer
//   stands still; one aiming gives up its attacking place) and a hit
//   knocks it back along its facing.
class BeeAttackMission : public AIMission {
public:
    enum BeeState { RISE = 0, HOVER = 1, PULL_BACK = 2, AIM = 3, DASH = 4, KNOCKED = 5, FALL = 6 };
    static constexpr float kMaxDashTime = 3.0f;
    static constexpr float kHoverReach = 0.3f;
    static constexpr float kDashUp = 1.0f;
    static constexpr unsigned kContactMask = 16;
    static constexpr const char* kCrashFX = "characters/bee/fx_bee_crash";
    static constexpr const char* kExplodeFX = "characters/bee/fx_bee_explode";

    explicit BeeAttackMission(Critter* critter);
    ~BeeAttackMission() override;

    bent::DispatchResult update() override;
    void beenHit();
    void critterBoxBee() { critterBox = 1; }

    // Bees counted as attacking now.
    static PerLevelCount& attackingBees();
    // "newHiveOpened", 0 at start-up.
    static mud::GameStateVar& newHiveOpened();

    int32_t state = RISE;
    bent::Vec3f hoverPoint;
    bent::Vec3f hoverCentre;
    bent::Vec3f home;
    bent::Vec3f direction;
    bent::Vec3f dashTarget;
    float speed = 0.0f;
    int32_t approaching = 1;
    float verticalSpeed = 0.0f;
    float fallAcceleration = 0.0f;
    float bobPhase[3] = {0.0f, 0.0f, 0.0f};
    float bobRate[3] = {0.0f, 0.0f, 0.0f};
    float attackTimer = 0.0f;
    float flightTimer = 0.0f;
    float spinAngle = 0.0f;
    float spinRate = 0.0f;
    float dashTime = 0.0f;
    float swoopPhase = 0.0f;
    float dashStartHeight = 0.0f;
    int32_t hitsLeft = 3;
    int32_t critterBox = 0;
    float maxAttackSpeed = 40.0f;
    float delayAfterPullBack = 0.1f;
    float minAttackDelay = 0.5f;
    float maxAttackDelay = 3.0f;
    float maxAttackRange = 20.0f;
    float delayStep = 0.03f;
    float numHits = 3.0f;
    float maxAttackingBees = 2.0f;
    float waitTimeAfterHit = 1.0f;
    float invulnerableToGeometryTime = 0.5f;
    bent::FString<64> beeDeadFX;
    // Set while this bee holds one of the attacking places.
    bool counted = false;

private:
    void place(const bent::Vec3f& p, const bent::Quat4f& q);
    void playEffect(const char* name);
    void drawAttackTimer();
    void count();
    void uncount();
    void pullBack(const Critter* child);
    void dash(const Critter* child);
    bent::Quat4f turnedTo(const Critter* child, float rate) const;
    // The knock-back or fall; true when its timer ran out.
    bool flight(float spinFall);
    // True when the dash is over.
    bool contact();
    bent::DispatchResult endDash();
};

void beeAttackMission(AIDispatch* dispatch);
void beeCritterboxAttackMission(AIDispatch* dispatch);
// "bee_type3" and "bee_critterbox": a henchmen control without a path
// whose attack is the bee's (the critter-box bee goes after one dash).
void setupBee(AIDispatch* dispatch, const char* args);
void setupBeeCritterBox(AIDispatch* dispatch, const char* args);
// "bee3_message": any damage to a bee with health left brings it to 0.
void beeMessageHandler(AIDispatch* dispatch, const mud::Message& message);

}  // namespace game
