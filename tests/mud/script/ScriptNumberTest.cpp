/*
 * Checks how numbers from scripts and other data become floats the engine can use: a finite value
 * inside the range passes unchanged, and anything else gives the caller's default. The same rule
 * is tested on Lua stack values, on plain floats and on writes to the gamestate table.
 */
#include "elem/mud/script/ScriptNumber.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

extern "C" {
#include <lauxlib.h>
}

#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/script/LuaState.h"

namespace {

class ScriptNumberTest : public ::testing::Test {
protected:
    void SetUp() override { mud::initLua(); }
    void TearDown() override { mud::closeLua(); }
};

TEST_F(ScriptNumberTest, OnlyFiniteNumbersWithinTheRangeCount) {
    // The default 7 is not among the inputs, so reading 7 means the value was refused. Numeric
    // strings count as numbers, and both ends of the range, -10 and 10, are accepted.
    const struct {
        const char* value;
        float read;
    } cases[] = {
        {"2.5", 2.5f},   {"'2.5'", 2.5f}, {"-10", -10.0f}, {"10", 10.0f},     {"10.001", 7.0f},
        {"-10.5", 7.0f}, {"0/0", 7.0f},   {"1/0", 7.0f},   {"-1/0", 7.0f},    {"'nan'", 7.0f},
        {"1e300", 7.0f}, {"nil", 7.0f},   {"true", 7.0f},  {"'words'", 7.0f}, {"{}", 7.0f},
    };
    lua_State* L = g_LuaState;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(luaL_dostring(L, (std::string("return ") + c.value).c_str()), 0);
        EXPECT_EQ(mud::scriptFloat(L, -1, 7.0f, -10.0f, 10.0f), c.read);
        lua_settop(L, 0);
    }
    // Without a range, any finite float counts; past a float's range is none.
    ASSERT_EQ(luaL_dostring(L, "return 3e38, 4e38"), 0);
    EXPECT_EQ(mud::scriptFloat(L, 1, 0.0f), 3e38f);
    // 4e38 is a finite double but exceeds the largest float, about 3.4e38, so it must not turn
    // into infinity.
    EXPECT_EQ(mud::scriptFloat(L, 2, 0.0f), 0.0f);
    EXPECT_EQ(mud::scriptFloat(L, 5, 1.0f), 1.0f);  // past the stack's top
    lua_settop(L, 0);
}

TEST(CheckedFloat, FloatsFromStateOrDataFollowTheSameRule) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        float read;
    } cases[] = {{2.5f, 2.5f}, {-10.0f, -10.0f}, {10.0f, 10.0f}, {10.001f, 7.0f},
                 {nan, 7.0f},  {inf, 7.0f},      {-inf, 7.0f},   {-10.5f, 7.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(mud::checkedFloat(c.value, 7.0f, -10.0f, 10.0f), c.read);
    }
    // Without a range an infinity is still refused.
    EXPECT_EQ(mud::checkedFloat(inf, 1.0f), 1.0f);
    EXPECT_EQ(mud::checkedFloat(-3e38f, 1.0f), -3e38f);
}

TEST_F(ScriptNumberTest, ScriptsCannotStoreNanInGameState) {
    mud::GameStateVar var("script_number_nan");
    ASSERT_EQ(luaL_dostring(g_LuaState, "gamestate.script_number_nan = 4"), 0);
    EXPECT_EQ(var.get(), 4.0f);
    ASSERT_EQ(luaL_dostring(g_LuaState, "gamestate.script_number_nan = 0/0"), 0);
    // The stored 4 does not survive the refused write; the variable falls back to 0.
    EXPECT_EQ(var.get(), 0.0f);
}

}  // namespace
