#include <gtest/gtest.h>
#include <stdlib.h>

#include "elem/mud/world/Sim.h"
#include "main/levels/BaseLevel.h"
#include "main/levels/LevelSwitch.h"
#include "main/levels/LevelTestSupport.h"
#include "main/levels/LevelTypes.h"
#include "main/services/LevelEntry.h"
#include "main/shell/GameLoop.h"
#include "main/shell/MainLoop.h"
#include "platform/vi/VI.h"

#ifdef TANDREL_SAMPLE_DISC

namespace {

int s_updates = 0;
int s_ticks = 0;

// A level counting the ticks the game loop gives it.
class CountingLevel : public game::BaseLevel {
public:
    explicit CountingLevel(const char* name = "counting") : game::BaseLevel(name) {}
    void runScheduler(int ticks) override {
        ++s_updates;
        s_ticks += ticks;
    }
    void render(float) override {}
};

game::BaseLevel* makeCounting(const char* name) { return new CountingLevel(name); }

// The main loop's passes over the game the level tests start once in the
// process, with a counting level switched to as the first thing.
class MainLoopTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        lockBefore_ = gLockClock.get();
        game::registerLevelFactory("CountingLevel", makeCounting);
        lua("levels = { counting = { levelType = LevelType.CountingLevel } }");
        game::postLevelSwitch("counting", nullptr);
    }
    void TearDown() override {
        gLockClock.getSharedOption()->set(lockBefore_);
        LevelTest::TearDown();
    }
    // One pass after extra retraces (a tick is two); the updates it ran.
    int pass(int extraRetraces) {
        for (int i = 0; i < extraRetraces; ++i) VIWaitForRetrace();
        s_updates = 0;
        game::mainLoopPass();
        return s_updates;
    }
    int lockBefore_ = 1;
};

TEST_F(MainLoopTest, TicksPerPassWithAndWithoutTheLock) {
    gLockClock.getSharedOption()->set(1);
    EXPECT_EQ(pass(0), 1);  // the level is made and run once
    ASSERT_NE(game::BaseLevel::activeLevel, nullptr);
    for (int extra : {0, 6, 24}) EXPECT_EQ(pass(extra), 1) << extra;

    // Without the lock the elapsed ticks run.
    gLockClock.getSharedOption()->set(0);
    pass(0);
    pass(0);
    // A pass takes one tick of its own (two retraces); with one more tick's
    // time each, ten passes run twenty ticks, give or take the one carried.
    int total = 0;
    for (int i = 0; i < 10; ++i) total += pass(2);
    EXPECT_NEAR(total, 20, 1);
    EXPECT_LE(pass(60), 1);  // a stall of a second counts once at most

    // A level made anew counts as a change, even where the old one lay.
    game::postLevelSwitch(game::BaseLevel::activeLevel->getName(), nullptr);
    pass(2);
    EXPECT_EQ(pass(6), 1);
    EXPECT_GT(pass(6), 1);

    // The first pass after a level change runs exactly one tick.
    game::BaseLevel* previous = game::BaseLevel::activeLevel;
    CountingLevel next;  // a level made becomes the active one
    EXPECT_EQ(game::BaseLevel::activeLevel, &next);
    EXPECT_EQ(pass(2), 1);
    EXPECT_GE(pass(2), 1);
    game::BaseLevel::activeLevel = previous;
}

}  // namespace

#endif
