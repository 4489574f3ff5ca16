/*
 * Runs ConfigTable on a real Lua state held in the global g_LuaState, reading by key, by dotted
 * path and by element, and writing. The fixture fills the globals from a short script, then checks
 * after each test that the Lua stack has its old height, so a call that leaves a value behind
 * fails. Handles without a table, and a run without any state, must fall back to defaults.
 */
#include "elem/mud/script/ConfigTable.h"

#include <gtest/gtest.h>

#include <string>

extern "C" {
#include <lauxlib.h>
#include <lualib.h>
}

#include "elem/mud/script/LuaState.h"

namespace {

class ConfigTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_LuaState = luaL_newstate();
        luaL_openlibs(g_LuaState);
        ASSERT_EQ(luaL_dostring(g_LuaState,
                                "levels = 7  startLevel = 'loc/x'\n"
                                "cfg = { zero = 0, one = 1, t = true, s = 'word', n = '2.5',"
                                "        f = 0.1, list = {10, 20, x = 1},"
                                "        sub = { deep = { v = 3 } } }\n"),
                  0);
        top = lua_gettop(g_LuaState);
    }
    void TearDown() override {
        EXPECT_EQ(lua_gettop(g_LuaState), top);
        lua_close(g_LuaState);
        // Back to null, because the test without a state asserts that none is left over.
        g_LuaState = nullptr;
    }
    int top = 0;
};

TEST_F(ConfigTableTest, KeyedReadsConvertOrGiveTheDefault) {
    mud::ConfigTable cfg("cfg");
    // In these first three reads the default is the opposite of the stored value, so falling back
    // to it would show.
    EXPECT_FALSE(cfg.getBool("zero", true));
    EXPECT_TRUE(cfg.getBool("one", false));
    EXPECT_TRUE(cfg.getBool("t", false));
    EXPECT_TRUE(cfg.getBool("s", true));  // a string is not a boolean
    EXPECT_FLOAT_EQ(cfg.getFloat("n", 0.0f), 2.5f);
    EXPECT_FLOAT_EQ(cfg.getFloat("s", -1.0f), -1.0f);
    EXPECT_FLOAT_EQ(cfg.getFloat("missing", 4.0f), 4.0f);
    EXPECT_STREQ(cfg.getString("s", "d"), "word");
    EXPECT_STREQ(cfg.getString("t", "d"), "d");
    EXPECT_EQ(cfg.getUserdata("s", &top), &top);
}

TEST_F(ConfigTableTest, NumbersReadAsStringsStayValidThroughCollections) {
    mud::ConfigTable cfg("cfg");
    const char* f = cfg.getString("f", nullptr);
    const char* one = cfg.getString("one", nullptr);
    // Lua makes a new string when a number is read as text, and the table does not refer to it. A
    // full collection would free it, and leave both pointers dangling, unless something keeps it
    // alive.
    lua_gc(g_LuaState, LUA_GCCOLLECT, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f, "0.1");
    EXPECT_STREQ(one, "1");
    // The table itself still holds a number.
    EXPECT_FLOAT_EQ(cfg.getFloat("f", 0.0f), 0.1f);
}

TEST_F(ConfigTableTest, PathsStopAtTheLastTableReached) {
    mud::ConfigTable levels("levels");  // not a table: stays on the globals
    EXPECT_STREQ(levels.getString("startLevel", "none"), "loc/x");

    mud::ConfigTable cfg("cfg");
    mud::ConfigTable deep(cfg, "sub.deep");
    EXPECT_FLOAT_EQ(deep.getFloat("v", 0.0f), 3.0f);
    // The walk reaches sub, fails on nothing and never tries more. The handle then stays on sub,
    // which has no v of its own, so the read below gives its default.
    mud::ConfigTable broken(cfg, "sub.nothing.more");
    EXPECT_TRUE(broken.findSubTable(""));
    EXPECT_FLOAT_EQ(broken.getFloat("v", 0.0f), 0.0f);
    EXPECT_TRUE(broken.findSubTable("deep"));  // it stayed on cfg.sub
    EXPECT_FLOAT_EQ(broken.getFloat("v", 0.0f), 3.0f);
    // findTable starts again from the globals. It reaches cfg, then finds that s is a string: the
    // result is false, but the handle has moved to cfg.
    EXPECT_FALSE(broken.findTable("cfg.s"));
    EXPECT_FLOAT_EQ(broken.getFloat("zero", 9.0f), 0.0f);  // on cfg
}

