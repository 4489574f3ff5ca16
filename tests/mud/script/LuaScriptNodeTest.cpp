/*
 * Runs a graph of one script node against a live Lua state and checks when its script starts, what
 * the script is handed, and how the node reference it keeps behaves once the graph is gone. The
 * fixture opens Lua and defines import_parent; a test then builds the graph, normally with a chunk
 * that returns a function, and raises the run input to start that function as a task on the
 * harness scheduler. The recorder chunk keeps its arguments in Lua globals, which eval reads back
 * as text. Tests share the global Lua state with the graph and must leave its stack empty.
 */
#include "elem/mud/nodes/LuaScriptNode.h"

#include <gtest/gtest.h>

#include <string>

extern "C" {
#include <lauxlib.h>
}

#include "elem/mud/script/LuaState.h"
#include "elem/mud/script/LuaTask.h"
#include "elem/mud/script/NodeReference.h"
#include "mud/nodes/NodeTestSupport.h"
#include "support/DieTrap.h"

namespace {

// The record is a pointer to a separate blob: the source length, the word 4, then the source bytes
// with no terminator.
reswrite::DataBlock scriptData(const std::string& source) {
    reswrite::DataBlock blob;
    blob.u32(static_cast<uint32_t>(source.size())).u32(4).bytes(source.data(), source.size());
    reswrite::DataBlock data;
    data.ptr(blob);
    return data;
}

// A graph "level" whose node 0 "door" (a script node with custom attributes
// run = 7 and "open", and the string "key") runs the function its chunk
// returns; import_parent gives every graph the globals.
class LuaScriptNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        mud::initLua();
        ASSERT_EQ(
            luaL_dostring(g_LuaState, "function import_parent(name) imported = name return _G end"),
            0);
    }
    void TearDown() override {
        EXPECT_EQ(lua_gettop(g_LuaState), 0);
        // The graph goes first, so its nodes are destroyed while the Lua state still exists.
        harness.graph.reset();
        mud::closeLua();
    }
    reswrite::NodeGraphDesc graph(const std::string& chunk) {
        reswrite::NodeGraphDesc desc;
        // The inputs 0, 3 and 5 are the schema's run, the custom run and the custom open, which
        // makes open attribute 2.
        reswrite::NodeDesc n =
            nodetest::node("luaScript", "door", {0, 3, 5}, {}, scriptData(chunk));
        n.customNumeric = {"run", "open"};
        n.customStrings = {{"key", "brass"}};
        desc.nodes.push_back(n);
        desc.hasDebugRecord = true;
        desc.debugName = "level";
        return desc;
    }
    mud::LuaScriptNode& node() {
        return *static_cast<mud::LuaScriptNode*>(harness.graph->getNode(0));
    }
    // Writes the schema's run at index 0, not the custom one, then moves the scheduler on by one
    // frame.
    void setRun(float v) {
        node().setInputAttr(0, v);
        harness.pass();
        harness.scheduler.runTo(harness.scheduler.nextFrame + 1, 1.0f);
    }
    std::string eval(const char* chunk) {
        EXPECT_EQ(luaL_dostring(g_LuaState, chunk), 0) << lua_tostring(g_LuaState, -1);
        std::string out =
            lua_tostring(g_LuaState, -1) != nullptr ? lua_tostring(g_LuaState, -1) : "nil";
        // Clearing the stack here is what lets TearDown insist on an empty one.
        lua_settop(g_LuaState, 0);
        return out;
    }
    nodetest::GraphHarness harness;
};

const char kRecorder[] =
    "return function(ref, word) runs = (runs or 0) + 1 last = ref lastWord = word end";

TEST_F(LuaScriptNodeTest, RisingEdgesStartTasksThatGetTheNode) {
    harness.make(graph(kRecorder));
    EXPECT_EQ(eval("return imported"), "level");
    // The values 0, 1, 1, 0, 1 rise twice, so holding run at 1 must not start another task. The
    // two further frames let the last task run before the counter is read.
    for (float run : {0.0f, 1.0f, 1.0f, 0.0f, 1.0f}) setRun(run);
    harness.scheduler.runTo(harness.scheduler.nextFrame + 2, 1.0f);
    EXPECT_EQ(eval("return runs .. ' ' .. lastWord .. ' ' .. tostring(last)"),
              "2 bob_the_nodegraph door");
    EXPECT_EQ(game::extractLocalGraphFromStack(g_LuaState, 1), nullptr);
    lua_getglobal(g_LuaState, "last");
    EXPECT_EQ(game::extractLocalGraphFromStack(g_LuaState, -1), harness.graph.get());
    lua_pop(g_LuaState, 1);
}

