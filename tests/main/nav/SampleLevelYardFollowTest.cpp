#include <gtest/gtest.h>

#include <cmath>

#include "elem/mud/camera/Camera.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/world/Coords.h"
#include "main/critters/Critter.h"
#include "main/inventions/Projectile.h"
#include "main/levels/GameLevel.h"
#include "main/levels/LevelTestSupport.h"
#include "main/player/SquadController.h"
#include "main/ui/HelpText.h"
#include "support/WatcherCamera.h"

namespace {

using bent::Vec3f;

#ifdef TANDREL_SAMPLE_DISC

class YardFollow : public LevelTest {
protected:
    void TearDown() override {
        bent::sControllers[0].mainStick = bent::Vec2f(0.0f, 0.0f);
        LevelTest::TearDown();
    }
    static void put(game::Critter* c, const Vec3f& at) {
        const Vec3f to(at.x, at.y, c->position.z);
        mud::Cell* from = c->getThingCell();
        c->warp(to, mud::coords::orient(90.0f, 0.0f, 0.0f),
                from != nullptr ? from->getNextCell(c->getPos(), to) : nullptr);
    }
};

// The yard (x -17 to -5, y 10 to 20) opens from the hall's west wall
// between y 14.5 and 16.9. The eldest walks west through it into the yard,
// and her companion, who finds his way on the navigation mesh, follows her
// in.
TEST_F(YardFollow, TheCompanionFollowsTheEldestFromTheHallIntoTheYard) {
    game::GameLevel::resetActivePlayer();
    game::postLevelSwitch("loc/levels/rooms", "hall");
    tick();
    game::GameLevel* level = game::BaseLevel::activeLevel->isGameLevel();
    ASSERT_NE(level, nullptr);
    game::SquadController* squad = level->getSquad();
    game::Critter* eldest = squad->getActivePlayer();
    ASSERT_NE(eldest, nullptr);
    game::Critter* companion = squad->getPlayer(squad->getActiveIndex() == 1 ? 2 : 1);
    ASSERT_NE(companion, nullptr);
    frames(20);
    quiet({"crab", "bee", "spider", "lizard", "grumbler", "cannon", "thrower", "yardblaster",
           "bellows", "yardcannon", "yardthrower", "hookthrower", "scarper"});
    // Both in the hall, east of the doorway, the companion behind her
    // where the wall stands between him and the yard's middle.
    put(eldest, Vec3f(-2.5f, 15.7f, 0));
    put(companion, Vec3f(3.0f, 11.5f, 0));
    frames(2);

    Watcher watcher(Vec3f(4.0f, 15.7f, 3.0f), Vec3f(-10.0f, 15.7f, 1.0f), eldest->getThingCell());
    watcher.activate();
    bool eldestIn = false, companionIn = false;
    // West into the yard, five seconds; then she stands, and he has four
    // more to come in.
    for (int i = 0; i < 270 && !companionIn; ++i) {
        game::disableAllHelpTexts();
        bent::sControllers[0].mainStick = i < 150 && eldest->position.x > -12.0f
                                              ? bent::Vec2f(0.0f, 1.0f)
                                              : bent::Vec2f(0.0f, 0.0f);
        frames(1);
        game::Projectile::cleanup();
        eldestIn = eldestIn || eldest->position.x < -6.0f;
        companionIn = companion->position.x < -6.0f;
    }
    ASSERT_TRUE(eldestIn) << "she ended at " << eldest->position.x << ", " << eldest->position.y;
    EXPECT_TRUE(companionIn) << "he ended at " << companion->position.x << ", "
                             << companion->position.y;
}

#endif

}  // namespace
