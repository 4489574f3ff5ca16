#pragma once

struct lua_State;

namespace bent {
class Scheduler;
}

namespace game {

// The script functions that play sounds a script can wait for, measure
// time in scheduler ticks, fade the screen, and reach into the level and
// the subsystems that come later.
//
// Settled here:
// - Ticks per second are the reciprocal of the calling script's scheduler's
//   frame length; a length that is not a finite value above 0 (a scheduler
//   that never ran) gives the engine's tick rate instead.
// - play_sound and play_dialog skip arguments that are neither strings nor
//   numbers. A looping sound is not waited for (it never ends): the
//   warning "Warning: %s(%s) loops and is not waited for\n".
// - yield_seconds, fade_in and fade_out refuse seconds that are not finite
//   with a warning (yield_seconds as if given no number, the fades return
//   0 and start nothing); negative seconds count as 0.
// - Whose owners come later, and which do nothing for now: the heads-up
//   display's invention fly-in and fly-off (no such display calls yet),
//   the finale battle's set-up, stage props and boss meter.
float scriptTicksPerSecond(bent::Scheduler* scheduler);

int luaPlaySound(lua_State* L);
int luaPlayDialog(lua_State* L);
int luaNotifyInventionFlyOn(lua_State* L);
int luaNotifyInventionFlyOff(lua_State* L);
int luaSwitchStreamingMusic(lua_State* L);
int luaResetToLastCheckpoint(lua_State* L);
int luaBeginCutscene(lua_State* L);
int luaEndCutscene(lua_State* L);
int luaInitStageBattle(lua_State* L);
int luaRemoveStageProps(lua_State* L);
int luaSaveGame(lua_State* L);
int luaInitGruskHud(lua_State* L);
int luaTicksPerSecond(lua_State* L);
int luaYieldSeconds(lua_State* L);
int luaFadeIn(lua_State* L);
int luaFadeOut(lua_State* L);
int luaInitHudEffect(lua_State* L);

}  // namespace game
