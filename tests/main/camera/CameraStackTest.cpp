#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "main/camera/CameraWorld.h"
#include "main/camera/PlayerCamera.h"
#include "main/camera/TandrelCamStack.h"

namespace {

using bent::Quat4f;
using bent::Vec3f;
using game::TandrelCamStack;

// Records who told it it became the top.
class Recorder : public mud::Camera {
public:
    explicit Recorder(std::vector<const void*>* log, bool isDefault = false)
        : log_(log), default_(isDefault) {}
    mud::Thing* getFocus() const override { return nullptr; }
    void update(float) override {
        position = next;
        keepFinitePose();
    }
    bool isDefault() const override { return default_; }
    bool suppressGUI() const override { return false; }
    void onActivate(mud::Camera* previous) override {
        log_->push_back(this);
        log_->push_back(previous);
    }
    Vec3f next;

private:
    std::vector<const void*>* log_;
    bool default_;
};

class CameraStackTest : public ::testing::Test {
protected:
    std::vector<mud::Camera*> order() const {
        return std::vector<mud::Camera*>(world.stack.cameras.begin(), world.stack.cameras.end());
    }
    cameratest::CameraWorld world;
    std::vector<const void*> log;
};

TEST_F(CameraStackTest, ActivationMovesToTheTopAndTellsOnlyTheNewTop) {
    Recorder a(&log), b(&log), c(&log);
    EXPECT_FALSE(world.stack.reactivateDefaultCamera());
    a.activate();
    b.activate();
    c.activate();
    EXPECT_EQ(order(), (std::vector<mud::Camera*>{&a, &b, &c}));
    log.clear();
    // Again on top: told with itself.
    c.activate();
    EXPECT_EQ(log, (std::vector<const void*>{&c, &c}));
    // From the middle to the top; the old top is not told.
    log.clear();
    a.activate();
    EXPECT_EQ(order(), (std::vector<mud::Camera*>{&b, &c, &a}));
    EXPECT_EQ(log, (std::vector<const void*>{&a, &c}));
    // Off the middle: nobody told. Off the top: the new top, with it.
    log.clear();
    c.deactivate();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(c.isActive());
    a.deactivate();
    EXPECT_EQ(log, (std::vector<const void*>{&b, &a}));
    EXPECT_EQ(world.stack.getActiveCamera(), &b);
    // Null and inactive cameras change nothing.
    world.stack.activateCamera(nullptr);
    world.stack.deactivateCamera(&c);
    EXPECT_EQ(order(), (std::vector<mud::Camera*>{&b}));
}

TEST_F(CameraStackTest, TheDefaultCameraBelowComesBackToTheTop) {
    Recorder low(&log, true), mid(&log), top(&log);
    low.activate();
    mid.activate();
    top.activate();
    EXPECT_FALSE(world.stack.usingDefaultCamera());
    EXPECT_TRUE(world.stack.reactivateDefaultCamera());
    EXPECT_EQ(order(), (std::vector<mud::Camera*>{&mid, &top, &low}));
    EXPECT_TRUE(world.stack.usingDefaultCamera());
}

TEST_F(CameraStackTest, TheFallbackComesBackBehindItsFocusWheneverTheStackRunsEmpty) {
    cameratest::Target player;
    player.place(Vec3f(0, 5, 1), 0.0f, world.cell(0));
    game::PlayerCamera fallback;
    fallback.setFocus(&player);
    fallback.activate();
    world.stack.setFallback(&fallback);
    Recorder cut(&log);
    cut.warp(Vec3f(3, 8, 3), mud::coords::orient(2.0f, 0.0f, 0.0f), world.cell(0));
    cut.activate();
    EXPECT_NEAR(TandrelCamStack::sPrevHeading, 0.0f, 1e-5f);
    EXPECT_EQ(TandrelCamStack::sTicksSinceChange, 0);
    world.stack.update();
    EXPECT_EQ(TandrelCamStack::sTicksSinceChange, 1);
    // The player walked while the cut-scene played: the fallback is behind
    // the player again at once, not gliding from where it was.
    player.walk(Vec3f(2, 6, 1));
    cut.deactivate();
    EXPECT_EQ(world.stack.getActiveCamera(), &fallback);
    EXPECT_NEAR(fallback.position.x, 2.0f, 1e-3f);
    // Three metres back along the line to the raised goal.
    EXPECT_NEAR(fallback.position.y, 3.0f, 0.05f);
    // Deactivations leave the previous heading alone.
    EXPECT_NEAR(TandrelCamStack::sPrevHeading, 0.0f, 1e-5f);
    // Emptied by hand: the next update brings it back.
    world.stack.cameras.clear();
    world.stack.update();
    EXPECT_EQ(world.stack.getActiveCamera(), &fallback);
    // Deactivating the fallback itself forgets it: an empty stack stays so.
    fallback.deactivate();
    EXPECT_EQ(world.stack.getFallback(), nullptr);
    world.stack.update();
    world.stack.update();
    EXPECT_EQ(world.stack.getActiveCamera(), nullptr);
    EXPECT_EQ(TandrelCamStack::sTicksSinceChange, 1);
}

TEST_F(CameraStackTest, AFocuslessFallbackActivatesWithoutMoving) {
    game::PlayerCamera menu;
    world.stack.setFallback(&menu);
    world.stack.update();
    EXPECT_EQ(world.stack.getActiveCamera(), &menu);
    EXPECT_EQ(menu.position, Vec3f());
    menu.update(world.kTick);
    EXPECT_EQ(menu.position, Vec3f());
}

TEST_F(CameraStackTest, DestroyedCamerasLeaveNothingBehind) {
    Recorder below(&log);
    below.activate();
    {
        Recorder dying(&log);
        dying.activate();
        log.clear();
    }
    // The camera below is told, with no previous camera to read.
    EXPECT_EQ(log, (std::vector<const void*>{&below, nullptr}));
    EXPECT_EQ(order(), (std::vector<mud::Camera*>{&below}));
    // A fallback destroyed while it is off the stack is forgotten too.
    {
        game::PlayerCamera gone;
        world.stack.setFallback(&gone);
    }
    EXPECT_EQ(world.stack.getFallback(), nullptr);
    below.deactivate();
    world.stack.update();
    EXPECT_EQ(world.stack.getActiveCamera(), nullptr);
}

TEST_F(CameraStackTest, ANonFinitePoseIsRefusedAndTheLastGoodOneKept) {
    Recorder cam(&log);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (Vec3f next : {Vec3f(1, 2, 3), Vec3f(nan, 0, 0), Vec3f(0, INFINITY, 0)}) {
        cam.next = next;
        cam.update(world.kTick);
        EXPECT_EQ(cam.position, Vec3f(1, 2, 3));
    }
}

}  // namespace
