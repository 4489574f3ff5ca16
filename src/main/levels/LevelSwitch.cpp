/*
 * Carries the game from one level to the next. Requests from scripts, from the simulation's slot
 * and from a death restart meet in one small queue, and carryOutLevelSwitch takes the oldest,
 * unloads the running level and calls startPlaying for the new one. The simulation's
 * pendingLevelSwitch slot mirrors the head of that queue. Unloading saves the level's state to
 * save slot -1 unless the group died, and starting reads it back, so the order save, unload, load,
 * create, start has to hold.
 */
#include "main/levels/LevelSwitch.h"

#include <cmath>
#include <cstdio>
#include <cstring>

extern "C" {
#include <lua.h>
}

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/core/Die.h"
#include "elem/bent/data/Path.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/math/Color4f.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/render/Fader.h"
#include "elem/mud/resource/ResourceFile.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/script/LuaTask.h"
#include "elem/mud/sound/Sound.h"
#include "elem/mud/world/LevelSwitchRequest.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimSignals.h"
#include "elem/rancid/shader/PixelShader.h"
#include "elem/resdata/IndexResource.h"
#include "elem/resdata/ResourceTypeInfo.h"
#include "main/camera/CamNavigationSystem.h"
#include "main/critters/GameController.h"
#include "main/critters/Species.h"
#include "main/inventions/Inventory.h"
#include "main/levels/BaseLevel.h"
#include "main/levels/LevelTypes.h"
#include "main/nav/Mesh.h"
#include "main/nav/NavigationSystem.h"
#include "main/nav/PimmetNavigationSystem.h"
#include "main/script/PlaySoundTask.h"
#include "main/services/LevelEntry.h"
#include "main/services/LoadingScreen.h"
#include "main/services/Localization.h"
#include "main/services/SaveGame.h"
#include "main/services/Taunt.h"
#include "main/shell/Globals.h"

