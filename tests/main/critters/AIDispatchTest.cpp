/*
 * Drives critters through their mission dispatcher frame by frame and checks which missions run,
 * in what order and with what arguments. Two kinds of mission serve as probes: one logs its text
 * to a shared list and pops, the other counts ticks and never ends. Scripts reach the dispatcher
 * through spawn, messages through onMessage, and run advances the frames. Factories are registered
 * statically, outside any one critter, so the fixture has to look after them between tests.
 * Further tests cover knockback, fading in, animation rates and critters without a body.
 */
#include "main/critters/AIDispatch.h"

#include <cmath>
#include <cstring>
#include <string>

#include "elem/mud/world/Message.h"
#include "main/critters/missions/WaitMission.h"
#include "missions/MissionWorld.h"

namespace {

// Shared by the log factories; the fixture's constructor empties it, and tests that compare it
// more than once clear it in between.
std::vector<std::string> g_log;

// Logs its name and arguments when it runs, then pops.
struct LogMission : game::AIMission {
    explicit LogMission(std::string t) : text(std::move(t)) {}
    bent::DispatchResult update() override {
        g_log.push_back(text);
        return bent::DISPATCH_POP_YIELD;
    }
    std::string text;
};

// Null arguments are logged as "<null>", so a bare name ("a:<null>") can be told from a name
// followed by one blank ("a:").
void logFactory(const char* tag, game::AIDispatch* d, const char* args) {
    d->push(new LogMission(std::string(tag) + ":" + (args != nullptr ? args : "<null>")));
}
void factoryA(game::AIDispatch* d, const char* a) { logFactory("a", d, a); }
void factoryB(game::AIDispatch* d, const char* a) { logFactory("b", d, a); }
void specialA(game::AIDispatch* d, const char* a) { logFactory("special", d, a); }

// Counts its ticks for ever.
struct CountMission : game::AIMission {
    bent::DispatchResult update() override {
        ++ticks;
        return bent::DISPATCH_YIELD;
    }
    int ticks = 0;
};

void pushNothing(game::AIDispatch*, const mud::Message&) {}
void pushWait(game::AIDispatch* d, const mud::Message&) { game::waitMission(d, 3.0f); }

class AIDispatchTest : public MissionWorld {
protected:
    AIDispatchTest() {
        g_log.clear();
        game::AIDispatch::registerMissionFactory("log_a", factoryA);
        game::AIDispatch::registerMissionFactory("log_b", factoryB);
    }
    // The message handler is registered statically and would otherwise still answer messages in
    // the next test.
    ~AIDispatchTest() override {
        game::AIDispatch::registerMessageMissionFactory("message", nullptr);
    }
};

// Missions are pushed in script order onto a stack, so the last one named runs first. Only the
// first blank separates name from arguments; a second one belongs to the arguments. A leading
// blank makes the name empty, so nothing starts. A script is cut at 259 characters: "log_a " takes
// 6 of them, which leaves 253 for the long argument.
TEST_F(AIDispatchTest, MissionStringsSplitIntoNamesAndArgumentsAndRunLastFirst) {
    std::string longName(300, 'x');
    struct Case {
        std::string script;
        std::vector<std::string> log;
    } cases[] = {
        {"log_a", {"a:<null>"}},
        {"log_a;log_b", {"b:<null>", "a:<null>"}},
        {"log_a hello there", {"a:hello there"}},
        {"log_a  twoblanks", {"a: twoblanks"}},
        {"log_a ;log_b x", {"b:x", "a:"}},
        {" log_a", {}},
        {"nothing;log_b", {"b:<null>"}},
        {"log_a;", {"a:<null>"}},
        {"log_a " + longName, {"a:" + std::string(259 - 6, 'x')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        g_log.clear();
        game::Critter* k = spawn({0, 0, 1}, c.script.c_str());
        run(k, 4);
        EXPECT_EQ(g_log, c.log);
        EXPECT_EQ(threadCount(dispatchOf(k)), 0);
    }
}

TEST_F(AIDispatchTest, NullAndEmptyScriptsStartNothing) {
    game::Critter* k = spawn({0, 0, 1}, "");
    EXPECT_EQ(threadCount(dispatchOf(k)), 0);
    dispatchOf(k)->spawnMissions(nullptr);
    EXPECT_EQ(threadCount(dispatchOf(k)), 0);
    EXPECT_EQ(dispatchOf(k)->spawn(nullptr), nullptr);
}

// With specialAI 'gob' the name "gob_log_a" is tried before "log_a". No "gob_log_b" is registered,
// so log_b falls back to its plain factory. The second critter has no specialAI and gets the plain
// log_a, although the special one is still registered.
TEST_F(AIDispatchTest, ASpeciesSpecialAIPicksItsOwnFactoryFirst) {
    game::AIDispatch::registerMissionFactory("gob_log_a", specialA);
    spawn("species = { s = { specialAI = 'gob' } }", {0, 0, 1}, "log_a;log_b");
    run(critters.back(), 3);
    EXPECT_EQ(g_log, (std::vector<std::string>{"b:<null>", "special:<null>"}));
    g_log.clear();
    spawn({0, 0, 1}, "log_a");
    run(critters.back(), 2);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:<null>"}));
}

TEST_F(AIDispatchTest, TheSpeciesDefaultScriptRunsWhenTheRecordHasNone) {
    spawn("species = { s = { defaultScript = 'log_b go' } }", {0, 0, 1});
    run(critters.back(), 2);
    EXPECT_EQ(g_log, (std::vector<std::string>{"b:go"}));
}

// One frame scales the push by 1 - friction: 0.25 leaves 0.75. Friction 1.5 would give -0.5 and
// turn the push round, so it stops at 0. Zero and negative friction give the same result as 0.25,
// since otherwise the slide would never end. A push that is NaN or infinite is dropped before it
// can spoil the position.
TEST_F(AIDispatchTest, KnockbackDecaysByTheSpeciesFrictionAndNeverSlidesForEver) {
    struct Case {
        const char* friction;
        bent::Vec3f push;
        float after;
    } cases[] = {
        {"0.25", {1, 0, 0}, 0.75f}, {"1.5", {1, 0, 0}, 0.0f},    {"-1", {1, 0, 0}, 0.75f},
        {"0", {1, 0, 0}, 0.75f},    {"0.25", {NAN, 0, 0}, 0.0f}, {"0.25", {INFINITY, 0, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.friction);
        std::string table = std::string("species = { s = { nudgeFriction = ") + c.friction + " } }";
        game::Critter* k = spawn(table.c_str(), {0, 0, 0.5f});
        dispatchOf(k)->knockbackVelocity = c.push;
        run(k);
        EXPECT_FLOAT_EQ(dispatchOf(k)->knockbackVelocity.x, c.after);
        EXPECT_TRUE(std::isfinite(k->position.x));
    }
}

// The counting mission still gets its tick in the very frame after the message, and no extra
// thread is left behind.
TEST_F(AIDispatchTest, AMessageWithoutHandlerSuspendsNothing) {
    game::Critter* k = spawn({0, 0, 1});
    auto* count = new CountMission;
    dispatchOf(k)->spawn(count);
    mud::Message m(7, nullptr);
    dispatchOf(k)->onMessage(m);
    run(k);
    EXPECT_EQ(count->ticks, 1);
    EXPECT_EQ(threadCount(dispatchOf(k)), 1);
}

// The message is repeated before each frame, so a suspension of even one frame per message would
// show as fewer than 5 ticks.
TEST_F(AIDispatchTest, AHandlerThatPushesNothingLeavesTheBehaviourRunning) {
    game::AIDispatch::registerMessageMissionFactory("message", pushNothing);
    game::Critter* k = spawn({0, 0, 1});
    auto* count = new CountMission;
    dispatchOf(k)->spawn(count);
    mud::Message m(7, nullptr);
    for (int i = 0; i < 5; ++i) {
        dispatchOf(k)->onMessage(m);
        run(k);
    }
    EXPECT_EQ(count->ticks, 5);
    EXPECT_EQ(threadCount(dispatchOf(k)), 1);
}

// The behaviour isn't removed, only held: it has no ticks while the wait is on the stack and goes
// on afterwards with the same mission object.
TEST_F(AIDispatchTest, AHandlersMissionsSuspendTheBehaviourUntilTheyPop) {
    game::AIDispatch::registerMessageMissionFactory("message", pushWait);
    game::Critter* k = spawn({0, 0, 1});
    auto* count = new CountMission;
    dispatchOf(k)->spawn(count);
    mud::Message m(7, nullptr);
    dispatchOf(k)->onMessage(m);
    run(k, 4);  // the wait's three ticks and its pop
    EXPECT_EQ(count->ticks, 0);
    run(k, 2);  // the suspension frame resumes the others
    EXPECT_GE(count->ticks, 1);
}

// Alpha rises by 1/90 per frame, which is 3 seconds at 30 frames a second, and reaches 1 on the
// 90th. The script's mission must not log anything before that; the extra 3 frames give it time to
// run.
TEST_F(AIDispatchTest, RezInFadesTheCritterInOverThreeSecondsBeforeItsMissions) {
    game::Critter* k = spawn(kPlain, {0, 0, 1}, "log_a", true);
    run(k, 1);
    EXPECT_TRUE(g_log.empty());
    EXPECT_NEAR(k->alpha, 1.0f / 90.0f, 1e-5f);
    run(k, 89);
    EXPECT_FLOAT_EQ(k->alpha, 1.0f);
    run(k, 3);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:<null>"}));
}

// A tick length of 0 can't advance the fade. Finishing in 90 frames anyway shows that a step of
// 1/30 second was used instead, and the fade's thread is gone once it is done.
TEST_F(AIDispatchTest, RezInUsesTheTickRateWhenTheSchedulersIsNotFinite) {
    scheduler.secondsPerTick = 0.0f;
    game::Critter* k = spawn(kPlain, {0, 0, 1}, nullptr, true);
    run(k, 90);
    EXPECT_FLOAT_EQ(k->alpha, 1.0f);
    EXPECT_EQ(threadCount(dispatchOf(k)), 0);
}

// A name alone passes null arguments, a name with a trailing blank passes an empty string;
// factories have to cope with both. Names starting with "log_" are skipped because they are this
// fixture's own probes.
TEST_F(AIDispatchTest, EveryRegisteredNameAcceptsBareAndEmptyArguments) {
    for (const std::string& name : game::AIDispatch::missionNames()) {
        if (name.compare(0, 4, "log_") == 0) continue;
        for (const std::string& script : {name, name + " "}) {
            SCOPED_TRACE(script);
            game::Critter* k = spawn({0, 0, 1}, script.c_str());
            run(k, 10);
            EXPECT_TRUE(std::isfinite(k->position.x) && std::isfinite(k->position.z));
        }
    }
}

// The rate is the moving speed divided by the speed the clip was made for: walk 4 / 2 = 2,
// run_backwards 3 / 6 = 0.5. For jog, the midpoint of walk and run fits: 4 / ((2 + 6) / 2) = 1.
// Idle isn't tied to speed and stays at 1, and so does a clip speed of 0, which would otherwise
// divide by zero.
TEST_F(AIDispatchTest, AnimationRatesMatchTheFeetAndStayFinite) {
    struct Case {
        const char* table;
        const char* anim;
        float speed;
        float rate;
    } cases[] = {
        {"walkAnimSpeed = 2, runAnimSpeed = 6", "jog", 4, 1},
        {"walkAnimSpeed = 2, runAnimSpeed = 6", "walk", 4, 2},
        {"walkAnimSpeed = 2, runAnimSpeed = 6", "run_backwards", 3, 0.5f},
        {"walkAnimSpeed = 2, runAnimSpeed = 6", "idle", 4, 1},
        {"walkSpeed = 0, walkAnimSpeed = 0", "walk", 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.anim);
        std::string table = std::string("species = { s = { ") + c.table + " } }";
        game::Critter* k = spawn(table.c_str(), {0, 0, 1});
        int id = game::critteranim::find(c.anim);
        EXPECT_FLOAT_EQ(dispatchOf(k)->calcAnimRate(id, c.speed), c.rate);
    }
}

// An animation that can't play counts as finished, so code waiting for its end isn't held up for
// ever. Movement still changes the position directly, and the horizontal velocity comes back
// unchanged.
TEST_F(AIDispatchTest, ACritterWithoutBodyIsDrivenAndItsAnimationsCountAsDone) {
    game::Critter* k = spawn({0, 0, 1});
    ASSERT_EQ(k->body, nullptr);
    EXPECT_TRUE(dispatchOf(k)->animFinished());
    bent::Vec3f v(1, 0, 0);
    dispatchOf(k)->tryMoveGravity(k->orientation, v, true, false, false);
    EXPECT_GT(k->position.x, 0.0f);
    EXPECT_EQ(v.x, 1.0f);
}

}  // namespace
