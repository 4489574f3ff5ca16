#pragma once

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/core/Weakable.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "main/bosses/BossMeterHooks.h"
#include "main/critters/EmotePicker.h"

namespace mud {
class NodeGraph;
class Sound;
}  // namespace mud

namespace game {

class Species;

// The finale's shared tuning, set by init_stage_battle. FULL_HEALTH is the
// boss health of a new monitor (not the script global of that name).
extern int FULL_HEALTH;
extern int MAX_HEALTH_PICKUPS;
extern float PERCENT_PICKUP_CHANCE;
extern float HEALTH_LIFETIME;

// Most shootable pickups a script may ask for at once.
constexpr int kMaxHealthPickupsLimit = 64;

// The finale's boss health: a task on the game scheduler (bucket 0, so it
// stands while the game is paused) that owns the burning-certificate
// meter, copies the health into "finale_boss_health" every tick and ends
// itself once the health is gone. At most one exists: s_bossHealthTask.
//
// Settled here:
// - The monitor belongs to the level graph that was live when it was made:
//   once that graph is gone (unload, death restart) the monitor deletes
//   itself at its next update, and a scheduler that discards it deletes it.
//   Its destructor clears s_bossHealthTask and unbinds the mission clock's
//   watcher, so nothing is left listening after the level.
// - updateTask returns at once after deleting itself.
class BossHealthMonitorTask : public bent::Task {
public:
    static constexpr int kBucket = 0;
    static constexpr const char* kMeterPath = "menus/hud/fx_hud_burn_certificate";

    BossHealthMonitorTask();
    ~BossHealthMonitorTask() override;

    void updateTask() override;
    void abortTask() override;
    // Starts (again) the meter effect in the HUD cell.
    void showCertificate();
    // Whether the level that made the monitor still runs.
    bool levelIsLive() const;

    mud::EffectHandle meterEffect;
    int showPending = 1;
    int bossHealth;
    int maximumHealth;
    bent::WeakPtr<mud::NodeGraph> level;
};

extern BossHealthMonitorTask* s_bossHealthTask;

// "time_mission_remain" as the finale watches it: the mission clock
// reaching exactly 1 restarts the level as a death, while the monitor of
// the live level exists (otherwise changes are only remembered).
class TimeRemainingGameState : public mud::GameStateVar {
public:
    void sharedValueChanged() override;
    float lastValue = 0.0f;
};

// The villain's voice line now playing, shared by the finale's missions.
extern mud::Sound* s_gruskCurrentEmote;
extern const EmotePicker s_gruskIdleEmotes;
extern const EmotePicker s_gruskPeekEmotes;
extern const EmotePicker s_gruskVulnerable2Emotes;
extern const EmotePicker s_gruskVulnerable3Emotes;
// Starts a line through s_gruskCurrentEmote (a line still playing stays).
void playGruskEmote(const EmotePicker& emotes, const Species* species);
// Stops and releases the current line, if any.
void stopGruskEmote();

// The arguments of init_stage_battle, each present or not.
struct StageBattleArgs {
    static constexpr int kCount = 4;
    bool given[kCount] = {false, false, false, false};
    float value[kCount] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// init_stage_battle: makes the monitor when there is none (or when the one
// there belongs to a level that is gone), applies the numbers given (finite
// values only; the health and pickup count truncated, the count held to
// 0..kMaxHealthPickupsLimit), binds the clock watcher and forgets the
// current emote (stopping it when its handle is still valid).
void stageBattleInitFn(const StageBattleArgs& args);
// init_grusk_hud: restarts the meter; nothing without a monitor.
void initGruskBossmeter();
// One hit on a certificate holder or the villain; nothing without a monitor.
void lowerBossHealth();
// The finale's game states, made at start-up.
void initStageBattleStates();
// "finale_r1_result" := the critter's id.
void setFinaleResult(unsigned int critterId);
// The watcher of the mission clock; null while unbound.
TimeRemainingGameState* stageTimeRemain();

}  // namespace game
