#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "elem/bent/gamecube/Hardware.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/world/Coords.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/shader/PixelShader.h"
#include "elem/rancid/skinning/SkinJobKernel.h"
#include "gltf/LevelImporter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/GameController.h"
#include "main/levels/LevelSwitch.h"
#include "main/levels/LevelTypes.h"
#include "main/player/SquadController.h"
#include "main/player/elders/QuessaPlayerControl.h"
#include "main/player/states/MoveStates.h"
#include "main/player/states/PlayerCourse.h"
#include "main/player/states/SampleLevelCourse.h"
#include "platform/gx/Efb.h"
#include "rancid/DrawSupport.h"
#include "support/GoldenImage.h"
#include "support/SampleLevelSource.h"

namespace {

#ifdef TANDREL_SAMPLE_DISC
using bent::Vec3f;

using playertest::fnv;

// The eldest child with her own control on the sample level's collision,
// in the wing east of the end room. Places there (x east, y north, z up):
//   the hall       floor 0, y 25..28.75, x 5..37, open along x
//   the gap        x 17..19 across y 18.75..26.75, its floor at -1.5
//   the ledge      z 2, x 15..23, y 12.75..18.75, up the slope from x 11;
//                  north of it the floor at 0 (x 19..23 clear of the gap)
class SampleLevelCourseTest : public playertest::SampleLevelCourse {
protected:
    struct Outcome {
        std::string path;
        Vec3f at;
        uint64_t hash = 1469598103934665603ull;
        // Heights of the child's position standing on the hall floor, after
        // the jump, on the ledge, after the fall and after the glide.
        float hall = 0, jumped = 0, ledge = 0, fell = 0, gliding = 0, glided = 0;
        float jumpedX = 0, fellY = 0, glidedY = 0;
        std::string walkToSkid, gapJump, ledgeFall, glide;
        int glideTicks = 0, runAnim = -1, skidAnim = -1;
    };

    // Runs the whole script once from a fresh child; `moment` is called at
    // the moments worth a picture.
    Outcome run(const std::function<void(const char*)>& moment = nullptr) {
        auto shot = [&](const char* name) {
            if (moment) moment(name);
        };
        visited.clear();
        game::SquadController squad;
        squad.activeIndex = 2;
        mud::GameStateVar::set("umbrella", 1.0f);
        mud::GameStateVar::set("umbrella_allowed", 1.0f);
        game::Species* s = game::findSpecies("quessa");
        EXPECT_NE(s, nullptr);
        makeChildOf(s, new game::QuessaPlayerControl(), Vec3f(8, 25.9f, 0.5f));
        Outcome out;
        auto step = [&](int n) {
            for (int i = 0; i < n; ++i) {
                tick();
                const int st = control->getState();
                const Vec3f p = critter->getPos();
                out.hash = fnv(out.hash, &st, sizeof st);
                out.hash = fnv(out.hash, &p, sizeof p);
            }
        };
        // The states visited since the last mark.
        size_t mark = 0;
        auto since = [&] {
            std::string part;
            for (size_t i = mark == 0 ? 0 : mark - 1; i < visited.size(); ++i)
                part += std::string(part.empty() ? "" : " ") + std::to_string(visited[i]);
            mark = visited.size();
            return part;
        };

        // Walk east along the hall, run, let go with a skid.
        step(10);
        out.hall = critter->getPos().z;
        stick(0.5f, 0);
        step(20);
        stick(1, 0);
        step(12);
        EXPECT_GT(control->sticks[0].drive, 0.9f);
        out.runAnim = critter->getAnimId();
        stick(0, 0);
        game::CSSkid::ParamBlock skid;
        skid.startSpeed = control->sticks[0].drive;
        control->signalTransition(game::TRANSITION_PUSH, game::CS_SKID, &skid);
        step(3);
        out.skidAnim = critter->getAnimId();
        shot("sample_course_skid");
        step(37);
        out.walkToSkid = since();

        // Back west, then run east along the hall and jump the gap at its edge.
        place(Vec3f(8, 25.9f, out.hall), -1.5707964f);
        step(5);
        since();
        stick(1, 0);
        while (critter->getPos().x < 16.5f && scheduler.nextFrame < 5000) step(1);
        press(game::BUTTON_JUMP);
        step(1);
        release(game::BUTTON_JUMP);
        step(10);
        shot("sample_course_gap");
        step(20);
        stick(0, 0);
        step(20);
        out.jumped = critter->getPos().z;
        out.jumpedX = critter->getPos().x;
        out.gapJump = since();

        // Up the slope onto the ledge, north along it and off its edge.
        place(Vec3f(8, 15.75f, out.hall), -1.5707964f);
        step(5);
        since();
        stick(1, 0);
        while (critter->getPos().x < 21 && scheduler.nextFrame < 5000) step(1);
        stick(0, 0);
        step(20);
        out.ledge = critter->getPos().z;
        stick(0, 1);
        while (critter->getPos().y < 20 && scheduler.nextFrame < 5000) step(1);
        stick(0, 0);
        step(30);
        out.fell = critter->getPos().z;
        out.fellY = critter->getPos().y;
        out.ledgeFall = since();

        // Back on the ledge: jump, open the umbrella near the top and glide
        // north off the ledge with the button held; let go over the floor.
        place(Vec3f(21, 14, out.ledge), 0.0f);
        step(10);
        since();
        stick(0, 1);
        press(game::BUTTON_JUMP);
        step(1);
        release(game::BUTTON_JUMP);
        step(10);
        press(game::BUTTON_JUMP);
        for (int i = 0; i < 60; ++i) {
            step(1);
            if (control->getState() == game::CS_JUMP_GLIDE) ++out.glideTicks;
            if (i == 40) shot("sample_course_glide");
        }
        out.gliding = critter->getPos().z;
        release(game::BUTTON_JUMP);
        stick(0, 0);
        step(60);
        out.glided = critter->getPos().z;
        out.glidedY = critter->getPos().y;
        out.glide = since();

        out.path = path();
        out.at = critter->getPos();
        delete critter;
        critter = nullptr;
        return out;
    }

