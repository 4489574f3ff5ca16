/*
 * Tests how the manager shows help texts, one at a time, on a scheduler stepped frame by frame.
 * enable() looks a name up in the Lua table `helptext` and puts up a widget, and disable() or a
 * button starts its fade. The finished widget is dropped in a later frame. While a message is up,
 * its entry decides whether the game or the controller is paused. The last tests cover the look-up
 * order of the entries and the way the simulation reaches the main manager.
 */
#include "main/ui/TextManager.h"

#include <gtest/gtest.h>

#include <string>

#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/GameController.h"
#include "main/ui/HelpText.h"
#include "main/ui/text/TextTestSupport.h"
#include "main/ui/text/TextWidget.h"

namespace {

// A manager on a scheduler of the test's own, run frame by frame.
class TextManagerTest : public texttest::TextFixture {
protected:
    void SetUp() override {
        texttest::TextFixture::SetUp();
        // Without a font from the base class the rest of the set-up is skipped, g_sim included.
        if (font == nullptr) return;
        mud::g_sim = &sim;
        game::setGameController(-1);
        bent::sControllers[0].initControllerState();
        // `hint` blocks nothing, `hold` pauses the game until button 0, `auto` pauses the
        // controller too, and `must` cannot be disabled before its button is pressed.
        lua("helptext = { level = {}, generic = {} }\n"
            "helptext.generic.hint = { text = 'A hint' }\n"
            "helptext.generic.hold = { text = 'Hold', blocking = true, button = 0 }\n"
            "helptext.generic.auto = { text = 'Auto', blocking = true, autoAdvance = true }\n"
            "helptext.generic.must = { text = 'Must', mustClickThrough = true, button = 0 }\n");
    }
    void TearDown() override {
        // Runs before the scheduler and the simulation, both members, are destroyed. A test that
        // gives the manager away sets the pointer to null, which makes this delete do nothing.
        delete manager;
        manager = nullptr;
        mud::g_sim = nullptr;
        bent::sControllers[0].initControllerState();
        texttest::TextFixture::TearDown();
    }
    void frames(int n) {
        // One frame per call, so that a test can look at the state between two frames.
        for (int i = 0; i < n; ++i) scheduler.runTo(scheduler.currentFrame + 1, 1.0f);
    }
    game::TextWidget* shown(const char* name) { return manager->find(name); }

