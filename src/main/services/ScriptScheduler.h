#pragma once

struct lua_State;

namespace bent {
class Scheduler;
}

namespace game {

// The scheduler that runs the calling script coroutine: its own task's;
// for a coroutine no task runs, the one in the script global __scheduler
// when that is the simulation's game or menu scheduler; else the game
// scheduler (null without a simulation).
bent::Scheduler* getSchedulerForThread(lua_State* L);

}  // namespace game
