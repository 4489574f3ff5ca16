#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/render/Fader.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/Critter.h"
#include "main/critters/GameController.h"
#include "main/levels/GameLevel.h"
#include "main/levels/LevelTestSupport.h"
#include "main/player/SquadController.h"
#include "support/GoldenImage.h"

#ifdef TANDREL_SAMPLE_DISC

namespace {

using bent::Vec3f;
using game::Critter;
using game::SquadController;

// The sample level as the player sees it: lit and textured, each room and
// the wing's features from behind the eldest, the camera settled.
class SampleLevelLookTest : public LevelTest {
protected:
    // The level entered at the spot with the youngest alone, standing at
    // feet facing the way given, and the frame shown once the camera has
    // come round behind her.
    static bool viewFrom(const char* spot, const Vec3f& feet, const Vec3f& facing) {
        game::postLevelSwitch("loc/levels/rooms", spot);
        tick();
        SquadController* squad = level() != nullptr ? level()->getSquad() : nullptr;
        mud::Node* node = mud::g_sim->getShapeNodeByName(spot);
        mud::LocatorNode* at = node != nullptr ? node->isLocatorNode() : nullptr;
        if (squad == nullptr || at == nullptr) return false;
        squad->init(level(), 1, 0, at->getWorldPosition(), at->getFirstCell());
        Critter* kid = squad->getPlayer(0);
        if (kid == nullptr) return false;
        tick(2);
        kid->warp(feet + Vec3f(0, 0, kid->bodyZRadius()), mud::coords::orient(facing, 0.0f),
                  kid->getThingCell());
        // Past the fade in.
        for (int i = 0;
             i < 300 && mud::g_sim->fader != nullptr && !mud::g_sim->fader->fadeComplete(); ++i)
            tick();
        // The camera turned round behind her, and settled.
        press(0, game::BUTTON_CAMERA_RESET);
        tick(2);
        release(0, game::BUTTON_CAMERA_RESET);
        tick(45);
        shownFrame();
        return true;
    }
    // The sum of red, green and blue over the 5 x 5 pixels round (x, y).
    static int brightness(int x, int y) {
        int sum = 0;
        for (int j = -2; j <= 2; ++j)
            for (int i = -2; i <= 2; ++i) {
                const uint32_t c = gx::efbColor(x + i, y + j);
                sum += int(c & 0xFF) + int((c >> 8) & 0xFF) + int((c >> 16) & 0xFF);
            }
        return sum / 25;
    }
};

TEST_F(SampleLevelLookTest, EachRoomAndTheWingsFeaturesAsThePlayerSeesThem) {
    const Vec3f kEast(1, 0, 0), kNorth(0, 1, 0);
    const struct {
        const char* golden;
        const char* spot;
        Vec3f feet, facing;
    } views[] = {
        {"look_entry", "startspot", {0, 2, 0}, kNorth},
        {"look_hall", "hall", {-2, 11, 0}, kNorth},
        {"look_end", "end", {-3, 21, 0}, kNorth},
        {"look_wing_slope_and_ledge", "wing", {10, 15, 0}, kNorth},
        {"look_wing_trench", "wing", {16, 21.5f, 0}, kNorth},
        {"look_wing_pit", "wing", {24.3f, 23, 0}, kNorth},
        {"look_wing_pool", "wing", {34, 22, 0.1f}, kNorth},
        {"look_cellar", "cellar", {-7, 25, 0}, {-1, -0.3f, 0}},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.golden);
        ASSERT_TRUE(viewFrom(v.spot, v.feet, v.facing));
        EXPECT_TRUE(goldentest::matchesGolden(v.golden, 0, 0, 640, 480));
        if (std::string(v.golden) != "look_wing_pit") continue;
        // The drop shows by light alone: the floor at the pit's near edge
        // and beyond its far edge stand out from its far wall between them.
        const int nearFloor = brightness(400, 330), wall = brightness(470, 280),
                  farFloor = brightness(470, 200);
        EXPECT_GT(nearFloor, 2 * wall + 60) << nearFloor << " against " << wall;
        EXPECT_GT(farFloor, 2 * wall + 60) << farFloor << " against " << wall;
    }
}

}  // namespace

#endif
