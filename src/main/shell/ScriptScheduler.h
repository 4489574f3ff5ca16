#pragma once

struct lua_State;

namespace bent {
class Scheduler;
}

namespace game {

// The scheduler that runs the calling script coroutine: the one its task
// keeps in the script global __scheduler, else the simulation's game
// scheduler (null without a simulation).
bent::Scheduler* getSchedulerForThread(lua_State* L);

}  // namespace game
