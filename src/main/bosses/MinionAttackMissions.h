#pragma once

#include <cstdint>

#include "elem/bent/math/Vec3f.h"
#include "elem/mud/world/Message.h"
#include "main/critters/AIMission.h"

namespace game {

class AIDispatch;

// The minion mini-bosses: a henchman who duels the children with a health
// meter. He attacks in cycles (numThrowsInAttack attacks), then stands open
// for pauseAfterAttack; each hit costs one hit point; after numHitsStage1
// hits (a stage) he runs to another place ("<responseLocatorPrefix>1" ...
// "<prefix><numDestinationPoints>", farther than 6 from him), and after
// numTimesStage1Repeats stages he is destroyed. Four kinds share the state
// machine and differ as their MinionKind says: the act-one thrower, the
// pirate with a ground ring, the act-three henchwoman with a puff held in
// her hand, and the explorer henchwoman who opens with a run and fires
// straight shots. A henchmen control without a patrol keeps each idle
// until it sees the child, then makes the kind's attack mission.
//
// States: 0 attack start, 1 attacking, 2 between attacks, 3 vulnerable
// pause, 4 running, 5 the thrower's hit reaction or the later kinds' pause
// after a run, 6 the explorer's opening run, 7 the later kinds' hit
// reaction.
//
// Settled here:
// - numHitsStage1 and numTimesStage1Repeats count at least 1, so the fight
//   always has a hit to take; maxRunSpeed is at least kMinRunSpeed.
// - A run also ends, as if arrived, after its straight-line time at
//   maxRunSpeed plus kRunMargin seconds, or after kStallTime seconds
//   without coming kStallProgress closer: a destination behind a wall (or
//   the origin, when no locator qualifies) cannot hold the fight up.
// - The hit flag is the mission's own (the kind's handler finds the
//   critter's mission), so two minions of one kind keep their hits apart.
// - A throw needs an active child, a projectile kind and a launch that
//   reaches the child at its fixed angle: without one nothing is thrown. A child at the thrower's
//   own place is thrown at along the thrower's facing; so is a shot at a child straight above.
// - Without the "m_fx" joint a shot starts at the critter's position.
// - The henchwoman holds her puff only when it was attached; her throw
//   stops the held effect only when she holds an invention with one.
struct MinionKind {
    const char* factoryName;
    const char* messageName;
    const char* hudPath;
    const char* missileFX;
    const char* pauseKey;
    const char* laterLocatorPrefix;  // null: the same prefix for every run
    bool healthBySetup;
    bool healthByMission;
    int32_t initialState;
    bool clearTouchAtStart;
    bool hitInAnyState;  // every state but 4 and 7, else only 3
    bool hitHonoursInvulnerable;
    int32_t hitState;
    const char* hitAnim;
    const char* attackAnim;
    float attackRate;
    bool clearTouchWhileAttacking;
    bool turnAfterThrow;
    bool gloatLoopsAfterCycle;
    bool gloatInPause;
    bool touchWhileRunning;
    float runAcceleration;
    float arrivalDistance;
    const char* arrivalAnim;  // played once at the end of a run (the thrower loops "gloat")
    const char* runAnim;
    float runRate;
    const char* restAnim;  // looped in the hit reaction and the pause after a run
};

class MinionAttackMission : public AIMission {
public:
    static constexpr float kMinRunSpeed = 0.1f;
    static constexpr float kRunMargin = 2.0f;
    static constexpr float kStallTime = 1.0f;
    static constexpr float kStallProgress = 0.05f;
    static constexpr float kThrowElevation = 0.2617994f;
    static constexpr float kThrowGravity = 20.0f;
    static constexpr float kDestinationDistance = 6.0f;

    MinionAttackMission(Critter* critter, const MinionKind& kind);
    ~MinionAttackMission() override;
    bent::DispatchResult update() override;

