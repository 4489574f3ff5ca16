/*
 * Drives Lua scripts as tasks on two schedulers and checks when they wake, what they wait for and
 * how they end. A test starts a function with start, steps a scheduler with frames and compares
 * the log that mark writes from inside the script. What a script yields decides its next turn: a
 * number sleeps, refs wait until C++ resumes or aborts them, and a scheduler name moves the task.
 * The fixture points the global simulation at its own schedulers and puts the old one back
 * afterwards.
 */
#include "elem/mud/script/LuaTask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

extern "C" {
#include <lauxlib.h>
}

#include "elem/mud/script/LuaState.h"
#include "elem/mud/script/LuaTaskRef.h"
#include "elem/mud/world/Sim.h"
#include "support/DieTrap.h"
#include "support/ScopedValue.h"

namespace {

using mud::LuaTask;
using mud::LuaTaskRef;

// Scripts log "<frame>:<word>" entries through mark(word); refs made by
// the test are globals r1, r2, ...
class LuaTaskTest : public ::testing::Test {
protected:
    // The simulation the test found is the one it leaves.
    ScopedValue<mud::Sim*> savedSim_{mud::g_sim};
    void SetUp() override {
        mud::initLua();
        lua_State* L = g_LuaState;
        // The test object travels as an upvalue of mark, so the C function can find the log
        // without a global.
        lua_pushlightuserdata(L, this);
        lua_pushcclosure(L, mark, 1);
        lua_setglobal(L, "mark");
        sim.gameScheduler = &game;
        sim.menuScheduler = &menu;
        mud::g_sim = &sim;
    }
    void TearDown() override {
        EXPECT_EQ(lua_gettop(g_LuaState), 0);
        // The registry entries are released while the Lua state is still open.
        for (int r : refs) luaL_unref(g_LuaState, LUA_REGISTRYINDEX, r);
        mud::closeLua();
        savedSim_.restore();
    }

    static int mark(lua_State* L) {
        auto* self = static_cast<LuaTaskTest*>(lua_touserdata(L, lua_upvalueindex(1)));
        // The global __scheduler tells which scheduler is running the script, and a menu turn gets
        // an "m" after its frame. The frame number comes from current, so a scheduler must be
        // stepped through frames for the entry to be right.
        lua_getglobal(L, "__scheduler");
        const char* where = lua_touserdata(L, -1) == &self->menu ? "m" : "";
        lua_pop(L, 1);
        self->log += std::to_string(self->current->currentFrame) + where + ":" +
                     luaL_checkstring(L, 1) + " ";
        return 0;
    }

    // Starts body as a task function on the game scheduler; arguments are
    // the numbers given.
    void start(const std::string& body, std::initializer_list<double> args = {}) {
        lua_State* L = g_LuaState;
        // The outer chunk only returns the task function, which goes into the registry and stays
        // there until TearDown. The arguments are pushed after that, and startRef must take them
        // off the stack again.
        ASSERT_EQ(luaL_loadstring(L, ("return function(...) " + body + " end").c_str()), 0);
        ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
        int ref = luaL_ref(L, LUA_REGISTRYINDEX);
        refs.push_back(ref);
        for (double a : args) lua_pushnumber(L, a);
        ASSERT_TRUE(LuaTask::startRef(&game, 3, ref));
        EXPECT_EQ(lua_gettop(L), 0);
    }
    LuaTaskRef* makeRef(const char* global) {
        LuaTaskRef* r = LuaTaskRef::make(g_LuaState);
        // The ref is stored twice, as a registry entry and as a global. The registry entry keeps
        // it from being collected, so the returned pointer stays good until TearDown even if a
        // script drops the global.
        lua_pushvalue(g_LuaState, -1);
        refs.push_back(luaL_ref(g_LuaState, LUA_REGISTRYINDEX));
        lua_setglobal(g_LuaState, global);
        return r;
    }
    void frames(int n, bent::Scheduler* s = nullptr) {
        current = s != nullptr ? s : &game;
        for (int i = 0; i < n; ++i) current->runTo(current->nextFrame + 1, 1.0f);
        current = &game;
    }

