/*
 * Loads a script blob, gives the resulting function its graph's environment and keeps it in the
 * Lua registry until the destructor releases it. updateNode starts that function as a task when
 * attribute 0 turns nonzero, with triggered holding back repeats until it is zero again.
 */
#include "elem/mud/nodes/LuaScriptNode.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/script/LuaTask.h"
#include "elem/mud/script/NodeReference.h"
#include "elem/resdata/LuaScriptResource.h"

namespace mud {

LuaScriptNode::LuaScriptNode() : functionRef(LUA_NOREF), triggered(0) {}

LuaScriptNode::~LuaScriptNode() {
    if (functionRef != LUA_NOREF && g_LuaState != nullptr)
        luaL_unref(g_LuaState, LUA_REGISTRYINDEX, functionRef);
}

bool LuaScriptNode::init(const NodeParams* params) {
    if (!Node::init(params)) return false;
    lua_State* L = g_LuaState;
    const twig::LuaScriptResource* blob =
        twig::LuaScriptResource::at(record->loadRel(kScriptOffset));
    if (blob == nullptr || L == nullptr) return true;
    int top = lua_gettop(L);
    // The blob is never packed: loaded as the source it is.
    if (luaL_loadbuffer(L, blob->getData(), blob->getLength(), name()) != 0)
        lua_report_error(L, nullptr);
    // Runs the loaded chunk; its single result is the function that is kept.
    if (lua_checked_call(L, 0, 1) != 0) lua_report_error(L, nullptr);

    const char* graphName = graph != nullptr ? graph->getGraphName() : "<unknown>";
    lua_getglobal(L, "import_parent");
    lua_pushstring(L, graphName);
    if (lua_pcall(L, 1, 1, 0) != 0) lua_report_error(L, nullptr);
    // A non-table environment would crash the first global access.
    if (!lua_istable(L, -1)) {
        lua_pushfstring(L, "import_parent('%s') must return a table, not a %s", graphName,
                        luaL_typename(L, -1));
        lua_report_error(L, nullptr);
    }
    // The environment table lies above the function: lua_setfenv pops the table, then luaL_ref
    // pops the function.
    lua_setfenv(L, -2);
    functionRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_settop(L, top);
    return true;
}

void LuaScriptNode::updateNode(unsigned) {
    if (attributes[0] == 0.0f) {
        triggered = 0;
        return;
    }
    if (triggered != 0) return;
    // Set before the checks below, so a rise that finds no function or scheduler is used up and
    // not retried.
    triggered = 1;
    lua_State* L = g_LuaState;
    bent::Scheduler* scheduler = graph != nullptr ? graph->getScheduler() : nullptr;
    if (functionRef == LUA_NOREF || L == nullptr || scheduler == nullptr) return;
    NodeReference::make(L, this);
    lua_pushstring(L, "bob_the_nodegraph");
    // The 2 counts the node reference and the string pushed above.
    LuaTask::startRef(scheduler, 2, functionRef);
}

}  // namespace mud
