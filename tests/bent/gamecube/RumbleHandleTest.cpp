/*
 * Tests how rumble handles are merged into one output. Handles with a value above zero form an
 * active set; updateRumbleHandles takes the largest value of each kind from it, weakened by
 * distance where set, and the static getters return the result. Merged values and on/off switches
 * are shared by all handles, so a changed value shows only after the next update.
 */
#include "elem/bent/gamecube/RumbleHandle.h"

#include <gtest/gtest.h>

namespace {

using bent::RumbleHandle;
using bent::Vec3f;

class RumbleHandleTest : public ::testing::Test {
protected:
    // The switches are static, so they are reset on both sides of a test.
    void SetUp() override { RumbleHandle::setRumbleState(true, true); }
    void TearDown() override { RumbleHandle::setRumbleState(true, true); }

    // Reads the big motor's merged value alone. The start value of -1 would show up if the getter
    // wrote nothing.
    static float big() {
        float b = -1.0f;
        RumbleHandle::getControllerRumble(&b, nullptr);
        return b;
    }
};

TEST_F(RumbleHandleTest, CombinesTheLargestValueOfEachKind) {
    RumbleHandle a, b;
    a.setControllerRumble(0.3f, 0.9f);
    b.setControllerRumble(0.8f, 0.2f);
    a.setCameraShake(0.05f, 0.0f);
    b.setCameraShake(0.01f, 0.04f);
    // Each kind is taken on its own, so the result may mix handles: 0.8 comes from b and 0.9 from
    // a.
    RumbleHandle::updateRumbleHandles(Vec3f(0, 0, 0));
    float bg, little, v, h;
    RumbleHandle::getControllerRumble(&bg, &little);
    RumbleHandle::getCameraShake(&v, &h);
    EXPECT_EQ(bg, 0.8f);
    EXPECT_EQ(little, 0.9f);
    EXPECT_EQ(v, 0.05f);
    EXPECT_EQ(h, 0.04f);
    // Null pointers are skipped.
    RumbleHandle::getCameraShake(nullptr, nullptr);
}

TEST_F(RumbleHandleTest, DistanceAttenuation) {
    RumbleHandle h;
    h.setControllerRumble(1.0f, 0.0f);
    h.setDistanceAttenuation(Vec3f(0, 0, 0), 2.0f, 10.0f);
    struct Case {
        Vec3f listener;
        float want;
    };
    // Strength is full up to 2 and falls in a straight line to 0 at 10. At distance 6 that is 1 -
    // (6 - 2) / (10 - 2) = 0.5, and at 8 it is 0.25.
    const Case cases[] = {
        {Vec3f(1, 0, 0), 1.0f},  {Vec3f(0, 2, 0), 1.0f},  {Vec3f(0, 0, 6), 0.5f},
        {Vec3f(8, 0, 0), 0.25f}, {Vec3f(0, 10, 0), 0.0f}, {Vec3f(30, 40, 0), 0.0f},
    };
    for (const Case& c : cases) {
        RumbleHandle::updateRumbleHandles(c.listener);
        EXPECT_NEAR(big(), c.want, 1e-4f)
            << c.listener.x << "," << c.listener.y << "," << c.listener.z;
    }
    h.clearDistanceAttenuation();
    RumbleHandle::updateRumbleHandles(Vec3f(30, 40, 0));
    EXPECT_EQ(big(), 1.0f);
}

TEST_F(RumbleHandleTest, AttenuationRadiiAreKeptInOrder) {
    RumbleHandle h;
    // A distance of -1 marks a handle without attenuation.
    EXPECT_EQ(h.innerDistance, -1.0f);
    EXPECT_EQ(h.outerDistance, -1.0f);
    h.setDistanceAttenuation(Vec3f(1, 2, 3), -5.0f, 3.0f);
    EXPECT_EQ(h.innerDistance, 0.0f);
    EXPECT_EQ(h.outerDistance, 3.0f);
    EXPECT_EQ(h.position, Vec3f(1, 2, 3));
    // A negative inner radius is raised to 0, and an outer one below the inner is raised to match
    // it, so the fade never has a negative width.
    h.setDistanceAttenuation(Vec3f(0, 0, 0), 4.0f, 3.0f);
    EXPECT_EQ(h.innerDistance, 4.0f);
    EXPECT_EQ(h.outerDistance, 4.0f);

    // A hard edge: full strength up to it, nothing beyond.
    h.setControllerRumble(0.6f, 0.0f);
    RumbleHandle::updateRumbleHandles(Vec3f(4, 0, 0));
    EXPECT_EQ(big(), 0.6f);
    RumbleHandle::updateRumbleHandles(Vec3f(4.01f, 0, 0));
    EXPECT_EQ(big(), 0.0f);
}

TEST_F(RumbleHandleTest, SwitchesTurnOutputsOffAsAWhole) {
    RumbleHandle h;
    h.setControllerRumble(0.5f, 0.5f);
    h.setCameraShake(0.2f, 0.2f);
    RumbleHandle::setRumbleState(false, true);
    RumbleHandle::updateRumbleHandles(Vec3f(0, 0, 0));
    float v = 0, hz = 0;
    RumbleHandle::getCameraShake(&v, &hz);
    EXPECT_EQ(big(), 0.0f);
    EXPECT_EQ(v, 0.2f);

    // No update runs in between, yet 0.5 appears: the merge went on while the motors were off, and
    // the switch acts when the value is read.
    RumbleHandle::setRumbleState(true, false);
    RumbleHandle::getCameraShake(&v, &hz);
    EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(big(), 0.5f);

    // Both off: the combined values are cleared and stay so.
    RumbleHandle::setRumbleState(false, false);
    // With both switches off the update stores zeros, so switching on again gives nothing until
    // another update.
    RumbleHandle::updateRumbleHandles(Vec3f(0, 0, 0));
    RumbleHandle::setRumbleState(true, true);
    EXPECT_EQ(big(), 0.0f);
}

TEST_F(RumbleHandleTest, ActiveSetFollowsTheValues) {
    {
        RumbleHandle h;
        EXPECT_FALSE(h.active);
        h.setCameraShake(0.0f, 0.3f);
        EXPECT_TRUE(h.active);
        h.setControllerRumble(0.7f, 0.0f);
        // One kind above zero is enough to keep the handle active.
        h.setCameraShake(0.0f, 0.0f);
        EXPECT_TRUE(h.active);
        // Negative values count as none, so the handle leaves the set.
        h.setControllerRumble(0.0f, -1.0f);
        EXPECT_FALSE(h.active);
        RumbleHandle::updateRumbleHandles(Vec3f(0, 0, 0));
        EXPECT_EQ(big(), 0.0f);
        h.setControllerRumble(0.4f, 0.0f);
        // Setting a value on an active handle replaces the old one: the result is 0.5, not a sum.
        h.setControllerRumble(0.5f, 0.0f);
        RumbleHandle::updateRumbleHandles(Vec3f(0, 0, 0));
        EXPECT_EQ(big(), 0.5f);
        // Destroyed while active.
    }
    // The destructor must have taken the handle out of the set, or this update would read a dead
    // object.
    RumbleHandle::updateRumbleHandles(Vec3f(0, 0, 0));
    EXPECT_EQ(big(), 0.0f);
}

}  // namespace
