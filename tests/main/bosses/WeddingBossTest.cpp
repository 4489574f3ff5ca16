/*
 * Checks the wedding boss in two ways: his arithmetic on a bare mission object with a hand-set hit
 * count, and his behaviour as a spawned critter that is ticked along. Species written in Lua give
 * him unusual hiding places, waits or clips, and need Species::init before the spawn. A hit that
 * takes enough health raises a global battle state, which the fixture puts back to 0 before each
 * test.
 */
#include <gtest/gtest.h>

#include "StageTestSupport.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "main/bosses/WeddingBossMission.h"

namespace {

using game::AIGruskBossMission;

class WeddingBoss : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        mud::GameStateVar::set("gruskBattleState", 0.0f);
    }
    // Whatever the species, he is spawned at gset31, and one tick has run by the time the caller
    // sees him.
    game::Critter* villain(const char* species = "grusk") {
        game::Critter* c = spawnAt(species, "gset31", "grusk_boss");
        tick();
        return c;
    }
};

TEST_F(WeddingBoss, TheWaveChanceIsOneUntilTheFirstRise) {
    // Without a critter the default bounds hold (0.1 and 0.2); before the
    // first rise the chance does not divide at all, whatever the bounds.
    AIGruskBossMission m;
    struct Case {
        int hits;
        float chance;
    };
    // The last two values fit 0.1 + (0.2 - 0.1) / hits: one hit gives 0.2, two give 0.1 + 0.05 =
    // 0.15. At 0 hits that division has no result, so 0 and below must give 1.
    for (const Case& c : {Case{0, 1.0f}, Case{-2, 1.0f}, Case{1, 0.2f}, Case{2, 0.15f}}) {
        SCOPED_TRACE(c.hits);
        m.hitCount = c.hits;
        EXPECT_FLOAT_EQ(m.waveChance(), c.chance);
    }
}

TEST_F(WeddingBoss, TheBattleStateRisesForEveryMultipleOfThreePassed) {
    AIGruskBossMission m;
    struct Case {
        int before, now, rises;
    };
    // A multiple of three counts when it is reached or passed, but not when the hit starts on it:
    // 7 to 6 gives one, 9 to 8 none. 0 counts as a multiple and those below it do not, so 4 to 0
    // gives two (3 and 0), and 3 to -5 only one.
    const Case cases[] = {{9, 8, 0},  {7, 6, 1}, {9, 7, 0},  {7, 5, 1}, {5, 3, 1},  {3, 1, 0},
                          {1, -1, 1}, {4, 0, 2}, {3, -5, 1}, {9, 0, 3}, {0, -3, 0}, {9, 9, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " -> " << c.now);
        EXPECT_EQ(m.battleRises(c.before, c.now), c.rises);
    }
    // Nine hit points, two a hit: three rises, the last below 0.
    int total = 0;
    // The steps 9-7, 7-5, 5-3, 3-1 and 1-(-1) give 0, 1, 1, 0 and 1.
    for (int hp = 9; hp > 0; hp -= 2) total += m.battleRises(hp, hp - 2);
    EXPECT_EQ(total, 3);
}

TEST_F(WeddingBoss, TheWaveNeverGetsShorterThanTheShortestWait) {
    AIGruskBossMission m;
    m.hitCount = 0;
    EXPECT_FLOAT_EQ(m.calcWaveTime(), 4.0f);
    m.hitCount = 5;
    EXPECT_FLOAT_EQ(m.calcWaveTime(), 1.0f);
    m.hitCount = 9;
    // Four more hits than the case before and still 1 second, so that is the floor.
    EXPECT_FLOAT_EQ(m.calcWaveTime(), 1.0f);
}

TEST_F(WeddingBoss, HeHidesOnlyInSetsThatHavePlaces) {
    // The second set has a prefix but size 0, so picking from it would find no place; he is
    // expected only at the two places of the third.
    lua("species.grusk_few = { resourceName = 'grusk', baseCollisionRadius = 0.4,"
        " collisionAspectRatio = 3.1667, hitPoints = 9, specialAI = 'grusk_wedding_boss',"
        " bossLocatorPrefix1 = '', prefix1SetSize = 2, bossLocatorPrefix2 = 'gset2',"
        " prefix2SetSize = 0, bossLocatorPrefix3 = 'gset5', prefix3SetSize = 2,"
        " waitInvisibleTime = 0 }");
    game::Species::init();
    game::Critter* c = villain("grusk_few");
    const bent::Vec3f a = spot("gset51")->getWorldPosition();
    const bent::Vec3f b = spot("gset52")->getWorldPosition();
    for (int i = 0; i < 120; ++i) {
        tick();
        const bool atA = std::fabs(c->position.x - a.x) < 0.01f;
        const bool atB = std::fabs(c->position.x - b.x) < 0.01f;
        // Checked on every tick, since a single tick spent elsewhere would already be wrong; the
        // ASSERT stops at the first.
        ASSERT_TRUE(atA || atB) << "tick " << i << " x " << c->position.x;
    }
}

TEST_F(WeddingBoss, WithoutAnyPlaceHeStaysWhereHeIs) {
    // This species names no locator sets at all, so a choice of hiding place has nothing to choose
    // from.
    lua("species.grusk_none = { resourceName = 'grusk', baseCollisionRadius = 0.4,"
        " collisionAspectRatio = 3.1667, hitPoints = 9, specialAI = 'grusk_wedding_boss',"
        " waitInvisibleTime = 0 }");
    game::Species::init();
    game::Critter* c = villain("grusk_none");
    const float x = c->position.x;
    tick(90);
    EXPECT_NEAR(c->position.x, x, 0.01f);
}

TEST_F(WeddingBoss, AHitWhileHeWavesCountsAndAHarmlessOneDoesNot) {
    game::Critter* c = villain();
    // Before the first rise the wave chance is 1, so he is sure to come up and the wait does not
    // hang on a random draw.
    for (int i = 0; i < 300 && c->targetable == 0; ++i) tick();
    ASSERT_EQ(c->targetable, 1) << "the first choice is a wave";
    const int before = c->hitPoints;
    // The damage is -4: simply subtracting it would heal him by four points.
    game::aiGruskBossMessageHandler(dispatchOf(c),
                                    game::TandrelDamageMessage(nullptr, c->position, -4, 1));
    EXPECT_EQ(c->hitPoints, before);
    hit(c, 3);
    EXPECT_EQ(c->hitPoints, before - 3);
    tick(2);
    EXPECT_EQ(c->invulnerable, 1) << "he ducks away";
    // Losing three points crosses exactly one multiple of three from any positive start, such as 9
    // to 6 or 8 to 5, so the state goes from 0 to 1 whatever his hit points are.
    EXPECT_EQ(mud::GameStateVar("gruskBattleState").get(), 1.0f);
}

TEST_F(WeddingBoss, SetsWithoutClipsCannotLoopWithinATick) {
    // With every wait at 0 and no clips to play, each phase can end the moment it begins. If
    // phases could follow one another without limit inside a tick, tick would never return, so
    // getting past the 30 ticks is the real check.
    lua("species.grusk_still = { resourceName = 'grumbler', baseCollisionRadius = 0.39,"
        " hitPoints = 9, specialAI = 'grusk_wedding_boss', bossLocatorPrefix1 = 'gset1',"
        " prefix1SetSize = 2, waitInvisibleTime = 0, minWaitTime = 0, maxWaitTime = 0 }");
    game::Species::init();
    game::Critter* c = villain("grusk_still");
    tick(30);
    EXPECT_TRUE(isLive(c));
}

}  // namespace
