/*
 * Drives time by hand through the host's virtual clock, so elapsed times depend on the values set
 * here and not on the machine. The first test moves the clock and reads a timer against it; the
 * second runs a parent and a child timer through ten simulated frames and checks their averages.
 */
#include "elem/bent/core/Timer.h"

#include <gtest/gtest.h>

#include "elem/bent/core/ProfileTimer.h"
#include "platform/os/Host.h"

TEST(Timer, CountsSecondsOfTheTimeBase) {
    host::setVirtualTime(1000);
    ASSERT_EQ(OSGetTime(), 1000);  // headless: the virtual clock
    bent::Timer t;
    EXPECT_EQ(t.getElapsedTime(), 0.0f);
    host::setVirtualTime(1000 + OS_TIMER_CLOCK);
    EXPECT_FLOAT_EQ(t.getElapsedTime(), 1.0f);
    // The cast makes the multiplication happen in OSTime, and dividing last keeps the half second.
    host::setVirtualTime(1000 + 5 * static_cast<OSTime>(OS_TIMER_CLOCK) / 2);
    EXPECT_FLOAT_EQ(t.getElapsedTime(), 2.5f);
    t.start();
    EXPECT_EQ(t.getElapsedTime(), 0.0f);
    EXPECT_FLOAT_EQ(bent::Timer::getCountTime(OS_TIMER_CLOCK / 4), 0.25f);
    long long now = 0;
    bent::CycleTimer::readRDTSC(&now);
    EXPECT_EQ(now, OSGetTime());
}

TEST(ProfileTimer, NestedTimersAverageOverTenFrames) {
    EXPECT_FLOAT_EQ(bent::ProfileTimer::TICKS_TO_MS, 1000.0f / OS_TIMER_CLOCK);
    OSTime ms = OS_TIMER_CLOCK / 1000;
    host::setVirtualTime(0);
    bent::ProfileTimer* frame = bent::ProfileTimer::get("frame");
    for (int f = 0; f < 10; ++f) {
        frame->start();
        // Asked for while frame is running, so draw is made as its child and not at the root.
        bent::ProfileTimer* draw = bent::ProfileTimer::get("draw");
        draw->start();
        host::setVirtualTime(OSGetTime() + 2 * ms);
        draw->stop();
        host::setVirtualTime(OSGetTime() + 3 * ms);
        frame->stop();
        bent::ProfileTimer::newFrame();
    }
    bent::ProfileTimer* draw = frame->firstChild;
    ASSERT_NE(draw, nullptr);
    EXPECT_STREQ(draw->name, "draw");
    EXPECT_EQ(draw->parent, frame);
    EXPECT_EQ(bent::ProfileTimer::get("frame"), frame);  // nothing runs: from the root
    // The parent's time includes the child's: 2 ms inside draw plus 3 ms after it.
    EXPECT_NEAR(frame->tally(), 5.0f, 0.01f);
    EXPECT_NEAR(draw->tally(), 2.0f, 0.01f);
    bent::ProfileTimer::reset();
    EXPECT_EQ(frame->tally(), 0.0f);
    bent::ProfileTimer::cleanUp();
    EXPECT_NE(bent::ProfileTimer::get("frame"), nullptr);
    bent::ProfileTimer::cleanUp();
}
