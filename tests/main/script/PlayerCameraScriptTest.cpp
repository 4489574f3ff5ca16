/*
 * Runs the Lua function set_lock_on_thing against a player camera and checks which critter the
 * camera is locked on to. The fixture registers the function in the shared Lua state, the test
 * installs a camera as the stack's fallback, and each chunk then acts on that camera.
 */
#include <gtest/gtest.h>

#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/script/LuaState.h"
#include "main/camera/CameraWorld.h"
#include "main/camera/PlayerCamera.h"
#include "main/critters/GameController.h"
#include "main/script/PlayerCameraScript.h"

namespace {

using bent::Vec3f;

class PlayerCameraScript : public ::testing::Test {
protected:
    PlayerCameraScript() {
        game::getGameController()->initControllerState();
        lua_register(g_LuaState, "set_lock_on_thing", game::setLockOnThing);
    }
    // The members are destroyed after this body, so playerThing is already null when the world
    // goes.
    ~PlayerCameraScript() override {
        game::getGameController()->initControllerState();
        world.sim.playerThing = nullptr;
    }
    // ASSERT_EQ returns from run only: a failing chunk is reported, but the calling test goes on.
    void run(const char* chunk) { ASSERT_EQ(luaL_dostring(g_LuaState, chunk), 0); }
    cameratest::CameraWorld world;
};

TEST_F(PlayerCameraScript, SetLockOnThingLocksThePlayerCamera) {
    // No player camera: a script error.
    EXPECT_NE(luaL_dostring(g_LuaState, "set_lock_on_thing()"), 0);
    // A failed luaL_dostring leaves its message on top of the stack, so it is read there and then
    // popped.
    EXPECT_NE(std::string(lua_tostring(g_LuaState, -1)).find("not a playercamera"),
              std::string::npos);
    lua_pop(g_LuaState, 1);
    game::PlayerCamera camera;
    world.stack.setFallback(&camera);
    game::Critter* enemy = world.critter("enemy", Vec3f(3, 8, 1), 0.0f, 0);
    run(("set_lock_on_thing(" + std::to_string(enemy->uniqueId) + ")").c_str());
    EXPECT_EQ(camera.getLockOnThing(), enemy);
    EXPECT_EQ(camera.explicitLock, 1);
    run("set_lock_on_thing()");
    EXPECT_EQ(camera.getLockOnThing(), nullptr);
    // An id that names no critter ends the lock-on too.
    run(("set_lock_on_thing(" + std::to_string(enemy->uniqueId) + ")").c_str());
    // The lock was set again just before, so the null pointer and the zero flag must come from
    // this call.
    run("set_lock_on_thing(999999)");
    EXPECT_EQ(camera.getLockOnThing(), nullptr);
    EXPECT_EQ(camera.explicitLock, 0);
    for (const char* bad : {"set_lock_on_thing('nowhere')", "set_lock_on_thing({})"}) {
        EXPECT_NE(luaL_dostring(g_LuaState, bad), 0) << bad;
        lua_pop(g_LuaState, 1);
    }
}

}  // namespace
