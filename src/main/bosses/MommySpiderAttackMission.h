#pragma once

#include <cstdint>

#include "elem/bent/math/Vec3f.h"
#include "elem/mud/world/Message.h"
#include "main/bosses/BossClip.h"
#include "main/critters/AIMission.h"
#include "main/critters/CritterLink.h"

namespace mud {
class GameStateVar;
}

namespace game {

class AIDispatch;

// The mommy spider ("mommy_spider", her messages "mommy_spider_message"):
// asleep on a wall until a hit wakes her, she climbs down, spits at the
// child in series and then taunts with her guard down; a hit in the taunt
// sends her back up the wall, where she lets a brood of dropping spiders
// loose and waits until it is dead. Each hit adds a spider to the next
// brood, a spit to each series and speed to the spit; numHitsToKill hits
// win. The level follows her through "spiderBossState" (0 asleep, 1 woken,
// 2 landed, 3 approaching), "spiderBossInProgress" (1 on, 2 won), and
// holds her after each landing until "spiderBossDoneTutorial" is 1.
//
// Settled here:
// - The brood is counted by weak links to the spiders she made: one that
//   is gone or has no hit points left is dead, however it went (a hit
//   before it ever saw the child included); spiders of the level's own
//   generators never count. giNumSpidersActive mirrors the count. Brood
//   spiders never go to sleep far from the camera (asleep they would
//   leave the brood uncounted).
// - The climb ends once her height reaches or passes home's, whatever the
//   step; a descent ends when the height stops changing, or after
//   kMaxDescendTime.
// - numHitsToKill counts at least 1; the broods hold at most kMaxBrood.
// - The hit flag is the mission's own (the handler finds the critter's
//   mission), so two spiders keep their hits apart. A hit that arrives
//   before her mission exists (from beyond her sight) is kept for her and
//   alerts her control, which starts the mission at once: it wakes her.
// - Her control has no walk and no idle mission: until she sees the child
//   she stays where she was made, and asleep she is held there.
// - Asleep she is targetable as in her taunt: the squad's shots fly only
//   at a target, and one has to wake her. In every other state she is not.
// - Without the "m_fx" joint she spits from her own position; without an
//   active child she spits along her facing and turns nowhere; without a
//   kind for attackFX nothing is spat.
class MommySpiderAttackMission : public AIMission {
public:
    enum State {
        kSleeping = 0,
        kWaking = 1,
        kWaitOnWall = 2,
        kDescend = 3,
        kLand = 4,
        kApproach = 5,
        kSpitAttack = 6,
        kAttackPause = 7,
        kTauntBegin = 8,
        kTaunt = 9,
        kTauntEnd = 10,
        kBackOff = 11,
        kFloorToWall = 12,
        kClimb = 13,
        kOuch = 14,
        kDying = 15
    };
    static constexpr int kMaxBrood = 16;
    static constexpr float kLanded = 0.001f;
    static constexpr float kMaxDescendTime = 20.0f;
    static constexpr float kClimbAcceleration = 2.0f;
    static constexpr float kWalkSpeed = 2.0f;
    static constexpr float kApproachTime = 0.5f;
    static constexpr float kBackOffTime = 0.5f;
    static constexpr float kDyingTime = 3.0f;
    static constexpr float kWakeRate = 0.65f;
    static constexpr const char* kDefaultAttackFX = "inventions/inhaler/fx_apple";
    static constexpr const char* kDefaultHUD = "menus/hud/fx_hud_boss_meter";

    explicit MommySpiderAttackMission(Critter* critter);
    ~MommySpiderAttackMission() override;
    bent::DispatchResult update() override;

    // Brood spiders still alive.
    int liveBrood() const;
    // The mission made last, null once it is gone.
    static MommySpiderAttackMission* live();
    static mud::GameStateVar& bossState();
    static mud::GameStateVar& doneTutorial();
    static mud::GameStateVar& inProgress();
    // The live mission of a critter, null when none.
    static MommySpiderAttackMission* findFor(const Critter* critter);
    // What the message handler does with damage to the critter.
    static void markHit(Critter* critter);

    float timer = 0.0f;
    // Set by the message handler, taken by the next update.
    bool gbMommySpiderBeenHit = false;
    int32_t spidersToSpawn;
    int32_t attacksLeft = 0;
    int32_t hitsLeft;
    bool spat = false;
    float climbSpeed = 0.0f;
    bool sleepStarted = false;
    int32_t numSpidersToSpawnAtStart = 4;
    int32_t maxSpidersToSpawn = 5;
    float climbingSpeed = 2.0f;
    int32_t numMainAttacks = 3;
    int32_t maxMainAttacks = 5;
    float delayBeforeMainAttack = 0.5f;
    float delayBetweenMainAttacks = 0.2f;
    int32_t numHitsToKill = 3;
    float spittingFrame = 0.35f;
    float vulnerableTime = 1.5f;
    float spitSpeed = 14.0f;
    float spitSpeedupAfterHit = 1.0f;
    bent::Vec3f climbDirection;
    bent::Vec3f homePos;
    bent::Vec3f floorPos;
    bent::Vec3f forward;
    CritterLink brood[kMaxBrood];
    float descendTime = 0.0f;
    BossClip clip;
    bool meterShown = false;
    // The critter it was made for.
    CritterLink made;

private:
    void takeHit();
    void faceChild(float rateScale);
    void standStill();
    void startDescent();
    void startSeries();
    void spit();
    void releaseBrood();
    const char* tuningString(const char* key, const char* def) const;
};

void mommySpiderAttackMission(AIDispatch* dispatch);
// "mommy_spider": a henchmen control without a patrol whose attack is the
// spider's.
void setupMommySpider(AIDispatch* dispatch, const char* args);
// "mommy_spider_message": damage marks her hit.
void mommySpiderMessageHandler(AIDispatch* dispatch, const mud::Message& message);

}  // namespace game
