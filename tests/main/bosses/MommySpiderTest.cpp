/*
 * Plays the mother spider's fight in a loaded level and checks its states, hit counting, brood and
 * tuning limits. The fixture starts the level and ticks until a mission is live; tests then send
 * damage messages and tick until the state they need. Most walk the same path: a first hit wakes
 * her, a hit during the taunt counts, and she climbs to the wall until her brood is dead. Shared
 * values and the meter log show what the fight reports outside itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "../levels/LevelTestSupport.h"
#include "BossMeterLog.h"
#include "elem/mud/nodes/SharedValue.h"
#include "main/bosses/MommySpiderAttackMission.h"
#include "main/critters/CritterInit.h"
#include "main/critters/SleepHandler.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/enemies/DropSpiderAttackMission.h"
#include "main/enemies/EnemyKit.h"

namespace {

using game::MommySpiderAttackMission;
using S = MommySpiderAttackMission;

MeterLog& g_meter = MeterLog::get();

// The den: its script makes the mother on the south wall, the squad at
// the north end within her sight.
class MommySpiderTest : public LevelTest {
protected:
    // The meter log goes in before the level starts, so nothing shown during loading is missed.
    // The wait gives up silently after 300 ticks, leaving spider() null for the tests to find.
    void SetUp() override {
        LevelTest::SetUp();
        MeterLog::install();
        start("loc/levels/spiderden");
        frames(20);
        // She sees the squad, plays her detection, and the fight begins.
        for (int i = 0; i < 300 && S::live() == nullptr; ++i) tick();
    }
    void TearDown() override {
        MeterLog::clear();
        LevelTest::TearDown();
    }
    static S* spider() { return S::live(); }
    static int count(const char* species) {
        int n = 0;
        for (const game::Critter* k : game::Critter::getCritterList())
            if (k->species != nullptr && k->species->name == species) ++n;
        return n;
    }
    // Null once the fight has ended, so a test that needs her afterwards must keep the pointer
    // beforehand.
    static game::Critter* mother() {
        return spider() != nullptr ? spider()->getCritter() : nullptr;
    }
    // Every call uses a new id, 7001, 7002 and so on, and the counter runs on across tests. The
    // ASSERT leaves just this helper, not the test that called it.
    static void hitMother() {
        game::Critter* m = mother();
        ASSERT_NE(m, nullptr);
        static int s_id = 7000;
        m->onMessage(game::TandrelDamageMessage(nullptr, m->position, 1, ++s_id));
    }
    // Ticks until the fight is in the state; the ticks taken, -1 past limit.
    static int until(int state, int limit = 900) {
        // It ticks before it looks, so a state that is current at the call counts only if it still
        // holds one tick later. The end of the fight also gives -1, which is why callers test for
        // more than 0.
        for (int i = 1; i <= limit; ++i) {
            tick();
            if (spider() == nullptr) return -1;
            if (spider()->state == state) return i;
        }
        return -1;
    }
    // Spares the first keep live spiders in link order and hits the rest once. Empty links don't
    // use up keep: with links empty, A, B and keep 1, A is spared and B is hit.
    static void killBrood(int keep = 0) {
        for (game::CritterLink& l : spider()->brood) {
            game::Critter* s = l.get();
            if (s == nullptr) continue;
            if (keep > 0) {
                --keep;
                continue;
            }
            s->onMessage(game::TandrelDamageMessage(nullptr, s->position, 1, 9000));
        }
    }
};

TEST_F(MommySpiderTest, SheSleepsUntilAHitAndTheWakingHitDoesNotCount) {
    ASSERT_NE(spider(), nullptr) << "she sees the squad at once; mothers " << count("mommyspider")
                                 << " script " << stateValue("spiderden_script");
    tick(60);
    EXPECT_EQ(spider()->state, S::kSleeping);
    EXPECT_EQ(stateValue("spiderBossState"), 0.0f);
    EXPECT_FALSE(g_meter.shown);
    EXPECT_EQ(mother()->targetable, 1) << "a shot can wake her";
    hitMother();
    tick();
    EXPECT_EQ(spider()->state, S::kWaking);
    EXPECT_EQ(mother()->targetable, 0);
    EXPECT_EQ(stateValue("spiderBossState"), 1.0f);
    EXPECT_EQ(stateValue("spiderBossInProgress"), 1.0f);
    EXPECT_TRUE(g_meter.shown);
    EXPECT_EQ(g_meter.health, 2.0f);
    EXPECT_EQ(g_meter.maximum, 2.0f);
    // Still the full two, so the hit that woke her was not subtracted.
    EXPECT_EQ(spider()->hitsLeft, 2);
}

TEST_F(MommySpiderTest, OnlyTheTauntTakesAHitAndOnlyThenIsSheTargetable) {
    hitMother();
    ASSERT_GT(until(S::kAttackPause), 0);
    EXPECT_EQ(stateValue("spiderBossState"), 3.0f) << "the den's script lets her approach";
    EXPECT_EQ(mother()->targetable, 0);
    // Sent during the attack pause; the count is read when the taunt begins, where a stored hit
    // would already show as 1.
    hitMother();
    ASSERT_GT(until(S::kTaunt), 0);
    EXPECT_EQ(spider()->hitsLeft, 2) << "a hit while she spits is lost";
    // Her targetable flag is read one tick after the taunt is entered, not in the tick of the
    // change.
    tick();
    EXPECT_EQ(mother()->targetable, 1);
    hitMother();
    tick();
    EXPECT_EQ(spider()->state, S::kOuch);
    EXPECT_EQ(spider()->hitsLeft, 1);
    EXPECT_FLOAT_EQ(spider()->spitSpeed, 9.0f);
    EXPECT_EQ(g_meter.health, 1.0f);
}

TEST_F(MommySpiderTest, TheBroodIsCountedByItsLiveSpidersWhateverKillsThem) {
    hitMother();
    ASSERT_GT(until(S::kTaunt), 0);
    hitMother();
    ASSERT_GT(until(S::kWaitOnWall), 0);
    EXPECT_EQ(spider()->liveBrood(), 2) << "the first brood is numSpidersToSpawnAtStart";
    tick();
    EXPECT_EQ(game::giNumSpidersActive.get(), 2);
    EXPECT_EQ(spider()->numMainAttacks, 3);
    // A spider of the level's own is no part of the brood.
    game::CritterInit init;
    // The same species name as a level spider would have, but made here and never linked to the
    // brood; it must not keep either count above 0.
    init.species = game::findSpecies("spider");
    init.position = mother()->position + bent::Vec3f(3.0f, 0.0f, 0.0f);
    init.cell = mother()->getThingCell();
    game::Critter* stranger = game::newCritter(init, nullptr);
    ASSERT_NE(stranger, nullptr);
    // One hit before it has seen anyone, the other removed outright.
    killBrood(1);
    for (game::CritterLink& l : spider()->brood)
        if (game::Critter* s = l.get()) {
            // Picks out the spared spider: those just hit may still be linked, but have no hit
            // points left.
            if (s->hitPoints > 0) s->destroyThing();
        }
    tick(2);
    EXPECT_EQ(spider()->liveBrood(), 0);
    EXPECT_EQ(game::giNumSpidersActive.get(), 0);
    EXPECT_EQ(spider()->state, S::kDescend) << "a dead brood lets her down";
    delete stranger;
}

TEST_F(MommySpiderTest, WhileOneBroodSpiderLivesSheStaysOnTheWall) {
    hitMother();
    ASSERT_GT(until(S::kTaunt), 0);
    hitMother();
    ASSERT_GT(until(S::kWaitOnWall), 0);
    // The one kept takes no hit from the squad either.
    for (game::CritterLink& l : spider()->brood)
        if (game::Critter* s = l.get()) {
            // This is the first live link, the same one killBrood(1) spares below, since both walk
            // the brood in order.
            s->invulnerable = 1;
            break;
        }
    killBrood(1);
    tick(300);
    EXPECT_EQ(spider()->state, S::kWaitOnWall);
    EXPECT_EQ(spider()->liveBrood(), 1);
}

TEST_F(MommySpiderTest, TheLastHitWinsAndTheMissionEndsWithHerGone) {
    hitMother();
    // Two counted hits are needed. After the first she waits on the wall, so the brood must die
    // before she can reach a second taunt; after the second there is no wall to wait for.
    for (int hit = 0; hit < 2; ++hit) {
        ASSERT_GT(until(S::kTaunt, 2400), 0) << "hit " << hit;
        hitMother();
        tick();
        if (hit == 0) {
            ASSERT_GT(until(S::kWaitOnWall), 0);
            killBrood();
        }
    }
    EXPECT_EQ(spider()->state, S::kDying);
    EXPECT_EQ(stateValue("spiderBossInProgress"), 2.0f);
    game::Critter* m = mother();
    EXPECT_EQ(m->defeated, 1);
    // Turns seconds into ticks at 29.97 a second. The cast drops the fraction, and three extra
    // ticks cover that and the removal.
    tick(static_cast<int>(S::kDyingTime * 29.97f) + 3);
    EXPECT_EQ(spider(), nullptr);
    bool alive = false;
    // By now m may point to a deleted critter, so it is compared as an address and never
    // dereferenced.
    for (const game::Critter* k : game::Critter::getCritterList()) alive = alive || k == m;
    EXPECT_FALSE(alive);
    EXPECT_FALSE(g_meter.shown);
}

TEST_F(MommySpiderTest, TheClimbEndsAtHomeHoweverLongItsStep) {
    hitMother();
    ASSERT_GT(until(S::kTaunt), 0);
    hitMother();
    ASSERT_GT(until(S::kClimb), 0);
    // Far more than 0.2 a tick: the climb would step past a window round home.
    spider()->climbingSpeed = 500.0f;
    spider()->climbSpeed = 500.0f;
    // Three ticks are the whole allowance, so a climb that overshoots home and has to come back
    // would fail.
    ASSERT_GT(until(S::kWaitOnWall, 3), 0);
    EXPECT_FLOAT_EQ(mother()->position.z, spider()->homePos.z);
}

TEST_F(MommySpiderTest, TuningOutOfRangeIsHeldToWhatTheFightCanUse) {
    struct Case {
        const char* keys;
        int hits, start, brood;
    };
    // Expected values are the hits, the starting brood and the next brood, which is one less than
    // the start but not below 0: 4 gives 3, 0 gives 0. In Lua 0/0 is not a number, and it gives
    // the same 3 hits as leaving the key out.
    const Case cases[] = {
        {"numHitsToKill = 0", 1, 4, 3},
        {"numHitsToKill = -3, numSpidersToSpawnAtStart = 0", 1, 0, 0},
        {"numSpidersToSpawnAtStart = 100, maxSpidersToSpawn = 100", 3, S::kMaxBrood,
         S::kMaxBrood - 1},
        {"numHitsToKill = 0/0", 3, 4, 3},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // A new name per row, so no keys from an earlier row carry over.
        const std::string name = "mommytest" + std::to_string(++row);
        lua("species." + name + " = { resourceName = 'grumbler', hitPoints = 10, " + c.keys + " }");
        game::Species::init();
        game::CritterInit init;
        init.species = game::findSpecies(name.c_str());
        ASSERT_NE(init.species, nullptr);
        game::Critter* m = game::newCritter(init, nullptr);
        ASSERT_NE(m, nullptr);
        {
            // Built directly on the critter, without a fight running. The inner block ends the
            // mission before its critter is deleted.
            S s(m);
            EXPECT_EQ(s.numHitsToKill, c.hits);
            EXPECT_EQ(s.hitsLeft, c.hits);
            EXPECT_EQ(s.numSpidersToSpawnAtStart, c.start);
            EXPECT_EQ(s.spidersToSpawn, c.brood);
        }
        delete m;
    }
}

TEST_F(MommySpiderTest, AHitBeforeHerMissionExistsStillWakesHer) {
    // She stands 4 units off with a detection distance of 0.5 and no angle, so sight can't start
    // her fight and the hit has to.
    lua("species.farmother = { resourceName = 'grumbler', hitPoints = 10, sleepDistance = 0,"
        " specialAI = 'mommy_spider', defaultScript = 'mommy_spider', detectDistance = 0.5,"
        " detectAngle = 0 }");
    game::Species::init();
    game::CritterInit init;
    init.species = game::findSpecies("farmother");
    init.position = mother()->position + bent::Vec3f(4.0f, 0.0f, 0.0f);
    init.cell = mother()->getThingCell();
    // Kept before the second mother exists, because live() takes no critter and could not tell two
    // missions apart; findFor does.
    S* levels = spider();
    game::Critter* far = game::newCritter(init, nullptr);
    ASSERT_NE(far, nullptr);
    tick(10);
    EXPECT_EQ(S::findFor(far), nullptr) << "blind: no fight yet";
    far->onMessage(game::TandrelDamageMessage(nullptr, far->position, 1, 9100));
    for (int i = 0; i < 300 && S::findFor(far) == nullptr; ++i) tick();
    ASSERT_NE(S::findFor(far), nullptr) << "the hit alerts her control";
    // The mission exists at this point, but the hit kept from before takes effect in its next
    // update.
    tick();
    EXPECT_EQ(S::findFor(far)->state, S::kWaking) << "and the kept hit wakes her";
    EXPECT_EQ(levels->state, S::kSleeping) << "the level's mother sleeps on";
    delete far;
}

}  // namespace