    // The live mission of a critter's dispatch, null when none.
    static MinionAttackMission* findFor(const AIDispatch* dispatch);
    // Hit points numHitsStage1 x numTimesStage1Repeats, the meter's path
    // and the meter shown full.
    static void setHealthAndMeter(Critter* critter, const MinionKind& kind);
    static int hitsPerStage(const Critter* critter);
    static int stages(const Critter* critter);

    const MinionKind& kind;
    int32_t thrown = 0;
    float timer = 0.0f;
    int32_t throwsLeft;
    int32_t hitsLeft;
    float invulnerableTimer = 0.0f;
    float runSpeed = 0.0f;
    int32_t held = 0;
    bent::Vec3f destination;
    bent::Vec3f runDirection;
    float pauseBetweenThrows;
    float pauseAfterAttack;
    int32_t numThrowsInAttack;
    float attackFrame;
    int32_t numHitsStage1;
    int32_t repeatsLeft;
    float recoveryTime;
    float invulnerableTimeAfterHit;
    float maxRunSpeed;
    float pauseAfterCharge;
    float attackFXSpeed;
    int32_t beenHit = 0;
    // The run's clock, its limit, and the nearest it came.
    float runTime = 0.0f;
    float runLimit = 0.0f;
    float closest = 0.0f;
    float stallTime = 0.0f;

protected:
    virtual void startAttack();
    virtual void release() = 0;
    virtual void onHit() {}
    // The projectile of missileFX from start at velocity; nothing without
    // its kind.
    void launch(const bent::Vec3f& start, const bent::Vec3f& velocity,
                const bent::Vec3f& acceleration);
    bool childPosition(bent::Vec3f* at) const;
    // The "m_fx" joint's place, the critter's own without it.
    bent::Vec3f effectPoint() const;
    const char* missileFX() const;

private:
    void takeHit();
    bool run(float dt);
    void startRun(const char* prefix);
    void arrive();
    bent::DispatchResult hitReaction(float dt);
    float key(const char* name, float def, float lo, float hi) const;
};

class GorbmanMinionAttackMission : public MinionAttackMission {
public:
    static const MinionKind kKind;
    explicit GorbmanMinionAttackMission(Critter* c) : MinionAttackMission(c, kKind) {}

protected:
    void release() override;
};

class GorbPirateMinionAttackMission : public MinionAttackMission {
public:
    static const MinionKind kKind;
    static constexpr float kRingLift = 0.8f;
    explicit GorbPirateMinionAttackMission(Critter* c) : MinionAttackMission(c, kKind) {}

protected:
    void release() override;
};

class DVW1MinionAttackMission : public MinionAttackMission {
public:
    static const MinionKind kKind;
    static constexpr float kPuffElevation = 0.0872665f;
    explicit DVW1MinionAttackMission(Critter* c) : MinionAttackMission(c, kKind) {}

protected:
    void startAttack() override;
    void release() override;
    void onHit() override;
};

class DVW2MinionAttackMission : public MinionAttackMission {
public:
    static const MinionKind kKind;
    explicit DVW2MinionAttackMission(Critter* c) : MinionAttackMission(c, kKind) {}

protected:
    void release() override;
};

void setupGorbmanMinion(AIDispatch* dispatch, const char* args);
void setupGorbPirateMinion(AIDispatch* dispatch, const char* args);
void setupDVW1Minion(AIDispatch* dispatch, const char* args);
void setupDVW2Minion(AIDispatch* dispatch, const char* args);
void gorbmanMinionAttackMission(AIDispatch* dispatch);
void gorbPirateMinionAttackMission(AIDispatch* dispatch);
void dVW1MinionAttackMission(AIDispatch* dispatch);
void dVW2MinionAttackMission(AIDispatch* dispatch);
void gorbmanMinionMessageHandler(AIDispatch* dispatch, const mud::Message& message);
void GorbPirateMinionMessageHandler(AIDispatch* dispatch, const mud::Message& message);
void DVW1MinionMessageHandler(AIDispatch* dispatch, const mud::Message& message);
void DVW2MinionMessageHandler(AIDispatch* dispatch, const mud::Message& message);

// Registers the four kinds' factories and handlers.
void registerMinionMissions();

}  // namespace game
