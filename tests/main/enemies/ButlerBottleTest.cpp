#include "main/enemies/ButlerBottle.h"

#include <gtest/gtest.h>

#include "main/critters/CritterWorld.h"

namespace {

class ButlerBottleTest : public CritterWorld {
protected:
    ButlerBottleTest() { game::ButlerBottle::registerFactory(); }
    ~ButlerBottleTest() override { game::Invention::clearRegistry(); }
};

// The bottle is made by its name, shows at once, is held as a weapon (the
// holding idle) and never counts as in use.
TEST_F(ButlerBottleTest, TheBottleIsHeldShownAndNeverActive) {
    game::Critter* butler =
        make(species("species = { butler = { baseCollisionRadius = 0.5 } }", "butler"),
             bent::Vec3f(0, 0, 1));
    butler->activateInvention("butlerbottle");
    game::Invention* bottle = butler->getInvention();
    ASSERT_NE(bottle, nullptr);
    EXPECT_STREQ(bottle->getName(), "butlerbottle");
    ASSERT_NE(bottle->effect, nullptr) << "shown when made";
    EXPECT_FALSE(bottle->isActive());
    EXPECT_TRUE(bottle->canActivate());
    EXPECT_TRUE(bottle->isWeapon());
    EXPECT_EQ(butler->getAnimId(), game::critteranim::find("idle_holding_1"));
    butler->activateInvention("butlerbottle");
    EXPECT_EQ(butler->getInvention(), bottle) << "held already: nothing changes";
    delete butler;

    // The factory ignores the name it is asked by.
    game::Invention* other = game::ButlerBottle::newButlerBottle(nullptr, "bottle");
    EXPECT_STREQ(other->getName(), "butlerbottle");
    delete other;
}

}  // namespace
