/*
 * Picks what the player camera locks on to from the Lua type of the first argument, once the
 * camera stack has given a fallback camera. A name leads through the node graph lookup to a
 * locator, a number through the shared id helpers to a critter, and nothing or nil ends the
 * lock-on.
 */
#include "main/script/PlayerCameraScript.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/script/NodeReference.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/world/Sim.h"
#include "main/camera/PlayerCamera.h"
#include "main/camera/TandrelCamStack.h"
#include "main/critters/Critter.h"
#include "main/critters/WorldQueries.h"
#include "main/script/LuaScriptBindings.h"

namespace game {

int setLockOnThing(lua_State* L) {
    TandrelCamStack* stack = TandrelCamStack::get();
    PlayerCamera* camera = stack != nullptr ? stack->getFallback() : nullptr;
    if (camera == nullptr)
        return luaL_error(L, "set_lock_on_thing: current camera is not a playercamera");
    // The exact type keeps names and ids apart: the string "12" is looked up as a locator, the
    // number 12 as a critter.
    const int type = lua_type(L, 1);
    if (type == LUA_TNONE || type == LUA_TNIL) {
        camera->endLockOn();
    } else if (type == LUA_TSTRING) {
        mud::NodeGraph* graph =
            lua_type(L, 2) == LUA_TUSERDATA ? extractLocalGraphFromStack(L, 2) : nullptr;
        mud::LocatorNode* locator =
            findLocatorNode(graph, lua_tostring(L, 1), LocalNonLocator::Answers);
        // luaL_error does not return, so a name that finds no locator leaves the present lock-on
        // as it was.
        if (locator == nullptr)
            return luaL_error(L, "set_lock_on_thing: you didn't pass a valid locator node!");
        camera->lockOnLocator(locator);
    } else if (type == LUA_TNUMBER) {
        // No such critter ends the lock-on rather than locking on to nothing.
        Critter* c = scriptCritter(L, 1);
        if (c != nullptr) {
            camera->lockOnThing(c);
        } else {
            // Prints the id when the critter is gone, and -1 for a number such as 1.5 that can be
            // no id.
            luaScriptPrintf("set_lock_on_thing(%d) - critter does not exist\n",
                            scriptIdForMessage(L, 1));
            camera->endLockOn();
        }
    } else {
        return luaL_error(L, "set_lock_on_thing: arg must be a player locator or critter id");
    }
    return 0;
}

}  // namespace game
