/*
 * Loads the rooms level, pushes the first pad's stick forward for 300 ticks, then lets go and
 * watches how slot 1 comes to rest behind slot 2. The fixture hands out the squad of the active
 * level, or null, which the test asserts on before touching either critter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "elem/mud/world/Coords.h"
#include "main/critters/Critter.h"
#include "main/levels/GameLevel.h"
#include "main/levels/LevelTestSupport.h"
#include "main/nav/Cell.h"
#include "main/player/FollowPlayerMission.h"
#include "main/player/SquadController.h"

namespace {

using bent::Vec3f;

class SampleFollow : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        game::GameLevel::resetActivePlayer();
    }
    static game::SquadController* enter() {
        game::postLevelSwitch("loc/levels/rooms", nullptr);
        tick();
        // Both a missing active level and one that is not a game level end in null here, so a
        // failed load shows up as a failed assertion in the test.
        game::GameLevel* level = game::BaseLevel::activeLevel != nullptr
                                     ? game::BaseLevel::activeLevel->isGameLevel()
                                     : nullptr;
        return level != nullptr ? level->getSquad() : nullptr;
    }
};

// The eldest walks from the start spot through the first room's doorway and
// down the hall to its end wall; the middle child follows all the way and
// stands at its distance behind her.
TEST_F(SampleFollow, TheCompanionFollowsFromTheFirstRoomDownTheHall) {
    game::SquadController* squad = enter();
    ASSERT_NE(squad, nullptr);
    tick(20);
    game::Critter* player = squad->getPlayer(2);
    game::Critter* companion = squad->getPlayer(1);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(companion, nullptr);
    bent::sControllers[0].mainStick = bent::Vec2f(0.0f, 1.0f);
    tick(300);
    bent::sControllers[0].mainStick = bent::Vec2f(0.0f, 0.0f);
    tick(150);
    EXPECT_GT(player->position.y, 25.0f);
    // A copy, not a reference: the loop keeps the largest distance from this spot over 60 ticks,
    // so a companion that steps away and returns still counts as drifting.
    const Vec3f settled = companion->position;
    float drift = 0.0f;
    for (int i = 0; i < 60; ++i) {
        tick();
        drift = std::max(drift, bent::distance(companion->position, settled));
    }
    const float apart = bent::distance(companion->position, player->position);
    EXPECT_GT(apart, game::FOLLOW_CONST::DIST_MIN - 0.5f);
    EXPECT_LT(apart, game::FOLLOW_CONST::DIST_MAX + 1.0f);
    EXPECT_LT(drift, 0.5f);
}

}  // namespace
