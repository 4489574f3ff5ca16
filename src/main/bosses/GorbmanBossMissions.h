#pragma once

#include <cstdint>
#include <vector>

#include "elem/bent/core/Timer.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "main/critters/AIMission.h"

namespace mud {
class PlayerLocationNode;
}

namespace game {

class AIDispatch;

// The teleporting boss's attacks and his teleport: the long-range loop of
// the waiting states (aim ahead of the active child, air blast, gloat,
// idle), the close-combat mission of the fight states (ground ring near,
// air blast at middle range, turning otherwise) and the teleport with its
// absence measured in real time. Every one holds still without an active
// child or a critter.
//
// Settled here:
// - The lead's r is |V|^2 / runSpeed^2 of the child's species, 0 for a
//   runSpeed not above 0, and held to [0, 1].
// - The ground delay is bossGroundAttackDelay x ticks per second cut to an
//   int, at least 0.
// - The ground attack also ends when its clip has finished, when the
//   species lacks it, or after the clip's length plus kGroundAttackMargin
//   seconds.
// - The blast starts at the critter's world matrix when the body lacks the
//   blast joint.
// - A clip the species lacks counts as finished.

class BossTurnToAttackMission : public AIMission {
public:
    explicit BossTurnToAttackMission(const std::vector<mud::PlayerLocationNode*>& spots)
        : teleportSpots(spots) {}
    bent::DispatchResult update() override;
    bool handleException(const char*) override { return true; }

    std::vector<mud::PlayerLocationNode*> teleportSpots;
};

class GorbmanLeadTargetAndCountdownMission : public AIMission {
public:
    GorbmanLeadTargetAndCountdownMission(float angle, float seconds)
        : leadAngle(angle), countdown(seconds) {}
    bent::DispatchResult update() override;
    // The lead factor from the child's speed and its species' run speed.
    static float leadFactor(float speedSquared, float runSpeed);

    int32_t started = 0;
    float leadAngle;
    float countdown;
};

class GorbmanOneshotAttackMission : public AIMission {
public:
    explicit GorbmanOneshotAttackMission(bool turnToChild) : turn(turnToChild) {}
    bent::DispatchResult update() override;

    int32_t step = 0;
    const char* blastName = nullptr;
    const char* blastJoint = nullptr;
    bool turn;
};

class GorbmanCombatAttackMission : public AIMission {
public:
    explicit GorbmanCombatAttackMission(Critter* critter);
    bent::DispatchResult update() override;

    float groundRadius;
    int32_t groundDelay;
    int32_t countdown = 0;
    float attackDistance;
};

class GorbmanGroundAttackMission : public AIMission {
public:
    static constexpr float kGroundAttackMargin = 1.0f;
    bent::DispatchResult update() override;

    int32_t step = 0;
    float attackPoint = 1.0f;
    int32_t fired = 0;
    // Seconds since the clip began, and the most it may take.
    float elapsed = 0.0f;
    float limit = 0.0f;
};

class GorbmanTeleportMission : public AIMission {
public:
    GorbmanTeleportMission(const bent::Vec3f& to, const bent::Quat4f& facing, float seconds)
        : absence(seconds), destination(to), orientation(facing) {}
    // One ended while he is away (an exception on his thread) still puts
    // him at the destination and shows him.
    ~GorbmanTeleportMission() override;
    bent::DispatchResult update() override;
    // Warps him to the destination and shows him again.
    void arrive(Critter* critter);

    bent::Timer timer;
    float absence;
    bent::Vec3f destination;
    bent::Quat4f orientation;
    int32_t first = 1;
    bool away = false;
};

// The long-range attack thread: "idle_3", a wait of bossStartupDelay, then
// the attack loop. The thread, null when it could not be made.
bent::DispatchThread* spawnBossTurnToAttackMission(
    AIDispatch* dispatch, const std::vector<mud::PlayerLocationNode*>& spots);
// The close-combat thread.
bent::DispatchThread* spawnGorbman(AIDispatch* dispatch);

// Effects and markers of the boss.
constexpr const char* kTeleportOutEffect = "characters/gorb_man/fx/fx_teleport_out";
constexpr const char* kTeleportInEffect = "characters/gorb_man/fx/fx_teleport_in";
constexpr const char* kRingHornEffect = "characters/gorb_man/fx/fx_ring_horn";
constexpr const char* kRingDamageEffect = "characters/gorb_man/fx/fx_ring_damage";
constexpr const char* kAttackMarker = "m_attack";

// Shared by the boss and the minions: an effect at a point with no
// rotation in the critter's cell, left to run on its own; none for an
// empty name.
void startEffectAt(const Critter* critter, const char* name, const bent::Vec3f& at);
// The clip by name once (flags 4) or looping (2); false when the species
// lacks it.
bool playClip(AIDispatch* dispatch, const char* name, bool loop);
// The current clip has ended, or the species lacks it.
bool clipFinished(const AIDispatch* dispatch);

}  // namespace game
