#include <gtest/gtest.h>

#include "elem/rancid/frame/Rancid.h"
#include "main/camera/CameraStep.h"
#include "main/camera/CameraWorld.h"
#include "main/camera/FirstPersonCamera.h"
#include "main/camera/FirstPersonPositioner.h"
#include "main/camera/PlayerCamera.h"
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
    ~CameraFrame() override { world.sim.playerThing = nullptr; }
    // Steps the cameras, then draws the frame and compares it.
    ::testing::AssertionResult frame(const char* name) {
        rancid::beginScene();
        rancid::setViewport(0, 0, 640, 480);
        game::CameraStep::run(world.kTick, true, 640.0f / 480.0f, 0.25f, 200.0f);
        world.renderer.setupFrame(game::CameraStep::cameraCell());
        world.renderer.renderFrame();
        ::testing::AssertionResult r = goldentest::matchesGolden(name, 0, 0, 640, 480);
        rancid::endScene(false);
        return r;
    }

    cameratest::CameraWorld world;
    cameratest::Target player;
    game::PlayerCamera camera;
};

TEST_F(CameraFrame, ThePlayerCameraLooksIntoTheHallOverThePlayer) {
    // From behind the hall's doorway, after the camera settled.
    for (int i = 0; i < 30; ++i) camera.update(world.kTick);
    EXPECT_EQ(game::CameraStep::cameraCell(), world.cell(0));
    EXPECT_TRUE(frame("camera_player"));
}

TEST_F(CameraFrame, TheFirstPersonCameraLooksFromTheChildsEyes) {
    game::Critter* child = world.critter("child", Vec3f(0, 11.5f, 1), 0.0f, 1);
    world.sim.playerThing = child;
    game::FirstPersonCamera eyes(new game::CritterCamPositioner(child), false);
    eyes.activate();
    EXPECT_TRUE(frame("camera_first_person"));
    EXPECT_EQ(game::CameraStep::cameraCell(), world.cell(1));
}

}  // namespace
