// The script tables the game reads at start-up, from a script that runs:
// the bytes are a Lua chunk, loaded and run in a fresh script state (with
// the script heap's limit and a bound on the instructions it may run),
// then the game's readers take what it left behind: species, footfalls,
// inventions, projectiles, inhalables, the control config, the camera
// and follow tuning, the globals and the inventory. A script may fail with
// its message; nothing may crash or take a value outside its reader's
// range.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "elem/bent/memory/Heap.h"
#include "elem/bent/memory/MallocHeap.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/script/LuaState.h"
#include "main/camera/PlayerCameraTuning.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/FootFallData.h"
#include "main/critters/GameController.h"
#include "main/critters/Species.h"
#include "main/inventions/Inhalable.h"
#include "main/inventions/Invention.h"
#include "main/inventions/Inventory.h"
#include "main/inventions/Projectile.h"
#include "main/player/FollowPlayerMission.h"
#include "main/shell/Globals.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace {

// The script heap (heap 1) as the game makes it, smaller: a script that
// wants more memory gets Lua's memory error.
constexpr unsigned kScriptHeapSize = 4u << 20;
// A script that runs longer than this is stopped with an error.
constexpr int kInstructionLimit = 2000000;
constexpr int kHookEvery = 1000;

int s_instructions = 0;

void countInstructions(lua_State* L, lua_Debug*) {
    s_instructions += kHookEvery;
    if (s_instructions > kInstructionLimit) luaL_error(L, "script ran too long");
}

unsigned char* scriptHeapBlock() {
    static unsigned char* block = static_cast<unsigned char*>(
        bent::bent_aligned_malloc(64, kScriptHeapSize, -2, __FILE__, __LINE__));
    return block;
}

struct Chunk {
    const uint8_t* data;
    size_t size;
};

void runAndRead(void* context) {
    const Chunk* c = static_cast<const Chunk*>(context);
    mud::initLua();
    game::defineLuaButtons();
    lua_State* L = g_LuaState;
    if (mud::lua_loadscriptdata(L, reinterpret_cast<const char*>(c->data),
                                static_cast<uint32_t>(c->size), "fuzz") == 0) {
        s_instructions = 0;
        lua_sethook(L, countInstructions, LUA_MASKCOUNT, kHookEvery);
        mud::lua_checked_call(L, 0, 0);
        lua_sethook(L, nullptr, 0, 0);
    }
    lua_settop(L, 0);
    game::FootFallData::init();
    game::critteranim::setupDefaultInfo();
    game::Species::init();
    for (game::Species* s : game::Species::allSpecies()) game::Species::byName(s->name.c_str());
    game::InventionData::init();
    game::ProjectileData::init();
    game::Inhalable::init();
    game::readLuaControlConfig();
    game::initPlayerCameraAttributes();
    game::initFollowControlAttributes();
    game::globals.init();
    game::Inventory::getGlobalInventory()->init();
    if (lua_gettop(L) != 0) std::abort();  // a reader left the stack changed
}

}  // namespace

int tandrelFuzzTarget(const uint8_t* data, size_t size) {
    static bool once = false;
    if (!once) {
        once = true;
        game::customFeaturesInit();
    }
    // A fresh heap and state for every input.
    MallocHeap* heap = new MallocHeap(kScriptHeapSize, scriptHeapBlock());
    bent::registerHeap(1, heap);
    Chunk c{data, size};
    const bool ran = runCatchingDie(runAndRead, &c);
    game::Species::destroyAll();
    game::FootFallData::uninit();
    game::Inhalable::uninit();
    game::ProjectileData::clear();
    // After a fatal error inside the state, the state is not closed: its
    // memory goes with the heap.
    if (ran) mud::closeLua();
    g_LuaState = nullptr;
    mud::SharedValue::resetTable();
    delete heap;
    return 0;
}

