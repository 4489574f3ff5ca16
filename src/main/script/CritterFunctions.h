#pragma once

struct lua_State;

namespace game {

// The script functions that find, make, place and change critters, and
// those that look up nodes and resources. Each checks its arguments:
// a wrong kind is a script error naming the function, a critter, node,
// locator or resource that is not there a warning through
// luaScriptPrintf, after which it returns nothing.
//
// Settled here:
// - make_critter refuses a locator that lies in no cell, with the warning
//   "locator '%s' has no cell", rather than making a critter in none.
// - kill_all leaves the squad's children alone: the squad and the cameras
//   still hold them.
// - attach_to_critter reads the marker and the effect only when they are
//   strings or numbers; anything else counts as absent. With no effect it
//   takes away what the critter holds, without looking the marker up.
// - reset_navigation on a critter that is gone warns (the error stays for
//   a missing id), so a script task outliving its enemy goes on.
// - find_pimmet_pack finds nothing, without a warning, while the squad
//   carries no pack.
int luaFindTobrek(lua_State* L);
int luaFindPimmet(lua_State* L);
int luaFindPimmetPack(lua_State* L);
int luaFindQuessa(lua_State* L);
int luaFindCritter(lua_State* L);
int luaFindPlayer(lua_State* L);
int luaMakeCritter(lua_State* L);
int luaDeleteCritter(lua_State* L);
int luaWarpCritter(lua_State* L);
int luaAttachToCritter(lua_State* L);
int luaCritterLookAt(lua_State* L);
int luaActivateInvention(lua_State* L);
int luaDeactivateInvention(lua_State* L);
int luaSetSolid(lua_State* L);
int luaKillAll(lua_State* L);
int luaFindNode(lua_State* L);
int luaFindShapeNode(lua_State* L);
int luaAcquireItem(lua_State* L);
int luaIsCritterLive(lua_State* L);
int luaResetNavigation(lua_State* L);
int luaDisableTarget(lua_State* L);
int luaEnableTarget(lua_State* L);
int luaPreloadSpecies(lua_State* L);
int luaDoesResourceExist(lua_State* L);

}  // namespace game
