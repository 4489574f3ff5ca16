/*
 * Exercises the finale's health monitor, from the call that makes it to the ways it ends. Tests
 * call stageBattleInitFn directly, or through the script in the last test, then tick so that the
 * task runs and publishes finale_boss_health. The monitor pointer and the pickup settings are
 * globals, so a test that loops over cases must reset them itself. A watcher on the mission clock,
 * seen through stageTimeRemain, has to come and go with the monitor.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "StageTestSupport.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "main/levels/LevelSwitch.h"

namespace {

using game::s_bossHealthTask;

// Fills the arguments from the front and marks them as given; the rest stay at what
// StageBattleArgs starts with. So args({5, -3}) gives a health and a pickup limit but no chance or
// lifetime. The list must not be longer than the arrays.
game::StageBattleArgs args(std::initializer_list<float> values) {
    game::StageBattleArgs a;
    int i = 0;
    for (float v : values) {
        a.given[i] = true;
        a.value[i++] = v;
    }
    return a;
}

class StageBattle : public StageTest {
protected:
    // Called from a test, between ticks, the monitor's "next frame" is the
    // one after the next tick's.
    static void firstTick() { tick(2); }
};

TEST_F(StageBattle, AFirstCallMakesOneMonitorWhoseFirstTickShowsTheMeter) {
    game::stageBattleInitFn(game::StageBattleArgs());
    ASSERT_NE(s_bossHealthTask, nullptr);
    EXPECT_EQ(s_bossHealthTask->bossHealth, 10);
    // The health is published by the call itself, before any tick; the meter waits for the first
    // run, which clears showPending.
    EXPECT_EQ(state("finale_boss_health"), 10.0f);
    EXPECT_EQ(s_bossHealthTask->showPending, 1);
    firstTick();
    ASSERT_NE(s_bossHealthTask, nullptr);
    EXPECT_EQ(s_bossHealthTask->showPending, 0);
    EXPECT_EQ(state("finale_boss_health"), 10.0f);
}

TEST_F(StageBattle, ASecondCallKeepsTheMonitorAndAppliesItsNumbers) {
    game::stageBattleInitFn(args({3}));
    firstTick();
    game::BossHealthMonitorTask* first = s_bossHealthTask;
    game::stageBattleInitFn(args({7}));
    EXPECT_EQ(s_bossHealthTask, first);
    EXPECT_EQ(s_bossHealthTask->bossHealth, 7);
    // Applying new numbers to a living monitor must not ask for the meter to be shown again.
    EXPECT_EQ(s_bossHealthTask->showPending, 0);
    firstTick();
    EXPECT_EQ(state("finale_boss_health"), 7.0f);
}

TEST_F(StageBattle, NumbersAreTruncatedAndOnlyFiniteOnesApply) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        game::StageBattleArgs in;
        int health, pickups;
        float chance, lifetime;
    };
    // Each argument is judged alone: the NaN leaves the health at its starting 10 and the infinity
    // leaves the chance at 25, while the 3 and the 2 beside them still apply.
    game::StageBattleArgs skipped = args({nan, 3, inf, 2});
    const Case cases[] = {
        {"a fraction", args({2.9f}), 2, 4, 25.0f, 5.0f},
        {"all four", args({5, 2, 60, 0.5f}), 5, 2, 60.0f, 0.5f},
        {"negative pickups", args({5, -3}), 5, 0, 25.0f, 5.0f},
        {"too many pickups", args({5, 1.0e6f}), 5, game::kMaxHealthPickupsLimit, 25.0f, 5.0f},
        {"not numbers skipped one by one", skipped, 10, 3, 25.0f, 2.0f},
        {"a NaN lifetime", args({4, 4, 25, nan}), 4, 4, 25.0f, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the delete a case would keep the monitor of the one before, and the skipped
        // health would read 5 rather than 10. The settings are put back for the same reason, since
        // the call writes just the values it accepts.
        delete s_bossHealthTask;
        game::MAX_HEALTH_PICKUPS = 4;
        game::PERCENT_PICKUP_CHANCE = 25.0f;
        game::HEALTH_LIFETIME = 5.0f;
        game::stageBattleInitFn(c.in);
        ASSERT_NE(s_bossHealthTask, nullptr);
        EXPECT_EQ(s_bossHealthTask->bossHealth, c.health);
        EXPECT_EQ(game::MAX_HEALTH_PICKUPS, c.pickups);
        EXPECT_EQ(game::PERCENT_PICKUP_CHANCE, c.chance);
        EXPECT_EQ(game::HEALTH_LIFETIME, c.lifetime);
    }
}

TEST_F(StageBattle, ANegativeHealthIsPublishedThenTheMonitorGoes) {
    game::stageBattleInitFn(args({-1}));
    firstTick();
    // A health that starts below zero gets one run in which it is published; the monitor goes in
    // the tick after.
    ASSERT_NE(s_bossHealthTask, nullptr);
    EXPECT_EQ(state("finale_boss_health"), -1.0f);
    tick();
    EXPECT_EQ(s_bossHealthTask, nullptr);
    EXPECT_EQ(state("finale_boss_health"), -1.0f);
    EXPECT_EQ(game::stageTimeRemain(), nullptr);
}

TEST_F(StageBattle, TheLastHitEndsTheMonitorInTheTickItIsSeen) {
    game::stageBattleInitFn(args({2}));
    firstTick();
    game::lowerBossHealth();
    game::lowerBossHealth();
    // Two hits take 2 to 0, and this one tick both publishes the 0 and removes the monitor.
    tick();
    EXPECT_EQ(state("finale_boss_health"), 0.0f);
    EXPECT_EQ(s_bossHealthTask, nullptr);
    // Hits without a monitor change nothing.
    game::lowerBossHealth();
    game::initGruskBossmeter();
    EXPECT_EQ(state("finale_boss_health"), 0.0f);
}

TEST_F(StageBattle, TheMissionClockReachingOneRestartsTheStageWhileTheMonitorLives) {
    game::stageBattleInitFn(game::StageBattleArgs());
    firstTick();
    mud::GameStateVar::set("time_mission_remain", 2.0f);
    EXPECT_FALSE(game::deathSwitchWaiting());
    mud::GameStateVar::set("time_mission_remain", 1.0f);
    // No tick runs between writing the clock and this check, so the restart must be waiting as
    // soon as the value reaches 1.
    EXPECT_TRUE(game::deathSwitchWaiting());
}

TEST_F(StageBattle, AClockWithoutAMonitorRestartsNothing) {
    game::stageBattleInitFn(game::StageBattleArgs());
    ASSERT_NE(game::stageTimeRemain(), nullptr);
    delete s_bossHealthTask;
    // Deleting the monitor must take the watcher along, or the clock could still restart a stage
    // whose fight is over.
    EXPECT_EQ(game::stageTimeRemain(), nullptr);
    mud::GameStateVar::set("time_mission_remain", 2.0f);
    mud::GameStateVar::set("time_mission_remain", 1.0f);
    EXPECT_FALSE(game::deathSwitchWaiting());
}

TEST_F(StageBattle, LeavingTheLevelDeletesTheMonitorAndItsClockWatcher) {
    game::stageBattleInitFn(args({4}));
    firstTick();
    ASSERT_NE(s_bossHealthTask, nullptr);
    start("loc/levels/rooms");
    tick(2);
    EXPECT_EQ(s_bossHealthTask, nullptr);
    EXPECT_EQ(game::stageTimeRemain(), nullptr);
    // The next call makes a new monitor rather than keeping a stale one.
    game::stageBattleInitFn(args({3}));
    ASSERT_NE(s_bossHealthTask, nullptr);
    EXPECT_TRUE(s_bossHealthTask->levelIsLive());
    EXPECT_EQ(s_bossHealthTask->bossHealth, 3);
}

TEST_F(StageBattle, TheScriptFunctionsReachTheMonitor) {
    lua("init_stage_battle(5, 'many', 50)");
    ASSERT_NE(s_bossHealthTask, nullptr);
    EXPECT_EQ(s_bossHealthTask->bossHealth, 5);
    // The word in second place is skipped without shifting the others: the limit stays 4 and the
    // 50 still lands on the chance.
    EXPECT_EQ(game::MAX_HEALTH_PICKUPS, 4);
    EXPECT_EQ(game::PERCENT_PICKUP_CHANCE, 50.0f);
    lua("init_grusk_hud(); remove_stage_props()");
    EXPECT_EQ(s_bossHealthTask->showPending, 1);
}

}  // namespace