    bent::Scheduler game;
    bent::Scheduler menu;
    bent::Scheduler* current = &game;
    mud::Sim sim;
    std::string log;
    std::vector<int> refs;
};

TEST(LuaTaskYieldTest, NumbersBecomeFrames) {
    const double inf = std::numeric_limits<double>::infinity();
    // The expected values fit this rule: drop the fraction, take five sixths, round to the nearest
    // frame and never go below 1. So 1.999 becomes 1 and gives 1, while 25 gives 20.83 and so 21.
    // Large values stop at 833333, five sixths of a million, and NaN and negative numbers give 1.
    const struct {
        double n;
        unsigned frames;
    } cases[] = {{0, 1},     {1, 1},  {0.9, 1},          {6, 5},         {25, 21},      {30, 25},
                 {100, 83},  {-7, 1}, {std::nan(""), 1}, {1e30, 833333}, {inf, 833333}, {-inf, 1},
                 {1.999, 1}, {2, 2},  {2.5, 2},          {3, 3},         {-1e30, 1}};
    for (const auto& c : cases) EXPECT_EQ(LuaTask::framesForYield(c.n), c.frames) << c.n;
}

TEST_F(LuaTaskTest, SleepsStartOneFrameLaterAndLongOnesAreWaitedOutInFull) {
    start(
        "local a, b = ... mark('start' .. a .. b) coroutine.yield(6) mark('six')"
        " coroutine.yield('100') mark('hundred') coroutine.yield(0.9) mark('end')",
        {4, 2});
    EXPECT_EQ(LuaTask::getTaskCount(), 1);
    frames(90);
    // A task started at frame 0 first runs at frame 2. Yielding 6 sleeps 5 frames, to 7; the
    // string '100' counts as a number and sleeps 83, to 90; 0.9 gives the minimum of one frame, to
    // 91.
    EXPECT_EQ(log, "2:start42 7:six 90:hundred ");
    frames(1);
    EXPECT_EQ(log, "2:start42 7:six 90:hundred 91:end ");
    EXPECT_EQ(LuaTask::getTaskCount(), 0);
}

TEST_F(LuaTaskTest, ReturningValuesOrYieldingNothingEndsTheTask) {
    // A returned number or scheduler name is not treated like a yielded one; returning ends the
    // task.
    start("mark('a') return 5, 'game_scheduler'");
    start("mark('b') coroutine.yield() mark('never')");
    frames(3);
    EXPECT_EQ(log, "2:a 2:b ");
    EXPECT_EQ(LuaTask::getTaskCount(), 0);
}

TEST_F(LuaTaskTest, WaitsForAllOrForTheFirstRef) {
    LuaTaskRef* r1 = makeRef("r1");
    LuaTaskRef* r2 = makeRef("r2");
    LuaTaskRef* r3 = makeRef("r3");
    LuaTaskRef* r4 = makeRef("r4");
    LuaTaskRef* r5 = makeRef("r5");
    LuaTaskRef* r6 = makeRef("r6");
    start("coroutine.yield(r1, r2) mark('all')");
    start("coroutine.yield('until_first', r3, r4) mark('first')");
    // Here the word comes after the refs and has no effect on them: the task wakes only once r6 is
    // resumed as well.
    start("coroutine.yield(r5, r6, 'until_first') mark('late')");
    frames(3);
    EXPECT_EQ(log, "");
    r1->resumeScript();
    r3->resumeScript();
    r5->resumeScript();
    // Resuming r3 ends the second task's wait and releases its other ref, r4. The first task still
    // needs r2, so that one stays held.
    EXPECT_TRUE(r4->isReleased());
    EXPECT_FALSE(r2->isReleased());
    frames(1);
    EXPECT_EQ(log, "4:first ");
    r2->resumeScript();
    r6->resumeScript();
    frames(1);
    EXPECT_EQ(log, "4:first 5:all 5:late ");
    // Finished refs are skipped: the wait is over at the next turn.
    start("coroutine.yield(r1, r2) mark('done')");
    frames(3);
    EXPECT_EQ(log, "4:first 5:all 5:late 8:done ");
}

TEST_F(LuaTaskTest, ACancelledRefEndsTheScriptOnlyWhenItWasAllItWaitedFor) {
    LuaTaskRef* r1 = makeRef("r1");
    LuaTaskRef* r2 = makeRef("r2");
    LuaTaskRef* r3 = makeRef("r3");
    start("coroutine.yield(r1) mark('never')");
    start("coroutine.yield(r2, r3) mark('survived')");
    frames(2);
    r1->abortScript();
    // r1 was the whole wait of the first task, so that task is gone at once, without another
    // frame.
    EXPECT_EQ(LuaTask::getTaskCount(), 1);
    // Aborting r2 only takes it out of the wait; the task lives on because r3 can still wake it.
    r2->abortScript();
    EXPECT_TRUE(r2->isFinished());
    r3->resumeScript();
    frames(1);
    EXPECT_EQ(log, "3:survived ");
}

TEST_F(LuaTaskTest, ARefYieldedByASecondTaskLeavesTheFirstWait) {
    LuaTaskRef* r1 = makeRef("r1");
    LuaTaskRef* r2 = makeRef("r2");
    start("coroutine.yield(r1, r2) mark('a')");
    frames(1);
    start("coroutine.yield(r1) mark('b')");
    frames(2);
    // A ref has one waiting task at a time. The second script yielded r1 at frame 3 and took it
    // over, which left the first script waiting for r2 alone.
    ASSERT_NE(r1->getWaitingTask(), nullptr);
    ASSERT_NE(r2->getWaitingTask(), nullptr);
    EXPECT_NE(r1->getWaitingTask(), r2->getWaitingTask());
    r2->resumeScript();  // a's wait had only r2 left
    frames(1);
    EXPECT_EQ(log, "4:a ");
    r1->resumeScript();
    frames(1);
    EXPECT_EQ(log, "4:a 5:b ");
    EXPECT_EQ(LuaTask::getTaskCount(), 0);
}

TEST_F(LuaTaskTest, OnlyRealRefsAreWaitedFor) {
    makeRef("r1");
    lua_State* L = g_LuaState;
    ASSERT_EQ(
        luaL_dostring(L, "return getmetatable(r1), pcall(setmetatable, {}, getmetatable(r1))"), 0);
    // getmetatable gives a string rather than the table, so a script cannot pass it to
    // setmetatable, and the protected call reports false.
    EXPECT_STREQ(lua_tostring(L, 1), "LuaTaskRef");
    EXPECT_FALSE(lua_toboolean(L, 2));
    lua_settop(L, 0);
    // A borrowed metatable, or a userdata of another size, is no ref.
    ASSERT_EQ(
        luaL_dostring(L, "fake = newproxy() debug.setmetatable(fake, debug.getmetatable(r1))"), 0);
    lua_getglobal(L, "fake");
    EXPECT_EQ(LuaTaskRef::getFromStack(L, -1), nullptr);
    lua_pop(L, 1);
    start("coroutine.yield(fake, {}) mark('next turn')");
    frames(3);
    // Neither the fake nor the plain table counts as a ref, so there is nothing to wait for and
    // the task goes on one frame later.
    EXPECT_EQ(log, "3:next turn ");
}

TEST_F(LuaTaskTest, TasksMoveBetweenSchedulers) {
    start(
        "mark('game') coroutine.yield('menu_scheduler') mark('menu')"
        " coroutine.yield(2, 'game_scheduler') mark('back')");
    frames(1);
    EXPECT_EQ(log, "");
    frames(1);
    EXPECT_EQ(log, "2:game ");
    // The game stands still; the menu scheduler carries the script on.
    frames(1, &menu);
    // The game scheduler stays at frame 2 while the menu scheduler runs its own frame 1, so the
    // two counters are independent.
    EXPECT_EQ(log, "2:game 1m:menu ");
    frames(1);
    EXPECT_EQ(log, "2:game 1m:menu 3:back ");
}

TEST_F(LuaTaskTest, AbortAllDeletesEveryTask) {
    makeRef("r1");
    start("coroutine.yield(r1)");
    // A yield of 50 sleeps 42 frames, so the 60 frames below go past the turn this task would have
    // had.
    start("coroutine.yield(50)");
    frames(2);
    EXPECT_EQ(LuaTask::getTaskCount(), 2);
    LuaTask::abortAll();
    EXPECT_EQ(LuaTask::getTaskCount(), 0);
    frames(60);
    EXPECT_EQ(log, "");
}

TEST_F(LuaTaskTest, ErrorsAreFatalWithATraceback) {
    start("local function inner() error('task broke') end mark('x') coroutine.yield(1) inner()");
    frames(2);
    std::string msg = catchDie([this] { frames(1); }).value_or("");
    EXPECT_EQ(msg.rfind("Error running lua task: ", 0), 0u) << msg;
    EXPECT_NE(msg.find("task broke"), std::string::npos) << msg;
    EXPECT_NE(msg.find("stack traceback"), std::string::npos) << msg;
    EXPECT_NE(msg.find("inner"), std::string::npos) << msg;
    // The fatal error interrupted the frame, so the tasks and the stack are cleared by hand before
    // TearDown checks the stack.
    LuaTask::abortAll();
    lua_settop(g_LuaState, 0);
}

TEST_F(LuaTaskTest, ACoroutineReleasedByAScriptIsFatalNotAUseAfterFree) {
    start("coroutine.yield(1)");
    frames(2);
    // The registry holds the coroutines of running tasks and scripts can reach it. Clearing those
    // entries lets the collection below free the coroutine, which the task must notice before it
    // resumes.
    ASSERT_EQ(luaL_dostring(g_LuaState,
                            "for k, v in pairs(registry) do"
                            "  if type(v) == 'thread' then registry[k] = nil end end"),
              0);
    lua_gc(g_LuaState, LUA_GCCOLLECT, 0);
    std::string msg = catchDie([this] { frames(1); }).value_or("");
    EXPECT_NE(msg.find("coroutine was released"), std::string::npos) << msg;
    LuaTask::abortAll();
    lua_settop(g_LuaState, 0);
}

}  // namespace