TEST_F(LuaScriptNodeTest, ReferencesReadAndWriteAttributesByName) {
    harness.make(graph(kRecorder));
    setRun(1.0f);
    harness.scheduler.runTo(harness.scheduler.nextFrame + 1, 1.0f);
    // "run" is both a schema and a custom attribute: the custom one wins.
    EXPECT_EQ(eval("return last.run .. ' ' .. last.open .. ' ' .. last.key .. ' ' .."
                   " tostring(last.nothing) .. ' ' .. tostring(last[{}])"),
              "3 5 brass nil nil");
    // Writing an unknown name or a string attribute must raise no error, since eval fails on one;
    // the write to open lands in attribute 2.
    eval("last.open = 9 last.nothing = 1 last.key = 'x'");
    EXPECT_FLOAT_EQ(harness.attr(0, 2), 9.0f);
    // The metatable answers with a name instead of itself, which is why the next step needs
    // debug.getmetatable to reach __gc.
    EXPECT_EQ(eval("return getmetatable(last)"), "NodeReference");
    // The collector's entry, reached by a script, unlinks once and harms
    // nothing when called again or after the graph is gone.
    eval("local gc = debug.getmetatable(last).__gc gc(last) gc(last)");
    harness.graph.reset();
    EXPECT_EQ(eval("last.open = 1 return tostring(last) .. tostring(last.open)"),
              "<deleted node>nil");
    lua_gc(g_LuaState, LUA_GCCOLLECT, 0);
}

TEST_F(LuaScriptNodeTest, ReferencesOutliveTheirGraph) {
    harness.make(graph(kRecorder));
    setRun(1.0f);
    harness.scheduler.runTo(harness.scheduler.nextFrame + 1, 1.0f);
    harness.graph.reset();
    EXPECT_EQ(eval("return tostring(last) .. tostring(last.run)"), "<deleted node>nil");
    lua_getglobal(g_LuaState, "last");
    EXPECT_EQ(game::extractLocalGraphFromStack(g_LuaState, -1), nullptr);
    lua_pop(g_LuaState, 1);
}

TEST_F(LuaScriptNodeTest, BadScriptsAndEnvironmentsAreFatalWithTheirMessage) {
    const struct {
        const char* prelude;
        const char* chunk;
        const char* message;
    } cases[] = {
        {"", "return function(", "   ... error: [string \"door\"]:1:"},
        {"", "error('chunk failed')", "chunk failed"},
        {"function import_parent() return 'not a table' end", kRecorder,
         "import_parent('level') must return a table, not a string"},
        {"function import_parent() error('no parent') end", kRecorder, "no parent"},
        {"import_parent = nil", kRecorder, "attempt to call a nil value"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(luaL_dostring(g_LuaState, c.prelude), 0);
        std::string msg = catchDie([&] { harness.build(graph(c.chunk)); }).value_or("");
        EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
        // A fatal build can leave a partial graph and values on the stack. Both are cleared and a
        // working import_parent is put back, so that the next case fails for its own reason.
        harness.graph.reset();
        lua_settop(g_LuaState, 0);
        ASSERT_EQ(luaL_dostring(g_LuaState, "function import_parent(name) return _G end"), 0);
    }
}

// With a null script pointer the node must still build, and a rising run must leave the task count
// at zero.
TEST_F(LuaScriptNodeTest, ANodeWithoutAScriptStartsNothing) {
    reswrite::NodeGraphDesc desc;
    desc.nodes.push_back(
        nodetest::node("luaScript", "empty", {0}, {}, reswrite::DataBlock().null()));
    harness.make(desc);
    setRun(1.0f);
    EXPECT_EQ(mud::LuaTask::getTaskCount(), 0);
}

}  // namespace
