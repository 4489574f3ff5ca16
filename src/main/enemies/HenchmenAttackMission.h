#pragma once

#include <cstdint>

#include "elem/bent/core/Weakable.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/world/Thing.h"
#include "main/critters/AIMission.h"
#include "main/critters/CritterAnimIds.h"

namespace game {

class AIDispatch;
class Critter;
namespace nav {
struct Cell;
}

// The melee attack of the enemy kit: run at the active child, wind up
// within "attackDistance" (1.5), swing "attack" and hit the child when the
// "m_gun" marker's box meets it; give up beyond "quitDistance" (-1:
// never). Distances are horizontal. Each step is virtual so enemy kinds
// replace single steps. The critter is alerted while the mission lives.
//
// Settled here:
// - Without an active child the mission ends (result 1).
// - The run animation's rate is 1 when "runAnimSpeed" times the scale is
//   not above 0.
// - One swing deals one hit: the hit is tested every tick of the swing,
//   and the child's own hurt reaction makes it invulnerable.
class HenchmenAttackMission : public AIMission {
public:
    enum AttackState { PURSUIT = 1, WINDUP = 2, SWING = 3, BLOCKED = 4, GLOAT = 5 };
    static constexpr int kRunAnim = anims::RUN;
    static constexpr int kWindupAnim = anims::ATTACK_WINDUP;
    static constexpr int kAttackAnim = anims::ATTACK;
    static constexpr int kGloatAnim = anims::GLOATING;
    static constexpr int kDetectAnim = anims::DETECT;
    static constexpr float kHitHalfSize = 0.2f;

    explicit HenchmenAttackMission(Critter* critter);
    ~HenchmenAttackMission() override;

    bent::DispatchResult update() override;
    virtual bool runToPoint(const bent::Vec3f& target);
    virtual bent::DispatchResult handlePursuit();
    virtual bent::DispatchResult handleWindup();
    virtual bent::DispatchResult handleSwing();
    virtual bent::DispatchResult handleBlocked();
    virtual bent::DispatchResult handleGloat();

    void setState(AttackState s) { attackState = s; }
    bent::DispatchResult handlePursuitState(const bent::Vec3f& target);

    int32_t startedCounter = 0;
    int32_t runAnim = kRunAnim;
    AttackState attackState = PURSUIT;
    float attackDistance;
    float runAnimSpeed;
    float quitDistance;

private:
    // The critter whose alert this mission set (its own link, since the
    // dispatch is set only when pushed).
    bent::WeakPtr<mud::Thing> alerted;
};

// Pursues along the navigation mesh. Settled here: while the child or the
// critter has no navigation cell it pursues in a straight line.
class SmartHenchmenAttackMission : public HenchmenAttackMission {
public:
    explicit SmartHenchmenAttackMission(Critter* critter) : HenchmenAttackMission(critter) {}
    bent::DispatchResult handlePursuit() override;

    nav::Cell* pathCell = nullptr;
};

// The same pursuit, but it never hits: "detect" first, and an idle where
// the swing would be.
class HenchmenChaseMission : public HenchmenAttackMission {
public:
    explicit HenchmenChaseMission(Critter* critter) : HenchmenAttackMission(critter) {}
    bent::DispatchResult update() override;
    bent::DispatchResult handleSwing() override;
};

void henchmenAttackMission(AIDispatch* dispatch);
void smartHenchmenAttackMission(AIDispatch* dispatch);
void henchmenChaseMission(AIDispatch* dispatch);

}  // namespace game
