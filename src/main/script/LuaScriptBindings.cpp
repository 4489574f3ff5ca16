/*
 * Ties script names to the C functions behind them, and holds the helpers those functions share
 * for reading critter ids, reaching a critter's command dispatch and placing critters at locators.
 * One pass over a constant table makes its entries globals of the given state. The id helpers
 * build on one another: scriptCritterId decides whether a value can be an id at all, and
 * scriptCritter and scriptIdForMessage turn its 0 into null or -1.
 */
#include "main/script/LuaScriptBindings.h"

#include <cmath>

extern "C" {
#include <lua.h>
}

#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterControl.h"
#include "main/critters/Species.h"
#include "main/script/CritterCommands.h"
#include "main/script/CritterFunctions.h"
#include "main/script/PlayerCameraScript.h"
#include "main/script/SoundTimingFunctions.h"

namespace game {

namespace {

struct Binding {
    const char* name;
    lua_CFunction function;
};

// The game's order; those another module registers are left out here.
const Binding kBindings[] = {
    {"find_tobrek", luaFindTobrek},
    {"find_pimmet", luaFindPimmet},
    {"find_pimmet_pack", luaFindPimmetPack},
    {"find_quessa", luaFindQuessa},
    {"find_critter", luaFindCritter},
    {"find_player", luaFindPlayer},
    {"make_critter", luaMakeCritter},
    {"delete_critter", luaDeleteCritter},
    {"warp_critter", luaWarpCritter},
    {"tell_critter", luaTellCritter},
    {"move_critter", luaMoveCritter},
    {"navigate_critter", luaNavigateCritter},
    {"attach_to_critter", luaAttachToCritter},
    {"orient_critter", luaOrientCritter},
    {"talk_critter", luaTalkCritter},
    {"play_sound", luaPlaySound},
    {"play_dialog", luaPlayDialog},
    {"notify_inventionflyon", luaNotifyInventionFlyOn},
    {"notify_inventionflyoff", luaNotifyInventionFlyOff},
    {"does_resource_exist", luaDoesResourceExist},
    {"critter_look_at", luaCritterLookAt},
    {"switchStreamingMusic", luaSwitchStreamingMusic},
    {"resetToLastCheckpoint", luaResetToLastCheckpoint},
    {"activate_invention", luaActivateInvention},
    {"deactivate_invention", luaDeactivateInvention},
    {"set_solid", luaSetSolid},
    {"kill_all", luaKillAll},
    {"find_node", luaFindNode},
    {"find_shapenode", luaFindShapeNode},
    {"acquire_item", luaAcquireItem},
    {"is_critter_live", luaIsCritterLive},
    {"reset_navigation", luaResetNavigation},
    {"disable_target", luaDisableTarget},
    {"enable_target", luaEnableTarget},
    {"__c_begin_cutscene", luaBeginCutscene},
    {"__c_end_cutscene", luaEndCutscene},
    {"init_stage_battle", luaInitStageBattle},
    {"remove_stage_props", luaRemoveStageProps},
    {"save_game", luaSaveGame},
    {"init_grusk_hud", luaInitGruskHud},
    {"ticks_per_second", luaTicksPerSecond},
    {"yield_seconds", luaYieldSeconds},
    {"preload_species", luaPreloadSpecies},
    {"fade_in", luaFadeIn},
    {"fade_out", luaFadeOut},
    {"init_hud_effect", luaInitHudEffect},
    {"set_lock_on_thing", setLockOnThing},
};

}  // namespace

void initLuaScriptBindings(lua_State* L) {
    if (L == nullptr) return;
    // lua_register assigns a global, so the last registration under a name wins. Run before the
    // engine's, this would leave the engine's play_sound in place.
    for (const Binding& b : kBindings) lua_register(L, b.name, b.function);
}

void registerLuaBindings(lua_State*) {}

uint32_t scriptCritterId(lua_State* L, int index) {
    // Tests the type because lua_tonumber would also convert a string: "12" gives 0 here, not
    // critter 12.
    if (lua_type(L, index) != LUA_TNUMBER) return 0;
    const double v = lua_tonumber(L, index);
    // The range is checked before the cast, since converting a negative or too large floating
    // value to uint32_t is undefined. 7 gives 7, while 7.5, 0, -1 and 16777218 all give 0.
    if (!std::isfinite(v) || v != std::floor(v) || v < 1.0 || v > kMaxScriptCritterId) return 0;
    return static_cast<uint32_t>(v);
}

Critter* scriptCritter(lua_State* L, int index) {
    const uint32_t id = scriptCritterId(L, index);
    return id != 0 ? Critter::findCritter(id) : nullptr;
}

// The cast to int cannot overflow, as ids end at 16777216.
int scriptIdForMessage(lua_State* L, int index) {
    const uint32_t id = scriptCritterId(L, index);
    return id != 0 ? static_cast<int>(id) : -1;
}

AIDispatch* commandDispatch(Critter* critter) {
    if (critter == nullptr || critter->control == nullptr) return nullptr;
    return critter->control->isAIDispatch();
}

// The pointer leads into the species' own name, so use it at once and do not keep it beyond the
// species.
const char* speciesNameOf(const Critter* critter) {
    return critter != nullptr && critter->species != nullptr ? critter->species->name.c_str()
                                                             : "unknown";
}

// The locator must not be null, but the species may be, which leaves the point unraised. A base
// radius of 0.5 with an aspect ratio of 2 raises z by 1.
bent::Vec3f spawnPosition(const mud::LocatorNode* locator, const Species* species) {
    bent::Vec3f p = locator->getWorldPosition();
    if (species != nullptr) p.z += species->baseCollisionRadius * species->collisionAspectRatio;
    return p;
}

mud::Cell* locatorCell(const mud::LocatorNode* locator) {
    const twig::CellSet cells = locator->getCells();
    // The empty test guards cells[0]. Null also comes back when there is no sim to turn the id
    // into a cell.
    if (cells.empty() || mud::g_sim == nullptr) return nullptr;
    return mud::g_sim->getCell(cells[0]);
}

}  // namespace game
