#include "main/shell/CommandLine.h"

#include <gtest/gtest.h>

#include "elem/bent/core/DebugOption.h"
#include "main/shell/Globals.h"
#include "main/shell/MainLoop.h"

namespace {

game::StartOptions read(std::initializer_list<const char*> words) {
    std::vector<const char*> argv{"tandrel"};
    argv.insert(argv.end(), words.begin(), words.end());
    game::globals.startLevel = nullptr;
    game::globals.startLocator = nullptr;
    return game::readCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLineTest, PlainWordsAreTheStartLevelAndLocator) {
    read({"a\\b\\c", "door1", "ignored"});
    EXPECT_STREQ(game::globals.startLevel, "a/b/c");
    EXPECT_STREQ(game::globals.startLocator, "door1");

    read({"lvl", "door1", "-loc", "door2"});  // the later one wins
    EXPECT_STREQ(game::globals.startLocator, "door2");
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
    EXPECT_TRUE(o.unknownSwitch);
    EXPECT_EQ(game::globals.startLevel, nullptr);
    EXPECT_FALSE(read({"-particlerunup"}).unknownSwitch);  // no value: nothing
}

}  // namespace
