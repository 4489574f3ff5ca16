/*
 * Turns script calls into missions stacked on a critter's dispatch, and can hold the calling
 * script until they are done. A command reads its arguments into fields, suspends the critter's
 * threads, pushes a ResumeLuaTaskMission and then its own missions above it, so the resume frame
 * runs when those have popped. The script gets a task reference as the call's result, or yields
 * with it if "wait" was given. Because the dispatch is a stack, missions are pushed in the reverse
 * of the order they run in.
 */
#include "main/script/CritterCommands.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/script/LuaTaskRef.h"
#include "elem/mud/script/NodeReference.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/world/Coords.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/AudioPuppetMission.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/Species.h"
#include "main/critters/WorldQueries.h"
#include "main/critters/missions/NavUnsafeMission.h"
#include "main/critters/missions/NavigateToPointMission.h"
#include "main/critters/missions/ResizePopsicleMission.h"
#include "main/critters/missions/StartAnimMission.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/critters/missions/WalkToPointMission.h"
#include "main/inventions/Invention.h"
#include "main/nav/Mesh.h"
#include "main/script/LuaScriptBindings.h"

namespace game {

// The resume frame.

ResumeLuaTaskMission::~ResumeLuaTaskMission() {
    // The done flag separates the two ways of ending: a frame that ran has already resumed its
    // script, one that did not aborts the wait. Both mark the reference finished and release its
    // registry slot. Nothing happens if makeTaskRef was never called or the Lua state is gone.
    lua_State* L = g_LuaState;
    if (taskRef == LUA_NOREF || L == nullptr) return;
    if (mud::LuaTaskRef* r = mud::LuaTaskRef::getFromRef(L, taskRef)) {
        if (!done) r->abortScript();
        r->finished = 1;
    }
    luaL_unref(L, LUA_REGISTRYINDEX, taskRef);
}

bent::DispatchResult ResumeLuaTaskMission::update() {
    // Set before the script goes on, so that the destructor does not abort a script that has been
    // resumed, even if the script's next command clears this frame.
    done = true;
    if (g_LuaState != nullptr && taskRef != LUA_NOREF)
        if (mud::LuaTaskRef* r = mud::LuaTaskRef::getFromRef(g_LuaState, taskRef))
            r->resumeScript();
    return bent::DISPATCH_POP;
}

// The stack grows by exactly one: luaL_ref pops the duplicate, and the original stays on top as
// the value the command returns or yields.
void ResumeLuaTaskMission::makeTaskRef(lua_State* L) {
    mud::LuaTaskRef::make(L);
    lua_pushvalue(L, -1);
    taskRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

// The parsers.

namespace {

// On failure *out keeps its value, so a bad parameter leaves the field at its "not given" default.
// Text after the number is ignored: "2.5x" reads as 2.5, while "x", "0", "nan" and "1001" are
// refused.
bool validSpeed(const char* text, float* out) {
    char* end = nullptr;
    const float v = std::strtof(text, &end);
    if (end == text || !std::isfinite(v) || !(v > 0.0f) || v > MoveCritterFn::kMaxSpeed)
        return false;
    *out = v;
    return true;
}

// A string counts only if the whole of it reads as a number: "12" goes to handleNumber and so
// cannot name a locator, while "12 walk" is cut into words.
bool isNumberWord(lua_State* L, int i) {
    return lua_type(L, i) == LUA_TNUMBER || (lua_type(L, i) == LUA_TSTRING && lua_isnumber(L, i));
}

}  // namespace

bool CritterWaitFn::isCritterValid() {
    if (commandDispatch(critter) != nullptr) return true;
    warn("Critter does not exist");
    return false;
}

void CritterWaitFn::warn(const char* reason) const {
    luaScriptPrintf("%s(%d (%s), %s) - %s\n", functionName, critterId, speciesNameOf(critter),
                    targetText(), reason);
}

bool CritterWaitFn::handleKeyword(const char* word) {
    if (std::strcmp(word, "wait") == 0) {
        waitFlag = true;
        return true;
    }
    // The value runs from the first '=' to the second, if there is one: "anim=wave=x" gives key
    // "anim" and value "wave". A word with '=' counts as handled even when its key is unknown, so
    // it never falls through to handleWord as a name.
    const char* eq = std::strchr(word, '=');
    if (eq == nullptr) return false;
    std::string key(word, static_cast<size_t>(eq - word));
    const char* valueStart = eq + 1;
    const char* valueEnd = std::strchr(valueStart, '=');
    std::string value = valueEnd != nullptr
                            ? std::string(valueStart, static_cast<size_t>(valueEnd - valueStart))
                            : std::string(valueStart);
    handleParameter(key.c_str(), value.c_str());
    return true;
}

bool CritterWaitFn::processParameters(lua_State* L) {
    for (int i = 2; i <= lua_gettop(L); ++i) {
        if (isNumberWord(L, i)) {
            handleNumber(mud::scriptFloat(L, i, -1.0f, 0.001f, 100000.0f));
            continue;
        }
        if (lua_type(L, i) != LUA_TSTRING) {
            // The first userdata that yields a graph wins; one that yields none leaves localGraph
            // null and the next is tried.
            if (localGraph == nullptr && lua_type(L, i) == LUA_TUSERDATA)
                localGraph = extractLocalGraphFromStack(L, i);
            continue;
        }
        const char* text = lua_tostring(L, i);
        if (std::strcmp(text, "wait") == 0) {
            waitFlag = true;
            continue;
        }
        std::string words(text);
        size_t start = 0;
        // The bound is <= so that the pass after a final blank ends cleanly. "walk door" has size
        // 9: start goes 0, 5, 10 and the loop stops after two words. In "walk " the last pass
        // starts at 5, equal to the size, and gives an empty word that is skipped.
        while (start <= words.size()) {
            size_t blank = words.find(' ', start);
            if (blank == std::string::npos) blank = words.size();
            std::string word = words.substr(start, blank - start);
            start = blank + 1;
            if (word.empty()) continue;
            if (!handleKeyword(word.c_str())) handleWord(word.c_str());
        }
    }
    return true;
}

// The steps depend on their order. The critter is checked before its threads are touched, the
// arguments are parsed before a mission is pushed, and a refusal at either point returns 0 to the
// script instead of a task reference, without yielding even if "wait" was read.
int CritterWaitFn::execute(lua_State* L) {
    critterId = scriptIdForMessage(L, 1);
    critter = scriptCritter(L, 1);
    if (!isCritterValid()) {
        lua_pushnumber(L, 0);
        return 1;
    }
    AIDispatch* d = commandDispatch(critter);
    {
        bent::Dispatcher::ScopedSpawn scope(d);
        d->suspendAllThreads();
        if (!processParameters(L)) {
            lua_pushnumber(L, 0);
            return 1;
        }
        // Pushed before executeMissions so that it lies beneath the command's missions and is
        // reached last.
        auto* resume = new ResumeLuaTaskMission();
        d->push(resume);
        executeMissions(d);
        // Made last, so that the reference is on top of the Lua stack for the return or the yield
        // below.
        resume->makeTaskRef(L);
    }
    if (waitFlag) return lua_yield(L, 1);
    return 1;
}

bool CritterLocatorFn::processParameters(lua_State* L) {
    CritterWaitFn::processParameters(L);
    // The name is resolved only after all arguments are read, so the node reference that supplies
    // localGraph may come before or after it.
    if (locatorName.empty()) {
        warn("No locator supplied");
        return false;
    }
    locator = findLocatorNode(localGraph, locatorName.c_str());
    if (locator == nullptr) {
        warn("Locator could not be found");
        return false;
    }
    return true;
}

// The first plain word is the locator; later ones are dropped.
void CritterLocatorFn::handleWord(const char* word) {
    if (locatorName.empty()) locatorName = word;
}

bool MoveCritterFn::isCritterValid() {
    // The base check comes first because the tests below dereference critter.
    if (!CritterWaitFn::isCritterValid()) return false;
    if (!navigate) return true;
    if (critter->navPath == nullptr) {
        warn("Navigation not available for this critter");
        return false;
    }
    if (nav::Mesh::getCellCount() == 0 || critter->navCell == nullptr) {
        warn("Navigation not available in this level");
        return false;
    }
    return true;
}

bool MoveCritterFn::handleKeyword(const char* word) {
    if (CritterWaitFn::handleKeyword(word)) return true;
    if (std::strcmp(word, "orient") == 0) {
        orient = true;
    } else if (std::strcmp(word, "walk") == 0) {
        walk = true;
    } else if (std::strcmp(word, "crawl_in") == 0) {
        crawlIn = true;
    } else if (std::strcmp(word, "crawl_out") == 0) {
        crawlOut = true;
    } else {
        return false;
    }
    return true;
}

void MoveCritterFn::handleParameter(const char* key, const char* value) {
    if (std::strcmp(key, "speed") == 0) {
        // A refused value leaves the speed at 0, which executeMissions takes as not given.
        validSpeed(value, &speed);
    } else if (std::strcmp(key, "anim_speed") == 0) {
        validSpeed(value, &animSpeed);
    } else if (std::strcmp(key, "anim") == 0) {
        const bent::FString<64> name(value);
        animId = critteranim::findOrAdd(name.c_str(), -1, 0);
    }
}

// Read the pushes from the bottom up. For crawl_in with crawl_out the critter shrinks its shape,
// plays the way down, starts the crawl cycle, moves, plays the way up and gets its standing shape
// back. Without a crawl word it starts the walk or run cycle, moves, then takes the animation
// picked for arrival. NavUnsafeMission lies under all of these.
void MoveCritterFn::executeMissions(AIDispatch* d) {
    const Species* s = critter->species;
    const bool crawl = crawlIn || crawlOut;
    d->push(new NavUnsafeMission(critter));
    const Popsicle* standing = s != nullptr ? s->getPopsicle() : nullptr;
    if (crawl && standing != nullptr) resizePopsicleMission(d, *standing, false);
    if (crawlOut)
        startAnimMission(d, "cutscenes/cs_crawltoidle", false, true, false, 1.0f, -1.0f, false);
    float moveSpeed = 1.0f, playSpeed = 1.0f;
    if (!crawl) {
        const bool holding =
            critter->getInvention() != nullptr && critter->getInvention()->isWeapon();
        const int walkId = critteranim::find(holding ? "walk_holding" : "walk");
        const int runId = critteranim::find(holding ? "run_holding" : "run");
        // An explicit anim= wins over the walk word.
        if (animId < 0) animId = walk ? walkId : runId;
        // Speeds follow the animation, not the walk word, so anim=walk also gets the species'
        // walking speed. Another animation keeps 1.0 for both speeds unless speed= or anim_speed=
        // is given.
        if (s != nullptr &&
            (animId == critteranim::find("walk") || animId == critteranim::find("walk_holding"))) {
            moveSpeed = s->walkSpeed;
            playSpeed = s->walkAnimSpeed;
        } else if (s != nullptr && (animId == critteranim::find("run") ||
                                    animId == critteranim::find("run_holding"))) {
            moveSpeed = s->runSpeed;
            playSpeed = s->runAnimSpeed;
        }
        // Lies under the move and so starts on arrival, but pickAnim chooses it now, while the
        // command is being issued.
        d->push(
            new StartAnimMission(d->pickAnim(2, 2, false, true), false, false, 1.0f, -1.0f, false));
    } else if (s != nullptr) {
        // A species without crawl settings falls back to its walking speeds.
        moveSpeed = s->config.getFloat("crawlSpeed", s->walkSpeed, 0.0f, kMaxSpeed);
        playSpeed = s->config.getFloat("crawlAnimSpeed", s->walkAnimSpeed, 0.0f, kMaxSpeed);
    }
    if (speed > 0.0f) moveSpeed = speed;
    if (animSpeed > 0.0f) playSpeed = animSpeed;
    // Read once, when the command is issued.
    const bent::Vec3f target = locator->getWorldPosition();
    if (orient) {
        const float heading = mud::coords::heading(locator->getWorldOrientation());
        if (navigate)
            navigateToPointAndOrientMission(d, target, nullptr, moveSpeed, playSpeed, 0.01f,
                                            heading, true, -1.0f, true);
        else
            walkToPointAndOrientMission(d, target, moveSpeed, playSpeed, 0.01f, heading, true, true,
                                        -1.0f, true);
    } else if (navigate) {
        navigateToPointMission(d, target, nullptr, moveSpeed, playSpeed, 0.01f, true, -1.0f, true);
    } else {
        walkToPointMission(d, target, moveSpeed, playSpeed, 0.01f, true, true, -1.0f);
    }
    if (!crawl) {
        d->push(new StartAnimMission(animId, true, false, 1.0f, -1.0f, false));
        return;
    }
    startAnimMission(d, "cutscenes/cs_crawl", true, false, false, 1.0f, -1.0f, false);
    if (crawlIn)
        startAnimMission(d, "cutscenes/cs_idletocrawl", false, true, false, 1.0f, -1.0f, false);
    // Top of the stack, so the shape is small before the first crawl animation starts. Both sizes
    // come from the species' shape, not the critter's current one, so repeated crawls do not halve
    // it again.
    if (standing != nullptr) resizePopsicleMission(d, crawlPopsicle(*standing), true);
}

void OrientCritterFn::executeMissions(AIDispatch* d) {
    turnToMission(d, locator->getWorldPosition(), turnSpeed);
}

// The flags are tested first, so they cannot serve as dialogue names; after the first plain word
// the rest are ignored.
void TalkCritterFn::handleWord(const char* word) {
    if (std::strcmp(word, "loopAnim") == 0)
        loopAnim = true;
    else if (std::strcmp(word, "waitAnim") == 0)
        waitAnim = true;
    else if (dialogName.empty())
        dialogName = word;
}

void TalkCritterFn::handleParameter(const char* key, const char* value) {
    if (std::strcmp(key, "anim") == 0) animName = value;
}

void TalkCritterFn::executeMissions(AIDispatch* d) {
    // The name is looked up here in the critter's own species; -1 stands for no animation.
    const int id = !animName.empty() && critter->species != nullptr
                       ? critter->species->findAnim(animName.c_str())
                       : -1;
    d->push(new AudioPuppetMission(dialogName.c_str(), id, loopAnim, waitAnim));
}

// The script functions.

namespace {

// Before a parser is made: a script error leaves the function at once.
void checkCritterId(lua_State* L, const char* function) {
    if (lua_type(L, 1) != LUA_TNUMBER) luaL_error(L, "%s: first arg must be critter id", function);
}

}  // namespace

// Unlike the parser classes, this passes the mission text on whole to spawnMissions. The type
// checks come before the std::string is made, since a Lua error leaves the function without
// returning to it.
int luaTellCritter(lua_State* L) {
    if (lua_type(L, 1) != LUA_TNUMBER)
        return luaL_error(L, "tellCritter: first arg must be critter id");
    if (lua_type(L, 2) != LUA_TSTRING)
        return luaL_error(L, "tellCritter: second arg must be string");
    if (lua_objlen(L, 2) == 0)
        return luaL_error(L, "tellCritter: you need to tell the critter to do *something*!");
    std::string missions = lua_tostring(L, 2);
    // A separate "wait" argument is folded into the text: "dance" followed by "wait" becomes
    // "dance wait", which the scan below then finds.
    for (int i = 3; i <= lua_gettop(L); ++i)
        if (lua_type(L, i) == LUA_TSTRING && std::strcmp(lua_tostring(L, i), "wait") == 0)
            missions += " wait";
    Critter* c = scriptCritter(L, 1);
    AIDispatch* d = commandDispatch(c);
    if (d == nullptr) {
        luaScriptPrintf("tellCritter(%d,'%s') - critter does not exist\n", scriptIdForMessage(L, 1),
                        missions.c_str());
        return 0;
    }
    bool wait = false;
    size_t start = 0;
    while (start <= missions.size()) {
        size_t blank = missions.find(' ', start);
        if (blank == std::string::npos) blank = missions.size();
        // Compares a whole word, so "waiting" does not make the script wait.
        if (missions.compare(start, blank - start, "wait") == 0) wait = true;
        start = blank + 1;
    }
    {
        bent::Dispatcher::ScopedSpawn scope(d);
        d->suspendAllThreads();
        auto* resume = new ResumeLuaTaskMission();
        d->push(resume);
        d->spawnMissions(missions.c_str());
        resume->makeTaskRef(L);
    }
    if (wait) return lua_yield(L, 1);
    return 1;
}

int luaMoveCritter(lua_State* L) {
    checkCritterId(L, "move_critter");
    MoveCritterFn command("move_critter", false);
    return command.execute(L);
}

// The true flag adds the navigation checks of isCritterValid and selects the navigating missions
// over the walking ones.
int luaNavigateCritter(lua_State* L) {
    checkCritterId(L, "navigate_critter");
    MoveCritterFn command("navigate_critter", true);
    return command.execute(L);
}

// With the arguments 7, "door", 90 the locator is "door" and the turn speed 90; if several numbers
// are given the last one counts.
int luaOrientCritter(lua_State* L) {
    checkCritterId(L, "orient_critter");
    OrientCritterFn command("orient_critter");
    return command.execute(L);
}

int luaTalkCritter(lua_State* L) {
    checkCritterId(L, "talk_critter");
    TalkCritterFn command("talk_critter");
    return command.execute(L);
}

}  // namespace game
