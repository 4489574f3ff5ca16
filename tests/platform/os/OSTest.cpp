/*
 * Checks the arena, the clocks, fatal errors, the report log and the reading of settings. Arena
 * bounds, virtual time and environment are process-wide, so the tests that change them put them
 * back. Fatal errors are checked in two ways: catchDie hands the message back within the process,
 * and an exit test lets the program really end in a child process.
 */
#include "platform/os/OS.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "platform/os/Clock.h"
#include "platform/os/Host.h"
#include "platform/os/OSReset.h"
#include "platform/os/OSSram.h"
#include "platform/vi/VI.h"
#include "support/DieTrap.h"

TEST(OSArena, MappedAtTheFixedAddressWithTheConfiguredSize) {
    auto lo = reinterpret_cast<uintptr_t>(OSGetArenaLo());
    auto hi = reinterpret_cast<uintptr_t>(OSGetArenaHi());
    EXPECT_EQ(lo, OS_ARENA_BASE);
    EXPECT_EQ(hi - lo, host::arenaSize());
    EXPECT_LE(hi, 0x7E000000u);
    // The memory is usable at both ends.
    static_cast<volatile char*>(OSGetArenaLo())[0] = 1;
    // Index -1 from the exclusive upper bound is the last byte of the arena. The volatile access
    // keeps the compiler from dropping the write.
    reinterpret_cast<volatile char*>(hi)[-1] = 2;

    // Raising the lower bound to the upper one leaves an empty arena, which is allowed. It must go
    // back, since every later user gets the same bounds.
    OSSetArenaLo(reinterpret_cast<void*>(hi));
    EXPECT_EQ(OSGetArenaLo(), OSGetArenaHi());
    OSSetArenaLo(reinterpret_cast<void*>(lo));
}

TEST(OSTime, HeadlessClockAdvancesOnlyWithTheRetrace) {
    // Other tests may have moved the virtual clock, so it is first set to the time of the current
    // retrace.
    host::setVirtualTime(host::retraceTime(VIGetRetraceCount()));
    OSTime t0 = OSGetTime();
    ASSERT_EQ(t0, host::retraceTime(VIGetRetraceCount()));  // headless: the virtual clock
    EXPECT_EQ(OSGetTime(), t0);
    uint32_t r0 = VIGetRetraceCount();
    VIWaitForRetrace();
    EXPECT_EQ(VIGetRetraceCount(), r0 + 1);
    // One retrace at 59.94 Hz, in time-base ticks.
    double seconds = static_cast<double>(OSGetTime() - t0) / OS_TIMER_CLOCK;
    // A retrace lasts 1001/60000 s, about 16.68 ms, or 675675 ticks at 40.5 MHz.
    EXPECT_NEAR(seconds, 1001.0 / 60000.0, 1e-6);
    EXPECT_EQ(OS_TIMER_CLOCK, 40500000u);
}

TEST(OSTime, ClocksReachARetraceAtItsStart) {
    // The virtual clock jumps to the retrace, back as well as forward.
    host::VirtualClock virtualClock;
    // The saved time goes back through setVirtualTime below, because the virtual clock's time is
    // shared by the whole program.
    const int64_t before = virtualClock.now();
    virtualClock.reachRetrace(120);
    EXPECT_EQ(virtualClock.now(), host::retraceTime(120));
    virtualClock.reachRetrace(3);
    EXPECT_EQ(virtualClock.now(), host::retraceTime(3));
    host::setVirtualTime(before);

    // The wall clock waits for a retrace ahead and never goes back.
    host::WallClock wall;
    const int64_t start = wall.now();
    // Finds the first retrace later than the start time. Waiting for the one after it leaves a
    // margin, since the wall clock runs on during the search.
    uint32_t ahead = 0;
    while (host::retraceTime(ahead) <= start) ++ahead;
    wall.reachRetrace(ahead + 1);
    const int64_t reached = wall.now();
    EXPECT_GE(reached, host::retraceTime(ahead + 1));
    // Retrace 0 has passed by now, so this call must leave the time at or beyond the point already
    // reached.
    wall.reachRetrace(0);
    EXPECT_GE(wall.now(), reached);
}

TEST(OSFatal, ReachesTheHookWithTheMessage) {
    // catchDie returns the fatal message, or an empty optional when the call comes back normally.
    auto msg = catchDie([] {
        OSFatal(GXColor{255, 255, 255, 255}, GXColor{0, 0, 0, 255}, "boom");
    });
    ASSERT_TRUE(msg.has_value());
    EXPECT_EQ(*msg, "boom");
}

