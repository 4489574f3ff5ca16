#include <algorithm>
#include <cmath>

#include "../script/ScriptLevel.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/world/AIPath.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/SleepHandler.h"
#include "main/critters/Species.h"
#include "main/script/LuaScriptBindings.h"
#include "main/shell/GameLoop.h"

namespace {

// The rooms level's enemy: its generator makes it in the end room, far
// from the squad; it sleeps until the camera comes near and walks its
// beat, idling a while at each end. Blind here (a detectAngle of 0, read
// as its patrol starts), so that it keeps its beat with the squad near.
class SampleLevelBehaviourTest : public ScriptLevel {
protected:
    void SetUp() override {
        ScriptLevel::SetUp();
        lua("species.grumbler.detectAngle = 0");
        if (game::Critter* g = grumbler()) {
            auto* d = static_cast<game::AIDispatch*>(g->control);
            d->killOtherThreads();
            d->spawnMissions(g->species->defaultScript);
        }
    }
    void TearDown() override {
        lua("species.grumbler.detectAngle = 120");
        ScriptLevel::TearDown();
    }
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

TEST_F(SampleLevelBehaviourTest, TheGrumblerSleepsWakesNearTheCameraAndWalksItsBeat) {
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
    // It sleeps, with the level's other far critters (the garden's, the
    // thrower and the cannon), however many they are.
    const int asleep = game::SleepHandlerImp::s_nSleeping;
    EXPECT_GE(asleep, 1);

    // The squad in the end room: the camera comes within its wake distance.
    script("warp_critter(find_player(), \"end\")");
    for (ticks = 0; grumbler() == nullptr && ticks < 120; ++ticks) tickWithCamera();
    game::Critter* g = grumbler();
    ASSERT_NE(g, nullptr);
    EXPECT_LT(game::SleepHandlerImp::s_nSleeping, asleep);
    // It walks its beat. The greeter, made invulnerable by the level's
    // script, never flashes as a hurt critter.
    float greeterAlpha = 1.0f;
    for (ticks = 0; ticks < 900 && state("rooms_script") != 2.0f; ++ticks) {
        tickWithCamera();
        if (const game::Critter* k = game::Critter::findCritter(unsigned(state("rooms_greeter"))))
            greeterAlpha = std::fmin(greeterAlpha, k->alpha);
    }
    ASSERT_EQ(state("rooms_script"), 2.0f);
    EXPECT_EQ(greeterAlpha, 1.0f);
    // Its stands at an end are runs of random length (see the long run
    // below), so it is watched for two minutes, the cannon's balls kept off.
    quiet({"cannon", "thrower"});
    float east = -10.0f, west = 10.0f;
    for (int i = 0; i < 120 * 30; ++i) {
        tickWithCamera();
        if (game::Critter* k = grumbler()) {
            east = std::fmax(east, k->position.x);
            west = std::fmin(west, k->position.x);
        }
    }
    EXPECT_GT(east, 2.0f) << "to one end of its beat";
    EXPECT_LT(west, -2.0f) << "and to the other";
}

// Over a long run with frames drawn, as in the game: the squad in the
// end room, then deep in the wing long enough for the grumbler to fall
// asleep, then back. Awake again, it takes up its beat: it stays on the
// beat's line, reaches both of its ends and stands only at an end, for
// its idles there.
TEST_F(SampleLevelBehaviourTest, TheGrumblerKeepsItsBeatOverALongRunAndAfterASleep) {
    // Drawn every fifteenth tick: often enough for the sleep handler, which
    // asks whether it was drawn in the last two seconds, and cheap enough
    // for the sanitizer build.
    // Drawn with a random stream of its own, as the main loop draws, so
    // what the drawing draws does not steer the grumbler.
    int ticks = 0;
    bent::RandomStream drawing;
    const auto frame = [&ticks, &drawing] {
        tick();
        if (++ticks % 15 == 0) {
            bent::RandomStream* game = bent::setDefaultRandomStream(&drawing);
            game::gameRenderFrame(mud::g_secondsPerUpdateTick);
            bent::setDefaultRandomStream(game);
        }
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
    // One to five idles at an end, of a clip of about 2 seconds; the
    // direction drawn after them points past the end half the time, and the
    // walk there idles again, so a stand is a run of such idles. Watched for
    // two minutes, a stand of a minute (about ten wrong draws in a row) is a
    // fault, not bad luck.
    constexpr int kLongestIdle = 60;
    constexpr int kWatch = 120;

    script("warp_critter(find_player(), \"end\")");
    // The end room's cannon stands idle: its balls would knock the grumbler
    // off its beat.
    quiet({"cannon", "thrower"});
    for (int i = 0; i < 2 * second; ++i) frame();
    Watch before;
    for (int i = 0; i < kWatch * second; ++i) {
        frame();
        game::Critter* g = grumbler();
        ASSERT_NE(g, nullptr) << "awake while the squad is near, tick " << i;
        before.see(g);
    }
    EXPECT_LT(before.west, -1.5f);
    EXPECT_GT(before.east, 1.5f);
    EXPECT_LT(before.offLine, 0.3f);
    EXPECT_LT(before.longestStand, kLongestIdle * second) << "it stands only for its idles";

    // Far in the wing and out of sight: it sleeps.
    warpPlayer(bent::Vec3f(30.0f, 22.0f, 1.0f));
    for (int i = 0; i < 10 * second && grumbler() != nullptr; ++i) frame();
    ASSERT_EQ(grumbler(), nullptr);
    EXPECT_GE(game::SleepHandlerImp::s_nSleeping, 1);
    for (int i = 0; i < 3 * second; ++i) frame();

    // Back in the end room it wakes and goes back to its beat.
    script("warp_critter(find_player(), \"end\")");
    for (int i = 0; i < 2 * second && grumbler() == nullptr; ++i) frame();
    ASSERT_NE(grumbler(), nullptr) << "awake again";
    Watch after;
    after.last = grumbler()->position;
    for (int i = 0; i < kWatch * second; ++i) {
        frame();
        game::Critter* g = grumbler();
        ASSERT_NE(g, nullptr) << "awake while the squad is near, tick " << i;
        after.see(g);
    }
    EXPECT_LT(after.west, -1.5f);
    EXPECT_GT(after.east, 1.5f) << "it walks its beat again";
    EXPECT_LT(after.offLine, 0.3f) << "and stays on it";
    EXPECT_LT(after.longestStand, kLongestIdle * second) << "it does not stand for good";
}

}  // namespace
