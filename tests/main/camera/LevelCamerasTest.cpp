/*
 * Steps the follow, lerp, script and first-person cameras by hand through the rooms of CameraWorld
 * and checks pose, camera stack and dead-thing queue against values worked out beforehand. A
 * fixture builds a fresh world for its test, and the test calls update itself, so the number of
 * calls times the tick is the time that has passed. The script tests go through Lua: they run a
 * chunk in the world's Lua state, then look the camera up with LuaScriptCamera::existing. The game
 * controller lies outside the world, so the fixture resets it before and after a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "main/camera/CameraWorld.h"
#include "main/camera/FirstPersonCamera.h"
#include "main/camera/FirstPersonPositioner.h"
#include "main/camera/LerpCamera.h"
#include "main/camera/LuaScriptCamera.h"
#include "main/camera/PlayerCamera.h"
#include "main/camera/TandrelCamera.h"
#include "main/critters/GameController.h"
#include "main/shell/Globals.h"

namespace {

using bent::Quat4f;
using bent::Vec3f;

constexpr float kPi = 3.14159265f;
// Stands in for a bad setting or stick reading. NaN is unequal even to itself, so the tests check
// the value a camera falls back to, or that its pose stays finite.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

class LevelCameras : public ::testing::Test {
protected:
    LevelCameras() { game::getGameController()->initControllerState(); }
    ~LevelCameras() override {
        game::getGameController()->initControllerState();
        // Cleared while the player still exists: the members are destroyed after this body, player
        // first and then world, so the simulation is not left pointing at a destroyed thing.
        world.sim.playerThing = nullptr;
    }
    cameratest::CameraWorld world;
    cameratest::Target player;
};

TEST_F(LevelCameras, TheFollowCameraLooksAtThePlayerPlusItsOffset) {
    player.place(Vec3f(0, 5, 1), 0.0f, world.cell(0));
    world.sim.playerThing = &player;
    game::TandrelCamera cam(false);
    cam.warp(Vec3f(0, 0, 2), Quat4f(), world.cell(0));
    cam.followPlayer = 1;
    cam.setZOffset(1.0f);
    // A NaN offset is stored as 0 and so cannot spread into the pose.
    cam.setXOffset(kNaN);
    EXPECT_EQ(cam.xOffset, 0.0f);
    // Activation already turns it.
    cam.activate();
    // The look target is the player's height 1 plus the offset 1, which equals the camera's height
    // 2, so the view is level and the slope z / y is 0.
    const Vec3f look = cam.getOrient().transformYAxis();
    EXPECT_NEAR(look.z / look.y, 0.0f, 1e-4f);
    // Within 0.1 of the look target the orientation stays.
    player.place(Vec3f(0, 0.05f, 1), 0.0f, world.cell(0));
    // The target is now (0, 0.05, 2) and the camera is at (0, 0, 2). A direction taken over so
    // short a distance would swing wildly, which is why the old orientation has to stay.
    const Quat4f before = cam.getOrient();
    cam.update(world.kTick);
    EXPECT_EQ(cam.getOrient().w, before.w);
    // The stick: nothing inside the dead zone, a turn outside it.
    cam.followPlayer = 0;
    cam.readController = 1;
    game::getGameController()->cStick = bent::Vec2f(0.1f, -0.1f);
    cam.update(world.kTick);
    EXPECT_EQ(cam.getOrient().w, before.w);
    game::getGameController()->cStick = bent::Vec2f(1.0f, 0.0f);
    const float h0 = mud::coords::heading(cam.getOrient());
    cam.update(world.kTick);
    // Heading grows toward the left, so pushing the stick right lowers it.
    EXPECT_LT(mud::coords::heading(cam.getOrient()), h0);
}

TEST(SoftMove, CoversItsShareOfTheWayAndNeverMore) {
    struct Case {
        Vec3f from, to;
        float seconds, rate;
        Vec3f expect;
    };
    // The share is seconds times rate, held between 0 and 1. The first case gives 0.1 * 2 = 0.2 of
    // 10, which is 2; the second gives 0.5 * 2 = 1, the whole way. Equal end points must not
    // divide by a zero distance, and negative time must not move backwards.
    const Case cases[] = {
        {Vec3f(0, 0, 0), Vec3f(10, 0, 0), 0.1f, 2.0f, Vec3f(2, 0, 0)},
        {Vec3f(0, 0, 0), Vec3f(10, 0, 0), 0.5f, 2.0f, Vec3f(10, 0, 0)},
        {Vec3f(1, 1, 1), Vec3f(1, 1, 1), 0.1f, 2.0f, Vec3f(1, 1, 1)},
        {Vec3f(0, 0, 0), Vec3f(10, 0, 0), -1.0f, 2.0f, Vec3f(0, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::TandrelCamera::softMove(c.from, c.to, c.seconds, c.rate), c.expect);
}

TEST_F(LevelCameras, ALerpCameraGlidesThenKeepsFacingWhatItWatches) {
    // Allocated with new because destroyAll deletes it at the end of the test; a local would be
    // destroyed twice.
    game::LerpCamera* cam = new game::LerpCamera;
    cam->init(Vec3f(0, 1, 2), Quat4f(), world.cell(0));
    EXPECT_EQ(world.stack.getActiveCamera(), cam);
    player.place(Vec3f(3, 8, 1), 0.0f, world.cell(0));
    cam->setGoal(Vec3f(0, 5, 2), &player, 1.0f, false);
    for (int i = 0; i < 15; ++i) cam->update(1.0f / 30.0f);
    // Fifteen updates are half of the one second move, so y is half way from 1 to 5.
    EXPECT_NEAR(cam->position.y, 3.0f, 1e-3f);
    for (int i = 0; i < 20; ++i) cam->update(1.0f / 30.0f);
    // Twenty more updates run past the end of the move. The comparison is exact because the camera
    // must land on the goal itself and stay there.
    EXPECT_EQ(cam->position, Vec3f(0, 5, 2));
    // It keeps turning toward the thing, and once it is gone it stays.
    player.walk(Vec3f(-3, 8, 1));
    cam->update(1.0f / 30.0f);
    EXPECT_LT(cam->getOrient().transformYAxis().x, -0.5f);
    {
        // A thing at the eye gives no direction to look in, and the move time is NaN. Leaving the
        // block destroys the thing while the camera still has it as its goal, so the next update
        // must notice that it is gone.
        cameratest::Target atCamera;
        atCamera.place(Vec3f(0, 5, 2), 0.0f, world.cell(0));
        cam->setGoal(Vec3f(0, 5, 2), &atCamera, kNaN, false);
        cam->update(1.0f / 30.0f);
    }
    cam->update(1.0f / 30.0f);
    EXPECT_TRUE(std::isfinite(cam->getOrient().w));
    // Still the direction toward (-3, 8, 1) from before, so neither the zero distance nor the lost
    // thing changed the view.
    EXPECT_LT(cam->getOrient().transformYAxis().x, -0.5f);
    // Done moving with destroy-when-done: queued once, and destroyAll
    // deletes it without the purge deleting it again.
    cam->setGoal(Vec3f(0, 6, 2), Quat4f(), 0.0f, true);
    cam->update(1.0f / 30.0f);
    EXPECT_EQ(world.sim.deadThings.size(), 1u);
    game::LerpCamera::destroyAll();
    EXPECT_TRUE(game::LerpCamera::list().empty());
    // The camera was still queued when destroyAll deleted it, so its entry must have left the
    // queue by now.
    world.sim.purge();
    EXPECT_EQ(world.stack.getActiveCamera(), nullptr);
}

// Adds the camera functions to the Lua state, which the base fixture's world has already created.
// The destructor body runs before the base's members go, so the cameras are deleted while the
// stack and the simulation still exist.
class ScriptCameras : public LevelCameras {
protected:
    ScriptCameras() { game::registerCameraScriptFunctions(g_LuaState); }
    ~ScriptCameras() override { game::LerpCamera::destroyAll(); }
    // luaL_dostring returns nonzero for a syntax error as well as a runtime error. A failed ASSERT
    // leaves this helper but not the test that called it.
    void run(const char* chunk) { ASSERT_EQ(luaL_dostring(g_LuaState, chunk), 0); }
};

TEST_F(ScriptCameras, PointCameraRefusesWhatItCannotFind) {
    // Nothing to look at, or no such locators: no camera is made.
    for (const char* chunk : {"point_camera('spot')", "point_camera('wait')", "point_camera(7)",
                              "point_camera('spot nowhere', 2)", "point_camera()"}) {
        SCOPED_TRACE(chunk);
        // The refusal has to be quiet: a call that raised a Lua error would fail inside run.
        run(chunk);
        EXPECT_EQ(game::LuaScriptCamera::existing(), nullptr);
        EXPECT_EQ(world.stack.getActiveCamera(), nullptr);
    }
    // Nothing to disable.
    run("disable_camera()");
}

TEST_F(ScriptCameras, DisableCameraTakesTheScriptCameraOffTheStack) {
    game::PlayerCamera fallback;
    // The fallback is what the stack returns when no other camera is on it, so the last check
    // below can tell an emptied stack from one still holding the script camera.
    world.stack.setFallback(&fallback);
    world.stack.update();
    // Made without a child: at the active camera's pose and cell.
    game::LuaScriptCamera* cam = game::LuaScriptCamera::getScriptCamera();
    // The first call makes the camera and later calls return the same one.
    EXPECT_EQ(game::LuaScriptCamera::getScriptCamera(), cam);
    EXPECT_EQ(world.stack.getActiveCamera(), cam);
    run("disable_camera()");
    EXPECT_EQ(game::LuaScriptCamera::existing(), nullptr);
    EXPECT_EQ(world.stack.getActiveCamera(), &fallback);
}

TEST_F(LevelCameras, FirstPersonLooksAroundWithinItsLimits) {
    game::Critter* child = world.critter("child", Vec3f(0, 5, 1), 0.0f, 0);
    world.sim.playerThing = child;
    game::PlayerCamera behind;
    behind.setFocus(child);
    behind.activate();
    world.stack.setFallback(&behind);
    // Held by pointer so that the test can delete it midway and see what its destructor does to
    // the child and the stack.
    auto* cam = new game::FirstPersonCamera(new game::CritterCamPositioner(child), false);
    cam->activate();
    EXPECT_EQ(game::globals.firstPersonCamera, 1);
    bent::ControllerState& pad = *game::getGameController();
    // The first update starts where the positioner faces.
    cam->update(1.0f / 30.0f);
    EXPECT_EQ(cam->yawOffset, 0.0f);
    // The 0.6 matches the species table of the world: radius 0.3 times aspect ratio 2.
    EXPECT_EQ(cam->position, child->getPos() + Vec3f(0, 0, 0.6f));
    // Full left for a second: 30 degrees; on to the 70 degree limit.
    pad.mainStick = bent::Vec2f(-1.0f, 0.0f);
    for (int i = 0; i < 30; ++i) cam->update(1.0f / 30.0f);
    EXPECT_NEAR(cam->yawOffset, 30.0f, 1e-3f);
    for (int i = 0; i < 90; ++i) cam->update(1.0f / 30.0f);
    // Ninety more updates at 30 degrees a second would reach 120, so the limit cuts in, and it
    // does so exactly.
    EXPECT_EQ(cam->yawOffset, 70.0f);
    // Stick input that is no number counts as centred; looking up stops
    // short of straight up.
    pad.mainStick = bent::Vec2f(kNaN, 1.0f);
    for (int i = 0; i < 200; ++i) cam->update(1.0f / 30.0f);
    EXPECT_EQ(cam->yawOffset, 70.0f);
    // Straight up, the view direction has no heading left, so the pitch must stay below a quarter
    // turn however long the stick is held.
    EXPECT_LT(mud::coords::pitch(cam->getOrient()), kPi * 0.5f);
    EXPECT_TRUE(std::isfinite(cam->getOrient().w));
    // Going away: the child turns to face the view's heading, and the
    // player camera takes the view, behind it.
    delete cam;
    EXPECT_EQ(game::globals.firstPersonCamera, 0);
    EXPECT_EQ(world.stack.getActiveCamera(), &behind);
    // The offset is in degrees and headings are in radians. The child started at heading 0, so its
    // new heading is the yaw offset alone.
    EXPECT_NEAR(mud::coords::heading(child->getOrient()), 70.0f * kPi / 180.0f, 1e-3f);
    EXPECT_NEAR(mud::coords::heading(behind.getOrient()), 70.0f * kPi / 180.0f, 0.1f);
    world.sim.playerThing = nullptr;
}

TEST_F(LevelCameras, TheFirstPersonRequestCountsHeldTicks) {
    game::BUTTON_CAMERA_RESET = 5;
    bent::ControllerState& pad = *game::getGameController();
    mud::GameStateVar::set("AllowFirstPersonCamera", 1.0f);
    pad.buttons[5] = 1.0f;
    // A call counts as one tick: ten held calls are refused and the eleventh is granted.
    for (int i = 1; i <= 10; ++i) EXPECT_FALSE(game::wantFirstPersonCamera()) << i;
    EXPECT_TRUE(game::wantFirstPersonCamera());
    pad.buttons[5] = 0.0f;
    EXPECT_FALSE(game::wantFirstPersonCamera());
    mud::GameStateVar::set("goFirstPerson", -1.0f);
    pad.buttons[5] = 1.0f;
    // Twelve held calls are more than the eleven that were enough above, so the refusal comes from
    // the -1 and not from a short count.
    for (int i = 0; i < 12; ++i) EXPECT_FALSE(game::wantFirstPersonCamera());
    mud::GameStateVar::set("goFirstPerson", 1.0f);
    pad.buttons[5] = 0.0f;
    // With the variable at 1 the request holds without the button.
    EXPECT_TRUE(game::wantFirstPersonCamera());
    mud::GameStateVar::set("goFirstPerson", 0.0f);
    mud::GameStateVar::set("AllowFirstPersonCamera", 0.0f);
}

TEST_F(LevelCameras, ShootingGalleryReticleStaysOnTheScreen) {
    game::ShootingGalleryCamera cam(
        new game::CritterCamPositioner(world.critter("child", Vec3f(0, 5, 1), 0.0f, 0)), true);
    // The reticle is measured from the centre of the screen, so its bounds are half the width and
    // half the height. Ten seconds of full stick to the right and down drive it toward two of
    // them.
    const bent::Vec2f dim = mud::ui::getScreenDim();
    game::getGameController()->mainStick = bent::Vec2f(1.0f, -1.0f);
    for (int i = 0; i < 300; ++i) cam.update(1.0f / 30.0f);
    EXPECT_LE(cam.reticlePos.x, dim.x * 0.5f);
    EXPECT_GE(cam.reticlePos.y, -dim.y * 0.5f);
    EXPECT_TRUE(std::isfinite(cam.getReticlePos().x));
}

}  // namespace

namespace {

TEST_F(ScriptCameras, PointCameraWithACritterKeepsFacingIt) {
    game::PlayerCamera fallback;
    world.stack.setFallback(&fallback);
    world.stack.update();
    game::Critter* enemy = world.critter("enemy", Vec3f(3, 8, 1), 0.0f, 0);
    char chunk[64];
    // The script names the critter by its id, so the number is printed into the chunk.
    std::snprintf(chunk, sizeof chunk, "point_camera(%u, 2)", enemy->uniqueId);
    run(chunk);
    game::LuaScriptCamera* cam = game::LuaScriptCamera::existing();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->lookAtThing.get(), enemy);
    EXPECT_EQ(cam->duration, 2.0f);
    // Three seconds, longer than the two the move takes, so what follows tests the facing alone.
    for (int i = 0; i < 90; ++i) cam->update(1.0f / 30.0f);
    enemy->warp(Vec3f(-3, 8, 1), enemy->getOrient(), world.cell(0));
    cam->update(1.0f / 30.0f);
    const Vec3f look = cam->getOrient().transformYAxis();
    mud::CameraTargetInfo info;
    enemy->getCameraTargetInfo(&info);
    // Aims at the point the critter reports for cameras, which need not be its position. A dot
    // product above 0.999 means within about 2.6 degrees of it.
    const Vec3f toward = (info.position - cam->position).normalized();
    EXPECT_GT(bent::dot(look, toward), 0.999f);
    // Twice: the same camera, and a time that is no number is none.
    run("point_camera(0/0)");
    // In Lua 0/0 is NaN. As a thing to look at it finds nothing and leaves the camera alone; as a
    // time it is stored as 0.
    run((std::string("point_camera(") + std::to_string(enemy->uniqueId) + ", 0/0)").c_str());
    EXPECT_EQ(game::LuaScriptCamera::existing(), cam);
    EXPECT_EQ(cam->duration, 0.0f);
}

}  // namespace

namespace {

TEST_F(LevelCameras, FirstPersonLimitsAreMagnitudesWithTheirDefaults) {
    struct Case {
        const char* table;
        float pitch, yaw;
    };
    // A negative limit loses its sign, so -40 gives 40. A missing, NaN or infinite value gives the
    // default, 90 for pitch and 70 for yaw.
    const Case cases[] = {
        {"firstPersonCamera = nil", 90, 70},
        {"firstPersonCamera = { MAX_FIRST_PERSON_PITCH = -40, MAX_FIRST_PERSON_YAW = 20 }", 40, 20},
        {"firstPersonCamera = { MAX_FIRST_PERSON_PITCH = 0/0, MAX_FIRST_PERSON_YAW = 1/0 }", 90,
         70},
    };
    game::Critter* child = world.critter("child", Vec3f(0, 5, 1), 0.0f, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        ASSERT_EQ(mud::lua_dostring(g_LuaState, c.table), 0);
        // Built after the chunk has run, because the limits are checked straight after
        // construction, without an update.
        game::FirstPersonCamera cam(new game::CritterCamPositioner(child), false);
        EXPECT_EQ(cam.maxPitch, c.pitch);
        EXPECT_EQ(cam.maxYaw, c.yaw);
    }
    // A camera node's own limits, the same way.
    game::FirstPersonCamera node(new game::CritterCamPositioner(child), false, -30.0f, kNaN);
    EXPECT_EQ(node.maxPitch, 30.0f);
    EXPECT_EQ(node.maxYaw, 70.0f);
}

TEST_F(ScriptCameras, WithoutACameraOrAChildTheScriptCameraStartsAtTheOrigin) {
    game::LuaScriptCamera* cam = game::LuaScriptCamera::getScriptCamera();
    EXPECT_EQ(cam->position, Vec3f());
    // No cell is a valid state here, and the update below has to cope with it and leave the
    // position alone.
    EXPECT_EQ(cam->getThingCell(), nullptr);
    cam->update(1.0f / 30.0f);
    EXPECT_EQ(cam->position, Vec3f());
}

}  // namespace
