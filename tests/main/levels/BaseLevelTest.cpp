/*
 * Checks what a running level does from tick to tick: what a menu, a freeze, a text or a switch
 * holds still, and what is cleared afterwards. A test defines a levels table in Lua, starts an
 * entry, acts on the active level through probe() and calls tick(), then reads counters and global
 * state. ProbeLevel::s_updates tells a running tick from a paused one, so tests compare it with a
 * value read earlier rather than with a fixed number. Everything below the includes is built only
 * when TANDREL_SAMPLE_DISC is defined.
 */
#include <cmath>
#include <limits>

#include "LevelTestSupport.h"
#include "elem/bent/core/DebugDB.h"
#include "elem/bent/core/DebugOption.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/world/SimSignals.h"
#include "elem/rancid/frame/Rancid.h"
#include "main/menu/MenuTask.h"
#include "main/services/CheckResetTask.h"
#include "main/services/DiscCover.h"
#include "main/services/SaveGame.h"
#include "main/ui/HelpText.h"
#include "main/ui/TextManager.h"

#ifdef TANDREL_SAMPLE_DISC

namespace {

// A menu that finishes when the test sets done, and reports its own deletion through a flag. The
// flag belongs to the test and has to outlive the menu, because the destructor writes to it. Once
// the menu may have been popped, look at the flag and no longer at the menu pointer.
class DoneMenu : public game::MenuTask {
public:
    DoneMenu(bool* deleted) : game::MenuTask("test"), m_deleted(deleted) {}
    ~DoneMenu() override { *m_deleted = true; }
    void updateTask() override {}
    bool isDone() override { return done; }
    bool done = false;

private:
    bool* m_deleted;
};

// The cast is unchecked, so this fits only while the active level is a ProbeLevel. Call it afresh
// after a switch instead of keeping the pointer, since the active level is then another object.
ProbeLevel* probe() { return static_cast<ProbeLevel*>(game::BaseLevel::activeLevel); }

// Gives -12345 for a name that has no shared value, so a missing state can be told from one that
// holds 0.
float state(const char* name) {
    mud::SharedValue* v = mud::SharedValue::find(name);
    return v != nullptr ? v->value : -12345.0f;
}

TEST_F(LevelTest, MenusHoldTheGameAndArePoppedTopDownWhenDone) {
    lua("levels = { a = { levelType = LevelType.ProbeLevel } }");
    start("a");
    bool lowerGone = false, upperGone = false;
    auto* lower = new DoneMenu(&lowerGone);
    auto* upper = new DoneMenu(&upperGone);
    probe()->addMenu(lower);
    probe()->addMenu(upper);
    probe()->addMenu(nullptr);  // ignored
    EXPECT_EQ(probe()->getActiveMenu(), upper);

    // Read after the menus are on, so the checks below count from the moment the pause began.
    const int updates = ProbeLevel::s_updates;
    lower->done = true;  // below one that is not done: stays
    tick(3);
    EXPECT_EQ(ProbeLevel::s_updates, updates);  // paused under the menus
    EXPECT_FALSE(lowerGone);
    upper->done = true;  // both go in one tick, though the game is paused
    tick();
    EXPECT_TRUE(upperGone);
    EXPECT_TRUE(lowerGone);
    EXPECT_FALSE(probe()->isMenuPresent());
    // The tick that popped the menus had already counted as paused, so it takes one more to see
    // the first update, hence updates + 1 here.
    tick();
    EXPECT_EQ(ProbeLevel::s_updates, updates + 1);
}

TEST_F(LevelTest, GameStatesFromTheLevelsEntry) {
    lua(R"(
        levels = {
            a = { levelType = LevelType.ProbeLevel,
                  gameStatesInitOnce = { keyOnce = 1 }, gameStatesInitAlways = { keyAlways = 1 } },
            b = { levelType = LevelType.ProbeLevel,
                  gameStatesInitOnce = { keyOnce = 2 }, gameStatesInitAlways = { keyAlways = 2 } },
        }
    )");
    // Level a creates both keys with 1. When b runs its own init, keyOnce already exists and keeps
    // 1, while keyAlways is overwritten with 2.
    start("a");
    probe()->initGameStates();
    start("b");
    probe()->initGameStates();
    EXPECT_EQ(state("keyOnce"), 1.0f);    // the first value stays
    EXPECT_EQ(state("keyAlways"), 2.0f);  // the last one wins
    // Neither entry names this state, so the 300 is a default that initGameStates leaves in place
    // without any help from the script.
    EXPECT_EQ(state("dof_focal_depth_cm"), 300.0f);
    game::clearGameStates();
    // The level is still b, so keyOnce, now gone, is created from b's entry and becomes 2.
    probe()->initGameStates();
    EXPECT_EQ(state("keyOnce"), 2.0f);  // made again after the reset
}

TEST_F(LevelTest, FreezingParksEffectsAndAnUnloadDeletesTheParked) {
    lua("levels = { a = { levelType = LevelType.ProbeLevel }, b = { levelType = "
        "LevelType.ProbeLevel } }");
    start("a");
    // The pointer is dropped because a graph enters itself in the simulation's liveEffectGraphs
    // list, which is where the test looks for it.
    new mud::EffectGraph(mud::g_sim->gameScheduler, 0);
    new mud::EffectGraph(mud::g_sim->gameScheduler, 0);
    ASSERT_EQ(mud::g_sim->liveEffectGraphs.size(), 2u);
    probe()->SetFreezeFrame(false);  // not frozen: nothing changes
    EXPECT_EQ(mud::g_sim->liveEffectGraphs.size(), 2u);
    probe()->SetFreezeFrame(true);
    EXPECT_TRUE(mud::g_sim->liveEffectGraphs.empty());
    EXPECT_EQ(probe()->parkedGraphCount(), 2u);
    // Freezes nest: this raises the count from 1 to 2, and it takes as many unfreezes to get the
    // parked graphs back.
    probe()->SetFreezeFrame(true);  // again: nothing more is parked
    EXPECT_EQ(probe()->parkedGraphCount(), 2u);
    EXPECT_EQ(probe()->freezeCount(), 2);
    // The nested freeze's own graph goes with its unfreeze; the level's
    // stay parked until the first freeze is undone.
    new mud::EffectGraph(mud::g_sim->gameScheduler, 0);
    // The count falls from 2 to 1. The graph made during the nested freeze is deleted, so the live
    // list is empty although the level is still frozen.
    probe()->SetFreezeFrame(false);
    EXPECT_TRUE(mud::g_sim->liveEffectGraphs.empty());
    EXPECT_TRUE(probe()->isFrozen());
    EXPECT_EQ(probe()->parkedGraphCount(), 2u);
    // The count reaches 0 and the two parked graphs return to the live list.
    probe()->SetFreezeFrame(false);
    EXPECT_EQ(mud::g_sim->liveEffectGraphs.size(), 2u);
    EXPECT_EQ(probe()->freezeCount(), 0);
    probe()->SetFreezeFrame(false);  // nothing frozen: nothing deleted
    EXPECT_EQ(mud::g_sim->liveEffectGraphs.size(), 2u);
    probe()->SetFreezeFrame(true);
    // Switching away while frozen deletes the parked graphs (each would
    // take itself off the simulation's list; none may be left behind).
    start("b");
    EXPECT_TRUE(mud::g_sim->liveEffectGraphs.empty());
    EXPECT_EQ(probe()->parkedGraphCount(), 0u);
}

// Debug labels live for one running tick: a paused game keeps them.
TEST_F(LevelTest, DebugDataIsClearedOnlyByARunningTick) {
    lua("levels = { a = { levelType = LevelType.ProbeLevel } }");
    start("a");
    bent::DebugDB* db = bent::DebugDB::getDebugDB();
    db->addText(bent::Vec3f(0.0f, 0.0f, 0.0f), "here");
    bool gone = false;
    auto* menu = new DoneMenu(&gone);
    probe()->addMenu(menu);
    // The menu holds this tick, so the label that was added before it survives.
    tick();
    EXPECT_EQ(db->entries.size(), 1u);
    menu->done = true;
    tick();  // pops the menu; this tick still ran paused
    // This is the first tick that runs with no menu at its start, and so the one that drops the
    // label.
    tick();
    EXPECT_TRUE(db->entries.empty());
    // Nor does a level leave its labels to the next one.
    db->addText(bent::Vec3f(0.0f, 0.0f, 0.0f), "left behind");
    // No tick runs here, so the label can only have been cleared by the level's end.
    game::discardActiveLevel();
    EXPECT_TRUE(db->entries.empty());
}

TEST_F(LevelTest, StepFrameAdvancesOneTickPerPress) {
    lua("levels = { a = { levelType = LevelType.ProbeLevel } }");
    start("a");
    bent::DebugOption step(" step frame");
    step.getSharedOption()->set(1);
    // The button binding is a global, so it is put back at the end, as is the step option;
    // otherwise later tests would run with both changed.
    const uint8_t saved = game::BUTTON_FREECAM_ACTIVATE;
    game::BUTTON_FREECAM_ACTIVATE = bent::BUTTON_Y;
    const int updates = ProbeLevel::s_updates;
    // With stepping on and no button pressed, ticks pass without updating the level.
    tick(3);
    EXPECT_EQ(ProbeLevel::s_updates, updates);
    for (int i = 1; i <= 3; ++i) {
        // A press is a button that is down now and was up before, so the previous state is set by
        // hand. Each round runs two ticks but adds one update: after round 2 the count is updates
        // + 2.
        bent::sControllers[0].previousButtons[bent::BUTTON_Y] = 0.0f;
        press(0, bent::BUTTON_Y);
        tick();
        // Held: no new press.
        bent::sControllers[0].previousButtons[bent::BUTTON_Y] = 1.0f;
        tick();
        release(0, bent::BUTTON_Y);
        EXPECT_EQ(ProbeLevel::s_updates, updates + i);
    }
    step.getSharedOption()->set(0);
    game::BUTTON_FREECAM_ACTIVATE = saved;
}

// Scripts can store any float in these states. Converting NaN or 1e30 to int is undefined in C++,
// so the values have to be limited before they become pixels or option values, not after.
TEST_F(LevelTest, ScriptNumbersForTheViewportAndFocusAreClamped) {
    lua("levels = { a = { levelType = LevelType.ProbeLevel } }");
    start("a");
    const bent::Vec2f& size = rancid::getRenderBufferSize();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float left, top, right, bottom;
    } cases[] = {
        {0, 0, 640, 480},     {-50, -10, 5000, 9000},        {600, 400, 100, 50},
        {nan, nan, nan, nan}, {1e30f, -1e30f, 1e30f, 1e30f},
    };
    // The rows cover a plain rectangle, one that overhangs every edge, one whose right and bottom
    // lie before its left and top (600 to 100 must not give a width of -500), NaN, and huge
    // values.
    for (const Case& c : cases) {
        mud::GameStateVar l("* viewport/left", c.left), t("* viewport/top", c.top);
        mud::GameStateVar r("* viewport/right", c.right), b("* viewport/bottom", c.bottom);
        probe()->setupViewport();
        int x, y, w, h;
        rancid::getViewport(x, y, w, h);
        EXPECT_GE(x, 0);
        EXPECT_GE(y, 0);
        EXPECT_GE(w, 0);
        EXPECT_GE(h, 0);
        EXPECT_LE(x + w, static_cast<int>(size.x)) << c.left << " " << c.right;
        EXPECT_LE(y + h, static_cast<int>(size.y)) << c.top << " " << c.bottom;
    }
    // The blur goes from the shared value through onFirstRender into the debug option, within 0 to
    // 255. 12.7 becomes 12, so the fraction is cut off and not rounded. The focal depth gets the
    // same extremes and just has to pass through.
    for (float v : {nan, 1e30f, -1e30f, 12.7f}) {
        mud::GameStateVar blur("dof_blur_amount", v), focal("dof_focal_depth_cm", v);
        probe()->onFirstRender();
        const int b = bent::DebugOption("dof blur amount").get();
        EXPECT_GE(b, 0);
        EXPECT_LE(b, 255);
        if (v == 12.7f) {
            EXPECT_EQ(b, 12);
        }
    }
}

