#pragma once

#include <cstdint>

#include "elem/bent/math/Vec3f.h"
#include "elem/mud/world/Thing.h"
#include "main/critters/AIMission.h"
#include "main/critters/CritterAnimIds.h"

namespace game {

class AIDispatch;
class Critter;

// The bellows lady's attack: she holds her ground, slides along her own
// side line to stand straight across from the active child, and pumps
// "numBellowsPerAttack" blows of "attack_1" (each one air blast, placed
// and started as the air-blast attacker's), "pauseBetweenBellows" apart,
// then rests "pauseBetweenAttacks" on "idle_2". She gives up once the
// child is beyond "detectDistance" (0: as soon as it leaves
// "attackRange"). Alerted while the mission lives.
//
// Settled here:
// - The rest point is the child's projection onto the side line through
//   the critter (horizontal parts only), which is where the line through
//   the child along the front axis crosses it; with a side axis of no
//   horizontal length the rest point stays where it is.
// - "numBellowsPerAttack" is cut to a whole number from 1 to kMaxBlows;
//   one that is not a finite number takes the default, as every key does.
// - Without an active child the attack ends (result 1).
class BellowsLadyAttackMission : public AIMission {
public:
    enum BellowsState { FACE = 0, BLOW = 1, BETWEEN_BLOWS = 2, BETWEEN_ATTACKS = 3 };
    static constexpr int kBlowAnim = anims::ATTACK_1;
    static constexpr const char* kRestAnim = "idle_2";
    static constexpr float kSlideShare = 0.1f;
    static constexpr int kMaxBlows = 1000;

    explicit BellowsLadyAttackMission(Critter* critter);
    ~BellowsLadyAttackMission() override;

    bent::DispatchResult update() override;

    // Where the line through (x1, y1) and (x2, y2) crosses the line through
    // (x3, y3) and (x4, y4); false (and x, y untouched) when they are
    // parallel or a line has no length.
    static bool getIntersectionPoint(float x1, float y1, float x2, float y2, float x3, float y3,
                                     float x4, float y4, float* x, float* y);
    // The rest point for a child at `child`: as described above.
    bent::Vec3f restPointFor(const bent::Vec3f& child, const bent::Vec3f& from) const;

    int32_t blowsDone = 0;
    int32_t effectStarted = 0;
    int32_t blastReached = 0;
    float attackPauseTimer = 0.0f;
    float blowPauseTimer = 0.0f;
    bent::Vec3f sideAxis;
    bent::Vec3f frontAxis;
    bent::Vec3f restPoint;
    float attackRange;
    float pauseBetweenAttacks;
    float pauseBetweenBlows;
    int32_t blowsPerAttack;
    float moveAfter;

private:
    void turnToward(const Critter* c, const Critter* child);
    void startBlow();
    // One tick of a blow; true on the tick the blast point is reached.
    bool blow(Critter* c, const Critter* child);
    bent::WeakPtr<mud::Thing> alerted;
};

// "airblast_postup": a henchmen control without path that never walks,
// with the bellows attack.
void setupBellowsLady(AIDispatch* dispatch, const char* args);
void bellowsLadyAttackMission(AIDispatch* dispatch);

}  // namespace game
