#include "elem/mud/script/LuaState.h"

#include <gtest/gtest.h>

#include <string>

extern "C" {
#include <lauxlib.h>
}

#include "support/DieTrap.h"

namespace {

class LuaStateTest : public ::testing::Test {
protected:
    void SetUp() override { mud::initLua(); }
    void TearDown() override {
        lua_close(g_LuaState);
        g_LuaState = nullptr;
    }
    std::string run(const char* chunk) {
        lua_State* L = g_LuaState;
        if (luaL_loadstring(L, chunk) != 0) return lua_tostring(L, -1);
        int status = mud::lua_checked_call(L, 0, 1);
        std::string out = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "nil";
        lua_settop(L, 0);
        return status == 0 ? out : "error: " + out;
    }
};

TEST_F(LuaStateTest, OnlyTheGameLibrariesAndGlobalsAreThere) {
    EXPECT_EQ(run("return platform"), "gamecube");
    EXPECT_EQ(run("return tostring(registry == debug.getregistry())"), "true");
    EXPECT_EQ(run("return tostring(io == nil and os == nil and package == nil and require == nil)"),
              "true");
    EXPECT_EQ(run("return string.format('%d', math.floor(table.getn({1, 2, 3}) * 1.5))"), "4");
    EXPECT_EQ(run("return type(_TRACEBACK)"), "function");
    EXPECT_EQ(run("print('x', 1) dprint('y') return 'printed nothing'"), "printed nothing");
    EXPECT_EQ(lua_gettop(g_LuaState), 0);
}

TEST_F(LuaStateTest, DoresourceOfAMissingNameDoesNothingAndNeedsAName) {
    EXPECT_EQ(mud::lua_doresource(g_LuaState, "not/loaded"), 2);
    EXPECT_EQ(run("doresource('not/loaded') return 'ok'"), "ok");
    std::string err = run("doresource()");
    EXPECT_NE(err.find("doresource() requires a resource name"), std::string::npos) << err;
}

TEST_F(LuaStateTest, ErrorsCarryATracebackAndSafeCallsAreFatal) {
    std::string err = run("local function f() error('boom') end f()");
    EXPECT_NE(err.find("boom"), std::string::npos);
    EXPECT_NE(err.find("stack traceback"), std::string::npos) << err;

    luaL_loadstring(g_LuaState, "error('bad script')");
    std::string msg = catchDie([] { mud::lua_safecall(g_LuaState, 0, 0); }).value_or("");
    EXPECT_EQ(msg.rfind("   ... error: ", 0), 0u) << msg;
    EXPECT_NE(msg.find("bad script"), std::string::npos);
    lua_settop(g_LuaState, 0);
}

}  // namespace