namespace game {

// Good for one switch: carryOutLevelSwitch treats a nonzero value as a restart, which keeps the
// checkpoint, and sets it back to 0.
int g_forceCheckpoint = 0;
int gSaveInNextLevel = 0;
int gSquelchControllerMessage = 0;
int controllerPulled = 0;

namespace {

// More distinct requests than this in one tick is a script gone wrong.
constexpr int kMaxQueuedSwitches = 8;

// Oldest request first; the first s_queued records are in use. The head stays at index 0, so the
// simulation's slot can point there whenever something waits.
LevelSwitchRequest s_queue[kMaxQueuedSwitches];
int s_queued = 0;

int s_doLevelSwitchOnFade = 0;
// Meaningful while s_doLevelSwitchOnFade is nonzero; clearing that flag is enough to drop the
// request.
LevelSwitchRequest s_levelSwitchOnFade;

// Written by unloadLevel and compared in startPlaying to decide on the loading screen;
// discardActiveLevel empties it.
char s_lastLevelName[LevelSwitchRequest::kNameSize] = {};
int s_levelStarted = 0;
unsigned s_levelStartCount = 0;

bent::DebugOption gBookKids("book kids", 0, 0, 2);

// The species name of a player name, or null.
const char* getSpeciesFromString(const char* player) {
    mud::ConfigTable table(gBookKids.get() != 0 ? "bookspecies" : "playerspecies");
    return table.getString(player, nullptr);
}

void copyField(char* field, const char* text) {
    bent::strlcpy(field, text != nullptr ? text : "", LevelSwitchRequest::kNameSize);
}

bool sameRequest(const LevelSwitchRequest& a, const LevelSwitchRequest& b) {
    return std::strcmp(a.levelName, b.levelName) == 0 && std::strcmp(a.locator, b.locator) == 0 &&
           std::strcmp(a.cutScene, b.cutScene) == 0;
}

void queueRequest(const LevelSwitchRequest& r) {
    // Compares with the newest request alone, so posting the same switch on several ticks costs
    // one place, while A, B, A takes three.
    if (s_queued > 0 && sameRequest(s_queue[s_queued - 1], r)) return;
    if (s_queued == kMaxQueuedSwitches)
        bent::die("More than %d level switches wait at once (the last to \"%s\").",
                  kMaxQueuedSwitches, r.levelName);
    s_queue[s_queued++] = r;
}

// The slot points into the queue for every request the queue holds.
bool isQueueRecord(const LevelSwitchRequest* r) {
    return r >= s_queue && r < s_queue + kMaxQueuedSwitches;
}

// A record posted straight into the simulation's slot (the engine's
// level-switch node) joins the queue behind what waits already.
void takePostedRecord() {
    mud::Sim* sim = mud::g_sim;
    if (sim == nullptr) return;
    LevelSwitchRequest* posted = sim->signals->pendingLevelSwitch;
    // A record that lies outside the queue is copied in, and the slot is then pointed at the
    // queue's head. The next call sees a queue record there and does not add it twice.
    if (posted != nullptr && !isQueueRecord(posted)) queueRequest(*posted);
    sim->signals->pendingLevelSwitch = s_queued > 0 ? &s_queue[0] : nullptr;
}

// Calls a global script function protected; a missing one is a fatal
// script error, not a panic.
void callScript(const char* function, const char* argument) {
    lua_State* L = g_LuaState;
    if (L == nullptr) return;
    lua_getglobal(L, function);
    // A table with a __call metamethod is no function to lua_isfunction and counts as missing.
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        bent::die("The script function %s is not defined.", function);
    }
    int n = 0;
    if (argument != nullptr) {
        lua_pushstring(L, argument);
        n = 1;
    }
    mud::lua_safecall(L, n, 0);
}

void loadLevelStrings(const char* level) {
    // Other names have no strings to load: the default start level begins with "loc/" and returns
    // here.
    if (std::strncmp(level, "levels/", 7) != 0) return;
    // The text between the first and the third "/": levels/act1/x/y -> act1/x.
    const char* start = level + 7;
    const char* end = std::strchr(start, '/');
    if (end != nullptr) end = std::strchr(end + 1, '/');
    // With fewer than two slashes after the prefix the rest of the name is the key, so levels/act1
    // gives act1.
    size_t length = end != nullptr ? static_cast<size_t>(end - start) : std::strlen(start);
    char key[LevelSwitchRequest::kNameSize];
    if (length >= sizeof key) length = sizeof key - 1;
    std::memcpy(key, start, length);
    key[length] = '\0';

    lua_State* L = g_LuaState;
    if (L == nullptr) return;
    lua_getglobal(L, "helptext");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        bent::die("Level %s: the script table helptext is missing.", level);
    }
    lua_getfield(L, -1, "levelName");
    // Levels that share a key share their strings, so moving from levels/act1/x/y to
    // levels/act1/x/z does not load them again.
    const bool loaded =
        lua_type(L, -1) == LUA_TSTRING && std::strcmp(lua_tostring(L, -1), key) == 0;
    lua_pop(L, 1);
    if (loaded) {
        lua_pop(L, 1);
        return;
    }
    lua_getfield(L, -1, "loadLevel");
    // Leaves the function alone on the stack, where the call takes it away together with its
    // argument.
    lua_remove(L, -2);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        bent::die("Level %s: helptext.loadLevel is not a function.", level);
    }
    lua_pushstring(L, key);
    mud::lua_safecall(L, 1, 0);
}

void loadLevelData(const char* file, bool load) {
    if (file[0] == '\0') return;
    // Comes before the test of load: with false, the players' files are loaded and the level's own
    // file is left alone.
    managePlayerResources(LOAD_PLAYER_RESOURCES, file);
    if (!load) return;
    char name[300];
    levelResourceName(file, name, sizeof name);
    // A status outside these cases makes no load call. If the file is then not loaded and the
    // level has no entry either, createLevel stops with a message that lists the known levels.
    const int status = tandrel::getResFileStatus(name);
    if (status == mud::RESFILE_STATUS_LOADING || status == mud::RESFILE_STATUS_FAILED ||
        (status == mud::RESFILE_STATUS_LOADED && !tandrel::isResFileActive(name)))
        tandrel::loadResFile(name, 1, 8);
}