    void makeChildOf(game::Species* s, game::NewPlayerControl* c, const Vec3f& at) {
        control = c;
        control->setPad(&pad);
        game::CritterInit init;
        init.species = s;
        init.position = at;
        init.control = control;
        critter = new game::Critter(init);
    }
    void place(const Vec3f& at, float heading) {
        critter->warp(at, mud::coords::orient(heading, 0.0f, 0.0f), nullptr);
    }

    // The wing and the child, seen from behind her left and above (under
    // the wing's ceiling, 8 up).
    void drawFrame(const rancidtest::VertexMesh& wing) {
        const Vec3f at = critter->getPos();
        drawWing(wing, Vec3f(at.x - 3.0f, at.y - 6.0f, std::min(at.z + 3.5f, 7.5f)),
                 at + Vec3f(0, 0, -0.3f));
    }
};

// The states are those the rules give, in their order: the walk runs at
// full stick and the skid pushed over it pops back to the walk, which stops;
// the jump at the gap's edge lands on the far side; walking off the ledge
// falls and lands in the default state; the second press opens the
// umbrella, which sinks slowly while held and lands once let go. Two runs
// from a fresh child visit the same states and end in the same place.
TEST_F(SampleLevelCourseTest, TheEldestWalksRunsSkidsJumpsFallsAndGlidesInTheWing) {
    using namespace game;
    const Outcome first = run();
    SCOPED_TRACE(first.path);
    const std::string walk = std::to_string(CS_WALK), stop = std::to_string(CS_IDLE_RESET),
                      idle = std::to_string(CS_IDLE);
    EXPECT_EQ(first.walkToSkid, stop + " " + walk + " " + std::to_string(CS_SKID) + " " + walk +
                                    " " + stop + " " + idle);
    EXPECT_EQ(first.runAnim, anims::RUN);
    EXPECT_EQ(first.skidAnim, anims::SKID);

    EXPECT_EQ(first.gapJump, idle + " " + walk + " " + std::to_string(CS_JUMP) + " " +
                                 std::to_string(CS_JUMP_LAND) + " " + stop + " " + walk + " " +
                                 stop);
    EXPECT_NEAR(first.jumped, first.hall, 0.01f) << "on the far floor, not in the gap";
    EXPECT_GT(first.jumpedX, 19.0f);

    EXPECT_NEAR(first.ledge, first.hall + 2, 0.01f) << "up the slope";
    EXPECT_EQ(first.ledgeFall, stop + " " + walk + " " + stop + " " + walk + " " +
                                   std::to_string(CS_FALL) + " " + stop + " " + walk + " " + stop +
                                   " " + idle);
    EXPECT_NEAR(first.fell, first.hall, 0.01f);
    EXPECT_GT(first.fellY, 18.75f);

    EXPECT_EQ(first.glide, idle + " " + std::to_string(CS_JUMP) + " " +
                               std::to_string(CS_JUMP_GLIDE) + " " + std::to_string(CS_JUMP_LAND) +
                               " " + stop + " " + idle);
    // Two seconds under the umbrella still leave her above the top of a
    // plain jump from the ledge (2.25 up).
    EXPECT_GE(first.glideTicks, 55);
    EXPECT_GT(first.gliding, first.ledge + 2.25f);
    EXPECT_NEAR(first.glided, first.hall, 0.01f) << "down on the floor north of the ledge";
    EXPECT_GT(first.glidedY, 20.5f);

    const Outcome second = run();
    EXPECT_EQ(second.path, first.path);
    EXPECT_EQ(second.at, first.at);
    EXPECT_EQ(second.hash, first.hash);
}
// Pictures of three moments of the course: the skid's first ticks, over the
// gap, under the umbrella off the ledge.
TEST_F(SampleLevelCourseTest, GoldenFramesOfTheSkidTheGapAndTheGlide) {
    rancidtest::Backend backend;
    rancid::installSkinKernel();
    const std::unique_ptr<rancidtest::VertexMesh> wing = wingMesh();
    int frames = 0;
    run([&](const char* name) {
        SCOPED_TRACE(name);
        ++frames;
        drawFrame(*wing);
        EXPECT_NE(gx::efbColor(320, 200), gx::efbColor(5, 5)) << "something is drawn";
        EXPECT_TRUE(goldentest::matchesGolden(name, 0, 0, 640, 480));
    });
    EXPECT_EQ(frames, 3);
}

// The deep pit (x 25..29, y 18.75..26.75, its floor at -4) is closed on
// every side, the chute's side too, where the ground under the chute meets
// it: walking into each of its walls from its middle, through her own
// control, she stays on its floor.
TEST_F(SampleLevelCourseTest, TheEldestWalkingIntoEachWallOfThePitStaysInIt) {
    game::SquadController squad;
    squad.activeIndex = 2;
    makeChildOf(game::findSpecies("quessa"), new game::QuessaPlayerControl(),
                Vec3f(27, 22.75f, -3));
    ticks(30);
    const float floor = critter->getPos().z;
    ASSERT_LT(floor, -3.0f) << "down in the pit";
    struct Case {
        const char* what;
        float x, y;
    };
    const Case cases[] = {
        {"toward the chute", 0, -1}, {"the far side", 0, 1}, {"east", 1, 0}, {"west", -1, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        place(Vec3f(27, 22.75f, floor), 0.0f);
        stick(k.x, k.y);
        float lowest = floor;
        for (int i = 0; i < 120; ++i) {
            tick();
            lowest = std::min(lowest, critter->getPos().z);
        }
        stick(0, 0);
        ticks(10);
        const Vec3f at = critter->getPos();
        EXPECT_GT(lowest, floor - 0.05f);
        EXPECT_NEAR(at.z, floor, 0.05f);
        EXPECT_GT(at.x, 25.0f);
        EXPECT_LT(at.x, 29.0f);
        EXPECT_GT(at.y, 18.75f);
        EXPECT_LT(at.y, 26.75f);
        // She went as far as the wall.
        EXPECT_GT(std::fabs(k.x != 0 ? at.x - 27 : at.y - 22.75f), 1.0f);
    }
    delete critter;
    critter = nullptr;
}

// A child falling where the level has no floor ends the squad's life once
// she is further below its lowest ground (the wing's footings at -5) than
// the lethal fall, here set to 20: the level then restarts at its
// checkpoint.
TEST_F(SampleLevelCourseTest, AChildFallingBelowTheLevelEndsTheSquadsLife) {
    ASSERT_EQ(mud::lua_dostring(g_LuaState, "FALL_DEATH_HEIGHT = 20"), 0);
    game::SquadController squad;
    squad.activeIndex = 2;
    makeChildOf(game::findSpecies("quessa"), new game::QuessaPlayerControl(), Vec3f(60, 60, -10));
    squad.members[2] = critter;
    float before = critter->getPos().z;
    int ticked = 0;
    while (!game::deathSwitchWaiting() && ticked++ < 300) {
        before = critter->getPos().z;
        tick();
        squad.updateTask();
        if (!game::deathSwitchWaiting()) {
            EXPECT_EQ(game::globals.getGroupHealth(), 100.0f);
        }
    }
    EXPECT_TRUE(game::deathSwitchWaiting());
    EXPECT_EQ(game::globals.getGroupHealth(), 0.0f);
    EXPECT_GE(before, -25.0f);
    EXPECT_LT(critter->getPos().z, -25.0f);
    // Once under way the restart is not started again.
    game::globals.setGroupHealth(100.0f);
    EXPECT_TRUE(squad.checkFellOutOfLevel());
    EXPECT_EQ(game::globals.getGroupHealth(), 100.0f);
    ASSERT_EQ(mud::lua_dostring(g_LuaState, "FALL_DEATH_HEIGHT = nil"), 0);
    delete critter;
    critter = nullptr;
}

// A binding the disc's table leaves out falls to A, the jump, and the
// eldest's stilts button then takes every jump press first. Each button a
// child reads in play is named apart from the jump.
TEST_F(SampleLevelCourseTest, NoChildsOwnButtonSharesTheJump) {
    struct Case {
        const char* what;
        uint8_t button;
    };
    const Case cases[] = {{"attack", game::BUTTON_ATTACK},
                          {"action", game::BUTTON_ACTION},
                          {"stilts", game::BUTTON_STILTS},
                          {"shoot", game::BUTTON_SHOOT},
                          {"inhale", game::BUTTON_INHALE},
                          {"bite", game::BUTTON_BITE},
                          {"switchPlayers", game::BUTTON_SWITCH_PLAYERS}};
    EXPECT_EQ(game::BUTTON_JUMP, bent::BUTTON_A);
    for (const Case& k : cases) EXPECT_NE(k.button, game::BUTTON_JUMP) << k.what;
}
#endif

}  // namespace
