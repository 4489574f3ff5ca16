#include <cmath>

#include "../script/ScriptLevel.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/world/AIPath.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/SleepHandler.h"
#include "main/script/LuaScriptBindings.h"

namespace {

// The rooms level's enemy: its generator makes it in the end room, far
// from the squad; it sleeps until the camera comes near, walks to its post
// and, sent by the level's script, walks its beat.
class SampleLevelBehaviourTest : public ScriptLevel {
protected:
    // A tick with the camera following, as a drawn frame has it.
    static void tickWithCamera() {
        tick();
        static_cast<game::GameLevel*>(game::BaseLevel::activeLevel)
            ->cameraUpdate(mud::g_secondsPerUpdateTick);
    }
    static game::Critter* grumbler() {
        return game::Critter::findByGenerator("generator:grumbler:3:1:10", -1);
    }
};

TEST_F(SampleLevelBehaviourTest, TheGrumblerSleepsWakesNearTheCameraAndWalksItsPostAndBeat) {
    const mud::AIPath* beat = mud::AIPath::find("grumbler_patrol");
    ASSERT_NE(beat, nullptr);
    ASSERT_EQ(beat->numPathPoints(), 2);
    EXPECT_NEAR(beat->getPathPoint(0).x, -3.0f, 1e-3f);
    EXPECT_NEAR(beat->getPathPoint(1).x, 3.0f, 1e-3f);
    ASSERT_NE(grumbler(), nullptr) << "made as the level starts";

    // Far from the squad in the first room and never drawn here: asleep
    // once it was so for two seconds.
    int ticks = 0;
    while (grumbler() != nullptr && ticks < 200) {
        tick();
        ++ticks;
    }
    EXPECT_EQ(grumbler(), nullptr);
    EXPECT_GE(ticks, 55) << "two seconds";
    EXPECT_EQ(game::SleepHandlerImp::s_nSleeping, 1);

    // The squad in the end room: the camera comes within its wake distance.
    script("warp_critter(find_player(), \"end\")");
    for (ticks = 0; grumbler() == nullptr && ticks < 120; ++ticks) tickWithCamera();
    game::Critter* g = grumbler();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(game::SleepHandlerImp::s_nSleeping, 0);
    const mud::LocatorNode* post = game::findLocatorNode(nullptr, "grumbler_post");
    ASSERT_NE(post, nullptr);
    const bent::Vec3f at = post->getWorldPosition();
    bool arrived = false;
    for (ticks = 0; ticks < 400 && !arrived; ++ticks) {
        tickWithCamera();
        g = grumbler();
        ASSERT_NE(g, nullptr);
        arrived = std::hypot(g->position.x - at.x, g->position.y - at.y) < 0.6f;
    }
    EXPECT_TRUE(arrived) << "its default script walks it to its post";

    // The greeter's script ends by sending it along its beat. The greeter,
    // made invulnerable by the script, never flashes as a hurt critter.
    float greeterAlpha = 1.0f;
    for (ticks = 0; ticks < 900 && state("rooms_script") != 2.0f; ++ticks) {
        tickWithCamera();
        if (const game::Critter* k = game::Critter::findCritter(unsigned(state("rooms_greeter"))))
            greeterAlpha = std::fmin(greeterAlpha, k->alpha);
    }
    ASSERT_EQ(state("rooms_script"), 2.0f);
    EXPECT_EQ(greeterAlpha, 1.0f);
    EXPECT_EQ(state("rooms_patrol"), 1.0f);
    float east = -10.0f;
    for (int i = 0; i < 240; ++i) {
        tickWithCamera();
        if (game::Critter* k = grumbler()) east = std::fmax(east, k->position.x);
    }
    EXPECT_GT(east, 2.0f) << "toward the beat's far end";
}

}  // namespace
