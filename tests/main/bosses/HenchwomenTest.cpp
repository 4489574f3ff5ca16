/*
 * Plays the fight of the two women and their controller on its real stage and checks positions,
 * roles, hits, timing and the ways it can end. The fixture installs the boss meter log, starts the
 * level and ticks until the controller leaves state 0; tests then reach the fight through
 * control() and woman(), which look the objects up anew on each call because they can vanish
 * during a tick. Some tests steer the controller's phases by hand, and the last two discard the
 * stage to set up a fight that must not happen.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../levels/LevelTestSupport.h"
#include "BossMeterLog.h"
#include "elem/mud/nodes/SharedValue.h"
#include "main/bosses/DVW2BossAttackMission.h"
#include "main/bosses/DVWControlAttackMission.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/CritterInit.h"
#include "main/critters/SleepHandler.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/enemies/EnemyKit.h"
#include "main/inventions/Projectile.h"

namespace {

using game::DVW2BossAttackMission;
using game::DVWControlAttackMission;
using W = DVW2BossAttackMission;
using C = DVWControlAttackMission;

// install() assigns a fresh log into the same static object, so this reference stays good from
// test to test.
MeterLog& g_meter = MeterLog::get();

// The stage: its script makes the controller in the far corner, which
// sees the squad at once and brings both women onto the ring of eight.
class HenchwomenTest : public LevelTest {
protected:
    // The hooks go in before the level starts, so that the log also catches what the controller
    // tells the meter as the fight opens. The wait is capped at 300 ticks: a controller that never
    // wakes shows up as a failed check, not a hang.
    void SetUp() override {
        LevelTest::SetUp();
        MeterLog::install();
        start("loc/levels/henchstage");
        frames(20);
        // The controller sees the squad and brings the women.
        for (int i = 0; i < 300 && (C::live() == nullptr || C::live()->state == 0); ++i) tick();
    }
    void TearDown() override {
        MeterLog::clear();
        LevelTest::TearDown();
    }
    static C* control() { return C::live(); }
    static W* woman(int i) { return control() != nullptr ? control()->woman(i) : nullptr; }
    // Each message carries an id not used before, and the static counter keeps running across
    // tests, so no two hits can pass for the same one.
    static void hit(W* w) {
        static int s_id = 11000;
        game::Critter* c = w->getCritter();
        c->onMessage(game::TandrelDamageMessage(nullptr, c->position, 1, ++s_id));
    }
    // Plays the fight, hitting each woman as soon as she gloats; the ticks
    // taken, -1 past limit. Records the spotlight seen during each gloat.
    int fight(int limit, std::string* spotlights = nullptr) {
        // Counts the ticks in a row that each woman has gloated: at 1 she is left alone, at 2 the
        // spotlight is read and she is hit, and any other state sets the count back to 0.
        int gloating[2] = {0, 0};
        for (int i = 1; i <= limit; ++i) {
            tick();
            // The controller going away is the end of the fight. As i starts at 1, a finished
            // fight returns more than 0.
            if (control() == nullptr) return i;
            for (int k = 0; k < 2; ++k) {
                W* w = woman(k);
                const bool gloats = w != nullptr && w->getState() == W::kGloat;
                gloating[k] = gloats ? gloating[k] + 1 : 0;
                // The spotlight follows a tick after the gloat begins.
                if (gloating[k] < 2) continue;
                // Adds one digit per hit, 3.0 becoming "3", so the string's length is also the
                // number of hits given.
                if (spotlights != nullptr)
                    *spotlights += std::to_string(static_cast<int>(stateValue("dvw_spotlights")));
                hit(w);
            }
        }
        return -1;
    }
};

TEST_F(HenchwomenTest, BothWomenStartOnTheRingAboveTheirPositions) {
    ASSERT_NE(control(), nullptr);
    EXPECT_EQ(control()->numPositions, 8);
    ASSERT_NE(woman(0), nullptr);
    ASSERT_NE(woman(1), nullptr);
    EXPECT_FALSE(woman(0)->getCoveringFireState()) << "the first is the open one";
    EXPECT_TRUE(woman(1)->getCoveringFireState());
    EXPECT_EQ(g_meter.maximum, 4.0f);
    EXPECT_EQ(control()->hitsLeft, 4);
    // The first at position 1, the second at 5, both 1.0 above the nodes.
    EXPECT_EQ(control()->posIndex1, 1);
    EXPECT_EQ(control()->posIndex2, 5);
    for (int k = 0; k < 2; ++k) {
        const bent::Vec3f at = control()->positions[k == 0 ? 1 : 5];
        const bent::Vec3f is = woman(k)->getCritter()->position;
        EXPECT_NEAR(is.x, at.x, 0.01f);
        EXPECT_NEAR(is.y, at.y, 0.01f);
        // The height gets a wider tolerance than x and y, 0.2 against 0.01.
        EXPECT_NEAR(is.z, at.z + C::kWomanLift, 0.2f);
    }
    EXPECT_TRUE(woman(0)->getCritter()->getFeatures() & game::FEATURE_ENEMY);
}

TEST_F(HenchwomenTest, AHitCountsOnlyWhileSheGloatsAndSwapsTheRoles) {
    W* first = woman(0);
    W* second = woman(1);
    ASSERT_NE(first, nullptr);
    hit(first);
    tick();
    EXPECT_NE(first->getState(), W::kHit) << "not gloating: the hit is lost";
    EXPECT_FALSE(W::gbDVWBossBeenHit);
    int i = 0;
    for (; i < 3000 && first->getState() != W::kGloat; ++i) tick();
    ASSERT_EQ(first->getState(), W::kGloat);
    EXPECT_EQ(first->getCritter()->targetable, 1);
    EXPECT_EQ(first->getCritter()->invulnerable, 0);
    // Adding 7 modulo 8 steps one place back on the ring without going negative. With posIndex1 at
    // 1 the place is 0 and the spotlight 0 / 2 + 1 = 1; with posIndex1 at 0 it is 7 and the
    // spotlight 7 / 2 + 1 = 4.
    const int current = (control()->posIndex1 + 7) % 8;
    tick();
    EXPECT_EQ(stateValue("dvw_spotlights"), static_cast<float>(current / 2 + 1));
    hit(first);
    tick();
    EXPECT_EQ(first->getState(), W::kHit);
    // The controller takes the hit off its count some ticks after the woman enters kHit, so the
    // test waits for the count to change before it looks at the meter and the roles.
    for (i = 0; i < 600 && control()->hitsLeft == 4; ++i) tick();
    EXPECT_EQ(control()->hitsLeft, 3);
    EXPECT_EQ(g_meter.health, 3.0f);
    EXPECT_TRUE(first->getCoveringFireState());
    EXPECT_FALSE(second->getCoveringFireState());
    EXPECT_FLOAT_EQ(control()->moveSpeed, 5.5f);
}

TEST_F(HenchwomenTest, TheFightRunsToItsEndAndTheControllerGoes) {
    std::string spots;
    ASSERT_GT(fight(20000, &spots), 0);
    EXPECT_EQ(control(), nullptr);
    EXPECT_FALSE(g_meter.shown);
    EXPECT_EQ(stateValue("dvw_spotlights"), 0.0f);
    // Four hits are needed, as hitsLeft starts at 4, and a woman hit twice in one gloat would make
    // the string longer.
    EXPECT_EQ(spots.size(), 4u) << "one gloat per hit";
    for (char s : spots) EXPECT_TRUE(s >= '1' && s <= '4') << spots;
    tick(60);
    EXPECT_EQ(stateValue("henchstage_script"), 2.0f);
}

TEST_F(HenchwomenTest, AWomanRemovedMidFightIsNeverCalledAgain) {
    ASSERT_NE(woman(1), nullptr);
    tick(30);
    // Deleting the critter must also clear the controller's pointer to the woman; the next tick
    // would otherwise use a dead object.
    delete woman(1)->getCritter();
    EXPECT_EQ(woman(1), nullptr);
    tick();
    EXPECT_EQ(control()->phase2, C::kPhaseOut);
    // The one left fights on alone: three throws and half the gloat.
    W* first = woman(0);
    int i = 0;
    for (; i < 3000 && first->getState() != W::kGloat; ++i) tick();
    ASSERT_EQ(first->getState(), W::kGloat);
    // The timer may already have run for a tick when the state is seen, hence an upper bound of
    // half the vulnerable time and not an exact value.
    EXPECT_LE(first->timer, control()->currentVulnerableTime * 0.5f + 0.01f);
    ASSERT_GT(fight(20000), 0) << "two hits on her end it";
}

TEST_F(HenchwomenTest, ThePauseBetweenThrowsSpansFrames) {
    W* first = woman(0);
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 600 && first->getState() != W::kIdle; ++i) tick();
    first->launchAttack(2, 0.5f, 1.0f);
    int paused = 0;
    for (int i = 0; i < 300 && first->getState() != W::kIdle; ++i) {
        // The controller would send her on once she is idle: keep it out.
        control()->phase1 = C::kPhaseOut;
        tick();
        if (first->getState() == W::kThrowPause) ++paused;
    }
    // Two pauses of half a second at 29.97 ticks a second make 29 whole ticks; with two ticks of
    // slack at least 27 must be seen in kThrowPause.
    EXPECT_GE(paused, static_cast<int>(2 * 0.5f * 29.97f) - 2);
}

TEST_F(HenchwomenTest, AMoveToAPlaceSheCannotReachEndsInTime) {
    W* first = woman(0);
    ASSERT_NE(first, nullptr);
    // Only she is taken out of the controller's hands: with both out the
    // fight is won and the level goes back to the rooms.
    control()->phase1 = C::kPhaseOut;
    // Behind the stage's east wall.
    const bent::Vec3f beyond = first->getCritter()->position + bent::Vec3f(40.0f, 0.0f, 0.0f);
    first->spinToTargetPos(beyond, 5.0f, "attack_2", false);
    // Read once the move has begun. It is in seconds: a limit of 10 would allow 299 + 2 = 301
    // ticks before she must be idle again.
    const float limit = first->moveLimit;
    int i = 0;
    for (; i < 3000 && first->getState() == W::kSpinToTarget; ++i) tick();
    EXPECT_EQ(first->getState(), W::kIdle);
    EXPECT_LE(i, static_cast<int>(limit * 29.97f) + 2);
}

TEST_F(HenchwomenTest, AMissileNameTooLongIsCutAndThrowsNothing) {
    W* first = woman(0);
    ASSERT_NE(first, nullptr);
    const std::string longName(200, 'x');
    first->setMissileFX(longName.c_str(), 0.2f);
    // The copy keeps one byte of the buffer for the terminating zero, and the cut name matches no
    // projectile.
    EXPECT_EQ(std::strlen(first->missileFX), static_cast<size_t>(W::kMissileFXSize - 1));
    EXPECT_EQ(game::ProjectileData::find(first->missileFX), nullptr);
    first->setMissileFX("inventions/inhaler/fx_apple", 0.2f);
    EXPECT_STREQ(first->missileFX, "inventions/inhaler/fx_apple");
}

TEST_F(HenchwomenTest, IndicesWrapOnAnySmallRing) {
    C* c = control();
    ASSERT_NE(c, nullptr);
    struct Case {
        int positions, from, sent;
    };
    // The index must be brought into the ring before it is stepped. On a ring of 3 a start of 5
    // becomes 2, steps to 3 and wraps to 0. No case has more positions than the stage's own eight,
    // so every index reached has a real position behind it.
    for (const Case& k : {Case{2, 1, 0}, Case{3, 2, 0}, Case{3, 5, 0}, Case{8, 7, 0}}) {
        SCOPED_TRACE(testing::Message() << k.positions << " from " << k.from);
        c->numPositions = k.positions;
        int32_t index = k.from;
        W* w = woman(0);
        const int phase = c->updateDVW(w, woman(1), C::kPhaseStart, C::kPhaseMove, index, 1.0f);
        EXPECT_EQ(phase, C::kPhaseMove);
        EXPECT_GE(index, 0);
        EXPECT_LT(index, k.positions);
        EXPECT_EQ(index, ((k.from % k.positions) + 1) % k.positions);
    }
}

// Makes the controller by hand, next to the active child and in the same cell, on a level that is
// not its stage. It must give up being the live controller, while its critter stays and is the
// test's to delete.
TEST_F(HenchwomenTest, AStageWithTooFewPositionsGetsNoFight) {
    game::discardActiveLevel();
    start("loc/levels/rooms");
    tick(2);
    game::CritterInit init;
    init.species = game::findSpecies("dvwcontrol");
    ASSERT_NE(init.species, nullptr);
    init.position = game::getActiveChild()->position + bent::Vec3f(2.0f, 0.0f, 0.0f);
    init.cell = game::getActiveChild()->getThingCell();
    game::Critter* c = game::newCritter(init, nullptr);
    ASSERT_NE(c, nullptr);
    tick(30);
    EXPECT_EQ(control(), nullptr);
    delete c;
}

TEST_F(HenchwomenTest, AWomanWhoCannotBeMadeEndsTheFight) {
    game::discardActiveLevel();
    // The species is parked in a Lua global and the species list read again before the stage
    // starts, so that the second woman is unknown when the controller asks for her.
    lua("saved_dravelwoman2 = species.dravelwoman2; species.dravelwoman2 = nil");
    game::Species::init();
    start("loc/levels/henchstage");
    frames(20);
    tick(90);
    const int left = static_cast<int>(game::Critter::getCritterList().size());
    // Put back ahead of the checks, so that later tests in the process find the species whatever
    // the outcome here.
    lua("species.dravelwoman2 = saved_dravelwoman2");
    game::Species::init();
    EXPECT_EQ(control(), nullptr);
    int women = 0, controllers = 0;
    for (const game::Critter* k : game::Critter::getCritterList()) {
        if (k->species == nullptr) continue;
        // Compares the first 11 characters, the length of "dravelwoman", which takes in
        // dravelwoman2 as well.
        if (std::strncmp(k->species->name.c_str(), "dravelwoman", 11) == 0) ++women;
        if (k->species->name == "dvwcontrol") ++controllers;
    }
    EXPECT_EQ(women, 0) << "the first goes with the fight";
    EXPECT_EQ(controllers, 0) << left;
}

}  // namespace