TEST_F(ConfigTableTest, ElementsCountEveryKeyAndIndexFromZero) {
    mud::ConfigTable list("cfg.list");
    // Two array entries and the key x make 3. Index 0 reads Lua's entry 1, so index 2 asks for
    // entry 3, which is absent, and gets the default.
    EXPECT_EQ(list.getElementCount(), 3);
    EXPECT_FLOAT_EQ(list.getElementAsFloat(0, 0.0f), 10.0f);
    EXPECT_STREQ(list.getElementAsString(1, ""), "20");
    EXPECT_FLOAT_EQ(list.getElementAsFloat(2, -1.0f), -1.0f);
    EXPECT_FALSE(list.getElementAsBool(0, false));  // numbers are not booleans here
    // These codes are not Lua's own: a number gives 2 here, while LUA_TNUMBER is 3.
    EXPECT_EQ(list.getElementType(0), 2);
    EXPECT_EQ(list.getElementType(5), 0);
}

TEST_F(ConfigTableTest, WritesAndNewTables) {
    mud::ConfigTable made;
    made.makeTable("fresh");
    made.setFloat("a", 1.5f);
    made.setUserdata("p", &top);
    mud::ConfigTable again("fresh");
    EXPECT_FLOAT_EQ(again.getFloat("a", 0.0f), 1.5f);
    EXPECT_EQ(again.getUserdata("p", nullptr), &top);
}

TEST_F(ConfigTableTest, HandlesWithoutATableGiveDefaults) {
    lua_pushnil(g_LuaState);
    mud::ConfigTable nilRef(g_LuaState, 1);  // takes nil: the nil reference
    mud::ConfigTable none("cfg");
    // A registry slot a script replaced by a number.
    mud::ConfigTable replaced("cfg");
    lua_pushnumber(g_LuaState, 5);
    // Overwrites the registry slot that the handle refers to, and pops the number, so the stack is
    // level again for TearDown.
    lua_rawseti(g_LuaState, LUA_REGISTRYINDEX, replaced.reference);
    none.reference = mud::ConfigTable::NO_REFERENCE;
    for (const mud::ConfigTable* t : {&nilRef, &none, &replaced}) {
        // cfg holds zero = 0, so getting 7 shows that no table was read.
        EXPECT_FLOAT_EQ(t->getFloat("zero", 7.0f), 7.0f);
        EXPECT_STREQ(t->getString("s", "d"), "d");
        EXPECT_EQ(t->getElementCount(), 0);
        EXPECT_EQ(t->getElementType(0), 0);
        // The write must be dropped quietly: a Lua error raised outside a protected call ends the
        // process.
        t->setFloat("a", 1.0f);
    }
    EXPECT_FALSE(replaced.findSubTable("sub"));
}

TEST_F(ConfigTableTest, FiniteReadsAndArrayLengths) {
    ASSERT_EQ(luaL_dostring(g_LuaState, "odd = { nan = 0/0, inf = 1/0, snan = 'nan', ok = 3 }"), 0);
    mud::ConfigTable odd("odd");
    // Values that are not finite give the default, even though the key exists and holds a number.
    EXPECT_FLOAT_EQ(odd.getFloat("nan", 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(odd.getFloat("inf", 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(odd.getFloat("snan", 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(odd.getFloat("ok", 1.0f), 3.0f);
    mud::ConfigTable list("cfg.list");
    // The same table counts 3 elements but has an array length of 2, as x is not part of the
    // sequence.
    EXPECT_EQ(list.getArrayLength(), 2);  // {10, 20, x = 1}
}

// A plain TEST, without the fixture, so no SetUp creates a state.
TEST(ConfigTableNoStateTest, EveryReadGivesItsDefault) {
    ASSERT_EQ(g_LuaState, nullptr);
    mud::ConfigTable t("anything");
    EXPECT_FLOAT_EQ(t.getFloat("x", 7.0f), 7.0f);
    EXPECT_STREQ(t.getString("x", "d"), "d");
    EXPECT_EQ(t.getElementCount(), 0);
    EXPECT_FALSE(t.findSubTable("x"));
}

}  // namespace
