/*
 * Runs short Lua chunks against the gamestate and options tables, then checks both the text a
 * chunk gives back and the value the C++ side holds. The fixture opens a new interpreter for each
 * test, while the debug option is a file-level object that outlives it. Script errors come back as
 * text through the same helper as results, so tests compare both as strings.
 */
#include "elem/mud/script/ScriptValues.h"

#include <gtest/gtest.h>

#include <string>

extern "C" {
#include <lauxlib.h>
}

#include "elem/bent/core/DebugOption.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/script/LuaState.h"

namespace {

// The upper bound is exclusive: below, -1e300 is stored as -5 but 100 as 4.
bent::DebugOption s_testMode("test/script mode", 1, -5, 5);

class ScriptValuesTest : public ::testing::Test {
protected:
    void SetUp() override { mud::initLua(); }
    void TearDown() override { mud::closeLua(); }
    // The chunk's first result as text, or "error: " and the message.
    std::string run(const char* chunk) {
        lua_State* L = g_LuaState;
        std::string out;
        if (luaL_dostring(L, chunk) != 0)
            out = std::string("error: ") + lua_tostring(L, -1);
        else
            out = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "nil";
        // Comes after the copy into out, since Lua may free a string once it leaves the stack.
        lua_settop(L, 0);
        return out;
    }
};

TEST_F(ScriptValuesTest, GamestateReadsMakeValuesAndWritesStoreNumbers) {
    EXPECT_EQ(run("return gamestate.script_never_set"), "0");
    mud::GameStateVar var("script_never_set");
    EXPECT_NE(var.getBound(), nullptr);  // the read made it
    run("gamestate.script_never_set = 2.5");
    EXPECT_FLOAT_EQ(var.get(), 2.5f);
    // Text that is not a number stores 0 and does not keep the 2.5.
    run("gamestate.script_never_set = 'words'");
    EXPECT_FLOAT_EQ(var.get(), 0.0f);
    EXPECT_EQ(run("return gamestate[{}]"),
              "error: [string \"return gamestate[{}]\"]:1: get_gamestate: the name must be a "
              "string, not a table");
}

TEST_F(ScriptValuesTest, OptionsAreTruncatedClampedAndChecked) {
    const struct {
        const char* value;
        int stored;
    } cases[] = {{"2.9", 2}, {"-2.9", -2}, {"100", 4}, {"-1e300", -5}, {"'3'", 3}};
    for (const auto& c : cases) {
        std::string chunk = std::string("options['test/script mode'] = ") + c.value;
        // An assignment returns nothing, which reads as "nil"; a raised error would give its
        // message.
        EXPECT_EQ(run(chunk.c_str()), "nil") << c.value;
        EXPECT_EQ(s_testMode.get(), c.stored) << c.value;
    }
    EXPECT_EQ(run("return options['test/script mode']"), "3");
    EXPECT_EQ(run("return options['no such option']"), "nil");
    const struct {
        const char* chunk;
        const char* message;
    } errors[] = {
        {"options.nope = 1", "attempt to set unknown debug option 'nope'"},
        {"options['test/script mode'] = 0/0", "cannot be nan"},
        {"options['test/script mode'] = {}", "needs a number, not a table"},
    };
    for (const auto& e : errors)
        EXPECT_NE(run(e.chunk).find(e.message), std::string::npos) << e.chunk;
    // Still the 3 from the last good case, so refused writes leave the stored value alone.
    EXPECT_EQ(s_testMode.get(), 3);
}

}  // namespace