    mud::Sim sim;
    bent::Scheduler scheduler;
    game::TextManager* manager = nullptr;
};

TEST_F(TextManagerTest, OneMessageAtATimeAndAMissingEntryClearsTheScreen) {
    manager = game::TextManager::make(&scheduler);
    EXPECT_EQ(game::TextManager::get(), manager);
    EXPECT_FALSE(manager->isEnabled());
    EXPECT_FALSE(manager->wantGamePaused());
    EXPECT_FALSE(manager->wantControllerPaused());
    manager->render();  // nothing to draw

    manager->enable("hint", -1);
    ASSERT_TRUE(manager->isEnabled("hint"));
    EXPECT_TRUE(manager->isScheduled());
    // A new message replaces the old one at once, with no fade in between.
    manager->enable("hold", -1);
    EXPECT_FALSE(manager->isEnabled("hint"));
    EXPECT_TRUE(manager->wantGamePaused());
    EXPECT_FALSE(manager->wantControllerPaused());

    // The same again starts afresh: a new widget, fading in from its start.
    frames(20);
    EXPECT_EQ(shown("hold")->fadingIn, 0);
    manager->enable("hold", -1);
    EXPECT_EQ(shown("hold")->fadingIn, 1);
    EXPECT_EQ(shown("hold")->pageClock, 0);

    // An unknown name still takes down the message that was up, and its pause with it.
    manager->enable("no_such_entry", -1);
    EXPECT_FALSE(manager->isEnabled());
    EXPECT_FALSE(manager->wantGamePaused());
    frames(2);
    EXPECT_FALSE(manager->isScheduled());  // idle until the next enable

    manager->enable("auto", -1);
    EXPECT_TRUE(manager->wantControllerPaused());
}

TEST_F(TextManagerTest, DisableFadesTheMessageOutAndItGoesWhenFinished) {
    manager = game::TextManager::make(&scheduler);
    manager->enable("hint", -1);
    frames(5);
    // A name that is not on screen leaves the current message alone.
    manager->disable("not_shown");
    EXPECT_EQ(shown("hint")->fadingOut, 0);
    manager->disable("hint");
    EXPECT_EQ(shown("hint")->fadingOut, 1);
    // The fade is over after these frames, but the widget is dropped one frame later, so
    // isEnabled() is still true for one more check.
    frames(game::TextWidget::kDefaultFadeTicks + 1);
    EXPECT_TRUE(manager->isEnabled("hint"));  // finished: goes in the next frame
    frames(1);
    EXPECT_FALSE(manager->isEnabled());

    // Blocking until its button, and from then on fading with nothing held.
    manager->enable("hold", -1);
    // Well past the fade-in: time alone does not release the game.
    frames(40);
    EXPECT_TRUE(manager->wantGamePaused());
    bent::sControllers[0].buttons[0] = 1.0f;
    frames(1);
    // The pause ends in the frame of the press, while the text is still on screen and fading.
    EXPECT_FALSE(manager->wantGamePaused());
    EXPECT_TRUE(manager->isEnabled());
    frames(30);
    EXPECT_FALSE(manager->isEnabled());
}

TEST_F(TextManagerTest, AMustClickThroughMessageRefusesDisableUntilAIsPressed) {
    manager = game::TextManager::make(&scheduler);
    manager->enable("must", -1);
    frames(60);
    manager->disable("must");
    // A refused disable() is not kept for later either: 60 frames on, the message has still not
    // begun to fade.
    frames(60);
    ASSERT_TRUE(manager->isEnabled("must"));
    EXPECT_EQ(shown("must")->fadingOut, 0);
    bent::sControllers[0].buttons[bent::BUTTON_A] = 1.0f;
    frames(1);
    EXPECT_EQ(shown("must")->fadingOut, 1);
    frames(30);
    EXPECT_FALSE(manager->isEnabled());
}

TEST_F(TextManagerTest, TheHelpTextLookUpPrefersTheLevelAndTheGcEntries) {
    struct Case {
        const char* tables;
        const char* text;
    } cases[] = {
        {"level = { x = { text = 'L' }, gc_x = { text = 'LG' } },"
         "generic = { x = { text = 'G' }, gc_x = { text = 'GG' } }",
         "LG"},
        {"level = { x = { text = 'L' } }, generic = { x = { text = 'G' }, gc_x = { text = 'GG' } }",
         "L"},
        {"level = {}, generic = { x = { text = 'G' }, gc_x = { text = 'GG' } }", "GG"},
        {"generic = { x = { text = 'G' } }", "G"},
        {"level = { x = 'not a table' }, generic = { x = { text = 'G' } }", "G"},
        {"level = { a = { x = { text = 'dotted' } } }", nullptr},
    };
    // The order is gc_x in level, x in level, gc_x in generic, then x in generic. In the second
    // row the level has just its plain entry, and "L" still beats "GG". An entry that is no table
    // is passed over, and a plain "x" is not searched for inside level.a.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tables);
        lua(std::string("helptext = {") + c.tables + "}");
        const char* text = game::findHelpText("x");
        if (c.text == nullptr)
            EXPECT_EQ(text, nullptr);
        else
            EXPECT_STREQ(text, c.text);
    }
    // A dot in the name steps into a nested table, so "a.x" finds what plain "x" did not.
    lua("helptext = { level = { a = { x = { text = 'dotted' } } } }");
    EXPECT_STREQ(game::findHelpText("a.x"), "dotted");
    // A name too long for the "gc_" buffer finds its plain entry only.
    const std::string longName(300, 'n');
    lua("helptext = { generic = { ['" + longName + "'] = { text = 'long' } } }");
    EXPECT_STREQ(game::findHelpText(longName.c_str()), "long");
    EXPECT_EQ(game::findHelpText(""), nullptr);
    EXPECT_EQ(game::findHelpText(nullptr), nullptr);
}

TEST_F(TextManagerTest, TheSimulationsHooksReachTheMainManager) {
    // Also ties the manager to the simulation, so the help text calls made on sim arrive here.
    manager = game::TextManager::makeHelpTextManager(&sim);
    ASSERT_TRUE(sim.hasHelpText());
    sim.enableHelpText("hint", -1);
    EXPECT_TRUE(manager->isEnabled("hint"));
    sim.disableHelpText("hint");
    EXPECT_EQ(manager->find("hint")->fadingOut, 1);
    sim.disableHelpText("never shown");
    // make replaces the pointer and leaves the old manager to its keeper.
    game::TextManager* pauseMenus = game::TextManager::make(&scheduler);
    EXPECT_EQ(game::getMainTextManager(), pauseMenus);
    EXPECT_TRUE(manager->isEnabled("hint"));
    // Nobody else owns this second manager, so the test deletes it.
    delete pauseMenus;
    // Hands the first manager over; the pointer is cleared next so that TearDown does not delete
    // it a second time.
    sim.helpTextManager = manager;
    manager = nullptr;  // the simulation deletes it
}

}  // namespace