void tandrelFuzzSeeds(std::vector<FuzzInput>& out) {
    const char* const scripts[] = {
        // The start-up tables as the disc's start-up script writes them.
        "FULL_HEALTH = 100\n"
        "gameController = { jump = buttons.A, attack = buttons.B, action = buttons.Y,\n"
        "  switchPlayers = buttons.X, pause = buttons.Start, cheat = buttons.UNMAPPED,\n"
        "  stilts = buttons.R, inhale = buttons.L }\n"
        "species = {\n"
        "  quessa = { baseCollisionRadius = 0.3, collisionAspectRatio = 3.1667, anchorZ = -0.95,\n"
        "    walkSpeed = 1.5, runSpeed = 4, hitPoints = 100, lockOnDistance = 8,\n"
        "    showFeatures = 'critter quessa', weapon = 'inhaler', defaultScript = 'idle',\n"
        "    shadowTextureName = 'textures/shadow', lipsyncMuteFactor = 0.5 },\n"
        "  rat = { specialAI = 'flock', subType = 'vermin', damageTouchEffect = 'fx/bite',\n"
        "    targetEffectName = 'fx/fx_rat', resourceName = 'critters/rat', defaultScale = 0.5 },\n"
        "  [3] = { ignored = true },\n"
        "}\n"
        "footfalls = {\n"
        "  grass_quessa = { sfx1 = 'sounds/footfalls/grass_1', sfx2 = 'sounds/footfalls/grass_2' "
        "},\n"
        "  stone_quessa = { fx1 = 'fx/dust', sfx1 = 'sounds/footfalls/stone_1' },\n"
        "}\n"
        "inventions = {\n"
        "  inhaler = { refireTime = 1.0, maxInhaleTime = 150, inhalerRadius = 0.25,\n"
        "    inhalerRange = 4.0, exhaleSpeed = 20.0, ocularSpeed = 80.0, exhalePitch = 3.0,\n"
        "    maxPullSpeed = 10.0, inhaleDelay = 30, targetAngle = 0.2617994, targetRange = 15.0 "
        "},\n"
        "  bopper = { bopperRadius = 0.25, refireDelay = 1.0, damage = 1, targetAngle = "
        "1.0471976,\n"
        "    targetRange = 3.0 },\n"
        "  forceDeactivateAnims = { 'jump', 'fall' },\n"
        "}\n"
        "projectiles = {\n"
        "  ['inventions/inhaler/fx_apple'] = { damage = 1, size = 1.0, mass = 1.0,\n"
        "    dragCoefficient = 0.9, maxDistance = 10, wallhit = 'fx/fx_apple_splat',\n"
        "    critterhit = 'fx/fx_apple_splat' },\n"
        "  ['fx/fx_goo'] = { damage = 1, size = 1.0, stickduration = 60, collisionRadius = 0.2,\n"
        "    ignoreCollisionTicks = 3, wallhit = 'fx/fx_goo_floor' },\n"
        "}\n"
        "inhalables = {\n"
        "  apple = { type = 'ammoInhalable', ammoCount = 5,\n"
        "    projectile = 'inventions/inhaler/fx_apple', inhaleEffect = 'fx/vortex' },\n"
        "}\n"
        "inventory = {\n"
        "  boots = { component1 = { name = 'boots', quantity = 1, hud_code = 3 } },\n"
        "  puzzle = { pathname = 'items/puzzle',\n"
        "    component1 = { name = 'puzzle_01', quantity = 5, hud_code = 1, save_after_pickup = 1 "
        "} },\n"
        "}\n"
        "playerCamera = { AUTO_RESET_TIME = 2 }\n"
        "followControl = { DIST_MAX = 6, DIST_MIN = 2 }\n",
        // A table reached through a metatable, numbers that are no numbers,
        // and keys of the wrong kinds.
        "local proto = { walkSpeed = 1/0, runSpeed = 0/0, hitPoints = 2^40, defaultScale = '4' }\n"
        "species = { ghost = setmetatable({}, { __index = proto }), [true] = {}, bad = 7 }\n"
        "footfalls = { [1] = { sfx1 = 2 }, mud = { sfx1 = {} } }\n"
        "projectiles = { [0/0 ~= 0/0 and 'x' or 'y'] = { damage = -1/0 } }\n"
        "inventory = { odd = { component1 = 'none', component2 = { quantity = 1e30 } } }\n"
        "FULL_HEALTH = -5\n",
        // A script that fails half way.
        "species = { half = {} }\nerror('stop here')\nspecies = nil\n",
    };
    for (const char* s : scripts) out.push_back(FuzzInput(s, s + std::strlen(s)));
}