void setupLuaThingsForLevel(const char* level, const char* file) {
    lua_State* L = g_LuaState;
    if (L == nullptr) return;
    mud::lua_doresource(L, "lua/reloadedscripts");
    callScript("importSpecificDir", level);
    char name[300];
    levelResourceName(file, name, sizeof name);
    if (const twig::IndexResource* index =
            name[0] != '\0' ? tandrel::getResourceFileIndex(name) : nullptr) {
        const uint32_t node = twig::makeTag('n', 'o', 'd', 'e');
        for (uint32_t i = 0; i < index->getCount(); ++i) {
            // Node names are cut at the last slash to get their directory: a/b/c imports a/b, and
            // a name without a slash is passed whole. Nodes in the same directory ask for it
            // again; repeats are not filtered here.
            const twig::IndexResource::Entry* e = index->getEntry(i);
            if (e->getTag() != node) continue;
            char dir[LevelSwitchRequest::kNameSize];
            std::strncpy(dir, e->getName(), sizeof dir - 1);
            dir[sizeof dir - 1] = '\0';
            if (char* slash = std::strrchr(dir, '/')) *slash = '\0';
            callScript("importSpecificDir", dir);
        }
    }
    lua_pushnil(L);
    lua_setglobal(L, "reloadedScriptList");
}

BaseLevel* createLevel(const char* level) {
    LevelFactory make = levelFactory(level);
    // Without a level the game would show nothing for ever.
    char file[LevelSwitchRequest::kNameSize], name[300];
    levelFileName(level, file, sizeof file);
    levelResourceName(file, name, sizeof name);
    // Status 2: loaded.
    if (!hasLevelEntry(level) && tandrel::getResFileStatus(name) != 2) {
        char levels[600];
        listLevelEntries(levels, sizeof levels);
        bent::die(
            "Level \"%s\" does not exist: the levels table has no entry for it and "
            "the disc has no file \"%s\". The levels are: %s.",
            level, name, levels);
    }
    if (make == nullptr) {
        char types[200];
        listLevelTypes(types, sizeof types);
        bent::die(
            "Level \"%s\" cannot be made: it names no level type this program has (it "
            "has %s).",
            level, types);
    }
    BaseLevel* made = make(level);
    // The factory itself may return null; startPlaying copes with that and skips the steps that
    // need a level.
    if (made == nullptr) return nullptr;
    if (mud::g_sim != nullptr) {
        made->setScheduler(mud::g_sim->gameScheduler);
        made->scheduleSoon();
    }
    return made;
}

// The mesh refers into the level's file and the paths came from its nodes:
// none of them outlives the level.
void forgetLevelPaths() {
    nav::Mesh::setup(nullptr);
    createNavSystem()->reset();
    createPimmetNavSystem()->reset();
    createCamNavSystem()->reset();
}

}  // namespace

// --- requests -------------------------------------------------------------

void postLevelSwitch(const char* level, const char* locator) {
    // Takes in a record from the simulation's slot first, so it keeps its place ahead of this
    // request and is not lost when the slot is overwritten below.
    takePostedRecord();
    LevelSwitchRequest r;
    std::memset(&r, 0, sizeof r);
    copyField(r.levelName, level);
    copyField(r.locator, locator);
    queueRequest(r);
    if (mud::g_sim != nullptr) mud::g_sim->signals->pendingLevelSwitch = &s_queue[0];
}

int pendingLevelSwitchCount() {
    takePostedRecord();
    return s_queued;
}

// The pointer refers into the queue, so it is good until the next carryOutLevelSwitch moves the
// records down. An index out of range gives null.
const LevelSwitchRequest* pendingLevelSwitch(int index) {
    takePostedRecord();
    return index >= 0 && index < s_queued ? &s_queue[index] : nullptr;
}

