/*
 * Checks system settings, the exit path of a reset and the cache calls through their visible
 * effects. Settings are put in the environment just before each read and removed afterwards, so
 * later tests don't see them. The two death tests run their final call in a child process, because
 * that call ends the program.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>

#include "platform/os/Host.h"
#include "platform/os/OSCache.h"
#include "platform/os/OSReset.h"
#include "platform/os/OSSram.h"

namespace {

TEST(OSSystemTest, ResetCodeAndLanguageFollowTheirSettings) {
    struct Case {
        const char* code;
        uint32_t want;
    } codes[] = {{nullptr, 0u}, {"0x80000000", OS_RESETCODE_RESTART}, {"0x80000003", 0x80000003u}};
    for (const Case& c : codes) {
        if (c.code != nullptr) {
            setenv("TANDREL_RESET_CODE", c.code, 1);
        } else {
            unsetenv("TANDREL_RESET_CODE");
        }
        EXPECT_EQ(OSGetResetCode(), c.want) << (c.code ? c.code : "unset");
    }
    unsetenv("TANDREL_RESET_CODE");

    struct Lang {
        const char* value;
        uint8_t want;
    } langs[] = {{"5", OS_LANG_DUTCH}, {"2", OS_LANG_FRENCH}, {"0", OS_LANG_ENGLISH}};
    for (const Lang& l : langs) {
        setenv("TANDREL_LANGUAGE", l.value, 1);
        EXPECT_EQ(OSGetLanguage(), l.want) << l.value;
    }
    unsetenv("TANDREL_LANGUAGE");
}

TEST(OSSystemTest, ProgressiveModeIsStoredOverTheSetting) {
    OSSetProgressiveMode(1);
    EXPECT_EQ(OSGetProgressiveMode(), 1u);
    // Going from 1 to 0 rules out both a constant answer and a first value that sticks.
    OSSetProgressiveMode(0);
    EXPECT_EQ(OSGetProgressiveMode(), 0u);
}

// An exit hook takes no arguments, so the path comes through the environment, which the child
// process inherits.
void writeMarker() {
    if (const char* path = getenv("OSSYSTEMTEST_MARKER")) {
        if (FILE* f = std::fopen(path, "w")) {
            std::fputs("hook", f);
            std::fclose(f);
        }
    }
}

TEST(OSSystemDeathTest, HeadlessResetEndsTheProgramWithZeroAfterItsExitHooks) {
    char marker[] = "/tmp/ossystemtestXXXXXX";
    int fd = mkstemp(marker);
    ASSERT_GE(fd, 0);
    setenv("OSSYSTEMTEST_MARKER", marker, 1);
    // Memory changed in the child never reaches the parent, so the marker file is the evidence
    // that the hook ran.
    EXPECT_EXIT(
        {
            unsetenv("TANDREL_REALTIME");
            host::addExitHook(writeMarker);
            OSResetSystem(OS_RESET_RESTART, 0, false);
        },
        ::testing::ExitedWithCode(0), "");
    // Reading four bytes into eight zeroed ones leaves the string terminated. mkstemp already
    // created the file empty, so the content counts, not its existence.
    char got[8] = {};
    FILE* f = std::fopen(marker, "r");
    ASSERT_NE(f, nullptr);
    ASSERT_GT(std::fread(got, 1, 4, f), 0u);
    std::fclose(f);
    EXPECT_STREQ(got, "hook");
    unlink(marker);
    unsetenv("OSSYSTEMTEST_MARKER");
}

TEST(OSSystemTest, ZeroRangeClearsWholeLinesAndTheLockedCacheCopies) {
    alignas(32) unsigned char mem[128];
    std::memset(mem, 0xAB, sizeof mem);
    DCZeroRange(mem + 40, 10);  // touches the line 32..63 only
    for (int i = 0; i < 128; ++i) EXPECT_EQ(mem[i], i >= 32 && i < 64 ? 0 : 0xAB) << i;
    // A length of zero must clear nothing, even at the start of a line.
    DCZeroRange(mem + 64, 0);
    EXPECT_EQ(mem[64], 0xAB);

    unsigned char src[64], back[64] = {};
    for (int i = 0; i < 64; ++i) src[i] = static_cast<unsigned char>(i * 3);
    unsigned char* lc = static_cast<unsigned char*>(LCGetBase());
    LCEnable();
    // Two blocks of 32 bytes fill exactly the last 64 bytes of the locked cache. The queue must
    // drain before the data is stored back.
    LCLoadBlocks(lc + LC_SIZE - 64, src, 2);
    LCQueueWait(0);
    LCStoreData(back, lc + LC_SIZE - 64, 64);
    EXPECT_EQ(std::memcmp(src, back, 64), 0);
    LCDisable();
}

TEST(OSSystemDeathTest, LockedCacheTransfersOutsideItStop) {
    unsigned char src[64] = {};
    unsigned char* lc = static_cast<unsigned char*>(LCGetBase());
    // The transfer starts 32 bytes before the end and asks for 64, so its second half would lie
    // outside.
    EXPECT_DEATH(LCLoadData(lc + LC_SIZE - 32, src, 64), "outside the locked cache");
}

}  // namespace
