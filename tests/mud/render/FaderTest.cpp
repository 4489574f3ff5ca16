/*
 * Runs a fader on its own scheduler, one update at a time, and checks the level it shows and the
 * run on which it reports completion. The level is the alpha of its colour, 0 when faded in and 1
 * when faded out. Each test starts a fade, steps the scheduler through run and reads the level
 * back; the tick rate is a global that the fixture sets for the tests and restores.
 */
#include "elem/mud/render/Fader.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "elem/bent/core/Scheduler.h"
#include "elem/mud/world/Sim.h"

namespace {

class FaderTest : public ::testing::Test {
protected:
    FaderTest() : fader(mud::Fader::make(&scheduler)) {
        // At 30 ticks a second one run moves a one-second fade by 1/30. The global outlives the
        // fixture, so the old value is put back in the destructor.
        saved = mud::g_updateTicksPerSecond;
        mud::g_updateTicksPerSecond = 30.0f;
    }
    ~FaderTest() override { mud::g_updateTicksPerSecond = saved; }

    // One game-loop update of the fader's scheduler; returns the level.
    float run() {
        scheduler.runTo(scheduler.nextFrame + 1, 1.0f);
        return fader->getColor().a;
    }

    // Declared before the fader, which takes its address on construction and must be destroyed
    // first.
    bent::Scheduler scheduler;
    std::unique_ptr<mud::Fader> fader;
    float saved;
};

TEST_F(FaderTest, HalfSecondFadeOutReachesFullOnTheFifteenthRunAndCompletesOnTheSeventeenth) {
    EXPECT_FALSE(fader->fadeComplete());  // never faded
    fader->fadeOut(0.5f, bent::Color4f(0.2f, 0.4f, 0.6f, 0.0f));
    EXPECT_FLOAT_EQ(fader->getColor().a, 0.0f);
    int full = 0, complete = 0;
    for (int i = 1; i <= 20; ++i) {
        float level = run();
        if (full == 0 && level == 1.0f) full = i;
        if (complete == 0 && fader->fadeComplete()) complete = i;
    }
    // Half a second at 30 ticks is 15 runs to full; completion waits two runs more.
    EXPECT_EQ(full, 15);
    EXPECT_EQ(complete, 17);
    EXPECT_FLOAT_EQ(fader->getColor().g, 0.4f);
    EXPECT_FLOAT_EQ(fader->getVolume(), -100.0f);
}

TEST_F(FaderTest, ZeroSecondsIsAtTheLevelAtOnceAndCompletesAfterThreeRuns) {
    fader->fadeOut(0.0f, bent::Color4f::BLACK);
    EXPECT_FLOAT_EQ(fader->getColor().a, 1.0f);
    run();
    run();
    EXPECT_FALSE(fader->fadeComplete());
    run();
    EXPECT_TRUE(fader->fadeComplete());

    fader->fadeIn(0.0f, bent::Color4f::BLACK);
    EXPECT_FLOAT_EQ(fader->getColor().a, 0.0f);
    EXPECT_FALSE(fader->fadeComplete());
    for (int i = 0; i < 3; ++i) run();
    EXPECT_TRUE(fader->fadeComplete());
    EXPECT_FLOAT_EQ(fader->getVolume(), 0.0f);
}

TEST_F(FaderTest, ANewFadeRestartsFromTheOppositeLevelAndIgnoresTheColoursAlpha) {
    fader->fadeIn(1.0f, bent::Color4f(1.0f, 0.0f, 0.0f, 0.25f));
    EXPECT_FLOAT_EQ(fader->getColor().a, 1.0f);
    run();
    run();
    EXPECT_LT(fader->getColor().a, 1.0f);
    fader->fadeOut(1.0f, bent::Color4f(0.0f, 1.0f, 0.0f, 0.9f));
    EXPECT_FLOAT_EQ(fader->getColor().a, 0.0f);
    EXPECT_FLOAT_EQ(fader->getColor().r, 0.0f);
    EXPECT_FLOAT_EQ(fader->getColor().g, 1.0f);
    // Were the fader scheduled again by the second fade, one run would step twice and give 2/30.
    EXPECT_NEAR(run(), 1.0f / 30.0f, 1e-6f);  // scheduled once, not twice
}

TEST_F(FaderTest, DurationsThatAreNotFiniteCompleteLikeZero) {
    const float inf = std::numeric_limits<float>::infinity();
    for (float seconds : {inf, -inf, std::numeric_limits<float>::quiet_NaN(), -1.0f}) {
        SCOPED_TRACE(seconds);
        fader->fadeOut(seconds, bent::Color4f::BLACK);
        EXPECT_FLOAT_EQ(fader->getColor().a, 1.0f);
        for (int i = 0; i < 3; ++i) run();
        EXPECT_TRUE(fader->fadeComplete());
        fader->fadeIn(seconds, bent::Color4f::BLACK);
        EXPECT_FLOAT_EQ(fader->getColor().a, 0.0f);
        for (int i = 0; i < 3; ++i) run();
        EXPECT_TRUE(fader->fadeComplete());
    }
}

TEST_F(FaderTest, AFadeOutOverAFadeOutGoesOnFromItsLevel) {
    fader->fadeOut(0.0f, bent::Color4f::BLACK);
    for (int i = 0; i < 3; ++i) run();
    ASSERT_TRUE(fader->fadeComplete());
    // Faded out: a new fade-out in white shows no picture on any run.
    fader->fadeOut(1.0f, bent::Color4f::WHITE);
    EXPECT_FLOAT_EQ(fader->getColor().a, 1.0f);
    EXPECT_FLOAT_EQ(fader->getColor().r, 1.0f);
    EXPECT_FALSE(fader->fadeComplete());
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(run(), 1.0f);
    // The level starts at its end, so the fade completes after three runs as a zero-length one
    // does, not after 30.
    EXPECT_TRUE(fader->fadeComplete());
    // Half way through a fade-out a second one goes on from there.
    fader->fadeIn(0.0f, bent::Color4f::BLACK);
    // The instant fade-in brings the level back to 0, so this fade-out starts from there; 15 of
    // its 30 runs make 0.5.
    fader->fadeOut(1.0f, bent::Color4f::BLACK);
    for (int i = 0; i < 15; ++i) run();
    const float half = fader->getColor().a;
    EXPECT_NEAR(half, 0.5f, 1e-5f);
    fader->fadeOut(1.0f, bent::Color4f::BLACK);
    EXPECT_FLOAT_EQ(fader->getColor().a, half);
    EXPECT_NEAR(run(), half + 1.0f / 30.0f, 1e-5f);
}

}  // namespace
