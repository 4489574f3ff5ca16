#pragma once

#include "elem/bent/data/FString.h"
#include "main/critters/AIMission.h"

struct lua_State;

namespace mud {
class LocatorNode;
class NodeGraph;
}  // namespace mud

namespace game {

class AIDispatch;
class Critter;

// The frame under a command's missions: when it runs the script that waits
// on the command goes on; destroyed before it ran (the critter died, its
// thread was cleared) it cancels the wait instead.
class ResumeLuaTaskMission : public AIMission {
public:
    ResumeLuaTaskMission() = default;
    ~ResumeLuaTaskMission() override;
    bent::DispatchResult update() override;
    // Pushes a new ref on L and keeps its registry reference.
    void makeTaskRef(lua_State* L);

    bool done = false;
    int taskRef = -2;
};

// The parsers of the critter commands, made on the stack by each script
// function. Grammar over the arguments after the critter id: a number (or a
// string that reads as one) is a number word; a node reference gives the
// local graph; the string "wait" makes the script wait; other strings are
// cut at blanks into words: "wait", key=value parameters, the parser's own
// keywords, then plain words.
//
// Settled here:
// - Empty words (leading or doubled blanks) are skipped.
// - Number words are taken when finite and within 0.001 .. 100000, else as
//   -1; speed= and anim_speed= when finite and within (0, 1000], else not
//   at all. An orient turn speed that is not taken turns at the species'
//   turnSpeed.
// - Names are cut to their fields (locator and animation 63 characters,
//   dialogue 39).
// - The crawl words shrink the critter's own collision shape, never its
//   species' (the shape has no stick radius: the stick's length is halved
//   in its place).
// - Only a critter whose control is a behaviour dispatch takes commands;
//   any other is reported as "Critter does not exist".
// - A command that declines after the critter's threads were suspended
//   costs the critter one tick: the suspension frame resumes them on the
//   next dispatcher update.
class CritterWaitFn {
public:
    explicit CritterWaitFn(const char* function) : functionName(function) {}
    virtual ~CritterWaitFn() = default;
    CritterWaitFn(const CritterWaitFn&) = delete;
    CritterWaitFn& operator=(const CritterWaitFn&) = delete;

    virtual bool isCritterValid();
    virtual bool processParameters(lua_State* L);
    virtual bool handleKeyword(const char* word);
    virtual void handleWord(const char*) {}
    virtual void handleParameter(const char*, const char*) {}
    virtual void handleNumber(float) {}
    virtual void executeMissions(AIDispatch* dispatch) = 0;

    // Argument 1 must be a number (the caller checks); runs the command and
    // returns the script function's result count (may yield).
    int execute(lua_State* L);
    // "%s(%d (%s), %s) - %s\n".
    void warn(const char* reason) const;
    virtual const char* targetText() const { return "..."; }

    const char* functionName;
    int critterId = -1;
    Critter* critter = nullptr;
    mud::NodeGraph* localGraph = nullptr;
    bool waitFlag = false;
};

class CritterLocatorFn : public CritterWaitFn {
public:
    using CritterWaitFn::CritterWaitFn;
    bool processParameters(lua_State* L) override;
    void handleWord(const char* word) override;
    const char* targetText() const override {
        return locatorName.empty() ? "..." : locatorName.c_str();
    }

    bent::FString<64> locatorName;
    mud::LocatorNode* locator = nullptr;
};

class MoveCritterFn : public CritterLocatorFn {
public:
    static constexpr float kMaxSpeed = 1000.0f;

    MoveCritterFn(const char* function, bool navigating)
        : CritterLocatorFn(function), navigate(navigating) {}
    bool isCritterValid() override;
    bool handleKeyword(const char* word) override;
    void handleParameter(const char* key, const char* value) override;
    void executeMissions(AIDispatch* dispatch) override;

    bool navigate;
    bool walk = false;
    bool crawlIn = false;
    bool crawlOut = false;
    bool orient = false;
    float speed = 0.0f;
    float animSpeed = 0.0f;
    int animId = -1;
};

class OrientCritterFn : public CritterLocatorFn {
public:
    using CritterLocatorFn::CritterLocatorFn;
    void handleNumber(float value) override { turnSpeed = value; }
    void executeMissions(AIDispatch* dispatch) override;

    float turnSpeed = -1.0f;
};

class TalkCritterFn : public CritterWaitFn {
public:
    using CritterWaitFn::CritterWaitFn;
    void handleWord(const char* word) override;
    void handleParameter(const char* key, const char* value) override;
    void executeMissions(AIDispatch* dispatch) override;

    bent::FString<40> dialogName;
    bent::FString<64> animName;
    bool loopAnim = false;
    bool waitAnim = false;
};

// The script functions.
int luaTellCritter(lua_State* L);
int luaMoveCritter(lua_State* L);
int luaNavigateCritter(lua_State* L);
int luaOrientCritter(lua_State* L);
int luaTalkCritter(lua_State* L);

}  // namespace game
