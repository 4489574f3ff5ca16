/*
 * Lets level scripts steer a single shared camera. pointCamera() sorts its Lua arguments into
 * names, a critter, a time and a graph, looks up the locators, and hands the resulting goal to the
 * script camera, whose glide is run by LerpCamera. The camera is made the first time it is needed
 * and then reused. Its destructor clears the shared pointer, so the next request makes a new one.
 */
#include "main/camera/LuaScriptCamera.h"

#include <cmath>
#include <cstring>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/script/NodeReference.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/world/Coords.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/critters/WorldQueries.h"

namespace game {

LuaScriptCamera* LuaScriptCamera::s_scriptCam = nullptr;

LuaScriptCamera::~LuaScriptCamera() {
    // Holds for every way of deleting the camera, LerpCamera::destroyAll() included. The test
    // keeps the pointer when some other instance is deleted.
    if (s_scriptCam == this) s_scriptCam = nullptr;
}

LuaScriptCamera* LuaScriptCamera::getScriptCamera() {
    if (s_scriptCam != nullptr) return s_scriptCam;
    bent::Vec3f pos;
    bent::Quat4f q;
    mud::Cell* cell = nullptr;
    mud::CameraStack* stack = mud::Camera::getStack();
    // Starting at the active camera's pose lets the first glide begin from the view already in
    // use.
    if (mud::Camera* active = stack != nullptr ? stack->getActiveCamera() : nullptr) {
        pos = active->getPos();
        q = active->getOrient();
        cell = active->getThingCell();
    } else if (mud::Thing* child = mud::g_sim != nullptr ? mud::g_sim->playerThing : nullptr) {
        pos = child->getPos();
        q = child->getOrient();
        cell = child->getThingCell();
    }
    s_scriptCam = new LuaScriptCamera();
    s_scriptCam->init(pos, q, cell);
    return s_scriptCam;
}

namespace {

void report(const std::string& position, const std::string& direction, const char* message) {
    luaScriptPrintf("point_camera(%s %s) - %s\n", position.empty() ? "<nil>" : position.c_str(),
                    direction.empty() ? "<nil>" : direction.c_str(), message);
}

// Looks from one point toward another; a zero distance keeps q.
bent::Quat4f lookFrom(const bent::Vec3f& from, const bent::Vec3f& to, const bent::Quat4f& q) {
    const bent::Vec3f d = to - from;
    // Points closer than 0.0001 units count as the same. The negated test also keeps q when the
    // distance is NaN.
    if (!(d.lengthSquared() > 1e-8f)) return q;
    return mud::coords::orient(d, 0.0f);
}

bool finite(const bent::Vec3f& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

int pointCamera(lua_State* L) {
    std::string position, direction;
    float seconds = 0.0f;
    bool critterGiven = false;
    mud::Thing* critter = nullptr;
    mud::NodeGraph* graph = nullptr;
    const int top = lua_gettop(L);
    // Arguments are told apart by type, but their order matters for numbers. ("a b", 2) means
    // position a, direction b and 2 seconds. ("a", 12, 2) means position a, the critter with id 12
    // and 2 seconds, because a number that comes before any direction is taken as an id.
    for (int i = 1; i <= top; ++i) {
        const int type = lua_type(L, i);
        // The exact type is tested because lua_isstring() also accepts numbers, which must reach
        // the branch below.
        if (type == LUA_TSTRING) {
            const char* text = lua_tostring(L, i);
            const char* p = text;
            while (*p != '\0') {
                while (*p == ' ') ++p;
                const char* end = p;
                while (*end != '\0' && *end != ' ') ++end;
                const std::string word(p, static_cast<size_t>(end - p));
                p = end;
                // Spaces at the end of the string leave an empty word, which must not count as a
                // name.
                if (word.empty() || word == "wait") continue;
                // A lone name is therefore a position and fails below for want of a direction.
                // From "a b c" the position is a and the direction c, since later words replace
                // earlier ones.
                if (position.empty())
                    position = word;
                else
                    direction = word;
            }
        } else if (type == LUA_TNUMBER) {
            if (direction.empty() && !critterGiven) {
                // A critter's unique id.
                critterGiven = true;
                const float id = mud::scriptFloat(L, i, -1.0f, 0.0f, mud::kScriptIntMax);
                // A negative value looks up no critter, which the check after the loop reports.
                Critter* c = id >= 0.0f ? Critter::findCritter(static_cast<unsigned>(id)) : nullptr;
                critter = c;
                // With a critter given no locator is searched for, so the species name serves only
                // the printed messages.
                if (c != nullptr && c->species != nullptr) direction = c->species->name.c_str();
            } else {
                // Seconds; a time that is no number or negative is none.
                seconds = mud::scriptFloat(L, i, 0.0f, 0.0f, 1e6f);
            }
        } else if (type == LUA_TUSERDATA && graph == nullptr) {
            // The first graph found is kept; a userdata that yields none lets a later one be
            // tried.
            graph = extractLocalGraphFromStack(L, i);
        }
    }
    // An id that matches no critter fails even when a direction name follows it.
    if ((critterGiven && critter == nullptr) || (direction.empty() && critter == nullptr)) {
        report(position, direction, "No direction locator given");
        return 0;
    }
    mud::LocatorNode* look = nullptr;
    if (!critterGiven) {
        look = findLocatorNode(graph, direction.c_str());
        if (look == nullptr) {
            report(position, direction, "Could not find direction locator");
            return 0;
        }
    }
    mud::CameraStack* stack = mud::Camera::getStack();
    const bool noActive = stack == nullptr || stack->getActiveCamera() == nullptr;
    // There is no view to glide from, so the time is dropped and the goal is reached on the next
    // update. A script camera left from before is first moved to the child's place and cell. This
    // must come before setGoal(), which takes the current position as its start.
    if (noActive) {
        seconds = 0.0f;
        mud::Thing* child = mud::g_sim != nullptr ? mud::g_sim->playerThing : nullptr;
        if (LuaScriptCamera* existing = LuaScriptCamera::existing())
            existing->warp(child != nullptr ? child->getPos() : bent::Vec3f(),
                           existing->getOrient(),
                           child != nullptr ? child->getThingCell() : nullptr);
    }
    LuaScriptCamera* cam = LuaScriptCamera::getScriptCamera();
    // Without a position name the camera keeps the goal it already had, even in the middle of a
    // glide. For a new camera that is the pose it was made at.
    bent::Vec3f goal = cam->goalPosition;
    if (!position.empty()) {
        mud::LocatorNode* at = findLocatorNode(graph, position.c_str());
        if (at == nullptr) {
            report(position, direction, "Could not find position locator");
            return 0;
        }
        goal = at->getWorldPosition();
    }
    if (!finite(goal)) goal = cam->goalPosition;
    if (look != nullptr) {
        // The direction is taken from the goal, not from the camera's present place, so the view
        // is on the locator on arrival.
        cam->setGoal(goal, lookFrom(goal, look->getWorldPosition(), cam->goalOrientation), seconds,
                     false);
    } else {
        cam->setGoal(goal, critter, seconds, false);
    }
    return 0;
}

int disableCamera(lua_State*) {
    // Deleting null does nothing, so a script may call this with no script camera present.
    delete LuaScriptCamera::existing();
    return 0;
}

void registerCameraScriptFunctions(lua_State* L) {
    lua_register(L, "point_camera", pointCamera);
    lua_register(L, "disable_camera", disableCamera);
}

}  // namespace game
