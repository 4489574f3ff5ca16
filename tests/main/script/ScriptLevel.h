#pragma once

#include <string>

#include "../levels/LevelTestSupport.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/script/LuaTask.h"
#include "main/critters/Critter.h"
#include "main/levels/GameLevel.h"

extern "C" {
#include <lua.h>
}

// The sample level with a script task of the test's own: the script writes
// what it saw into game states ("t_" names), which the test reads back.
// Scripts make greeters: they never fall asleep far from the camera (a
// sleeping critter leaves the world and its id with it).
class ScriptLevel : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        game::GameLevel::resetActivePlayer();
        game::postLevelSwitch("loc/levels/rooms", nullptr);
        tick();
        ASSERT_NE(game::BaseLevel::activeLevel, nullptr);
    }
    // Starts body as the function of a new script task; it first runs in
    // the next tick.
    static void script(const std::string& body) {
        lua("function __script_test()\n" + body + "\nend");
        ASSERT_TRUE(mud::LuaTask::start(mud::g_sim->gameScheduler, 2, "__script_test"));
    }
    static float state(const char* name) {
        mud::SharedValue* v = mud::SharedValue::find(name);
        return v != nullptr ? v->value : -1.0f;
    }
    // Ticks until the state holds the value; the ticks taken, -1 when it
    // did not within limit.
    static int ticksUntil(const char* name, float value, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            tick();
            if (state(name) == value) return i;
        }
        return -1;
    }
    // The error text of a protected call of the chunk, "" when it ran; the
    // place in the chunk that Lua puts first is left out.
    static std::string errorOf(const std::string& chunk) {
        lua("local ok, m = pcall(function() " + chunk +
            " end)\n__error = ok and '' or tostring(m)");
        lua_getglobal(g_LuaState, "__error");
        std::string text = lua_isstring(g_LuaState, -1) ? lua_tostring(g_LuaState, -1) : "?";
        lua_pop(g_LuaState, 1);
        const std::string where = "[string \"string\"]:1: ";
        if (text.compare(0, where.size(), where) == 0) text.erase(0, where.size());
        return text;
    }
    static game::Critter* critter(const char* stateName) {
        const float id = state(stateName);
        return id > 0.0f ? game::Critter::findCritter(static_cast<unsigned>(id)) : nullptr;
    }
};
