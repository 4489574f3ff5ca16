/*
 * Keeps the finale's shared boss state. stageBattleInitFn makes or retunes the one monitor task,
 * whose tick publishes the health and starts the meter; lowerBossHealth only changes the number
 * and leaves the ending to a later tick. The monitor and the clock watcher share a lifetime: the
 * init function sets up both, and the registered monitor's destructor deletes the watcher. Monitor
 * and emote handle are each tied to a level graph through a weak pointer, because neither may be
 * used once that level is gone.
 */
#include "main/bosses/StageBattle.h"

#include <cmath>

#include "elem/bent/math/Mat4f.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/sound/Sound.h"
#include "elem/mud/world/Sim.h"
#include "main/levels/LevelSwitch.h"
#include "main/shell/Globals.h"

namespace game {

int FULL_HEALTH = 10;
int MAX_HEALTH_PICKUPS = 4;
float PERCENT_PICKUP_CHANCE = 25.0f;
float HEALTH_LIFETIME = 5.0f;

BossHealthMonitorTask* s_bossHealthTask = nullptr;
mud::Sound* s_gruskCurrentEmote = nullptr;

const EmotePicker s_gruskIdleEmotes = {"pose", "Idle", -1, false};
const EmotePicker s_gruskPeekEmotes = {"trapdoor", "Peek", -1, false};
const EmotePicker s_gruskVulnerable2Emotes = {"trapdoor", "Vulnerable2", -1, false};
const EmotePicker s_gruskVulnerable3Emotes = {"trapdoor", "Vulnerable3", -1, false};

namespace {

mud::GameStateVar* s_FinaleR1Result = nullptr;
mud::GameStateVar* s_FinaleBossHealth = nullptr;
TimeRemainingGameState* s_timeRemain = nullptr;
// The level the current emote started in: a level change gives the sound
// pool back, after which the handle is only forgotten.
bent::WeakPtr<mud::NodeGraph> s_emoteLevel;

mud::NodeGraph* liveLevel() { return mud::g_sim != nullptr ? mud::g_sim->levelGraph : nullptr; }

// Writes through the bound variable once initStageBattleStates has run, and by name before that.
void setBossHealthState(float v) {
    if (s_FinaleBossHealth != nullptr)
        *s_FinaleBossHealth = v;
    else
        mud::GameStateVar::set("finale_boss_health", v);
}

void unbindTimeRemain() {
    delete s_timeRemain;
    s_timeRemain = nullptr;
}

}  // namespace

BossHealthMonitorTask::BossHealthMonitorTask()
    : bent::Task(mud::g_sim != nullptr ? mud::g_sim->gameScheduler : nullptr, kBucket),
      bossHealth(FULL_HEALTH),
      maximumHealth(FULL_HEALTH),
      level(liveLevel()) {}

BossHealthMonitorTask::~BossHealthMonitorTask() {
    if (!meterEffect.empty()) meterEffect.stop(false);
    meterEffect.uninit();
    // showPending is still set when the meter was never shown by a tick, and then there is nothing
    // to hide.
    if (showPending == 0)
        bossmeter::show(false, static_cast<float>(bossHealth), static_cast<float>(maximumHealth));
    // Only the registered monitor clears the shared pointer and the clock watcher; another
    // instance leaves both alone.
    if (s_bossHealthTask == this) {
        s_bossHealthTask = nullptr;
        unbindTimeRemain();
    }
}

// The null test matters: with no simulation both sides would be null and would otherwise compare
// equal.
bool BossHealthMonitorTask::levelIsLive() const {
    return level.get() != nullptr && level.get() == liveLevel();
}

void BossHealthMonitorTask::abortTask() { delete this; }

void BossHealthMonitorTask::showCertificate() {
    twig::CellSet cells;
    mud::Cell* hud = globals.cells[Globals::HUD_CELL];
    if (hud != nullptr && mud::g_sim != nullptr) {
        const twig::CellID id = mud::g_sim->getCellID(hud);
        if (id != twig::CellID::INVALID) cells.add(id);
    }
    bent::Mat4f origin = bent::Mat4f::identity;
    origin.setTranslation(bent::Vec3f(0.0f, 0.0f, 0.0f));
    meterEffect.init(kMeterPath, cells, 0, nullptr, &origin, -1);
    bossmeter::show(true, static_cast<float>(bossHealth), static_cast<float>(maximumHealth));
}

// The level test comes first so that a stale monitor writes nothing into the next level's state.
// The meter start takes precedence over the ending, so a monitor that begins at health 0 shows its
// meter for one tick and deletes itself on the next.
void BossHealthMonitorTask::updateTask() {
    if (!levelIsLive()) {
        delete this;
        return;
    }
    // Published before the health test, so scripts also see the final value that ends the monitor.
    setBossHealthState(static_cast<float>(bossHealth));
    if (showPending != 0) {
        showCertificate();
        showPending = 0;
    } else if (bossHealth < 1) {
        delete this;
        return;
    }
    scheduleNextFrame();
}

// Fires on the change to 1, not on the value: 2 then 1 resets the level, a repeated 1 does not.
// lastValue is stored before the returns, so a 1 that arrives without a live monitor is used up
// and does not fire later.
void TimeRemainingGameState::sharedValueChanged() {
    mud::GameStateVar::sharedValueChanged();
    const float v = get();
    const bool wasOne = lastValue == 1.0f;
    lastValue = v;
    if (v != 1.0f || wasOne) return;
    if (s_bossHealthTask == nullptr || !s_bossHealthTask->levelIsLive()) return;
    resetLevelOnDeath();
}

void playGruskEmote(const EmotePicker& emotes, const Species* species) {
    // A handle from another level is dropped without a release, and play then starts with no
    // previous sound.
    if (s_emoteLevel.get() == nullptr || s_emoteLevel.get() != liveLevel())
        s_gruskCurrentEmote = nullptr;
    s_gruskCurrentEmote = emotes.play(species, s_gruskCurrentEmote);
    s_emoteLevel = liveLevel();
}

void stopGruskEmote() {
    if (s_gruskCurrentEmote != nullptr && s_emoteLevel.get() != nullptr &&
        s_emoteLevel.get() == liveLevel()) {
        s_gruskCurrentEmote->stop();
        s_gruskCurrentEmote->release();
    }
    s_gruskCurrentEmote = nullptr;
}

void stageBattleInitFn(const StageBattleArgs& args) {
    // The destructor clears s_bossHealthTask and the watcher, so the tests below find both null
    // and make new ones for this level.
    if (s_bossHealthTask != nullptr && !s_bossHealthTask->levelIsLive()) delete s_bossHealthTask;
    if (s_bossHealthTask == nullptr) {
        auto* task = new BossHealthMonitorTask();
        setBossHealthState(static_cast<float>(FULL_HEALTH));
        s_bossHealthTask = task;
        if (task->getScheduler() != nullptr) task->scheduleNextFrame();
    }
    auto finite = [&](int i) { return args.given[i] && std::isfinite(args.value[i]); };
    // Within int range before the truncation; the health may be negative.
    if (finite(0) && std::fabs(args.value[0]) < 1.0e9f) {
        // Truncates toward zero, so 7.9 gives 7. The maximum follows the health, which makes the
        // given value the new full meter.
        s_bossHealthTask->bossHealth = static_cast<int>(std::trunc(args.value[0]));
        s_bossHealthTask->maximumHealth = s_bossHealthTask->bossHealth;
        // While the meter is still pending, showCertificate will pass on both numbers itself.
        if (s_bossHealthTask->showPending == 0)
            bossmeter::update(static_cast<float>(s_bossHealthTask->bossHealth), false);
    }
    if (finite(1)) {
        float n = std::trunc(args.value[1]);
        // Clamped as a float before the cast: -3 gives 0 and 100 gives 64.
        n = n < 0.0f ? 0.0f : n > kMaxHealthPickupsLimit ? kMaxHealthPickupsLimit : n;
        MAX_HEALTH_PICKUPS = static_cast<int>(n);
    }
    if (finite(2)) PERCENT_PICKUP_CHANCE = args.value[2];
    if (finite(3)) HEALTH_LIFETIME = args.value[3];
    if (s_timeRemain == nullptr) {
        s_timeRemain = new TimeRemainingGameState();
        s_timeRemain->init("time_mission_remain", 0.0f);
        // Seeded from the current value, so a clock already standing at 1 does not count as having
        // just reached it.
        s_timeRemain->lastValue = s_timeRemain->get();
    }
    stopGruskEmote();
}

void initGruskBossmeter() {
    if (s_bossHealthTask != nullptr) s_bossHealthTask->showCertificate();
}

// The count is not held at 0. Several hits within one tick can take it from 1 to -1, which the
// monitor's test for less than 1 still catches.
void lowerBossHealth() {
    if (s_bossHealthTask == nullptr) return;
    --s_bossHealthTask->bossHealth;
    bossmeter::update(static_cast<float>(s_bossHealthTask->bossHealth), true);
}

// Each variable is made once, but both values are reset on every call.
void initStageBattleStates() {
    if (s_FinaleR1Result == nullptr) s_FinaleR1Result = new mud::GameStateVar("finale_r1_result");
    if (s_FinaleBossHealth == nullptr)
        s_FinaleBossHealth = new mud::GameStateVar("finale_boss_health");
    *s_FinaleR1Result = 0.0f;
    *s_FinaleBossHealth = 10.0f;
}

void setFinaleResult(unsigned int critterId) {
    const float v = static_cast<float>(critterId);
    if (s_FinaleR1Result != nullptr)
        *s_FinaleR1Result = v;
    else
        mud::GameStateVar::set("finale_r1_result", v);
}

TimeRemainingGameState* stageTimeRemain() { return s_timeRemain; }

}  // namespace game
