#include <algorithm>
#include <cmath>

#include "../script/ScriptLevel.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/world/AIPath.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/SleepHandler.h"
#include "main/script/LuaScriptBindings.h"
#include "main/shell/GameLoop.h"

namespace {

// The rooms level's enemy: its generator makes it in the end room, far
// from the squad; it sleeps until the camera comes near, walks to its post
// and from there walks its beat.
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
    // With it, the garden's two snakes and three toads sleep.
    const int garden = 5;
    EXPECT_EQ(game::SleepHandlerImp::s_nSleeping, 1 + garden);

    // The squad in the end room: the camera comes within its wake distance.
    script("warp_critter(find_player(), \"end\")");
    for (ticks = 0; grumbler() == nullptr && ticks < 120; ++ticks) tickWithCamera();
    game::Critter* g = grumbler();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(game::SleepHandlerImp::s_nSleeping, garden);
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

    // From its post it walks its beat. The greeter, made invulnerable by
    // the level's script, never flashes as a hurt critter.
    float greeterAlpha = 1.0f;
    for (ticks = 0; ticks < 900 && state("rooms_script") != 2.0f; ++ticks) {
        tickWithCamera();
        if (const game::Critter* k = game::Critter::findCritter(unsigned(state("rooms_greeter"))))
            greeterAlpha = std::fmin(greeterAlpha, k->alpha);
    }
    ASSERT_EQ(state("rooms_script"), 2.0f);
    EXPECT_EQ(greeterAlpha, 1.0f);
    float east = -10.0f;
    for (int i = 0; i < 240; ++i) {
        tickWithCamera();
        if (game::Critter* k = grumbler()) east = std::fmax(east, k->position.x);
    }
    EXPECT_GT(east, 2.0f) << "toward the beat's far end";
}

// Over a long run with frames drawn, as in the game: the squad in the
// end room, then deep in the wing long enough for the grumbler to fall
// asleep, then back. Awake again, it walks to its post and takes up its
// beat: it stays on the beat's line, reaches both of its ends and never
// stands for long.
TEST_F(SampleLevelBehaviourTest, TheGrumblerKeepsItsBeatOverALongRunAndAfterASleep) {
    // Drawn every third tick: often enough for the sleep handler, which
    // asks whether it was drawn in the last two seconds.
    int ticks = 0;
    const auto frame = [&ticks] {
        tick();
        if (++ticks % 3 == 0) game::gameRenderFrame(mud::g_secondsPerUpdateTick);
    };
    const auto warpPlayer = [](const bent::Vec3f& to) {
        game::Critter* p = mud::g_sim->playerCritter->isCritter();
        mud::Cell* from = p->getThingCell();
        p->warp(to, p->orientation, from != nullptr ? from->getNextCell(p->getPos(), to) : nullptr);
    };
    // Where it walks and how long it stands, from one frame to the next.
    struct Watch {
        float west = 10.0f, east = -10.0f, offLine = 0.0f;
        int standing = 0, longestStand = 0;
        bent::Vec3f last;
        void see(const game::Critter* g) {
            west = std::fmin(west, g->position.x);
            east = std::fmax(east, g->position.x);
            offLine = std::fmax(offLine, std::fabs(g->position.y - 27.5f));
            const float moved = std::hypot(g->position.x - last.x, g->position.y - last.y);
            standing = moved < 1e-3f ? standing + 1 : 0;
            longestStand = std::max(longestStand, standing);
            last = g->position;
        }
    };
    const int second = int(std::lround(mud::g_updateTicksPerSecond));

    script("warp_critter(find_player(), \"end\")");
    for (int i = 0; i < 12 * second; ++i) frame();  // to its post and onto the beat
    Watch before;
    for (int i = 0; i < 25 * second; ++i) {
        frame();
        game::Critter* g = grumbler();
        ASSERT_NE(g, nullptr) << "awake while the squad is near, tick " << i;
        before.see(g);
    }
    EXPECT_LT(before.west, -1.5f);
    EXPECT_GT(before.east, 1.5f);
    EXPECT_LT(before.offLine, 0.3f);
    EXPECT_LT(before.longestStand, second / 2) << "it never stops on its beat";

    // Far in the wing and out of sight: it sleeps.
    warpPlayer(bent::Vec3f(30.0f, 22.0f, 1.0f));
    for (int i = 0; i < 10 * second && grumbler() != nullptr; ++i) frame();
    ASSERT_EQ(grumbler(), nullptr);
    EXPECT_EQ(game::SleepHandlerImp::s_nSleeping, 1);
    for (int i = 0; i < 3 * second; ++i) frame();

    // Back in the end room it wakes and goes back to its beat.
    script("warp_critter(find_player(), \"end\")");
    for (int i = 0; i < 2 * second && grumbler() == nullptr; ++i) frame();
    ASSERT_NE(grumbler(), nullptr) << "awake again";
    for (int i = 0; i < 8 * second; ++i) frame();  // to its post first
    Watch after;
    after.last = grumbler()->position;
    for (int i = 0; i < 25 * second; ++i) {
        frame();
        game::Critter* g = grumbler();
        ASSERT_NE(g, nullptr) << "awake while the squad is near, tick " << i;
        after.see(g);
    }
    EXPECT_LT(after.west, -1.5f);
    EXPECT_GT(after.east, 1.5f) << "it walks its beat again";
    EXPECT_LT(after.offLine, 0.3f) << "and stays on it";
    EXPECT_LT(after.longestStand, second / 2) << "it does not stand idle";
}

}  // namespace
