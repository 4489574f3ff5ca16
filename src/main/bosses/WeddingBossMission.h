#pragma once

#include <cstdint>

#include "main/critters/AIMission.h"
#include "main/critters/missions/ExceptionMission.h"

namespace mud {
class GameStateVar;
struct Message;
}  // namespace mud

namespace game {

// "grusk_boss": the villain's wedding fight. He hides among five sets of
// hiding places and keeps choosing between waving (the only time he can be
// hit), peeking and looking around, or vanishing and showing up elsewhere.
// Its progress is the game state "gruskBattleState", which the level
// script follows. State: 0 start, 1 choose, 2 hit, 3 looked.
//
// Settled here:
// - A hit count of 0 or less gives a wave chance of 1.
// - A decision pushes its sequence and runs it in the same tick; the
//   mission yields when it would decide a second time within one tick, so
//   sequences that end at once (clips the species lacks, a wait of 0)
//   cannot loop within the tick.
// - The battle state rises once for each multiple of 3 that the hit points
//   pass on their way down; 0 and below count as the last multiple, once.
// - The wave time is at least minWaitTime.
// - Hiding places come only from sets with a name and a size above 0;
//   with none he stays where he is.
// - Damage amounts of 0 or less are ignored.
class AIGruskBossMission : public AIMission {
public:
    static constexpr int kSets = 5;
    static constexpr int kMaxAnimName = 49;

    AIGruskBossMission() = default;
    bent::DispatchResult update() override;
    bool handleException(const char* name) override;

    float calcWaveTime() const;
    float waveChance() const;
    void readTuning();
    void moveToHidingPlace();
    // Pushes the set's clip base name + suffix.
    void pushSetAnim(const char* suffix, bool loop, bool wait);
    // Multiples of 3 passed from the hit points last seen to now.
    int battleRises(int before, int now) const;

    int32_t hitCount = 0;
    const char* setNames[kSets] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    int32_t setSizes[kSets] = {0, 0, 0, 0, 0};
    float invisibleTime = 3.0f;
    int32_t currentSet = 0;
    int32_t hitPointsSeen = 0;
    uint32_t lastDecisionFrame = ~0u;
};

// Invisible where he stands for a time, then visible again.
class WaitInvisibleMission : public AIMission {
public:
    explicit WaitInvisibleMission(float seconds) : timeLeft(seconds) {}
    bent::DispatchResult update() override;
    int32_t flag = 0;
    float timeLeft;
};

// Raises "ouch" on its own thread, so that the hit reaches the fight
// through the suspended threads.
class AIGruskBossResponseMission : public ExceptionMission {
public:
    AIGruskBossResponseMission() : ExceptionMission("ouch") {}
    int32_t unused = 0;
};

void aiGruskBossMission(AIDispatch* dispatch, const char* args);
void aiGruskBossMessageHandler(AIDispatch* dispatch, const mud::Message& message);
void waitInvisibleMission(AIDispatch* dispatch, float seconds);
void aiGruskBossResponseMission(AIDispatch* dispatch);
// The game state the fight counts in, bound at start-up.
mud::GameStateVar& gruskBattleState();

}  // namespace game