bool carryOutLevelSwitch() {
    takePostedRecord();
    if (s_queued == 0) return false;
    // Taken off the queue before anything runs: whatever the switch posts
    // waits behind it.
    LevelSwitchRequest request = s_queue[0];
    --s_queued;
    // Moves the rest down by one. The request had to be copied out first, because this overwrites
    // index 0.
    std::memmove(s_queue, s_queue + 1, sizeof(LevelSwitchRequest) * static_cast<size_t>(s_queued));
    mud::g_sim->signals->pendingLevelSwitch = s_queued > 0 ? &s_queue[0] : nullptr;

    // Any switch ends a death restart that waits: its stale request would
    // reload the old level later.
    s_doLevelSwitchOnFade = 0;

    BaseLevel* active = BaseLevel::activeLevel;
    // Worked out while the old level still exists, since unloadLevel deletes it. With no active
    // level or a forced checkpoint this is false and the checkpoint stays.
    const bool different = active != nullptr && g_forceCheckpoint == 0 &&
                           std::strcmp(request.levelName, active->getName()) != 0;
    // Has to be read before unloadLevel, which refills a health of 0; afterwards a death would
    // look like an ordinary switch.
    const bool restart = globals.getGroupHealth() == 0.0f || g_forceCheckpoint != 0;
    g_forceCheckpoint = 0;
    // On a restart the sounds go on, so a taunt begun by resetLevelOnDeath plays across the
    // reload; startPlaying likewise leaves out the default music.
    if (!restart) {
        Taunt::kill();
        mud::stopAllSounds(true);
    }
    unloadLevel(false);
    if (different) globals.checkPoint.clear();
    startPlaying(request.levelName, request.locator, restart);
    return true;
}

void resetLevelOnDeath() {
    globals.setGroupHealth(0.0f);
    // A second death in the same restart asks nothing more.
    if (s_doLevelSwitchOnFade != 0) return;
    // Looked up, not bound: binding would make the value at 0.
    mud::SharedValue* duration = mud::SharedValue::find("* death fade duration");
    float seconds = duration != nullptr ? duration->value : 0.4f;
    // A script value that is negative or not finite falls back to 0.4 seconds; 0 is accepted as it
    // is.
    if (!std::isfinite(seconds) || seconds < 0.0f) seconds = 0.4f;
    if (mud::g_sim != nullptr && mud::g_sim->fader != nullptr)
        mud::g_sim->fader->fadeOut(seconds, bent::Color4f::BLACK);
    if (!Taunt::isPlaying()) {
        mud::stopAllSounds(true);
        Taunt::play(seconds);
    }
    s_doLevelSwitchOnFade = 1;
    // Zeroed whole, so the cutScene field is a terminated string when sameRequest compares it.
    std::memset(&s_levelSwitchOnFade, 0, sizeof s_levelSwitchOnFade);
    // Both names are copied now and not when the fade ends, so the request holds the place of
    // death even if those values change meanwhile.
    copyField(s_levelSwitchOnFade.levelName, mud::g_sim != nullptr ? mud::g_sim->levelName : "");
    copyField(s_levelSwitchOnFade.locator, globals.restartLocator);
}

bool deathSwitchWaiting() { return s_doLevelSwitchOnFade != 0; }

// Meant to be polled. The flag is cleared before the request is queued, so one death posts one
// switch; without a fader the restart goes on waiting.
void postDeathSwitchWhenFaded() {
    if (s_doLevelSwitchOnFade == 0 || mud::g_sim == nullptr || mud::g_sim->fader == nullptr) return;
    if (!mud::g_sim->fader->fadeComplete()) return;
    s_doLevelSwitchOnFade = 0;
    takePostedRecord();
    queueRequest(s_levelSwitchOnFade);
    mud::g_sim->signals->pendingLevelSwitch = &s_queue[0];
}

// --- unload and load ------------------------------------------------------

