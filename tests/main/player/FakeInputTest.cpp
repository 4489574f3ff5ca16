#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/script/LuaState.h"
#include "main/critters/GameController.h"
#include "main/player/FakeInput.h"
#include "mud/world/TestWorld.h"

namespace {

// Script calls on a game scheduler of 1/30 s ticks; the game controller is
// pad 0.
class FakeInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        mud::initLua();
        game::defineLuaButtons();
        game::registerFakeInputFunctions(g_LuaState);
        run("gameController = { jump = buttons.A, attack = buttons.X, cheat = buttons.UNMAPPED,"
            " pause = 0/0 }");
        pad()->initControllerState();
    }
    void TearDown() override {
        world.scheduler.abortAllTasks();
        pad()->initControllerState();
        mud::closeLua();
    }
    static bent::ControllerState* pad() { return game::getGameController(); }
    static void run(const std::string& chunk) {
        ASSERT_EQ(mud::lua_dostring(g_LuaState, chunk.c_str()), 0) << chunk;
    }
    // The values a reader in bucket 2 of each of n ticks sees.
    std::vector<float> watchButton(int button, int n) {
        std::vector<float> seen;
        Watcher w(&world.scheduler, [&] { seen.push_back(pad()->buttons[button]); });
        for (int i = 0; i < n; ++i) world.frame();
        return seen;
    }
    std::vector<float> watchMainX(int n) {
        std::vector<float> seen;
        Watcher w(&world.scheduler, [&] { seen.push_back(pad()->mainStick.x); });
        for (int i = 0; i < n; ++i) world.frame();
        return seen;
    }

    // Runs after the fake input's bucket, every tick.
    struct Watcher : bent::Task {
        template <class F>
        Watcher(bent::Scheduler* s, F f) : bent::Task(s, 2), look(f) {
            scheduleSoon();
        }
        void updateTask() override {
            look();
            scheduleNextFrame();
        }
        std::function<void()> look;
    };

    worldtest::TestWorld world;
};

TEST_F(FakeInputTest, AScriptPressesAButtonForItsTime) {
    struct Case {
        const char* call;
        int button;
        std::vector<float> seen;
    } cases[] = {
        // Half a tick by default: seen in the first tick only.
        {"fake_button_press('jump')", bent::BUTTON_A, {1, 0, 0}},
        {"fake_button_press(0.09, 'attack')", bent::BUTTON_X, {1, 1, 1, 0, 0}},
        {"fake_button_press('attack', 0)", bent::BUTTON_X, {0, 0}},  // never seen
        {"fake_button_press(2.0)", bent::BUTTON_A, {0, 0}},          // no action
        {"fake_button_press('nosuch')", bent::BUTTON_A, {0, 0}},
        {"fake_button_press('cheat')", bent::BUTTON_UNMAPPED, {0, 0}},
        {"fake_button_press('pause')", bent::BUTTON_A, {0, 0}},  // no number
        // Skipped arguments, a hold that is no number or negative.
        {"fake_button_press({}, nil, true, 'jump', {})", bent::BUTTON_A, {1, 0}},
        {"fake_button_press('jump', 0/0)", bent::BUTTON_A, {0, 0}},
        {"fake_button_press('jump', -5)", bent::BUTTON_A, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        run(c.call);
        EXPECT_EQ(watchButton(c.button, static_cast<int>(c.seen.size())), c.seen);
        EXPECT_EQ(pad()->injectedButtons[c.button], 0.0f);
    }
}

TEST_F(FakeInputTest, TheInjectedPressOutlivesAPollWhileTheTaskRuns) {
    run("fake_button_press('attack', 1)");
    world.frame();
    EXPECT_EQ(pad()->injectedButtons[bent::BUTTON_X], 1.0f);
    // A very long hold is cut to the longest one.
    run("fake_button_press('jump', 1e6)");
    world.frame();
    int ticks = 0;
    while (pad()->injectedButtons[bent::BUTTON_A] != 0.0f && ticks < 3000) {
        world.frame();
        ++ticks;
    }
    EXPECT_NEAR(ticks, game::FakeButtonTask::kMaxHoldTime * 30.0f, 2.0f);
}

TEST_F(FakeInputTest, AScriptPushesAStickThroughItsRamps) {
    struct Case {
        const char* call;
        std::vector<float> seen;
    } cases[] = {
        // Ticks of 1/30 s: up over 0.05 s, held 0.04 s, down over 0.05 s;
        // the last value written stays until the next poll.
        {"fake_stick_press('left x=1 easeIn=0.05 time=0.04 easeOut=0.05')",
         {0.0f, 2 / 3.0f, 1.0f, 0.8f, 2 / 15.0f, 2 / 15.0f}},
        // Ease-in 0: the full deflection at once; words in two arguments.
        {"fake_stick_press('left', 'x=0.5 time=0.05')", {0.5f, 0.5f, 0.5f}},
        {"fake_stick_press('left x=7 time=0.02')", {1.0f, 1.0f}},  // cut to the stick's range
        {"fake_stick_press('up x=1 time=1')", {0.0f, 0.0f}},       // no stick
        {"fake_stick_press('right x=1 time=1')", {0.0f, 0.0f}},    // the other stick
        {"fake_stick_press('left x=nan time=0.02')", {0.0f, 0.0f}},
        {"fake_stick_press('left x=1 easeIn=nan easeOut=-3 time=0.02')", {1.0f, 1.0f}},
        {"fake_stick_press({}, true, 'left x=1 time=0.02')", {1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        run(c.call);
        std::vector<float> seen = watchMainX(static_cast<int>(c.seen.size()));
        ASSERT_EQ(seen.size(), c.seen.size());
        for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], c.seen[i], 1e-5f) << i;
        for (int i = 0; i < 10; ++i) world.frame();
        EXPECT_EQ(pad()->injectedMainStick.x, 0.0f);
        pad()->initControllerState();
    }
}

}  // namespace
