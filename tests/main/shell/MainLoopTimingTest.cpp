#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/gamecube/Disk.h"
#include "elem/mud/render/Fader.h"
#include "elem/mud/world/Sim.h"
#include "main/services/CheckResetTask.h"
#include "main/services/ElapsedTicks.h"
#include "platform/os/Host.h"
#include "platform/os/HostInternal.h"
#include "platform/os/OS.h"
#include "platform/os/OSReset.h"
#include "platform/pad/PAD.h"
#include "support/ScopedValue.h"

namespace {

// The main loop's tick counting at 59.94 Hz: two refresh periods a tick.
class ElapsedTicksTest : public ::testing::Test {
protected:
    void SetUp() override {
        mud::g_secondsPerUpdateTick = 2.0f * 1001.0f / 60000.0f;
        mud::g_updateTicksPerSecond = 0.5f * 60000.0f / 1001.0f;
        now = host::virtualTime();
        getElapsedTicks();  // starts the timer
        accum_error = 0.0f;
        host::setVirtualTime(now);
        getElapsedTicks();
        accum_error = 0.0f;
    }
    // Passes the seconds on the virtual clock, then counts.
    int after(double seconds) {
        now += OSSecondsToTicks(seconds);
        host::setVirtualTime(now);
        return getElapsedTicks();
    }
    int64_t now = 0;
};

TEST_F(ElapsedTicksTest, TicksCarryTheirRemainderAndLongStallsCountOnce) {
    const float tick = mud::g_secondsPerUpdateTick;
    EXPECT_EQ(after(0.050), 1);
    EXPECT_NEAR(accum_error, 0.050f - tick, 1e-4f);
    EXPECT_EQ(gDroppedFrame, 0);
    accum_error = 0.0f;
    EXPECT_EQ(after(2.0), 1);  // a stall
    EXPECT_NEAR(accum_error, 0.0f, 1e-4f);
    EXPECT_EQ(after(4.0 * tick + 0.001), 3);  // at most three, at most a tick carried
    EXPECT_NEAR(accum_error, tick, 1e-4f);
    EXPECT_EQ(gDroppedFrame, 0);
    accum_error = 0.0f;
    EXPECT_EQ(after(2.5 * tick), 2);
    EXPECT_EQ(gDroppedFrame, 1);
    EXPECT_EQ(after(0.2 * tick), 0);  // the half tick carried plus a fifth
    EXPECT_EQ(after(0.4 * tick), 1);
}

class CheckResetTest : public ::testing::Test {
protected:
    // The simulation the test found is the one it leaves.
    ScopedValue<mud::Sim*> savedSim_{mud::g_sim};
    CheckResetTest() : fader(mud::Fader::make(&faderScheduler)) {
        sim.fader = fader.get();
        mud::g_sim = &sim;
        mud::g_updateTicksPerSecond = 30.0f;
        mud::g_secondsPerUpdateTick = 1.0f / 30.0f;
        sbResetPressed = 0;
        g_resetTick = 0;
        gResetPending = 0;
        g_writingToMemCard = 0;
        host::padClearMotorLog();
        OSSetResetCallback(nullptr);
        host::setResetButton(false);
    }
    ~CheckResetTest() override {
        savedSim_.restore();
        host::setResetButton(false);
        sbResetPressed = 0;
        g_resetTick = 0;
        gResetPending = 0;
    }
    void nextSystemFrame() {
        bent::Scheduler* s = bent::getSystemScheduler();
        s->runTo(s->nextFrame + 1, 1.0f);
    }

    bent::Scheduler faderScheduler;
    std::unique_ptr<mud::Fader> fader;
    mud::Sim sim;
};

TEST_F(CheckResetTest, AResetIsAcceptedOnReleaseAndWaitsForACardWrite) {
    nextSystemFrame();
    host::setResetButton(true);
    checkReset();
    EXPECT_EQ(sbResetPressed, 1);
    EXPECT_EQ(g_resetTick, 0u);  // held: nothing yet

    g_writingToMemCard = 1;
    host::setResetButton(false);
    for (int i = 0; i < 3; ++i) checkReset();
    EXPECT_EQ(g_resetTick, 0u);
    EXPECT_EQ(gResetPending, 0);

    g_writingToMemCard = 0;
    checkReset();
    EXPECT_EQ(g_resetTick, bent::getSystemScheduler()->currentFrame);
    EXPECT_EQ(gResetPending, 1);
    ASSERT_EQ(host::padMotorCommandCount(), 4);
    for (int port = 0; port < 4; ++port) EXPECT_EQ(host::padMotorState(port), PAD_MOTOR_STOP_HARD);
    faderScheduler.runTo(faderScheduler.nextFrame + 1, 1.0f);
    EXPECT_GT(fader->getColor().a, 0.0f);  // fading out to black

    unsigned accepted = g_resetTick;
    checkReset();
    EXPECT_EQ(g_resetTick, accepted);  // once
    EXPECT_EQ(host::padMotorCommandCount(), 4);
}

TEST_F(CheckResetTest, NothingIsActedOnAfterAFatalError) {
    bent::g_FatalErrorHit = 1;
    host::setResetButton(true);
    checkReset();
    host::setResetButton(false);
    checkReset();
    bent::g_FatalErrorHit = 0;
    EXPECT_EQ(gResetPending, 0);
    EXPECT_EQ(sbResetPressed, 0);
}

TEST_F(CheckResetTest, MoreThanTenFramesLaterTheConsoleRestarts) {
    EXPECT_EXIT(
        {
            unsetenv("TANDREL_REALTIME");
            nextSystemFrame();
            host::setResetButton(true);
            checkReset();
            host::setResetButton(false);
            checkReset();
            for (int i = 0; i < 10; ++i) {
                nextSystemFrame();
                checkReset();
            }
            std::fprintf(stderr, "still running\n");
            nextSystemFrame();
            checkReset();
            std::fprintf(stderr, "not restarted\n");
            std::exit(5);
        },
        ::testing::ExitedWithCode(0), "still running");
}

}  // namespace
