/*
 * Answers script calls that find, make, move, flag and remove critters, look up nodes and
 * resources, and feed the inventory. Critters reach Lua as their uniqueId, and scriptCritter turns
 * an id back into a pointer on each call, so a script may keep an id longer than its critter
 * lives. Wrong argument types mostly raise a Lua error, while a critter that no longer exists is
 * mostly just logged and the call returns no value. Node names are tried in the graph given by a
 * node reference first, then in the whole simulation.
 */
#include "main/script/CritterFunctions.h"

#include <cstdio>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/script/NodeReference.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/world/Sim.h"
#include "elem/resdata/ResourceTypeInfo.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterInit.h"
#include "main/critters/SleepHandler.h"
#include "main/critters/Species.h"
#include "main/critters/WorldQueries.h"
#include "main/inventions/Inventory.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/SquadController.h"
#include "main/script/LuaScriptBindings.h"

namespace game {

namespace {

// Returns the number of Lua results, so that callers can end with "return pushId(L, c)".
int pushId(lua_State* L, const Critter* c) {
    lua_pushnumber(L, static_cast<lua_Number>(c->uniqueId));
    return 1;
}

// The index is the squad slot: 0, 1 and 2 for pimmet, tobrek and quessa. With no squad or an empty
// slot the script gets no value, which reads as nil in an assignment.
int findMember(lua_State* L, int index, const char* name) {
    SquadController* squad = SquadController::getController();
    Critter* c = squad != nullptr ? squad->getPlayer(index) : nullptr;
    if (c == nullptr) {
        luaScriptPrintf("Warning: find_%s() couldn't find your critter\n", name);
        return 0;
    }
    return pushId(L, c);
}

// A string argument, or a number read as one on a copy (the argument
// itself stays a number); null for anything else.
const char* optionalName(lua_State* L, int index) {
    const int type = lua_type(L, index);
    if (type == LUA_TSTRING) return lua_tostring(L, index);
    if (type != LUA_TNUMBER) return nullptr;
    // lua_tostring converts a number in place, hence the copy. It raises lua_gettop by one, so
    // code that counts or scans the arguments must do so before calling this.
    lua_pushvalue(L, index);
    const char* s = lua_tostring(L, -1);
    // The copy stays on the stack until the function returns.
    return s;
}

// Userdata that yields no graph is passed over and the search goes on; null means that callers
// have only the simulation to look in.
mud::NodeGraph* firstGraph(lua_State* L) {
    for (int i = 1; i <= lua_gettop(L); ++i)
        if (lua_type(L, i) == LUA_TUSERDATA)
            if (mud::NodeGraph* g = extractLocalGraphFromStack(L, i)) return g;
    return nullptr;
}

// The first and second strings among the arguments.
void scanStrings(lua_State* L, const char** first, const char** second) {
    *first = nullptr;
    *second = nullptr;
    // Arguments of other types may stand between the strings: "frog", a node reference, "pond"
    // gives "frog" and "pond". Numbers are not taken as names here. The pointers belong to Lua and
    // hold only while the arguments stay on the stack.
    for (int i = 1; i <= lua_gettop(L); ++i) {
        if (lua_type(L, i) != LUA_TSTRING) continue;
        if (*first == nullptr) {
            *first = lua_tostring(L, i);
        } else {
            *second = lua_tostring(L, i);
            return;
        }
    }
}

// Shared by find_node and find_shapenode. A missing name is a script error, but an unknown one
// gives a warning and an explicit nil, so the call then still has one result.
int findNodeBy(lua_State* L, const char* function, bool shape) {
    const char* name = nullptr;
    for (int i = 1; i <= lua_gettop(L) && name == nullptr; ++i)
        if (lua_type(L, i) == LUA_TSTRING) name = lua_tostring(L, i);
    if (name == nullptr) return luaL_error(L, "%s: No node name supplied!", function);
    mud::NodeGraph* graph = firstGraph(L);
    mud::Node* node = nullptr;
    if (graph != nullptr)
        node = shape ? graph->getShapeNodeByName(name) : graph->getNodeByName(name);
    // Reached only if the local graph has no such node, so a local name hides the same name
    // elsewhere in the simulation.
    if (node == nullptr && mud::g_sim != nullptr)
        node = shape ? mud::g_sim->getShapeNodeByName(name) : mud::g_sim->getNodeByName(name);
    if (node == nullptr) {
        luaScriptPrintf("Warning: %s(%s) couldn't find your node\n", function, name);
        lua_pushnil(L);
        return 1;
    }
    mud::NodeReference::make(L, node);
    return 1;
}

int setTargetable(lua_State* L, bool on) {
    // The id is taken from the last argument, whatever comes before it. With no arguments the
    // index is 1, so that the type check raises an error about argument 1.
    const int last = lua_gettop(L) > 0 ? lua_gettop(L) : 1;
    luaL_checktype(L, last, LUA_TNUMBER);
    Critter* c = scriptCritter(L, last);
    if (c == nullptr) {
        luaScriptPrintf(
            "Warning: could not %s targeting on critter because critter does not "
            "exist\n",
            on ? "enable" : "disable");
        return 0;
    }
    c->targetable = on ? 1 : 0;
    return 0;
}

}  // namespace

int luaFindTobrek(lua_State* L) { return findMember(L, 1, "tobrek"); }
int luaFindPimmet(lua_State* L) { return findMember(L, 0, "pimmet"); }
int luaFindQuessa(lua_State* L) { return findMember(L, 2, "quessa"); }
// Any missing link in the chain gives no value and, unlike the other find functions for critters,
// no warning.
int luaFindPimmetPack(lua_State* L) {
    SquadController* squad = SquadController::getController();
    PlayerDispatch* pack = squad != nullptr ? squad->getPimmetPackControl() : nullptr;
    Critter* c = pack != nullptr ? pack->getCritter() : nullptr;
    return c != nullptr ? pushId(L, c) : 0;
}

int luaFindCritter(lua_State* L) {
    luaL_checktype(L, 1, LUA_TSTRING);
    const bool indexed = !lua_isnoneornil(L, 2);
    if (indexed) luaL_checktype(L, 2, LUA_TNUMBER);
    const char* name = lua_tostring(L, 1);
    // -1 stands for "no index" and also replaces a number outside the accepted range. Fractions
    // are cut, so 2.9 asks for index 2.
    const int index =
        indexed ? static_cast<int>(mud::scriptFloat(L, 2, -1.0f, -1.0f, mud::kScriptIntMax)) : -1;
    Critter* c = Critter::findByGenerator(name, index);
    if (c != nullptr) return pushId(L, c);
    if (indexed)
        luaScriptPrintf("Warning: find_critter(%s, %i) couldn't find your critter\n", name, index);
    else
        luaScriptPrintf("Warning: find_critter(%s) couldn't find your critter\n", name);
    return 0;
}

int luaFindPlayer(lua_State* L) {
    Critter* c = mud::g_sim != nullptr ? mud::g_sim->playerCritter : nullptr;
    if (c == nullptr) {
        luaScriptPrintf("Warning: find_player(): couldn't find your player critter\n");
        return 0;
    }
    return pushId(L, c);
}

// The arguments are recognised by type: the first string is the species, the second the locator,
// and a node reference may stand anywhere. Unknown names raise an error, but a locator without a
// cell is only logged and gives no value, as does a critter that could not be made.
int luaMakeCritter(lua_State* L) {
    const char* speciesName = nullptr;
    const char* locatorName = nullptr;
    scanStrings(L, &speciesName, &locatorName);
    if (speciesName == nullptr) return luaL_error(L, "invalid species - name must be a string");
    Species* species = findSpecies(speciesName);
    if (species == nullptr) return luaL_error(L, "invalid species '%s'", speciesName);
    if (locatorName == nullptr) return luaL_error(L, "invalid locator - name must be a string");
    mud::NodeGraph* graph = firstGraph(L);
    mud::Node* node = graph != nullptr ? graph->getShapeNodeByName(locatorName) : nullptr;
    if (node == nullptr && mud::g_sim != nullptr)
        node = mud::g_sim->getShapeNodeByName(locatorName);
    if (node == nullptr) return luaL_error(L, "locator '%s' not found", locatorName);
    // A shape node found by name may be of another kind, so it must prove to be a locator before
    // its cell and placement are read.
    mud::LocatorNode* locator = node->isLocatorNode();
    if (locator == nullptr) return luaL_error(L, "node '%s' is not a locator", locatorName);
    mud::Cell* cell = locatorCell(locator);
    if (cell == nullptr) {
        luaScriptPrintf("locator '%s' has no cell\n", locatorName);
        return 0;
    }
    CritterInit init;
    init.species = species;
    init.cell = cell;
    // Depends on the species as well as the locator; luaWarpCritter uses the same function, so a
    // warped critter is placed like a newly made one.
    init.position = spawnPosition(locator, species);
    init.orientation = locator->getWorldOrientation();
    int made = 0;
    Critter* c = newCritter(init, &made);
    return c != nullptr ? pushId(L, c) : 0;
}

int luaDeleteCritter(lua_State* L) {
    // Nil is accepted silently, so a script can pass on the result of a find that failed.
    if (lua_isnoneornil(L, 1)) return 0;
    if (lua_type(L, 1) != LUA_TNUMBER) return luaL_error(L, "deleteCritter requires a critter id");
    Critter* c = scriptCritter(L, 1);
    if (c == nullptr) {
        luaScriptPrintf("deleteCritter(%d) - critter does not exist\n", scriptIdForMessage(L, 1));
        return 0;
    }
    c->destroyThing();
    return 0;
}

int luaWarpCritter(lua_State* L) {
    luaL_checktype(L, 1, LUA_TNUMBER);
    luaL_checktype(L, 2, LUA_TSTRING);
    const char* name = lua_tostring(L, 2);
    Critter* c = scriptCritter(L, 1);
    if (c == nullptr) {
        luaScriptPrintf("warpCritter(%d,'%s') - critter does not exist\n", scriptIdForMessage(L, 1),
                        name);
        return 0;
    }
    // Only the third argument is looked at for a graph; elsewhere firstGraph scans them all.
    mud::NodeGraph* graph =
        lua_type(L, 3) == LUA_TUSERDATA ? extractLocalGraphFromStack(L, 3) : nullptr;
    mud::LocatorNode* locator = findLocatorNode(graph, name);
    if (locator == nullptr)
        return luaL_argerror(L, 2, "locator does not exist or node is not a locator");
    const bent::Vec3f p = spawnPosition(locator, c->species);
    c->warp(p, nullptr, p, locator->getWorldOrientation(), locatorCell(locator), nullptr);
    return 0;
}

// Each failure only sets reason, so that one message at the end covers them all; a null reason
// means success. Marker and effect may both be nil, but an effect needs a marker to sit on.
int luaAttachToCritter(lua_State* L) {
    if (lua_type(L, 1) != LUA_TNUMBER)
        return luaL_error(L, "attach_to_critter: first arg must be critter id");
    const char* marker = optionalName(L, 2);
    const char* effect = optionalName(L, 3);
    Critter* c = scriptCritter(L, 1);
    const char* reason = nullptr;
    if (c == nullptr) {
        reason = "Critter does not exist";
    } else if (effect != nullptr && marker == nullptr) {
        reason = "No bone or marker specified for effect";
    } else {
        switch (c->attachThing(marker, effect)) {
            case Critter::ATTACH_OK:
                break;
            case Critter::ATTACH_NO_MARKER:
                reason = "No such bone or marker";
                break;
            default:
                reason = "Could not find the effect";
                break;
        }
    }
    if (reason == nullptr) return 0;
    char markerText[48], effectText[48];
    // For nil the format has no conversion and the extra argument is ignored. Names too long for
    // the buffer are cut in the message only.
    std::snprintf(markerText, sizeof markerText, marker != nullptr ? "'%s'" : "nil",
                  marker != nullptr ? marker : "");
    std::snprintf(effectText, sizeof effectText, effect != nullptr ? "'%s'" : "nil",
                  effect != nullptr ? effect : "");
    // c is null here when the critter was not found.
    luaScriptPrintf("attach_to_critter(%d (%s), %s, %s) - %s\n", scriptIdForMessage(L, 1),
                    speciesNameOf(c), markerText, effectText, reason);
    return 0;
}

int luaCritterLookAt(lua_State* L) {
    if (lua_type(L, 1) != LUA_TNUMBER)
        return luaL_error(L, "critter_look_at: first arg must be critter id");
    Critter* c = scriptCritter(L, 1);
    if (c == nullptr) {
        luaScriptPrintf("critter_look_at(%d %d) - 1st critter does not exist\n",
                        scriptIdForMessage(L, 1), scriptIdForMessage(L, 2));
        return 0;
    }
    // Any second argument that is not a number gives null, so calling with just the first id
    // clears the link and ends the look.
    Critter* target = lua_type(L, 2) == LUA_TNUMBER ? scriptCritter(L, 2) : nullptr;
    c->lookAtLink = target;
    return 0;
}

int luaActivateInvention(lua_State* L) {
    if (lua_type(L, 1) != LUA_TNUMBER)
        return luaL_error(L, "activate_invention: first arg must be critter id");
    if (lua_type(L, 2) != LUA_TSTRING)
        return luaL_error(L, "activate_invention: second arg must be string");
    Critter* c = scriptCritter(L, 1);
    if (c == nullptr) {
        luaScriptPrintf("activate_invention: critter id %d invalid\n", scriptIdForMessage(L, 1));
        return 0;
    }
    c->activateInvention(lua_tostring(L, 2));
    return 0;
}

int luaDeactivateInvention(lua_State* L) {
    if (lua_type(L, 1) != LUA_TNUMBER)
        return luaL_error(L, "deactivate_invention: first arg must be critter id");
    Critter* c = scriptCritter(L, 1);
    if (c == nullptr) {
        luaScriptPrintf("deactivate_invention: critter id %d invalid\n", scriptIdForMessage(L, 1));
        return 0;
    }
    c->deactivateInvention();
    return 0;
}

int luaSetSolid(lua_State* L) {
    if (lua_gettop(L) == 0) return luaL_error(L, "set_solid: needs a critter as a parameter");
    if (lua_type(L, 1) != LUA_TNUMBER)
        return luaL_error(L, "set_solid: first arg must be critter id");
    Critter* c = scriptCritter(L, 1);
    if (c == nullptr) {
        luaScriptPrintf("set_solid: critter id %d invalid\n", scriptIdForMessage(L, 1));
        return 0;
    }
    // Stays true if the second argument is absent, nil or a string.
    bool on = true;
    if (lua_type(L, 2) == LUA_TBOOLEAN)
        on = lua_toboolean(L, 2) != 0;
    else if (lua_type(L, 2) == LUA_TNUMBER)
        on = mud::scriptFloat(L, 2, 1.0f) != 0.0f;
    // The flags move together: on gives solid 1, targetable 1, invulnerable 0, and off gives 0, 1
    // for invulnerable and 0 for targetable. This overwrites an earlier setTargetable, and any
    // temporary invulnerability ends either way.
    c->solid = on ? 1 : 0;
    c->targetable = on ? 1 : 0;
    c->invulnerable = on ? 0 : 1;
    c->tempInvulnerable = 0;
    return 0;
}

int luaKillAll(lua_State* L) {
    if (lua_type(L, 1) != LUA_TSTRING)
        return luaL_error(L, "kill_all: invalid species name - must be a string");
    const char* name = lua_tostring(L, 1);
    Species* s = Species::byName(name);
    if (s == nullptr) {
        luaScriptPrintf("kill_all: species %s not found\n", name);
        return 0;
    }
    SquadController* squad = SquadController::getController();
    // A copy, because destroying a critter may take it out of the species' own list while the loop
    // is still walking it.
    const std::vector<const Critter*> those = s->critters;
    for (const Critter* k : those) {
        // Critters that the squad claims through isOrlimont are spared; without a squad nothing
        // is.
        if (squad != nullptr && squad->isOrlimont(k)) continue;
        const_cast<Critter*>(k)->destroyThing();
    }
    return 0;
}

int luaFindNode(lua_State* L) { return findNodeBy(L, "find_node", false); }
int luaFindShapeNode(lua_State* L) { return findNodeBy(L, "find_shapenode", true); }

int luaAcquireItem(lua_State* L) {
    const char* name = optionalName(L, 1);
    // A number is accepted as a name; other types are ignored without a message.
    if (name != nullptr) Inventory::getGlobalInventory()->acquireItem(name);
    return 0;
}

int luaIsCritterLive(lua_State* L) {
    luaL_checktype(L, 1, LUA_TNUMBER);
    Critter* c = scriptCritter(L, 1);
    if (c == nullptr) return 0;
    // There are three answers: 1 for a live critter, -1 for one that is defeated but still exists,
    // and no value for one that is gone. Lua counts -1 as true, so scripts need to compare the
    // number.
    lua_pushnumber(L, c->defeated != 0 ? -1 : 1);
    return 1;
}

int luaResetNavigation(lua_State* L) {
    // Lua arguments start at 1, so 0 can mean "not found yet". The first number is the id and the
    // first string the locator, in either order.
    int idIndex = 0;
    const char* locatorName = nullptr;
    for (int i = 1; i <= lua_gettop(L); ++i) {
        if (idIndex == 0 && lua_type(L, i) == LUA_TNUMBER) idIndex = i;
        if (locatorName == nullptr && lua_type(L, i) == LUA_TSTRING)
            locatorName = lua_tostring(L, i);
    }
    if (idIndex == 0) return luaL_error(L, "reset_navigation: needs a critter id");
    Critter* c = scriptCritter(L, idIndex);
    if (c == nullptr) {
        luaScriptPrintf("reset_navigation: critter id %d invalid\n",
                        scriptIdForMessage(L, idIndex));
        return 0;
    }
    // Without a locator the critter looks for its current cell itself; with one, the cell is
    // searched for at the locator's position. Neither branch warps the critter.
    if (locatorName == nullptr) {
        luaScriptPrintf("Resetting navigation for %s...\n", speciesNameOf(c));
        c->findCurrentNavCell();
        return 0;
    }
    mud::LocatorNode* locator = findLocatorNode(firstGraph(L), locatorName);
    if (locator == nullptr)
        return luaL_error(L, "reset_navigation (%s, %s): Locator not found\n", speciesNameOf(c),
                          locatorName);
    luaScriptPrintf("Resetting navigation for %s to %s...\n", speciesNameOf(c), locatorName);
    c->findAndSetNavCell(locator->getWorldPosition());
    return 0;
}

int luaDisableTarget(lua_State* L) { return setTargetable(L, false); }
int luaEnableTarget(lua_State* L) { return setTargetable(L, true); }

int luaPreloadSpecies(lua_State* L) {
    // No argument at all is silently ignored, while an explicit nil goes on to the message below.
    if (lua_isnone(L, 1)) return 0;
    const char* name = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : nullptr;
    if (name == nullptr || name[0] == '\0') {
        luaScriptPrintf("preload_species (): No name supplied");
        return 0;
    }
    // The lookup is the whole of the preload; its result is only tested for null.
    if (findSpecies(name) == nullptr)
        luaScriptPrintf("preload_species (%s): Species not found!", name);
    return 0;
}

int luaDoesResourceExist(lua_State* L) {
    const char* name = optionalName(L, 1);
    // Looks only for resources of the script type, so a name that exists under another tag gives
    // false. A missing or unusable name also gives false, not an error.
    const bool found =
        name != nullptr && mud::findResource(name, twig::makeTag('l', 'u', 'a', '!'),
                                             static_cast<mud::ResourcePool*>(nullptr)) != nullptr;
    lua_pushboolean(L, found ? 1 : 0);
    return 1;
}

}  // namespace game
