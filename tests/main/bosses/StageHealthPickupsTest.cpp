/*
 * Follows health pickups from the drop to their end by time, deletion or a shot. The fixture
 * stands one henchman on a stage mark, and the tests drop from it with dropHealthPickup, which
 * returns null once the limit is reached. Living items are found through the global list
 * liveHealthItems. The limit and the lifetime are globals too, and tests that need other values
 * set them before the drop.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "StageTestSupport.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "main/shell/Globals.h"

namespace {

using game::ShootableHealthItem;

class StageHealthPickups : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        dropper = spawnAt("stage_henchman", "plStagePosition04");
    }
    // Deleting an item takes it out of the list, which is what ends this loop; a range loop would
    // be walking a list that shrinks under it. It runs before the base's teardown so that no item
    // is left for the next test.
    void TearDown() override {
        while (!game::liveHealthItems().empty()) delete game::liveHealthItems().front();
        StageTest::TearDown();
    }
    // Rounds up and adds one tick, so the whole time has surely passed: at 30 ticks a second, 0.5
    // seconds gives 16 ticks.
    static void ticksFor(float seconds) {
        tick(int(std::ceil(seconds * mud::g_updateTicksPerSecond)) + 1);
    }
    game::Critter* dropper = nullptr;
};

TEST_F(StageHealthPickups, AtMostTheLimitLiveAndAVanishedOneFreesItsPlace) {
    for (int i = 0; i < 4; ++i) EXPECT_NE(game::dropHealthPickup(dropper), nullptr);
    EXPECT_EQ(game::dropHealthPickup(dropper), nullptr);
    EXPECT_EQ(game::liveHealthItems().size(), 4u);
    // Taken from the middle, so the freed place need not be the last one.
    delete game::liveHealthItems()[1];
    EXPECT_EQ(game::liveHealthItems().size(), 3u);
    EXPECT_NE(game::dropHealthPickup(dropper), nullptr);
}

TEST_F(StageHealthPickups, ALimitRaisedLaterGrowsTheList) {
    for (int i = 0; i < 4; ++i) game::dropHealthPickup(dropper);
    // Raised with four items already live, so room for three more has to be made then.
    game::MAX_HEALTH_PICKUPS = 7;
    for (int i = 0; i < 3; ++i) EXPECT_NE(game::dropHealthPickup(dropper), nullptr);
    EXPECT_EQ(game::liveHealthItems().size(), 7u);
}

TEST_F(StageHealthPickups, AShortLifeBlinksFromTheStartAndEnds) {
    game::HEALTH_LIFETIME = 0.5f;
    ShootableHealthItem* item = game::dropHealthPickup(dropper);
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item->dropCell, twig::CellID::INVALID);
    // Dropped between ticks, it first runs in the tick after the next.
    tick(2);
    EXPECT_EQ(item->shown, 0);
    tick();
    EXPECT_EQ(item->shown, 1);
    ticksFor(0.5f);
    EXPECT_TRUE(game::liveHealthItems().empty());
}

TEST_F(StageHealthPickups, ALifeThatIsNotAboveZeroEndsAtOnce) {
    // NaN compares false with everything, so a test for a life at or below zero would miss it; the
    // check has to be that the life is not above zero.
    for (float life : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(life);
        game::HEALTH_LIFETIME = life;
        ASSERT_NE(game::dropHealthPickup(dropper), nullptr);
        tick(2);
        EXPECT_TRUE(game::liveHealthItems().empty());
    }
}

TEST_F(StageHealthPickups, AShotCollectsOnlyBelowFullHealth) {
    ShootableHealthItem* item = game::dropHealthPickup(dropper);
    ASSERT_NE(item, nullptr);
    game::globals.setGroupHealth(game::globals.maxHealth);
    // At full health the shot must be ignored. The tick afterwards gives a wrongly collected item
    // time to leave the list.
    item->onMessage(game::TandrelDamageMessage(nullptr, item->getPos(), 1));
    tick();
    ASSERT_EQ(game::liveHealthItems().size(), 1u);
    game::globals.setGroupHealth(game::globals.maxHealth - 20.0f);
    const float before = game::globals.getGroupHealth();
    item->onMessage(game::TandrelDamageMessage(nullptr, item->getPos(), 1));
    // The health rises while the message is handled; the item itself is gone after the next tick.
    EXPECT_GT(game::globals.getGroupHealth(), before);
    tick();
    EXPECT_TRUE(game::liveHealthItems().empty());
}

TEST_F(StageHealthPickups, OnlySegmentsAskingForItemsMeetIt) {
    ShootableHealthItem* item = game::dropHealthPickup(dropper);
    ASSERT_NE(item, nullptr);
    const bent::Vec3f at = item->getPos();
    // The segment runs through the item's own position, two units to either side, so only the mask
    // decides whether they meet.
    const bent::Vec3f a = at + bent::Vec3f(-2, 0, 0), b = at + bent::Vec3f(2, 0, 0);
    mud::SimCollisionResult r;
    EXPECT_FALSE(item->collideSegment(a, b, 0x10, &r));
    ASSERT_TRUE(item->collideSegment(a, b, 0x80, &r));
    EXPECT_EQ(r.groundType.flags, 0x8080u);
}

}  // namespace
