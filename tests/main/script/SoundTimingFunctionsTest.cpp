/*
 * Drives the script functions for time, fades, sounds, cutscenes and heads-up effects from Lua and
 * checks what they return and leave behind. The long test runs a script task that writes its
 * progress into game states, which the C++ side polls tick by tick; shorter ones make a protected
 * call and compare its error text. Waits are worked out from the scheduler's rate, 29.97 ticks a
 * second here.
 */
#include <cmath>

#include "ScriptLevel.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/render/Fader.h"
#include "elem/mud/world/Sim.h"
#include "main/script/PlaySoundTask.h"
#include "main/script/SoundTimingFunctions.h"
#include "main/shell/Globals.h"

namespace {

class SoundTimingFunctionsTest : public ScriptLevel {};

TEST_F(SoundTimingFunctionsTest, YieldsFadesAndSoundsAreCountedInFrames) {
    // t_stage marks how far the script has come. Each ticksUntil starts counting where the
    // previous one stopped, so its result is the length of that one wait.
    script(R"(
        gamestate.t_tps = ticks_per_second()
        gamestate.t_stage = 1
        yield_seconds(1)
        gamestate.t_stage = 2
        local length = fade_out(2)
        gamestate.t_fade = length
        coroutine.yield(length)
        gamestate.t_stage = 3
        gamestate.t_fade_in = fade_in()
        yield_seconds()
        yield_seconds(0/0)
        yield_seconds("x")
        gamestate.t_bad_fade = fade_in(1/0)
        gamestate.t_stage = 4
        play_sound("sounds/startup wait")
        gamestate.t_stage = 5
        gamestate.t_no_sound = play_sound("no/such")
        gamestate.t_no_name = play_sound({}, true)
        local r = play_dialog("no/such sounds/startup")
        gamestate.t_ref = type(r) == "userdata" and 1 or 0
        gamestate.t_stage = 6
    )");
    ASSERT_GT(ticksUntil("t_stage", 1.0f), 0);
    EXPECT_NEAR(state("t_tps"), 29.97f, 1e-3f);
    // One second at 29.97 ticks: int(29 * 5/6 + 0.5) frames.
    EXPECT_EQ(ticksUntil("t_stage", 2.0f), 24);
    // The fade's length is in ticks: 2 x 29.97 = 59.94. Yielding it waits int(59 * 5/6 + 0.5) = 49
    // frames, the count expected next. The yield_seconds calls with no argument, NaN or a string
    // must add nothing to it.
    EXPECT_NEAR(state("t_fade"), 59.94f, 1e-3f);
    // Nothing yields after the fade's wait until the sound.
    EXPECT_EQ(ticksUntil("t_stage", 4.0f), 49);
    // fade_in began in this same tick, so the fader still has most of its alpha.
    EXPECT_GT(mud::g_sim->fader->getColor().a, 0.5f);
    // Without an argument the fade lasts one second; an infinite length is refused with 0.
    EXPECT_NEAR(state("t_fade_in"), 29.97f, 1e-3f);
    EXPECT_EQ(state("t_bad_fade"), 0.0f);
    // The script is now held in play_sound, with one task pending to resume it.
    EXPECT_EQ(game::ResumeLuaScriptTask::pendingCount(), 1);
    // The sound plays on as the retraces mix it.
    int chime = 0;
    // The cap of 900 makes a sound that never ends fail the test instead of hanging it.
    while (state("t_stage") != 6.0f && chime < 900) {
        tick();
        bent::waitForNextFrame();
        ++chime;
    }
    EXPECT_GT(chime, 2);
    EXPECT_LT(chime, 900);
    // A state that was never written reads as -1, so 0 shows that the calls returned and gave 0.
    EXPECT_EQ(state("t_no_sound"), 0.0f);
    EXPECT_EQ(state("t_no_name"), 0.0f);
    EXPECT_EQ(state("t_ref"), 1.0f);
    // The level's unload deletes the watcher of the dialogue still playing.
    game::postLevelSwitch("loc/levels/rooms", nullptr);
    // postLevelSwitch only asks for the switch; the tick carries it out.
    tick();
    EXPECT_EQ(game::ResumeLuaScriptTask::pendingCount(), 0);
}

// The rate is 1 / frameSeconds, so 0.04 gives 25. A fresh scheduler or a NaN frame time gives the
// global update rate, and a null scheduler gives 0.
TEST_F(SoundTimingFunctionsTest, TicksPerSecondFallBackForASchedulerThatNeverRan) {
    bent::Scheduler fresh;
    EXPECT_NEAR(game::scriptTicksPerSecond(&fresh), mud::g_updateTicksPerSecond, 1e-4f);
    fresh.frameSeconds = 0.04f;
    EXPECT_NEAR(game::scriptTicksPerSecond(&fresh), 25.0f, 1e-4f);
    fresh.frameSeconds = NAN;
    EXPECT_NEAR(game::scriptTicksPerSecond(&fresh), mud::g_updateTicksPerSecond, 1e-4f);
    EXPECT_EQ(game::scriptTicksPerSecond(nullptr), 0.0f);
}

TEST_F(SoundTimingFunctionsTest, AStaleSchedulerGlobalIsNotUsed) {
    lua("__scheduler = nil");
    {
        // The block ends before the script call, so the global then holds the address of a
        // destroyed object, which must not be read through.
        bent::Scheduler gone;
        lua_pushlightuserdata(g_LuaState, &gone);
        lua_setglobal(g_LuaState, "__scheduler");
    }
    // The scheduler named is gone: the game scheduler's rate is used.
    lua("__tps = ticks_per_second()");
    lua_getglobal(g_LuaState, "__tps");
    EXPECT_NEAR(lua_tonumber(g_LuaState, -1), 29.97, 1e-3);
    lua_pop(g_LuaState, 1);
}

TEST_F(SoundTimingFunctionsTest, CutscenesSetAndClearTheLevelsFlag) {
    game::BaseLevel* level = game::BaseLevel::activeLevel;
    EXPECT_EQ(errorOf("__c_begin_cutscene()"), "");
    EXPECT_EQ(level->m_cutScene, 1);
    EXPECT_EQ(errorOf("__c_end_cutscene()"), "");
    EXPECT_EQ(level->m_cutScene, 0);
    // The hooks of subsystems still to come answer as if absent.
    for (const char* hook :
         {"notify_inventionflyon()", "notify_inventionflyoff()", "init_stage_battle(3, 2)",
          "remove_stage_props()", "init_grusk_hud()", "init_hud_effect()",
          "init_hud_effect('no/such/effect')", "init_hud_effect(3)"}) {
        // For init_hud_effect, a missing name, an unknown name and a number must all pass without
        // a script error.
        SCOPED_TRACE(hook);
        EXPECT_EQ(errorOf(hook), "");
    }
}

// The effect starts in the level's heads-up cell, or in none without one,
// and runs on once the call's handle has gone.
TEST_F(SoundTimingFunctionsTest, AHudEffectStartsInTheHudCellAndRunsOn) {
    mud::Cell* hud = game::globals.cells[game::Globals::HUD_CELL];
    ASSERT_NE(hud, nullptr) << "the game level makes a heads-up cell";
    const twig::CellID hudId = mud::g_sim->getCellID(hud);
    ASSERT_NE(hudId, twig::CellID::INVALID);
    struct Case {
        const char* what;
        mud::Cell* cell;
        int cells;
    } cases[] = {{"the hud cell", hud, 1}, {"no hud cell", nullptr, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::globals.cells[game::Globals::HUD_CELL] = c.cell;
        // A new graph goes to the end of the list, so the old size is also its index.
        const size_t before = mud::g_sim->liveEffectGraphs.size();
        EXPECT_EQ(errorOf("init_hud_effect('fx/fx_goo')"), "");
        // Put back before the first ASSERT, which could otherwise leave the test with the global
        // cell still null.
        game::globals.cells[game::Globals::HUD_CELL] = hud;
        ASSERT_EQ(mud::g_sim->liveEffectGraphs.size(), before + 1);
        // A weak pointer does not keep the graph alive, so it turns null once the stopped graph is
        // deleted.
        bent::WeakPtr<mud::EffectGraph> fx = mud::g_sim->liveEffectGraphs[before];
        ASSERT_EQ(fx->cells.size(), c.cells);
        if (c.cells == 1) {
            EXPECT_EQ(fx->cells[0], hudId);
        }
        tick();
        ASSERT_NE(fx.get(), nullptr);
        EXPECT_FALSE(fx->isDone());
        fx->stop(true);
        tick();
        EXPECT_EQ(fx.get(), nullptr);
    }
}

TEST_F(SoundTimingFunctionsTest, SwitchStreamingMusicIsAlwaysAnError) {
    // errorOf removes the place that Lua puts first, so the whole message can be compared.
    EXPECT_EQ(errorOf("switchStreamingMusic('calm')"),
              "switchStreamingMusic: this function is no longer supported.  Please use "
              "play_music_theme");
}

}  // namespace
