/*
 * Poses one camera at a time in the sample rooms, draws what it sees and compares the picture with
 * a golden one. The base fixture puts a player and a player camera into the world, and the level
 * fixture adds a camera path beside them. A test sets up and activates its camera, runs it until
 * it has settled, and then calls frame, which makes one more camera step before drawing. That
 * extra step belongs to each test's count of ticks.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/rancid/frame/Rancid.h"
#include "main/camera/BlendCamera.h"
#include "main/camera/CamNavigationSystem.h"
#include "main/camera/CameraStep.h"
#include "main/camera/CameraWorld.h"
#include "main/camera/FirstPersonCamera.h"
#include "main/camera/FirstPersonPositioner.h"
#include "main/camera/PathCamera.h"
#include "main/camera/PimmetCamera.h"
#include "main/camera/PlayerCamera.h"
#include "main/camera/StringPathCam.h"
#include "support/GoldenImage.h"

namespace {

using bent::Vec3f;

// Frames of the sample rooms drawn through the level's camera step, compared
// with golden pictures in tests/golden (TANDREL_REWRITE_GOLDEN=1 remakes
// them; look at them before committing).
class CameraFrame : public ::testing::Test {
protected:
    CameraFrame() {
        player.place(Vec3f(0, 11.5f, 1), 0.0f, world.cell(1));
        world.sim.playerThing = &player;
        camera.setFocus(&player);
        camera.activate();
        world.stack.setFallback(&camera);
    }
    // The player is a member of the fixture and dies before the world does, so the world must not
    // keep pointing at it.
    ~CameraFrame() override { world.sim.playerThing = nullptr; }
    // Steps the cameras, then draws the frame and compares it.
    ::testing::AssertionResult frame(const char* name) {
        rancid::beginScene();
        rancid::setViewport(0, 0, 640, 480);
        game::CameraStep::run(world.kTick, true, 640.0f / 480.0f, 0.25f, 200.0f);
        // The cell is asked for after the step, because the step may carry the camera into another
        // room; the frame is set up from the room the camera is in now.
        world.renderer.setupFrame(game::CameraStep::cameraCell());
        world.renderer.renderFrame();
        ::testing::AssertionResult r = goldentest::matchesGolden(name, 0, 0, 640, 480);
        rancid::endScene(false);
        return r;
    }

    // Declared first so that it is destroyed last: the camera and the player below refer to the
    // world and go before it.
    cameratest::CameraWorld world;
    cameratest::Target player;
    game::PlayerCamera camera;
};

TEST_F(CameraFrame, ThePlayerCameraLooksIntoTheHallOverThePlayer) {
    // From behind the hall's doorway, after the camera settled.
    for (int i = 0; i < 30; ++i) camera.update(world.kTick);
    // The player stands in cell 1, but the camera has drawn back through the doorway into cell 0,
    // so the two cells must not be confused.
    EXPECT_EQ(game::CameraStep::cameraCell(), world.cell(0));
    EXPECT_TRUE(frame("camera_player"));
}

TEST_F(CameraFrame, TheFirstPersonCameraLooksFromTheChildsEyes) {
    game::Critter* child = world.critter("child", Vec3f(0, 11.5f, 1), 0.0f, 1);
    // A real critter takes the place of the plain target as the player here; the fixture's
    // destructor clears the pointer either way.
    world.sim.playerThing = child;
    game::FirstPersonCamera eyes(new game::CritterCamPositioner(child), false);
    eyes.activate();
    EXPECT_TRUE(frame("camera_first_person"));
    EXPECT_EQ(game::CameraStep::cameraCell(), world.cell(1));
}

// The level cameras over a camera path along the hall, 3 to the side of
// the player and 2.5 up.
class LevelCameraFrame : public CameraFrame {
protected:
    LevelCameraFrame() {
        // The path runs from y 10.5 to 19.5, and the player is moved to y 15, level with its
        // middle, so cameras have room on both sides.
        const Vec3f points[] = {Vec3f(3, 10.5f, 2.5f), Vec3f(3, 19.5f, 2.5f)};
        game::createCamNavSystem()->addPath(
            new game::CamNavigationPath(2, points, 0.25f, false, nullptr));
        player.place(Vec3f(0, 15, 1), 0.0f, world.cell(1));
    }
    // This body runs before the base fixture's members are destroyed, so the blends go while the
    // player camera and the world still exist.
    ~LevelCameraFrame() override {
        game::BlendCamera::destroyAll();
        game::destroyCamNavSystem();
    }
    // Steps the cameras without drawing.
    void run(int ticks) {
        // The arguments match those in frame, so run(30) followed by frame amounts to 31 equal
        // steps.
        for (int i = 0; i < ticks; ++i)
            game::CameraStep::run(world.kTick, true, 640.0f / 480.0f, 0.25f, 200.0f);
    }
};

TEST_F(LevelCameraFrame, ThePathCameraLooksAcrossTheHallFromItsPath) {
    game::PathCamera cam("hall", false);
    cam.warp(Vec3f(3, 10.5f, 2.5f), bent::Quat4f(), world.cell(1));
    cam.setOffsetAlongPath(2.0f);
    cam.activate();
    run(90);
    // The camera started at 10.5; being beyond the player's 15 shows that it travelled along the
    // path and that the offset of 2 carries it ahead.
    EXPECT_GT(cam.position.y, 15.0f);
    EXPECT_TRUE(frame("camera_path"));
}

TEST_F(LevelCameraFrame, TheStringPathCameraHangsBehindAndAbove) {
    game::StringPathCam cam(0.0f);
    cam.warp(Vec3f(0, 11, 2), bent::Quat4f(), world.cell(1));
    cam.setYOffset(-3.0f);
    cam.setZOffset(1.0f);
    cam.followPlayer = 1;
    cam.activate();
    run(30);
    // The player's y of 15 with the offset of -3 gives 12, one metre on from where the camera was
    // put.
    EXPECT_NEAR(cam.position.y, 12.0f, 0.01f);
    EXPECT_TRUE(frame("camera_string_path"));
}

// Game-state values kept for a scope: each goes back to what it was, or to
// the camera's default where it did not exist yet.
class KeptGameState {
public:
    // In the list passed in, fallback is the camera's default; in kept_ it holds the value to put
    // back.
    struct Value {
        const char* name;
        float fallback;
    };
    explicit KeptGameState(std::initializer_list<Value> values) {
        for (const Value& v : values) {
            // Looked up first, because a value that does not exist yet has nothing to save and the
            // default has to stand in.
            mud::SharedValue* found = mud::SharedValue::find(v.name);
            kept_.push_back({v.name, found != nullptr ? found->value : v.fallback});
        }
    }
    // Restoring in the destructor also covers a test that returns early.
    ~KeptGameState() {
        for (const Value& v : kept_) mud::GameStateVar::set(v.name, v.fallback);
    }

private:
    std::vector<Value> kept_;
};

TEST_F(LevelCameraFrame, TheYoungestChildsCameraWatchesFromHerSide) {
    // This has to come before the set below, or 0 would be kept as the old path mode. Being
    // declared before the camera, it is also destroyed after it, so changes made to these values
    // during the camera's life are undone.
    KeptGameState kept({{"* pimmetcam/pathmode", 1.0f},
                        {"* pimmetcam/offset/x", 7.0f},
                        {"* pimmetcam/offset/y", 0.0f},
                        {"* pimmetcam/offset/z", 2.0f}});
    mud::GameStateVar::set("* pimmetcam/pathmode", 0.0f);
    game::PimmetCamera cam;
    cam.warp(Vec3f(0, 12, 2), bent::Quat4f(), world.cell(1));
    cam.setXOffset(4.0f);
    cam.setYOffset(0.0f);
    cam.setZOffset(1.0f);
    cam.activate();
    run(30);
    EXPECT_TRUE(frame("camera_pimmet"));
}

TEST_F(LevelCameraFrame, ABlendHalfWayFromThePlayerCameraToAFixedOne) {
    for (int i = 0; i < 30; ++i) camera.update(world.kTick);
    game::TandrelCamera fixed(false);
    fixed.freezePlayer = 0;
    // From (4, 18, 3) the direction (-4, -3, -2) leads to (0, 15, 1), which is where the player
    // stands.
    fixed.warp(Vec3f(4, 18, 3), mud::coords::orient(Vec3f(-4, -3, -2), 0.0f), world.cell(1));
    // Not deleted here: the fixture's destroyAll takes care of it.
    game::BlendCamera* blend = new game::BlendCamera;
    blend->init(&camera, &fixed, 2.0f);
    // The frame's own step is the half-way tick.
    for (int i = 0; i < 29; ++i) blend->update(1.0f / 30.0f);
    EXPECT_TRUE(frame("camera_blend"));
    // At half way the blend must still exist; it may not end itself early.
    EXPECT_EQ(game::BlendCamera::existing(), blend);
}

}  // namespace