TEST_F(LevelTest, AReloadWithClearedDataStartsTheLevelAsNew) {
    lua("levels = { a = { levelType = LevelType.ProbeLevel } }");
    // The first start uses the locator "ledge", so the "startspot" checked after the reload cannot
    // be a leftover of it.
    game::postLevelSwitch("a", "ledge");
    tick();
    probe()->onLevelSwitchPending("a", nullptr);
    EXPECT_TRUE(probe()->wantControllerPaused());  // the controller waits for the switch
    // This variable stays in scope to the end of the test, so when its state is missing below, the
    // reload removed it and not its destructor.
    mud::GameStateVar kept("collected", 3.0f);
    game::getSaveStruct(-1).savedBytes()[0] = 7;
    probe()->reloadCurrentLevel(1);
    tick();
    ASSERT_EQ(ProbeLevel::s_started.size(), 2u);
    EXPECT_EQ(ProbeLevel::s_started[1].level, "a");
    EXPECT_EQ(ProbeLevel::s_started[1].locator, "startspot");
    EXPECT_FALSE(ProbeLevel::s_started[1].restart);
    EXPECT_EQ(state("collected"), -12345.0f);
    EXPECT_EQ(game::globals.savedValues[0], 0);
}

TEST_F(LevelTest, WhatPausesTheGameAndWhatPausesTheController) {
    // Three texts have an entry and "no_entry" has none. The table below relies on the flags given
    // here: held blocks, paging blocks and advances by itself, subtitle does neither.
    lua("helptext.level = { held = { text = 'Held', blocking = true },"
        "                   paging = { text = 'Paging', blocking = true, autoAdvance = true },"
        "                   subtitle = { text = 'Said' } }\n"
        "levels = { a = { levelType = LevelType.ProbeLevel } }");
    start("a");
    // One cause of a pause, with a function that turns it on or off and the two answers expected
    // while it is on. The lambdas capture nothing, which lets them convert to plain function
    // pointers.
    struct Case {
        const char* what;
        void (*set)(bool on);
        bool game, controller;
    } cases[] = {
        {"disc cover", [](bool on) { discCoverOpened = on ? 1 : 0; }, true, false},
        {"reset", [](bool on) { gResetPending = on ? 1 : 0; }, true, false},
        // A blocking text holds the game; one that pages by itself holds
        // the controller too.
        {"blocking text",
         [](bool on) {
             if (on)
                 game::getMainTextManager()->enable("held", bent::BUTTON_B);
             else
                 game::getMainTextManager()->disable("held");
         },
         true, false},
        {"self-paging text",
         [](bool on) {
             if (on)
                 game::getMainTextManager()->enable("paging", -1);
             else
                 game::getMainTextManager()->disableAll();
         },
         true, true},
        // A text without an entry, or a subtitle (not blocking), holds nothing.
        {"text without an entry",
         [](bool on) {
             if (on)
                 game::getMainTextManager()->enable("no_entry", bent::BUTTON_B);
             else
                 game::getMainTextManager()->disable("no_entry");
         },
         false, false},
        {"subtitle",
         [](bool on) {
             if (on)
                 game::getMainTextManager()->enable("subtitle", -1);
             else
                 game::getMainTextManager()->disable("subtitle");
         },
         false, false},
        {"ignoreController", [](bool on) { mud::GameStateVar::set("ignoreController", on); }, false,
         true},
        {"pause word", [](bool on) { mud::g_sim->signals->pausePlayerInput = on ? 1 : 0; }, false,
         true},
    };
    // No tick runs between setting a cause and asking, so both answers must follow from the
    // current state. The two checks at the top of a round also show that the row before switched
    // its cause off completely.
    for (const Case& c : cases) {
        EXPECT_FALSE(probe()->wantGamePaused()) << c.what;
        EXPECT_FALSE(probe()->wantControllerPaused()) << c.what;
        c.set(true);
        EXPECT_EQ(probe()->wantGamePaused(), c.game) << c.what;
        EXPECT_EQ(probe()->wantControllerPaused(), c.controller) << c.what;
        c.set(false);
    }
}

}  // namespace

#endif