void unloadLevel(bool keepHealth) {
    BaseLevel* level = BaseLevel::activeLevel;
    if (level == nullptr) return;
    getGameController()->rumble = 0.0f;
    // After a death, or with keepHealth, nothing is saved: the slot keeps what an earlier unload
    // stored and startPlaying loads that again. Otherwise the node graph and the saved values go
    // into the slot, and this must happen before the level is unloaded.
    if (globals.getGroupHealth() == 0.0f || keepHealth) {
        globals.setGroupHealth(globals.maxHealth);
    } else {
        SaveGameStruct& slot = getSaveStruct(-1);
        slot.saveNodegraphData(level->getName());
        for (int i = 0; i < SaveGameStruct::SAVED_BYTES; ++i)
            slot.savedBytes()[i] = static_cast<uint8_t>(globals.savedValues[i]);
    }
    // Copied out while the level still owns its name; the delete below ends it.
    std::snprintf(s_lastLevelName, sizeof s_lastLevelName, "%s", level->getName());
    level->unload();
    delete level;
    BaseLevel::activeLevel = nullptr;
    forgetLevelPaths();
    mud::LuaTask::abortAll();
    // Sound and dialogue watchers of the scripts just ended.
    deletePendingScriptTasks();

    char file[LevelSwitchRequest::kNameSize];
    // Goes by the simulation's level name, not the deleted level's. A movie level yields an empty
    // name and skips the release of files and scripts.
    levelFileName(mud::g_sim != nullptr ? mud::g_sim->levelName : "", file, sizeof file);
    if (file[0] != '\0') {
        rancid::invalidateTextureCache();
        if (!Taunt::isPlaying()) mud::stopAllSounds(true);
        managePlayerResources(UNLOAD_PLAYER_RESOURCES, file);
        char name[300];
        levelResourceName(file, name, sizeof name);
        tandrel::unloadResFile(name);
        callScript("unimport_level", nullptr);
    }
    // Full collection at the end, when the level's tasks are aborted and its imports undone, so
    // what they held can be freed before the next level loads.
    if (g_LuaState != nullptr) lua_gc(g_LuaState, LUA_GCCOLLECT, 0);
}

void startPlaying(const char* requested, const char* locator, bool restart) {
    if (bent::getHeap(0) != nullptr) bent::verifyHeapEmpty(0);
    char level[LevelSwitchRequest::kNameSize];
    // Two fallbacks: null asks the levels table for its start level, while an empty name, passed
    // in or read from the table, becomes the built-in default.
    if (requested == nullptr) requested = getStartLevelName();
    std::snprintf(level, sizeof level, "%s",
                  requested[0] != '\0' ? requested : kDefaultStartLevelName);

    Species::unmapUnusedSpecies();
    char file[LevelSwitchRequest::kNameSize];
    levelFileName(level, file, sizeof file);
    char name[300];
    levelResourceName(file, name, sizeof name);
    // The loading screen shows for a level with an entry that is no movie, text or hardware-check
    // level, and then just when it differs from the last one or its file is not in memory.
    if (hasLevelEntry(level) &&
        (std::strcmp(level, s_lastLevelName) != 0 || tandrel::findResourceFile(name) == nullptr) &&
        !isScreenLevel(level))
        mud::registerSynchronousLoadingCallback(loadingLevelProgress);

    loadLevelStrings(level);
    // The level's file comes before the scripts, because setupLuaThingsForLevel reads its index to
    // find the node directories, and both come before createLevel.
    loadLevelData(file, true);
    setupLuaThingsForLevel(level, file);
    BaseLevel* made = createLevel(level);
    BaseLevel::activeLevel = made;
    char start[LevelSwitchRequest::kNameSize];
    if (made != nullptr) {
        if (!restart) made->playDefaultMusic();
        SaveGameStruct& slot = getSaveStruct(-1);
        slot.loadNodegraphData(level);
        // Restored before start runs, so the level begins with the values unloadLevel stored.
        for (int i = 0; i < SaveGameStruct::SAVED_BYTES; ++i)
            globals.savedValues[i] = slot.savedBytes()[i];
    }
    std::snprintf(start, sizeof start, "%s",
                  locator != nullptr && locator[0] != '\0'
                      ? locator
                      : levelEntryString(level, "defaultPlayerLocator", "startspot"));
    // Taken off before start, so the progress callback covers the loading and not the level's own
    // start.
    mud::registerSynchronousLoadingCallback(nullptr);
    if (made != nullptr) made->start(start, restart);
    // Keeps the resolved locator, default included, so a later death restarts at the spot used
    // here and not at an empty name.
    copyField(globals.restartLocator, start);
    if (mud::g_sim != nullptr && mud::g_sim->fader != nullptr)
        mud::g_sim->fader->fadeIn(0.5f, bent::Color4f::BLACK);
    s_levelStarted = 1;
    ++s_levelStartCount;
}

