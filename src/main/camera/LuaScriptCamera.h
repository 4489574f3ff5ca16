#pragma once

#include "main/camera/LerpCamera.h"

struct lua_State;

namespace game {

// The camera that level scripts point ("point_camera") and remove
// ("disable_camera"). At most one exists.
class LuaScriptCamera : public LerpCamera {
public:
    LuaScriptCamera() = default;
    // Forgets the script camera.
    ~LuaScriptCamera() override;

    // The script camera, made first when there is none: at the pose and
    // cell of the active camera, else of the child under the player's hand,
    // else at the origin in no cell.
    static LuaScriptCamera* getScriptCamera();
    static LuaScriptCamera* existing() { return s_scriptCam; }

private:
    static LuaScriptCamera* s_scriptCam;
};

// "point_camera": strings name the position locator and then the direction
// (look-at) locator, words split at spaces, "wait" skipped; a number is the
// time in seconds; a node-graph reference is the graph searched first.
// Problems are printed as "point_camera(%s %s) - %s\n" through the scripts'
// debug print. Returns no values.
int pointCamera(lua_State* L);
// "disable_camera": deletes the script camera, if any.
int disableCamera(lua_State* L);
// Registers both as globals.
void registerCameraScriptFunctions(lua_State* L);

}  // namespace game
