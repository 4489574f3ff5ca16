#include "main/ui/CheatHandler.h"

#include <gtest/gtest.h>

#include "elem/bent/core/DebugOption.h"
#include "elem/mud/world/SimSignals.h"
#include "main/camera/FreeCamera.h"
#include "main/camera/TandrelCamera.h"
#include "main/critters/GameController.h"
#include "mud/world/TestWorld.h"

namespace {

using bent::Vec3f;
using game::CheatHandler;

class CheatHandlerTest : public ::testing::Test {
protected:
    CheatHandlerTest() {
        game::registerCheatDebugOptions();
        savedCheat = game::BUTTON_CHEAT;
        savedActivate = game::BUTTON_FREECAM_ACTIVATE;
        savedPause = game::BUTTON_PAUSE;
        game::BUTTON_CHEAT = 1;
        game::BUTTON_FREECAM_ACTIVATE = 2;
        game::BUTTON_PAUSE = 3;
        game::getGameController()->initControllerState();
        shown.warp(Vec3f(1, 2, 3), bent::Quat4f(), nullptr);
        shown.fov = 50.0f;
        shown.setActive(true);
    }
    ~CheatHandlerTest() override {
        game::BUTTON_CHEAT = savedCheat;
        game::BUTTON_FREECAM_ACTIVATE = savedActivate;
        game::BUTTON_PAUSE = savedPause;
        game::getGameController()->initControllerState();
        option("debug camera pauses game", 1);
        option("enable debug camera", 1);
    }
    static void option(const char* name, int v) { bent::DebugOption::findShared(name)->set(v); }
    // One tick of the level with these buttons held (the others released).
    void tick(CheatHandler& h, std::initializer_list<uint8_t> hold) {
        for (int b = 0; b < bent::kControllerButtonCount; ++b) {
            pad.previousButtons[b] = pad.buttons[b];
            pad.buttons[b] = 0.0f;
            if (pad.previousButtons[b] == 0.0f) pad.acknowledged[b] = 0;
        }
        for (uint8_t b : hold) pad.buttons[b] = 1.0f;
        h.takeInput(pad);
        h.handleInput(1.0f / 30.0f);
    }
    mud::Camera* active() const { return world.cameras.getActiveCamera(); }
    void startFlying(CheatHandler& h) {
        tick(h, {game::BUTTON_CHEAT});
        tick(h, {game::BUTTON_CHEAT, game::BUTTON_FREECAM_ACTIVATE});
    }

    worldtest::TestWorld world;
    game::TandrelCamera shown{false};
    bent::ControllerState pad{};
    uint8_t savedCheat = 0, savedActivate = 0, savedPause = 0;
};

TEST_F(CheatHandlerTest, TheFreeCameraStartsOnlyOnACheatPressWhereTheViewWas) {
    CheatHandler h;
    pad.initControllerState();
    // Without the cheat button, or with the debug camera off: nothing.
    tick(h, {game::BUTTON_FREECAM_ACTIVATE});
    tick(h, {});
    option("enable debug camera", 0);
    startFlying(h);
    EXPECT_EQ(h.getState(), CheatHandler::STATE_IDLE);
    EXPECT_EQ(active(), &shown);
    option("enable debug camera", 1);
    tick(h, {});

    startFlying(h);
    ASSERT_EQ(h.getState(), CheatHandler::STATE_FREE_CAMERA);
    game::FreeCamera* cam = h.getFreeCamera();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(active(), cam);
    EXPECT_EQ(cam->getPos(), Vec3f(1, 2, 3));
    EXPECT_EQ(cam->getFOV(), 50.0f);
    EXPECT_EQ(cam->savedFOV, 50.0f);
    // Held on: no second camera.
    tick(h, {game::BUTTON_CHEAT, game::BUTTON_FREECAM_ACTIVATE});
    EXPECT_EQ(h.getFreeCamera(), cam);

    // Flying pauses the level only while the option says so.
    EXPECT_TRUE(h.cheatingActive());
    option("debug camera pauses game", 0);
    EXPECT_FALSE(h.cheatingActive());
    EXPECT_FALSE(h.inMenu());
}

TEST_F(CheatHandlerTest, TheCameraFliesOnTheHandlersCopyOfThePad) {
    CheatHandler h;
    pad.initControllerState();
    startFlying(h);
    game::FreeCamera* cam = h.getFreeCamera();
    ASSERT_NE(cam, nullptr);
    // The level's controller pause zeroes the live pad; the copy still
    // holds the stick.
    pad.mainStick = bent::Vec2f(0.0f, 1.0f);
    tick(h, {});
    game::getGameController()->mainStick = bent::Vec2f(0.0f, 0.0f);
    cam->update(0.5f);
    EXPECT_NEAR(bent::distance(cam->getPos(), Vec3f(1, 2, 3)), 8.0f, 1e-3f);
    EXPECT_EQ(world.sim.signals->pausePlayerInput, 1u);
}

TEST_F(CheatHandlerTest, PauseClosingAndTheMenuStateLeaveTheFreeCamera) {
    struct Case {
        const char* what;
        int state;  // set after flying starts; -1: press Pause instead
        int after;
        bool cameraKept;
    } cases[] = {
        {"pause", -1, CheatHandler::STATE_IDLE, false},
        {"closing", CheatHandler::STATE_CLOSING, CheatHandler::STATE_IDLE, false},
        {"menu, empty", CheatHandler::STATE_DEBUG_MENU, CheatHandler::STATE_FREE_CAMERA, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CheatHandler h;
        pad.initControllerState();
        startFlying(h);
        game::FreeCamera* cam = h.getFreeCamera();
        ASSERT_NE(cam, nullptr);
        if (c.state >= 0) {
            h.setState(c.state);
            if (c.state == CheatHandler::STATE_DEBUG_MENU) {
                EXPECT_TRUE(h.inMenu());
                EXPECT_TRUE(h.cheatingActive());
            }
            tick(h, {});
        } else {
            tick(h, {game::BUTTON_PAUSE});
            EXPECT_EQ(h.m_input.acknowledged[game::BUTTON_PAUSE], 1) << "the press is used up";
        }
        EXPECT_EQ(h.getState(), c.after);
        EXPECT_EQ(h.getFreeCamera() != nullptr, c.cameraKept);
        EXPECT_EQ(active() == cam, c.cameraKept);
        if (!c.cameraKept) {
            EXPECT_EQ(active(), &shown);
        }
        world.sim.purge();
    }
    // A handler that goes with its level takes its camera off the stack.
    {
        CheatHandler h;
        pad.initControllerState();
        startFlying(h);
        ASSERT_NE(h.getFreeCamera(), nullptr);
    }
    EXPECT_EQ(active(), &shown);
    world.sim.purge();
    // A free camera the level's cleaner took first leaves the handler idle.
    CheatHandler h;
    pad.initControllerState();
    startFlying(h);
    delete h.getFreeCamera();
    tick(h, {});
    EXPECT_EQ(h.getState(), CheatHandler::STATE_IDLE);
    h.setState(CheatHandler::STATE_FREE_CAMERA);
    EXPECT_EQ(h.getState(), CheatHandler::STATE_IDLE);
}

}  // namespace
