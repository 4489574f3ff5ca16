/*
 * Carries out script calls that play sounds, turn seconds into scheduler ticks, fade the screen,
 * or pass a request on to the level, stage battle, HUD and save code. The two sound functions
 * share one routine, which hands the script a task ref and, when asked to wait, yields until the
 * PlaySoundTask behind it is deleted. Timed waits and fades work out tick counts from the
 * scheduler of the calling thread.
 */
#include "main/script/SoundTimingFunctions.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/math/Color4f.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/render/Fader.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/sound/Sound.h"
#include "elem/mud/world/Sim.h"
#include "elem/resdata/CellSet.h"
#include "main/bosses/StageBattle.h"
#include "main/bosses/StagePropGuy.h"
#include "main/critters/LevelHooks.h"
#include "main/levels/LevelSwitch.h"
#include "main/script/PlaySoundTask.h"
#include "main/services/ScriptScheduler.h"
#include "main/shell/Globals.h"
#include "main/ui/InGame_HUD.h"
#include "main/ui/SaveGameMenu.h"

namespace game {

namespace {

// Mixing channels by word.
constexpr unsigned kChannelEffects = 0, kChannelDialog = 1, kChannelMusic = 2,
                   kChannelBackground = 3;

// Reads the string and number arguments as one run of blank-separated words, in any order. Mode
// words set the wait flag or the channel, the last channel word winning over the caller's default.
// Other words are tried as sound names until one is found, so a failure message names the last one
// tried. With "door wait dialog", door is looked up, the channel becomes 1 and the script yields.
// Failure returns 0, success the task ref.
int playOnChannel(lua_State* L, const char* function, unsigned channel) {
    bool wait = false;
    std::string name;
    twig::SoundDataResource* data = nullptr;
    for (int i = 1; i <= lua_gettop(L); ++i) {
        const int type = lua_type(L, i);
        if (type != LUA_TSTRING && type != LUA_TNUMBER) continue;
        // lua_tostring changes a number on the stack into a string in place, so it works on a copy
        // and the argument keeps its type.
        lua_pushvalue(L, i);
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        size_t start = 0;
        // For "a b" start goes 0, 2, 4 and the loop ends, as 4 is beyond the size of 3. Doubled
        // blanks and an empty string give empty words, which are skipped.
        while (start <= text.size()) {
            size_t blank = text.find(' ', start);
            if (blank == std::string::npos) blank = text.size();
            const std::string word = text.substr(start, blank - start);
            start = blank + 1;
            if (word.empty()) continue;
            if (word == "wait") {
                wait = true;
            } else if (word == "dialog") {
                channel = kChannelDialog;
            } else if (word == "music") {
                channel = kChannelMusic;
            } else if (word == "background") {
                channel = kChannelBackground;
            } else if (word == "sfx") {
                channel = kChannelEffects;
            } else if (data == nullptr) {
                name = word;
                data = mud::findResource<twig::SoundDataResource>(name.c_str());
            }
        }
    }
    if (name.empty()) {
        luaScriptPrintf("Warning: %s() needs a valid string\n", function);
        lua_pushnumber(L, 0);
        return 1;
    }
    if (data == nullptr) {
        luaScriptPrintf("Warning: %s(%s) couldn't find resource\n", function, name.c_str());
        lua_pushnumber(L, 0);
        return 1;
    }
    mud::Sound* sound = mud::Sound::play(data, channel, nullptr, bent::Vec3f(0.0f, 0.0f, 0.0f));
    if (sound == nullptr) {
        luaScriptPrintf("Warning: %s(%s) failed to play for some reason\n", function, name.c_str());
        lua_pushnumber(L, 0);
        return 1;
    }
    bent::Scheduler* scheduler = getSchedulerForThread(L);
    if (scheduler == nullptr) {
        // No task can watch the sound without a scheduler, so the reference held here is given up
        // at once.
        sound->release();
        lua_pushnumber(L, 0);
        return 1;
    }
    if (wait && sound->isLooping()) {
        luaScriptPrintf("Warning: %s(%s) loops and is not waited for\n", function, name.c_str());
        wait = false;
    }
    // From here the task owns the sound and releases it, in its update or its destructor.
    // makeTaskRef must run before the return or yield below, since it pushes the one value that
    // both hand over.
    auto* task = new PlaySoundTask(scheduler, sound);
    task->makeTaskRef(L);
    task->scheduleSoon();
    if (wait) return lua_yield(L, 1);
    return 1;
}

// Seconds from a script: finite, negative counted as 0; false when the
// value is not a finite number.
bool scriptSeconds(lua_State* L, int index, float* out) {
    const double v = lua_tonumber(L, index);
    // Sizes above a million are refused in both directions: -2 succeeds as 0, but -2000000 fails.
    // On failure out is left untouched.
    if (!std::isfinite(v) || std::fabs(v) > 1.0e6) return false;
    *out = v < 0.0 ? 0.0f : static_cast<float>(v);
    return true;
}

// Fades to or from black, over one second when the argument is missing or nil, and returns the
// length in ticks so that a script can wait it out. Half a second at 60 ticks per second returns
// 30. The count is returned even when there is no fader, and is 0 when no tick rate can be had.
int fade(lua_State* L, const char* function, bool in) {
    float seconds = 1.0f;
    // The type is tested before scriptSeconds, whose lua_tonumber would accept a string such as
    // "2".
    if (!lua_isnoneornil(L, 1) &&
        (lua_type(L, 1) != LUA_TNUMBER || !scriptSeconds(L, 1, &seconds))) {
        luaScriptPrintf("%s (): seconds must be a finite number\n", function);
        lua_pushnumber(L, 0);
        return 1;
    }
    mud::Fader* fader = mud::g_sim != nullptr ? mud::g_sim->fader : nullptr;
    if (fader != nullptr) {
        if (in)
            fader->fadeIn(seconds, bent::Color4f::BLACK);
        else
            fader->fadeOut(seconds, bent::Color4f::BLACK);
    }
    lua_pushnumber(L, seconds * scriptTicksPerSecond(getSchedulerForThread(L)));
    return 1;
}

}  // namespace

// Returns 0 when no rate can be had, which callers must check before dividing by it. A frame
// length of 0.05 gives about 20.
float scriptTicksPerSecond(bent::Scheduler* scheduler) {
    if (scheduler == nullptr) return 0.0f;
    const float length = scheduler->frameSeconds;
    if (std::isfinite(length) && length > 0.0f) {
        const float tps = 1.0f / length;
        // The reciprocal of an extremely small length can overflow to infinity; that case falls
        // through to the engine's rate.
        if (std::isfinite(tps)) return tps;
    }
    return std::isfinite(mud::g_updateTicksPerSecond) && mud::g_updateTicksPerSecond > 0.0f
               ? mud::g_updateTicksPerSecond
               : 0.0f;
}

// The channel given here is only a default: a word such as "music" in the arguments overrides it.
int luaPlaySound(lua_State* L) { return playOnChannel(L, "play_sound", kChannelEffects); }
int luaPlayDialog(lua_State* L) { return playOnChannel(L, "play_dialog", kChannelDialog); }

// The invention checklist, when one shows.
int luaNotifyInventionFlyOn(lua_State*) {
    if (InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD()) hud->flyInInvention();
    return 0;
}
int luaNotifyInventionFlyOff(lua_State*) {
    if (InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD()) hud->flyOffInvention();
    return 0;
}

int luaSwitchStreamingMusic(lua_State* L) {
    return luaL_error(L,
                      "switchStreamingMusic: this function is no longer supported.  Please use "
                      "play_music_theme");
}

int luaResetToLastCheckpoint(lua_State*) {
    resetLevelOnDeath();
    return 0;
}

int luaBeginCutscene(lua_State*) {
    luaScriptPrintf("Beginning a cutscene...\n");
    runninglevel::setCutScene(true);
    return 0;
}

int luaEndCutscene(lua_State*) {
    luaScriptPrintf("Ending a cutscene...\n");
    runninglevel::setCutScene(false);
    return 0;
}

int luaInitStageBattle(lua_State* L) {
    // Boss health, most pickups, pickup chance, pickup lifetime: each a
    // finite number or skipped (the finale holds them to their ranges).
    StageBattleArgs args;
    // NaN as the fallback lets the isfinite test below tell a skipped argument from a real 0.
    const float kNotGiven = std::numeric_limits<float>::quiet_NaN();
    for (int i = 0; i < StageBattleArgs::kCount; ++i) {
        // Lua counts arguments from 1, hence i + 1.
        args.value[i] = mud::scriptFloat(L, i + 1, kNotGiven);
        args.given[i] = std::isfinite(args.value[i]);
    }
    stageBattleInitFn(args);
    return 0;
}

int luaRemoveStageProps(lua_State*) {
    removeStageProps();
    return 0;
}

int luaInitGruskHud(lua_State*) {
    initGruskBossmeter();
    return 0;
}

int luaSaveGame(lua_State*) {
    saveData(false, nullptr);
    return 0;
}

int luaTicksPerSecond(lua_State* L) {
    const float tps = scriptTicksPerSecond(getSchedulerForThread(L));
    if (!(tps > 0.0f)) {
        luaScriptPrintf("ticks_per_second (): No scheduler available");
        // Returns no value, so the script sees nil and not a rate of 0.
        return 0;
    }
    lua_pushnumber(L, tps);
    return 1;
}

int luaYieldSeconds(lua_State* L) {
    // True only when the argument is absent; an explicit nil goes on to the type test and gets its
    // message instead.
    if (lua_isnone(L, 1)) {
        luaScriptPrintf("yield_seconds (): No parameter supplied");
        return 0;
    }
    float seconds = 0.0f;
    if (lua_type(L, 1) != LUA_TNUMBER || !scriptSeconds(L, 1, &seconds)) {
        luaScriptPrintf("yield_seconds (): Parameter must be a number");
        return 0;
    }
    const float tps = scriptTicksPerSecond(getSchedulerForThread(L));
    if (!(tps > 0.0f)) {
        luaScriptPrintf("yield_seconds (%f): No scheduler available to determine refresh rate",
                        static_cast<double>(seconds));
        return 0;
    }
    // The yield passes this tick count to whatever resumed the thread: 2 seconds at 60 ticks per
    // second yield 120. The warning paths above return without yielding, so there the script runs
    // straight on.
    lua_pushnumber(L, seconds * tps);
    return lua_yield(L, 1);
}

int luaFadeIn(lua_State* L) { return fade(L, "fade_in", true); }
int luaFadeOut(lua_State* L) { return fade(L, "fade_out", false); }

int luaInitHudEffect(lua_State* L) {
    // Only a real string passes; a number is refused, though Lua could convert it.
    if (lua_type(L, 1) != LUA_TSTRING) {
        luaScriptPrintf("init_hud_effect: no pathname parameter!");
        return 0;
    }
    // The handle goes at once and lets the effect run on by itself.
    twig::CellSet cells;
    mud::Cell* hud = globals.cells[Globals::HUD_CELL];
    if (hud != nullptr && mud::g_sim != nullptr) {
        const twig::CellID id = mud::g_sim->getCellID(hud);
        // With no HUD cell, no sim or no valid id, the set stays empty and the effect is started
        // with no cells.
        if (id != twig::CellID::INVALID) cells.add(id);
    }
    mud::EffectHandle effect;
    effect.init(lua_tostring(L, 1), cells, 0, nullptr, nullptr, -1);
    return 0;
}

}  // namespace game
