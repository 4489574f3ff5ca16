/*
 * Feeds word lists to readCommandLine and checks both of its outputs: the returned StartOptions
 * and the globals it sets on the way, such as the start level, the locator and the render cutoff.
 * Words are read from left to right, and an unknown switch or a misused one ends the reading.
 */
#include "main/shell/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

#include "elem/bent/core/DebugOption.h"
#include "main/shell/Globals.h"
#include "main/shell/MainLoop.h"

namespace {

// Puts a program name in front, as argv[0] is not read as a word, and clears the level and locator
// so that they come from this call. Other globals, such as gRenderUpdateCutoff and gLockClock,
// keep their values between calls.
game::StartOptions read(const std::vector<const char*>& words) {
    std::vector<const char*> argv{"tandrel"};
    argv.insert(argv.end(), words.begin(), words.end());
    game::globals.startLevel = nullptr;
    game::globals.startLocator = nullptr;
    return game::readCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLineTest, PlainWordsAreTheStartLevelAndLocator) {
    // The first plain word is the level, with its backslashes turned into slashes, and the second
    // is the locator. A third has no place and is dropped.
    read({"a\\b\\c", "door1", "ignored"});
    EXPECT_STREQ(game::globals.startLevel, "a/b/c");
    EXPECT_STREQ(game::globals.startLocator, "door1");

    read({"lvl", "door1", "-loc", "door2"});  // the later one wins
    EXPECT_STREQ(game::globals.startLocator, "door2");
    // A -loc ahead of the level does not end the reading, so the plain door1 still comes later and
    // wins.
    read({"-loc", "door2", "lvl", "door1"});
    EXPECT_STREQ(game::globals.startLocator, "door1");
}

TEST(CommandLineTest, SwitchesWithoutRegardToCase) {
    game::StartOptions o =
        read({"-NoSound", "-NORENDER", "-particlerunup", "12", "-player", "kid"});
    EXPECT_TRUE(o.noSound);
    EXPECT_TRUE(o.noRender);
    EXPECT_FALSE(o.dumpVersions);
    EXPECT_EQ(gRenderUpdateCutoff, 12);
    EXPECT_STREQ(game::globals.playerName, "kid");

    read({"-no-lock"});
    EXPECT_EQ(gLockClock.get(), 0);
    read({"-LOCK"});
    EXPECT_EQ(gLockClock.get(), 1);
    read({"-noparticles"});
    EXPECT_EQ(bent::DebugOption("no particles [on load]").get(), 1);

    // Values of the recording switches are skipped, not taken as levels.
    read({"-record", "file", "-playback", "f2", "-nomusic", "-nocheat"});
    EXPECT_EQ(game::globals.startLevel, nullptr);
    EXPECT_TRUE(read({"-dumpversions"}).dumpVersions);
}

TEST(CommandLineTest, AnUnknownSwitchStopsTheReading) {
    game::StartOptions o = read({"-xyz", "level"});
    // An unknown switch sets its own flag and no error text. The word after it is not read, so no
    // level is set.
    EXPECT_TRUE(o.unknownSwitch);
    EXPECT_EQ(o.error, nullptr);
    EXPECT_EQ(game::globals.startLevel, nullptr);
    // Help that was asked for is no unknown switch.
    for (const char* help : {"-h", "--help", "-H"}) {
        o = read({help, "-xyz"});
        EXPECT_TRUE(o.help) << help;
        EXPECT_FALSE(o.unknownSwitch) << help;
    }
}

// A switch used wrongly stops the reading with a line that says what is
// wrong and how to put it right.
TEST(CommandLineTest, SwitchesUsedWronglyAreNamed) {
    // The texts are compared in full, so rewording a message means changing it here too. The
    // counts cover a missing value, no number, a negative one, trailing letters, and one too large
    // for a 32-bit int.
    const struct {
        std::vector<const char*> words;
        const char* error;
    } cases[] = {
        {{"-particlerunup"},
         "-particlerunup needs a particle count (a whole number, 0 or more) after it "
         "(-particlerunup N)"},
        {{"-particlerunup", "lots"},
         "-particlerunup takes a particle count, a whole number 0 or more, not \"lots\""},
        {{"-particlerunup", "-5"},
         "-particlerunup takes a particle count, a whole number 0 or more, not \"-5\""},
        {{"-particlerunup", "12x"},
         "-particlerunup takes a particle count, a whole number 0 or more, not \"12x\""},
        {{"-particlerunup", "99999999999"},
         "-particlerunup takes a particle count, a whole number 0 or more, not \"99999999999\""},
        {{"lvl", "-loc"}, "-loc needs a start locator after it (-loc LOCATOR)"},
        {{"-player"}, "-player needs a player name after it (-player NAME)"},
        {{"-record"}, "-record needs a value after it (-record VALUE)"},
        {{"-loc", "door1"},
         "-loc door1 names a start locator but no level: give the level first (tandrel LEVEL "
         "-loc LOCATOR)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[0]);
        // Set before each case, so that a count taken by mistake would show in the check below.
        gRenderUpdateCutoff = 60;
        game::StartOptions o = read(c.words);
        ASSERT_NE(o.error, nullptr);
        EXPECT_STREQ(o.error, c.error);
        EXPECT_FALSE(o.unknownSwitch);
        EXPECT_EQ(gRenderUpdateCutoff, 60);  // a bad count is not taken
    }
    // Sound lines give no error.
    EXPECT_EQ(read({"lvl", "-loc", "door1"}).error, nullptr);
    EXPECT_EQ(read({"lvl", "door1"}).error, nullptr);
    // 0 is the smallest count accepted, and it is stored like others.
    EXPECT_EQ(read({"-particlerunup", "0"}).error, nullptr);
    EXPECT_EQ(gRenderUpdateCutoff, 0);
    // Puts the global back to the value used above, so the 0 does not reach later tests.
    gRenderUpdateCutoff = 60;
}

}  // namespace