void discardActiveLevel() {
    // Unloaded first, so the level's graph, cameras and world go with it.
    if (BaseLevel::activeLevel != nullptr) BaseLevel::activeLevel->unload();
    delete BaseLevel::activeLevel;
    BaseLevel::activeLevel = nullptr;
    forgetLevelPaths();
    // Drops the waiting switches as well, so none of them acts on a level that is gone. Unlike
    // unloadLevel this saves nothing, and s_levelStartCount keeps its value.
    s_queued = 0;
    if (mud::g_sim != nullptr) mud::g_sim->signals->pendingLevelSwitch = nullptr;
    s_doLevelSwitchOnFade = 0;
    s_lastLevelName[0] = '\0';
    s_levelStarted = 0;
}

const char* getLastLevelName() { return s_lastLevelName; }

unsigned levelStartCount() { return s_levelStartCount; }

// Reads and clears: two starts between two calls give a single true, whereas levelStartCount
// counts both.
bool takeLevelStarted() {
    const bool started = s_levelStarted != 0;
    s_levelStarted = 0;
    return started;
}

// Loads the player files the level will want, not its resource file; for a movie level the name is
// empty and nothing happens.
void gameStartLevelPreload(const bent::PathString& level) {
    char file[LevelSwitchRequest::kNameSize];
    levelFileName(level.c_str(), file, sizeof file);
    loadLevelData(file, false);
}

namespace {

// "characters/" + the player's species + the suffix; a player without a
// species gives "characters/" + the suffix.
void characterFileName(const char* player, const char* suffix, char* out, size_t size) {
    const char* species = getSpeciesFromString(player);
    if (species != nullptr && !staysInsideDisc(species))
        bent::die("The species of %s leads out of the disc folder.", player);
    std::snprintf(out, size, "characters/%s%s", species != nullptr ? species : "", suffix);
}

const char* const kPlayers[] = {"tobrek", "quessa", "pimmetpack", "pimmet"};

}  // namespace

void loadPlayerAnimResources() {
    for (const char* player : kPlayers) {
        char name[300];
        characterFileName(player, "_anims.res", name, sizeof name);
        tandrel::loadResFile(name, 3, 0);
    }
}

void managePlayerResources(PlayerResourceAction action, const char* levelFile) {
    bent::ScopedCurrentHeap system(-2);
    // The 2 is the number the loads below pass as their second argument; keep them equal.
    // Animation files are loaded with 3 and level files with 1.
    if (action == UNLOAD_PLAYER_RESOURCES) {
        tandrel::unloadCache(2);
        return;
    }
    static const char* const kAll[] = {"tobrek", "quessa", "pimmetpack"};
    static const char* const kPimmet[] = {"pimmet"};
    // Matches anywhere in the path, so a folder named pimmetpack counts too. A null file name
    // selects the three-player set.
    const bool pimmet = levelFile != nullptr && std::strstr(levelFile, "pimmet") != nullptr;
    const char* const* players = pimmet ? kPimmet : kAll;
    const int count = pimmet ? 1 : 3;
    for (int i = 0; i < count; ++i) {
        char name[300];
        characterFileName(players[i], ".res", name, sizeof name);
        tandrel::loadResFile(name, 2, 0);
    }
}

void clearGameStates() {
    mud::SharedValue::resetTable();
    BaseLevel::clearDynamicGamestates();
}

// Clears the slot, not the live globals.savedValues. A level still running would write those back
// when unloadLevel saves.
void clearAllPersistentData() {
    getSaveStruct(-1).clear();
    Inventory::getGlobalInventory()->reset();
}

}  // namespace game
