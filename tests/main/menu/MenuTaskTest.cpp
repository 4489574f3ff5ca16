/*
 * Feeds raw pad values to a menu task, runs its scheduler a frame at a time and compares the
 * recorded button and stick events with expected text. The scope replaces global simulation state
 * first, because a menu binds to the scheduler that is current when it is constructed. Closing is
 * followed through two stages, the close state and then done. The pausable tests add a stack of
 * menus reached through level hooks, and follow the simulation's scheduler pointer as a pause menu
 * swaps it and its removal puts it back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/GameController.h"
#include "main/menu/MenuTask.h"
#include "main/menu/PausableMenuTask.h"
#include "main/ui/MenuPause.h"
#include "support/ResourceManagerScope.h"

namespace {

// About 0.0334 s, so close to 30 frames a second.
constexpr float kFrame = 2.0f / 59.94f;

// A simulation of its own with a menu scheduler, a resource manager
// without files (no menu effect is found, whatever the started game
// loaded), the button bindings of the sample disc's table, pad 0 cleared
// and no level; all put back after.
class MenuScope {
public:
    // The old simulation and hooks are read in the initialiser list, before the body overwrites
    // both globals.
    MenuScope() : m_savedSim(mud::g_sim), m_savedHooks(game::menuLevelHooks()) {
        menu.secondsPerTick = kFrame;
        menu.ticksPerSecond = 1.0f / kFrame;
        sim.menuScheduler = &menu;
        mud::g_sim = &sim;
        for (size_t i = 0; i < kBindings; ++i) m_savedBindings[i] = *binding(i);
        game::BUTTON_ACCEPT = bent::BUTTON_A;
        game::BUTTON_CANCEL = bent::BUTTON_B;
        game::BUTTON_SWITCH_PLAYERS = bent::BUTTON_X;
        game::BUTTON_PAUSE = bent::BUTTON_START;
        game::BUTTON_MENU = bent::BUTTON_Y;
        game::BUTTON_CHEAT = bent::BUTTON_Z;
        game::setGameController(-1);
        pad().initControllerState();
        game::setMenuLevelHooks(game::MenuLevelHooks());
        mud::GameStateVar::set("ignoreController", 0.0f);
    }
    // The global simulation pointer is put back in the body, which runs before the members are
    // destroyed, so it never points at a dead simulation.
    ~MenuScope() {
        for (size_t i = 0; i < kBindings; ++i) *binding(i) = m_savedBindings[i];
        pad().initControllerState();
        game::setMenuLevelHooks(m_savedHooks);
        mud::GameStateVar::set("ignoreController", 0.0f);
        mud::g_sim = m_savedSim;
    }
    static bent::ControllerState& pad() { return bent::sControllers[0]; }
    // Goes through the simulation's pointer, not the scope's own scheduler, and reads it again on
    // each pass. A swap made inside one frame therefore decides which scheduler runs the next.
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i)
            sim.menuScheduler->runTo(sim.menuScheduler->nextFrame + 1, 1.0f);
    }

    ResourceManagerScope resources;
    // Declared before the simulation that points at it, so it is destroyed after it.
    bent::Scheduler menu;
    mud::Sim sim;

private:
    // Must match the list below: a larger count without a new entry leaves a null pointer that the
    // save loop would dereference.
    static constexpr size_t kBindings = 6;
    static uint8_t* binding(size_t i) {
        uint8_t* all[kBindings] = {&game::BUTTON_ACCEPT,         &game::BUTTON_CANCEL,
                                   &game::BUTTON_SWITCH_PLAYERS, &game::BUTTON_PAUSE,
                                   &game::BUTTON_MENU,           &game::BUTTON_CHEAT};
        return all[i];
    }
    mud::Sim* m_savedSim;
    game::MenuLevelHooks m_savedHooks;
    uint8_t m_savedBindings[kBindings];
};

// Writes down every event; answers a chosen result for one of them.
class RecordingMenu : public game::MenuTask {
public:
    RecordingMenu() : game::MenuTask("recording") {}
    // The event is recorded before the answer is chosen, so the event that closes the menu also
    // shows up in the text.
    game::MenuTaskResult handleButtonPress(game::ButtonPress b, int) override {
        events.push_back("button " + std::to_string(b));
        return b == closeOnButton ? game::MENU_CLOSE : game::MENU_KEEP_OPEN;
    }
    game::MenuTaskResult handleStickMove(game::StickDirection d, int) override {
        events.push_back("stick " + std::to_string(d));
        return d == closeOnStick ? game::MENU_CLOSE : game::MENU_KEEP_OPEN;
    }
    bool readyToTransition() override { return ready; }
    // Joins and clears, so each call reports just the events since the last one: "button 2" and
    // "button 4" give "button 2, button 4", and no events give an empty string.
    std::string take() {
        std::string all;
        for (const std::string& e : events) all += (all.empty() ? "" : ", ") + e;
        events.clear();
        return all;
    }
    std::vector<std::string> events;
    // Zero matches none of the codes these tests produce (buttons 1, 2, 4 and 5, sticks 1 to 4),
    // so by default every event keeps the menu open.
    int closeOnButton = 0;
    int closeOnStick = 0;
    bool ready = true;
};

class MenuTaskTest : public ::testing::Test {
protected:
    // The menu runs its fly-on frame and its first input frame (a task
    // scheduled between frames runs in the second frame after).
    void open() {
        scope.frame(3);
        ASSERT_TRUE(menu->itemsReady());
        ASSERT_GT(menu->getInputClock(0), 0.0f);
    }
    void stick(float x, float y) { MenuScope::pad().mainStick = bent::Vec2f(x, y); }
    void dpad(float x, float y) { MenuScope::pad().dpad = bent::Vec2f(x, y); }
    // A fresh press is a button that is down and not yet acknowledged. The menu sets the flag when
    // it takes the press, so a button that stays down gives no second event.
    void press(int button) {
        MenuScope::pad().buttons[button] = 1.0f;
        MenuScope::pad().acknowledged[button] = 0;
    }
    void release(int button) { MenuScope::pad().buttons[button] = 0.0f; }

    // Has to stay above the menu pointer: members are initialised in order, and the menu must find
    // this scope's scheduler in place.
    MenuScope scope;
    RecordingMenu* menu = new RecordingMenu;
    // The body runs before the scope is destroyed, so the menu goes while its scheduler still
    // exists.
    ~MenuTaskTest() override { delete menu; }
};

TEST_F(MenuTaskTest, BindsToTheMenuSchedulerInBucketThreeAndCopiesItsName) {
    EXPECT_EQ(menu->getScheduler(), &scope.menu);
    EXPECT_EQ(menu->getBucket(), 3u);
    EXPECT_TRUE(menu->isScheduled());
    EXPECT_TRUE(menu->pauseGame());
    // Longer than a menu keeps: 259 of the 400 characters survive. A null name becomes empty text.
    std::string name(400, 'n');
    struct Named : game::MenuTask {
        explicit Named(const char* n) : game::MenuTask(n) {}
    };
    Named cut(name.c_str()), none(nullptr);
    EXPECT_EQ(std::strlen(cut.getName()), 259u);
    EXPECT_STREQ(none.getName(), "");
    name[0] = 'x';
    EXPECT_EQ(cut.getName()[0], 'n') << "a copy, not the caller's text";
}

TEST_F(MenuTaskTest, APressHeldIntoTheFirstInputFrameIsTakenWithoutAnEvent) {
    // Down before the menu has run at all, like the button that opened it. The first input frame
    // acknowledges it, so it cannot also act inside the new menu.
    press(bent::BUTTON_A);
    scope.frame(3);
    EXPECT_EQ(menu->take(), "");
    EXPECT_NE(MenuScope::pad().acknowledged[bent::BUTTON_A], 0);
    scope.frame();
    EXPECT_EQ(menu->take(), "") << "still the same press";
}

TEST_F(MenuTaskTest, HeldButtonsGiveOneEventAndTheFirstInOrderWins) {
    open();
    press(bent::BUTTON_A);
    scope.frame(3);
    EXPECT_EQ(menu->take(), "button 1");
    release(bent::BUTTON_A);
    scope.frame();
    press(bent::BUTTON_A);
    scope.frame();
    EXPECT_EQ(menu->take(), "button 1");
    // Pause and switch players together: switch players comes first; the
    // stick is not read in a frame with a button.
    press(bent::BUTTON_START);
    press(bent::BUTTON_X);
    stick(1.0f, 0.0f);
    scope.frame();
    EXPECT_EQ(menu->take(), "button 5");
    // Start, X and the stick are all still held here. Each frame has a fresh button, so no stick
    // event appears, and the pause press that lost earlier does not come back later.
    for (int b : {bent::BUTTON_B, bent::BUTTON_Y}) {
        press(b);
        scope.frame();
    }
    EXPECT_EQ(menu->take(), "button 2, button 4");
}

TEST_F(MenuTaskTest, AHeldStickRepeatsOnceItsTimerPassesTheHoldTime) {
    open();
    stick(1.0f, 0.0f);
    scope.frame();
    EXPECT_EQ(menu->take(), "stick 4");
    // The timer counts from 0 after each event and fires above 0.33 s.
    int frames = 0;
    // The cap turns a repeat that never comes into a failed comparison instead of an endless loop.
    while (menu->events.empty() && frames < 100) {
        scope.frame();
        ++frames;
    }
    EXPECT_EQ(menu->take(), "stick 4");
    // With 0.33 s, 0.33 / 0.0334 is 9.89, cut to 9. Ten steps are needed to get past the limit,
    // and the event comes on the frame after them, the 11th.
    const int expected = static_cast<int>(game::MenuTask::kRepeatSeconds / kFrame) + 2;
    EXPECT_EQ(frames, expected);
    // Let go and push again: at once.
    stick(0.0f, 0.0f);
    // The centred frame ends the hold; without it the next push would count as the same one and
    // wait for the timer.
    scope.frame();
    stick(1.0f, 0.0f);
    scope.frame();
    EXPECT_EQ(menu->take(), "stick 4");
}

TEST_F(MenuTaskTest, TheDpadWinsAnAxisItPushesFurther) {
    open();
    struct Case {
        float stickX, stickY, padX, padY;
        const char* events;
    } cases[] = {
        {0.3f, 0.0f, 1.0f, 0.0f, "stick 4"},  {-0.8f, 0.0f, 1.0f, 0.0f, "stick 4"},
        {0.0f, 0.0f, 0.0f, -1.0f, "stick 2"}, {0.0f, 0.0f, -1.0f, 0.0f, "stick 3"},
        {0.0f, -0.9f, 0.0f, 0.4f, "stick 1"}, {0.4f, 0.0f, 0.0f, 0.0f, ""},
    };
    // Both inputs are centred for a frame before each row, and anything recorded is dropped, so a
    // direction held by the row before cannot pass for a repeat. In the first row the pad's 1.0
    // beats the stick's 0.3 and gives 4, right; a lone 0.4 is too small a push for an event.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.events);
        stick(0.0f, 0.0f);
        dpad(0.0f, 0.0f);
        scope.frame();
        menu->take();
        stick(c.stickX, c.stickY);
        dpad(c.padX, c.padY);
        scope.frame();
        EXPECT_EQ(menu->take(), c.events);
    }
}

// The horizontal axis is handled first, so a push to the upper right gives 4 and then 1.
TEST_F(MenuTaskTest, ADiagonalGivesBothEventsButAnAnswerToCloseKeepsClose) {
    open();
    stick(0.9f, 0.9f);
    scope.frame();
    EXPECT_EQ(menu->take(), "stick 4, stick 1");
    stick(0.0f, 0.0f);
    scope.frame();
    // Right answers close: up is not handled, and the menu closes.
    menu->closeOnStick = game::STICK_RIGHT;
    stick(0.9f, 0.9f);
    scope.frame();
    EXPECT_EQ(menu->take(), "stick 4");
    EXPECT_EQ(menu->getState(), game::MENU_CLOSE);
}

TEST_F(MenuTaskTest, ACloseIsDoneAFrameLaterAndOnlyWhenReady) {
    open();
    menu->closeOnButton = game::BUTTONPRESS_ACCEPT;
    menu->ready = false;
    press(bent::BUTTON_A);
    scope.frame();
    EXPECT_EQ(menu->getState(), game::MENU_CLOSE);
    EXPECT_FALSE(menu->isDone());
    release(bent::BUTTON_A);
    press(bent::BUTTON_B);
    // B is freshly down for three frames, but a menu in the close state takes no input, and it
    // does not become done until it is ready.
    scope.frame(3);
    EXPECT_FALSE(menu->isDone());
    EXPECT_EQ(menu->take(), "button 1") << "no input while closing";
    menu->ready = true;
    scope.frame();
    EXPECT_TRUE(menu->isDone());
    EXPECT_TRUE(menu->isScheduled()) << "a done menu waits to be popped";
}

TEST_F(MenuTaskTest, NoEventsWhileInputIsWithheldButPressesAreStillTaken) {
    open();
    // The clock must stand still while input is withheld. The press is acknowledged all the same,
    // so it cannot arrive late once input is back.
    const float clock = menu->getInputClock(0);
    mud::GameStateVar::set("ignoreController", 1.0f);
    press(bent::BUTTON_A);
    stick(1.0f, 0.0f);
    scope.frame(3);
    EXPECT_EQ(menu->take(), "");
    EXPECT_EQ(menu->getInputClock(0), clock);
    EXPECT_NE(MenuScope::pad().acknowledged[bent::BUTTON_A], 0);
    mud::GameStateVar::set("ignoreController", 0.0f);
    // The cheat button held and the menu button pressed: the cheat's chord.
    stick(0.0f, 0.0f);
    press(bent::BUTTON_Z);
    press(bent::BUTTON_Y);
    scope.frame();
    EXPECT_EQ(menu->take(), "");
    EXPECT_EQ(MenuScope::pad().acknowledged[bent::BUTTON_Y], 0) << "left for the cheat handler";
}

TEST_F(MenuTaskTest, ControllersOutsideTheFourAndBindingsPastTheButtonsAreRefused) {
    open();
    press(bent::BUTTON_A);
    for (int c : {-1, 4, 1000}) {
        // Called directly, past the scheduler, with numbers on both sides of the valid 0 to 3. Pad
        // 0 has a press waiting that must not leak into these calls.
        EXPECT_EQ(menu->handleController(kFrame, c), game::MENU_KEEP_OPEN) << c;
        EXPECT_EQ(menu->getInputClock(c), 0.0f);
    }
    EXPECT_EQ(menu->take(), "");
    EXPECT_FALSE(game::MenuTask::newlyPressed(&MenuScope::pad(), 13));
    EXPECT_FALSE(game::MenuTask::newlyPressed(&MenuScope::pad(), 255));
    // Accept bound past the buttons: never pressed, so cancel is found.
    game::BUTTON_ACCEPT = 200;
    // A is still down, but with accept bound to 200 it belongs to no binding. The scope's
    // destructor restores the old binding.
    press(bent::BUTTON_B);
    scope.frame();
    EXPECT_EQ(menu->take(), "button 2");
}

// A pausable menu with a level of lists: the top of the stack and a push.
class PausableTest : public ::testing::Test {
protected:
    PausableTest() {
        // The hook lambdas capture nothing, so they reach this test's stack through a static
        // pointer.
        s_stack = &stack;
        game::MenuLevelHooks hooks;
        hooks.activeMenu = [] { return s_stack->empty() ? nullptr : s_stack->back(); };
        hooks.pushNewMenu = [](game::MenuTask* m) {
            s_stack->push_back(m);
            return true;
        };
        hooks.makePauseMenu = []() -> game::MenuTask* { return new game::MenuPause(true); };
        game::setMenuLevelHooks(hooks);
        stack.push_back(pausable);
    }
    ~PausableTest() override {
        // As the level does: from the top.
        while (!stack.empty()) {
            // Deleted before it is popped, so the stack still names the menu as its top while its
            // destructor runs.
            delete stack.back();
            stack.pop_back();
        }
        s_stack = nullptr;
    }
    struct Pausable : game::PausableMenuTask {
        Pausable() : game::PausableMenuTask("pausable") {}
        // Counts the frames that reach this menu, which shows whether it stands still under a
        // pause menu.
        void updateTask() override {
            ++updates;
            game::PausableMenuTask::updateTask();
        }
        int updates = 0;
    };
    void pressPause() {
        MenuScope::pad().buttons[bent::BUTTON_START] = 1.0f;
        MenuScope::pad().acknowledged[bent::BUTTON_START] = 0;
    }

    // First, so its constructor empties the hooks before the fixture installs its own, and its
    // destructor puts the original ones back.
    MenuScope scope;
    std::vector<game::MenuTask*> stack;
    Pausable* pausable = new Pausable;
    static std::vector<game::MenuTask*>* s_stack;
};
std::vector<game::MenuTask*>* PausableTest::s_stack = nullptr;

TEST_F(PausableTest, PauseSwapsInItsSchedulerUntilItIsTheTopAgain) {
    scope.frame(3);
    pressPause();
    scope.frame();
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_STREQ(stack.back()->getName(), "pause");
    EXPECT_TRUE(static_cast<game::MenuPause*>(stack.back())->isOverPausableMenu());
    EXPECT_EQ(scope.sim.menuScheduler, pausable->getPrivateScheduler());
    EXPECT_EQ(stack.back()->getScheduler(), pausable->getPrivateScheduler());
    // The menu below stands still while the pause menu runs.
    const int updates = pausable->updates;
    scope.frame(5);
    EXPECT_EQ(pausable->updates, updates);
    EXPECT_EQ(scope.sim.menuScheduler, pausable->getPrivateScheduler());
    delete stack.back();
    stack.pop_back();
    // This frame still runs on the private scheduler, where the change of top menu is noticed and
    // the pointer put back. The frame after it is the first on the old scheduler, hence exactly
    // one more update.
    scope.frame();  // the restorer's frame
    EXPECT_EQ(scope.sim.menuScheduler, &scope.menu);
    scope.frame();
    EXPECT_EQ(pausable->updates, updates + 1);
}

TEST_F(PausableTest, DeletingItWhileSwappedPutsTheSavedSchedulerBack) {
    scope.frame(3);
    pressPause();
    scope.frame();
    ASSERT_EQ(scope.sim.menuScheduler, pausable->getPrivateScheduler());
    // The level goes with the pause menu up: its menus go from the top.
    while (!stack.empty()) {
        // No frame runs between the deletions, so the swap is undone by the pausable menu's
        // destructor and not by a scheduled task.
        delete stack.back();
        stack.pop_back();
    }
    EXPECT_EQ(scope.sim.menuScheduler, &scope.menu);
    scope.frame(3);  // nothing left that points at the deleted scheduler
}

TEST_F(PausableTest, WithoutALevelToTakeThePauseMenuNothingIsSwapped) {
    // Default hooks offer neither a push nor a pause menu; the fixture's own stack still holds and
    // later deletes the menu.
    game::setMenuLevelHooks(game::MenuLevelHooks());
    scope.frame(3);
    pressPause();
    scope.frame();
    EXPECT_EQ(stack.size(), 1u);
    EXPECT_EQ(scope.sim.menuScheduler, &scope.menu);
    // Other buttons never swap.
    EXPECT_EQ(pausable->handleButtonPress(game::BUTTONPRESS_ACCEPT, 0), game::MENU_KEEP_OPEN);
    EXPECT_EQ(scope.sim.menuScheduler, &scope.menu);
}

// A level that takes menus but no pause menu to make: nothing is pushed
// and the schedulers stay as they were.
TEST_F(PausableTest, WithoutAPauseMenuToMakeNothingIsSwapped) {
    game::MenuLevelHooks hooks = game::menuLevelHooks();
    // Only the maker is taken out and the push hook stays, so this reaches a different case from
    // empty hooks.
    hooks.makePauseMenu = nullptr;
    game::setMenuLevelHooks(hooks);
    scope.frame(3);
    pressPause();
    scope.frame();
    EXPECT_EQ(stack.size(), 1u);
    EXPECT_EQ(scope.sim.menuScheduler, &scope.menu);
    // Two more frames show that no swap was merely delayed.
    scope.frame(2);
    EXPECT_EQ(scope.sim.menuScheduler, &scope.menu);
}

}  // namespace
