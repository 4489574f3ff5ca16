#pragma once

#include <cstdint>

struct lua_State;

namespace mud {

class LuaTask;

// The awaitable handle a game operation hands to a script: a full userdata
// of the script state. The operation calls resumeScript when it finishes
// or abortScript when it is destroyed unfinished; a script that yields the
// ref waits for it.
class LuaTaskRef {
public:
    // Pushes a new ref, all fields zero, with the shared metatable.
    static LuaTaskRef* make(lua_State* L);
    // The ref at that index, or null for any other value (a table or
    // userdata that only borrows the metatable included).
    static LuaTaskRef* getFromStack(lua_State* L, int index);
    static LuaTaskRef* getFromRef(lua_State* L, int registryRef);

    void resumeScript();
    void abortScript();
    // Takes the ref out of the wait list it is in.
    void breakConnections();

    bool isFinished() const { return finished != 0; }
    bool isReleased() const { return released != 0; }
    LuaTask* getWaitingTask() const { return waitingTask; }

    // Registry reference of the shared metatable; LUA_NOREF until made.
    static int s_metatableRef;

    LuaTask* waitingTask;
    LuaTaskRef* next;
    LuaTaskRef* prev;
    uint32_t untilFirst;
    uint32_t finished;
    uint32_t released;

private:
    friend class LuaTask;
    // Joins the front of task's wait list (unless it is already in it).
    void joinWait(LuaTask* task, bool untilFirstMode);
    // Pushes the shared metatable, making it when needed.
    static void pushMetatable(lua_State* L);
    // The operation behind the ref ended for its waiting task.
    void leaveWait();
};

}  // namespace mud
