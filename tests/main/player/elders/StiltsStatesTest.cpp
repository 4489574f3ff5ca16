/*
 * Drives a child on stilts through the control states on a small course, then exercises the snap
 * task and the water-contact task on their own. The fixture builds the level, an inventory that
 * knows one invention and a controller whose item handling is counted. Its helpers press buttons
 * and tick, and the tests read the feature flag, the snap task and the list of visited states.
 * Boots must be acquired before a press can raise the stilts, and visited is cleared just before a
 * stretch whose exact path is compared. The snap and ripple tests skip the states and hand bones
 * or positions straight to the tasks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "elem/mud/body/Body.h"
#include "elem/mud/script/LuaState.h"
#include "main/critters/CritterFeatures.h"
#include "main/inventions/Inventory.h"
#include "main/player/elders/ElderCourse.h"
#include "main/player/elders/QuessaPlayerControl.h"
#include "main/player/elders/StiltSnapTask.h"
#include "main/player/elders/StiltsStates.h"
#include "main/shell/Globals.h"

namespace {

using bent::Vec3f;

// The override doesn't call the base, so item handling is reduced to a count that a test can hold
// against the number of ticks.
class CountingQuessa : public game::QuessaPlayerControl {
public:
    void handleItems() override { ++touches; }
    int touches = 0;
};

// A floor x -10..10, y -10..30 with a low ceiling (z 3) over y 15..25 and a
// hole at x 20..30 (no floor).
class StiltsTest : public eldertest::ElderCourse {
protected:
    void SetUp() override {
        // Seen from above, the floor's corners run counter-clockwise and the ceiling's clockwise,
        // so by the right-hand rule the floor faces up and the ceiling faces down at a child
        // beneath it.
        level({quad({-10, -10, 0}, {10, -10, 0}, {10, 30, 0}, {-10, 30, 0}),
               quad({-10, 25, 3}, {10, 25, 3}, {10, 15, 3}, {-10, 15, 3})});
        ASSERT_EQ(mud::lua_dostring(g_LuaState,
                                    "inventory = { boots = {"
                                    "  component1 = { name = 'sole', quantity = 1 } } }"),
                  0);
        game::Inventory::getGlobalInventory()->init();
        makeChild(quessa = new CountingQuessa(), Vec3f(0, 0, 1));
        tick();
    }
    // The inventory is global and outlives the fixture. Without the reset, boots from one test
    // would reach the next, and the check that no boots means no stilts would depend on test
    // order.
    void TearDown() override { game::Inventory::getGlobalInventory()->reset(); }
    void boots() { game::Inventory::getGlobalInventory()->acquireItem("boots"); }
    // One press toggles: the same call raises the stilts or lowers them. The button is held for a
    // single tick, and the three ticks after it let the passing states run on to a settled one.
    void stilts() {
        press(game::BUTTON_STILTS);
        tick();
        release(game::BUTTON_STILTS);
        ticks(3);
    }
    bool up() const { return (critter->getFeatures() & game::FEATURE_QUESSA_STILTS) != 0; }
    // The pointer is tested first because the controller may hold no snap task while the stilts
    // are down.
    bool snapping() const {
        return quessa->stiltSnapTask != nullptr && quessa->stiltSnapTask->isScheduled();
    }
    CountingQuessa* quessa = nullptr;
};

TEST_F(StiltsTest, StiltsGoUpWalkAndComeDownOnlyWithTheBoots) {
    stilts();
    EXPECT_FALSE(up()) << "no boots, no stilts";
    EXPECT_EQ(pad.acknowledged[game::BUTTON_STILTS], 0) << "released";
    boots();
    stilts();
    EXPECT_TRUE(saw(game::CS_STILTS_ACTIVATE)) << path();
    EXPECT_EQ(control->getState(), game::CS_STILTS_IDLE) << path();
    EXPECT_TRUE(up());
    EXPECT_TRUE(snapping());
    EXPECT_EQ(mud::SharedValue::find("showActiveInvention")->value, 0.0f);

    // Inside 0.5 of centre the stick counts as released on stilts.
    stick(0, 0.4f);
    ticks(3);
    EXPECT_EQ(control->getState(), game::CS_STILTS_IDLE);
    stick(0, 1);
    ticks(3);
    EXPECT_EQ(control->getState(), game::CS_STILTS_WALK) << path();
    EXPECT_EQ(control->sticks[0].deadZone, 0.15f);
    stick(0, 0);
    ticks(4);
    EXPECT_EQ(control->getState(), game::CS_STILTS_IDLE) << path();
    EXPECT_EQ(control->sticks[0].driveRiseRate, 2.0f) << "the walk puts the rise rate back";

    visited.clear();
    stilts();
    ticks(3);
    EXPECT_EQ(path(), "12 15 4 5");
    EXPECT_FALSE(up());
    EXPECT_FALSE(snapping());
    EXPECT_EQ(mud::SharedValue::find("showActiveInvention")->value, 1.0f);
    // The count covers the whole test, SetUp's tick included, so a state that skipped the item
    // handling or ran it twice would show here.
    EXPECT_EQ(quessa->touches, static_cast<int>(scheduler.nextFrame) - 1) << "once a tick";
}

TEST_F(StiltsTest, ALowCeilingRefusesTheStilts) {
    boots();
    // y 20 is the middle of the ceiling's band, where only 3 units are free above the floor.
    place(Vec3f(0, 20, 1));
    tick();
    stilts();
    EXPECT_FALSE(saw(game::CS_STILTS_ACTIVATE)) << path();
    EXPECT_FALSE(up());
    // The counter proves that the press got as far as being refused. The checks above would also
    // pass if the press had simply been ignored.
    EXPECT_EQ(quessa->stiltsRefused, 1);
    EXPECT_EQ(pad.acknowledged[game::BUTTON_STILTS], 0) << "the press was taken, then let go";
}

TEST_F(StiltsTest, LoweringMidWalkFinishesTheStepFirst) {
    boots();
    stilts();
    stick(0, 1);
    ticks(3);
    ASSERT_EQ(control->getState(), game::CS_STILTS_WALK);
    visited.clear();
    // The stick is still pushed forward during this press, so lowering is asked for in the middle
    // of a step.
    stilts();
    ticks(3);
    EXPECT_EQ(path(), "13 12 15 4 1") << "the stick still held walks on";
    EXPECT_FALSE(up());
}

TEST_F(StiltsTest, WalkingOffTheGroundFallsAndTakesTheStiltsDown) {
    boots();
    stilts();
    stick(0, 1);
    ticks(3);
    ASSERT_EQ(control->getState(), game::CS_STILTS_WALK);
    // x 25 is past the floor's edge at x 10, so there is nothing to land on and the fall can't end
    // within the 18 ticks.
    place(Vec3f(25, 0, 30));
    ticks(18);
    EXPECT_TRUE(saw(game::CS_FALL)) << path();
    EXPECT_FALSE(up());
    EXPECT_FALSE(snapping()) << "the snap task goes with the stilts";
}

TEST_F(StiltsTest, AHitOnStiltsKeepsHerOnThem) {
    boots();
    stilts();
    visited.clear();
    damage(10);
    ticks(3);
    EXPECT_EQ(path(), "16 12") << "a missing ouch clip is over";
    EXPECT_FLOAT_EQ(game::globals.getGroupHealth(), 90.0f);
    EXPECT_TRUE(up());
}

TEST_F(StiltsTest, TheSnapTelescopesOntoTheGroundAndNeverGoesNaN) {
    // upperZ is where the upper joint must end. In the first case the tip at -0.5 is half a unit
    // under the floor at 0, so the upper joint rises by the same 0.5, from 1.5 to 2.0. In the
    // other cases it isn't driven and has to keep its own z.
    struct Case {
        const char* what;
        Vec3f upper, tip;
        bool driven;
        float upperZ;
    } cases[] = {
        {"the tip half a unit under the floor", {0.3f, 0, 1.5f}, {0.3f, 0, -0.5f}, true, 2.0f},
        {"the tip above the floor", {0.3f, 0, 1.5f}, {0.3f, 0, 0.5f}, false, 1.5f},
        {"the joints coincide", {0.3f, 0, -0.5f}, {0.3f, 0, -0.5f}, false, -0.5f},
        {"a joint not a number", {0.3f, NAN, 1.5f}, {0.3f, 0, -0.5f}, false, 1.5f},
    };
    // Bone positions are the child's own, from her feet.
    ASSERT_NEAR(critter->localToWorld(Vec3f(0, 0, 0)).z, 0.0f, 1e-4f);
    game::StiltSnapTask snap(critter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Places as the body keeps them, in the local matrix's translation
        // row, the rotation rows left as they are.
        mud::Bone upper{}, tip{};
        upper.local = bent::Mat4f::identity;
        tip.local = bent::Mat4f::identity;
        upper.local.setTranslation(c.upper);
        tip.local.setTranslation(c.tip);
        snap.updateBones(&upper, &tip);
        EXPECT_EQ(upper.localFrozen, c.driven ? 1 : 0);
        EXPECT_NEAR(upper.local.getTranslation().z, c.upperZ, 1e-4f);
        // Only y is fed a NaN, so a NaN in x would mean that it had spread through the arithmetic.
        EXPECT_FALSE(std::isnan(upper.local.getTranslation().x));
        // The translation is kept in the last row, so m[0][3] stays 0 unless a place was written
        // into the column by mistake.
        EXPECT_EQ(upper.local.m[0][0], 1.0f);
        EXPECT_EQ(upper.local.m[0][3], 0.0f);
    }
}

// The figures hang the stilt joints under the legs: their places are taken
// through the parent's frame, and a held bone starts each tick from where
// the animation puts it, so it holds its place instead of creeping up.
TEST_F(StiltsTest, TheSnapHoldsAStiltUnderItsParentWithoutCreeping) {
    game::StiltSnapTask snap(critter);
    mud::Bone leg{}, upper{}, tip{};
    leg.world = bent::Mat4f::identity;
    // With the leg at z 1.0, the upper joint at local 0.5 is at 1.5 in the child's frame and the
    // tip at local -1.5 is at -0.5. Raising by 0.5 gives 2.0, which is 1.0 back in the leg's
    // frame.
    leg.world.setTranslation(Vec3f(0.3f, 0, 1.0f));
    upper.parent = &leg;
    tip.parent = &leg;
    upper.local = bent::Mat4f::identity;
    tip.local = bent::Mat4f::identity;
    // In the leg's frame: the upper joint 1.5 up, the tip half a unit under
    // the floor.
    upper.local.setTranslation(Vec3f(0, 0, 0.5f));
    upper.attrs[10] = 0.5f;
    tip.local.setTranslation(Vec3f(0, 0, -1.5f));
    tip.attrs[10] = -1.5f;
    // If each pass started from the last result, the upper joint would go 1.0, 1.5, 2.0. Starting
    // from the animated place gives 1.0 each time.
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(t);
        snap.updateBones(&upper, &tip);
        EXPECT_EQ(upper.localFrozen, 1);
        EXPECT_NEAR(upper.local.getTranslation().z, 1.0f, 1e-4f);
    }
}

TEST_F(StiltsTest, RipplesComeFasterTheFartherTheStiltMoved) {
    struct Case {
        const char* what;
        float step, walkSpeed;
        int every;
    } cases[] = {
        {"standing still", 0.0f, 1.5f, 31},
        {"a full walkSpeed each tick", 1.5f, 1.5f, 5},
        {"a species that cannot walk", 0.2f, 0.0f, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::StiltsContactWaterTask water;
        Vec3f at(0, 0, 0);
        water.lastRipple[0] = at + Vec3f(0, 0, 0.1f);
        int first = -1, second = -1;
        for (int i = 1; i <= 80 && second < 0; ++i) {
            // The place is set one step from the last ripple, not from the last call, so the
            // distance the task sees stays at c.step however many calls go by.
            if (c.step > 0.0f) at.x = water.lastRipple[0].x + c.step;
            if (!water.touch(0, at, c.walkSpeed)) continue;
            (first < 0 ? first : second) = i;
        }
        // Measuring from the first ripple to the second leaves out whatever count the task starts
        // with. If no second one comes within 80 calls, second stays -1 and the difference can't
        // match.
        EXPECT_EQ(second - first, c.every);
    }
}

}  // namespace
