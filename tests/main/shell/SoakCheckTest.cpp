#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/Critter.h"
#include "main/levels/GameLevel.h"
#include "main/levels/LevelTestSupport.h"
#include "main/player/SquadController.h"
#include "main/shell/SoakCheck.h"

namespace {

class SoakCheckTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        start("loc/levels/rooms");
        game::GameLevel* level = game::BaseLevel::activeLevel != nullptr
                                     ? game::BaseLevel::activeLevel->isGameLevel()
                                     : nullptr;
        ASSERT_NE(level, nullptr);
        ASSERT_NE(level->getSquad(), nullptr);
        child = level->getSquad()->getActivePlayer();
        ASSERT_NE(child, nullptr);
    }
    game::Critter* child = nullptr;
    game::SoakCheck referee;
};

TEST_F(SoakCheckTest, APlayingLevelPassesAndAPositionThatIsNotANumberIsNamed) {
    for (int i = 0; i < 60; ++i) {
        tick();
        ASSERT_EQ(referee.check(), nullptr) << "tick " << i;
    }
    const bent::Vec3f was = child->position;
    child->position.y = std::numeric_limits<float>::quiet_NaN();
    const char* why = referee.check();
    child->position = was;
    ASSERT_NE(why, nullptr);
    EXPECT_NE(std::string(why).find("not finite"), std::string::npos) << why;
    EXPECT_NE(std::string(why).find("id "), std::string::npos) << why;
}

TEST_F(SoakCheckTest, AFallWithoutEndIsCaughtOnlyAfterItsTicks) {
    float ground = 0.0f;
    ASSERT_TRUE(game::SquadController::lowestGround(&ground));
    const bent::Vec3f was = child->position;
    const char* why = nullptr;
    unsigned checks = 0;
    // Held far below, as a critter that never lands would be; no tick runs,
    // since the squad's own fall check would bring the child back.
    child->position.z = ground - 1000.0f;
    for (; checks < game::SoakCheck::kFallTicks + 1; ++checks)
        if ((why = referee.check()) != nullptr) break;
    child->position = was;
    ASSERT_NE(why, nullptr);
    EXPECT_EQ(checks + 1, game::SoakCheck::kFallTicks);
    EXPECT_NE(std::string(why).find("fallen below all ground"), std::string::npos) << why;
}

TEST_F(SoakCheckTest, ALevelThatStopsTickingIsCaughtAfterItsTicks) {
    ASSERT_EQ(referee.check(), nullptr);
    const char* why = nullptr;
    unsigned checks = 0;
    // No tick runs between the checks: the level stands still.
    while (why == nullptr && checks < game::SoakCheck::kStallTicks + 2) {
        why = referee.check();
        ++checks;
    }
    ASSERT_NE(why, nullptr);
    EXPECT_EQ(checks, game::SoakCheck::kStallTicks);
    EXPECT_NE(std::string(why).find("has not ticked"), std::string::npos) << why;
}

}  // namespace