TEST(OSFatal, PrintsToStandardErrorAndExitsWithTheFixedStatus) {
    EXPECT_EXIT(OSFatal(GXColor{255, 255, 255, 255}, GXColor{0, 0, 0, 255}, "fatal text"),
                ::testing::ExitedWithCode(OS_FATAL_EXIT_STATUS), "fatal text");
}

TEST(OSReport, WritesToTheLogSetting) {
    std::string path = ::testing::TempDir() + "osreport.log";
    // The first line is read back below, so a log from an earlier run must be gone.
    std::remove(path.c_str());
    setenv("TANDREL_LOG", path.c_str(), 1);
    OSReport("value %d %s\n", 42, "x");
    unsetenv("TANDREL_LOG");
    OSReport("not logged\n");
    FILE* f = std::fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char buf[64] = {};
    ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
    std::fclose(f);
    EXPECT_STREQ(buf, "value 42 x\n");
}

// A setting given a value that is not a number in its range ends the
// program with a message naming it and the range, never a quiet default.
TEST(HostSettings, ValuesOutsideTheirRangeAreFatal) {
    // One row per setting and text, with the name lacking its prefix. Reset code 0x1FFFFFFFF needs
    // 33 bits and must be refused, not cut down to 32. An accepted arena of 64 is read in bytes
    // and shifted right by 20 bits, giving 64 again.
    struct Case {
        const char* name;
        const char* value;
        // Kept as a function so that the read happens inside catchDie, after the variable is set.
        std::function<long()> read;
        const char* message;  // null: the value is taken
        long want;
    } cases[] = {
        {"LANGUAGE", "9", [] { return long{OSGetLanguage()}; },
         "TANDREL_LANGUAGE: \"9\" is not a whole number from 0 to 5", 0},
        {"LANGUAGE", "-1", [] { return long{OSGetLanguage()}; },
         "TANDREL_LANGUAGE: \"-1\" is not a whole number from 0 to 5", 0},
        {"LANGUAGE", "x", [] { return long{OSGetLanguage()}; },
         "TANDREL_LANGUAGE: \"x\" is not a whole number from 0 to 5", 0},
        {"LANGUAGE", "3", [] { return long{OSGetLanguage()}; }, nullptr, 3},
        {"ARENA_MB", "0", [] { return static_cast<long>(host::arenaSize() >> 20); },
         "TANDREL_ARENA_MB: \"0\" is not a whole number from 1 to 1760", 0},
        {"ARENA_MB", "64MB", [] { return static_cast<long>(host::arenaSize() >> 20); },
         "TANDREL_ARENA_MB: \"64MB\" is not a whole number from 1 to 1760", 0},
        {"ARENA_MB", "64", [] { return static_cast<long>(host::arenaSize() >> 20); }, nullptr, 64},
        {"RESET_CODE", "0x1FFFFFFFF", [] { return static_cast<long>(OSGetResetCode()); },
         "TANDREL_RESET_CODE: \"0x1FFFFFFFF\" is not a whole number from 0 to 4294967295", 0},
        {"SOUND_MODE", "2", [] { return host::rangedSetting("SOUND_MODE", 1); },
         "TANDREL_SOUND_MODE: \"2\" is not a whole number from 0 to 1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        const std::string key = std::string("TANDREL_") + c.name;
        setenv(key.c_str(), c.value, 1);
        // No accepted row expects -1, so a read that never stored its result can't pass.
        long got = -1;
        std::optional<std::string> fatal = catchDie([&] { got = c.read(); });
        // Unset before the checks, because a failing ASSERT leaves the test at once and would
        // leave the bad value behind.
        unsetenv(key.c_str());
        if (c.message != nullptr) {
            ASSERT_TRUE(fatal.has_value());
            EXPECT_EQ(*fatal, c.message);
        } else {
            EXPECT_FALSE(fatal.has_value()) << *fatal;
            EXPECT_EQ(got, c.want);
        }
    }
}

TEST(HostSettings, ReadsPrefixedIntegersWithFallbacks) {
    setenv("TANDREL_TEST_N", "12", 1);
    setenv("TANDREL_TEST_BAD", "12x", 1);
    setenv("TANDREL_TEST_EMPTY", "", 1);
    EXPECT_EQ(host::settingInt("TEST_N", 5), 12);
    // Unlike the ranged reads above, settingInt answers unusable text with the fallback. The whole
    // text must be a number, so the leading 12 of "12x" doesn't count.
    EXPECT_EQ(host::settingInt("TEST_BAD", 5), 5);
    EXPECT_EQ(host::settingInt("TEST_EMPTY", 5), 5);
    EXPECT_EQ(host::settingInt("TEST_UNSET", 5), 5);
    // An empty value is reported as null, just like a variable that isn't set.
    EXPECT_EQ(host::setting("TEST_EMPTY"), nullptr);
}
