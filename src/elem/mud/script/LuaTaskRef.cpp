#include "elem/mud/script/LuaTaskRef.h"

#include <new>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "elem/mud/script/LuaTask.h"

namespace mud {

int LuaTaskRef::s_metatableRef = LUA_NOREF;

namespace {

// A ref the collector takes while a task still waits on it can never
// finish: it leaves the wait, which ends when nothing else is left in it.
int collectRef(lua_State* L) {
    LuaTaskRef* r = LuaTaskRef::getFromStack(L, 1);
    if (r != nullptr && r->getWaitingTask() != nullptr) r->abortScript();
    return 0;
}

}  // namespace

void LuaTaskRef::pushMetatable(lua_State* L) {
    if (s_metatableRef != LUA_NOREF) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, s_metatableRef);
        if (lua_istable(L, -1)) return;
        lua_pop(L, 1);
    }
    lua_createtable(L, 0, 2);
    // getmetatable on a ref gives this text, so scripts cannot lend the
    // table to values of their own.
    lua_pushstring(L, "LuaTaskRef");
    lua_setfield(L, -2, "__metatable");
    lua_pushcfunction(L, collectRef);
    lua_setfield(L, -2, "__gc");
    lua_pushvalue(L, -1);
    s_metatableRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

LuaTaskRef* LuaTaskRef::make(lua_State* L) {
    void* block = lua_newuserdata(L, sizeof(LuaTaskRef));
    LuaTaskRef* r = new (block) LuaTaskRef;
    r->waitingTask = nullptr;
    r->next = nullptr;
    r->prev = nullptr;
    r->untilFirst = 0;
    r->finished = 0;
    r->released = 0;
    pushMetatable(L);
    lua_setmetatable(L, -2);
    return r;
}

LuaTaskRef* LuaTaskRef::getFromStack(lua_State* L, int index) {
    if (s_metatableRef == LUA_NOREF || lua_type(L, index) != LUA_TUSERDATA) return nullptr;
    if (lua_objlen(L, index) != sizeof(LuaTaskRef)) return nullptr;
    if (!lua_getmetatable(L, index)) return nullptr;
    lua_rawgeti(L, LUA_REGISTRYINDEX, s_metatableRef);
    bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same ? static_cast<LuaTaskRef*>(lua_touserdata(L, index)) : nullptr;
}

LuaTaskRef* LuaTaskRef::getFromRef(lua_State* L, int registryRef) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, registryRef);
    LuaTaskRef* r = getFromStack(L, -1);
    lua_pop(L, 1);
    return r;
}

void LuaTaskRef::breakConnections() {
    if (waitingTask == nullptr) return;
    if (prev != nullptr)
        prev->next = next;
    else
        waitingTask->waitList = next;
    if (next != nullptr) next->prev = prev;
    next = nullptr;
    prev = nullptr;
    waitingTask = nullptr;
}

void LuaTaskRef::leaveWait() {
    LuaTask* task = waitingTask;
    if (task == nullptr) return;
    if (untilFirst != 0) {
        task->endWait();
        return;
    }
    breakConnections();
    if (task->waitList == nullptr) task->endWait();
}

void LuaTaskRef::resumeScript() {
    finished = 1;
    leaveWait();
}

void LuaTaskRef::abortScript() {
    finished = 1;
    LuaTask* task = waitingTask;
    if (task == nullptr) return;
    bool only = task->waitList == this && next == nullptr;
    breakConnections();
    // The script does not outlive the loss of the one thing it waited for.
    if (only) delete task;
}

void LuaTaskRef::joinWait(LuaTask* task, bool untilFirstMode) {
    if (waitingTask != task) {
        // A ref is in one list at a time: for the task that waited on it
        // before, it is gone as if it had finished.
        if (waitingTask != nullptr) leaveWait();
        waitingTask = task;
        prev = nullptr;
        next = task->waitList;
        if (next != nullptr) next->prev = this;
        task->waitList = this;
        released = 0;
        untilFirst = 0;
    }
    if (untilFirstMode) untilFirst = 1;
}

}  // namespace mud
