/*
 * Checks how a critter's control keeps its stack of states and its message queue. The states are
 * LogStates, which note each callback in a shared log and ask for transitions as a per-id script
 * tells them, so most tests set a script, run a pass and compare the log. handleTransition changes
 * the stack at once, while signalTransition and messages to the critter wait for a pass. A pass
 * first gives an empty stack its default state, then works through the queue, then asks the top
 * state for movement and updates it. The closing tests check the numeric clean-up of rotations,
 * velocities and gravity.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CSTestSupport.h"
#include "elem/mud/world/Coords.h"
#include "main/player/CSMessageRouter.h"
#include "main/player/CSParamBlock.h"

namespace {

using cstest::log;
using cstest::script;
using game::TRANSITION_CHANGE;
using game::TRANSITION_POP;
using game::TRANSITION_PUSH;
using game::TRANSITION_RESET;
using Log = std::vector<std::string>;

// Payload for the parameter blocks below. LogState notes only that a block arrived, not the number
// in it.
struct Numbers {
    int value = 0;
};

class CritterStateControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Scripts and log are statics shared by all tests, so they are cleared before a state can
        // write to them.
        cstest::resetScripts();
        control = new game::CritterStateControl();
        control->registerState(1, cstest::LogState<1>::creator);
        control->registerState(3, cstest::LogState<3>::creator);
        control->registerState(4, cstest::LogState<4>::creator);
        control->registerState(5, cstest::LogState<5>::creator);
        control->registerState(9, cstest::LogState<9>::creator);
        // The ids 1, 3, 4, 5 and 9 have creators. The tests use 17 as an id that has none.
        control->defaultState = 4;
        critter = cstest::makeCritter(control);
    }
    void TearDown() override {
        delete critter;  // and with it its control
        // Each LogState adds one when built and takes one off when destroyed, so anything but 0
        // means a leaked or doubly deleted state. Tests that already deleted the critter have set
        // it to null.
        EXPECT_EQ(cstest::liveStates(), 0);
    }
    // Lists the ids from the bottom up, so the last one is the state that runs.
    std::vector<int> stack() const {
        std::vector<int> ids;
        for (int i = 0; i < control->getStackSize(); ++i)
            ids.push_back(control->stateAt(i)->getId());
        return ids;
    }
    void notify(const char* name) {
        // The message is a local that is gone when notify returns, yet it is handled in a later
        // pass; the queue cannot rely on this object.
        game::CSNotifyMessage m(critter, name);
        critter->onMessage(m);
    }

    worldtest::TestWorld world;
    game::Critter* critter = nullptr;
    game::CritterStateControl* control = nullptr;
};

TEST_F(CritterStateControlTest, TransitionsChangeTheStackAsTheirKindSays) {
    struct Step {
        int mode, to;
    };
    // stack is the expected result, bottom first. In the reset case 5, 3 and 9 are pushed and then
    // closed as 9, 3, 5 before 4 starts, with no resume in between. The cases with 17 log nothing
    // after init 5: the creator is looked up before the old top is touched, so a failed request
    // leaves a working state in place.
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<int> stack;
        Log log;
    } cases[] = {
        {"push suspends the top, init after",
         {{TRANSITION_PUSH, 5}, {TRANSITION_PUSH, 3}},
         {5, 3},
         {"init 5", "suspend 5", "init 3"}},
        {"pop resumes the one below, which learns who left",
         {{TRANSITION_PUSH, 5}, {TRANSITION_PUSH, 3}, {TRANSITION_POP, 0}},
         {5},
         {"init 5", "suspend 5", "init 3", "terminate 3", "resume 5 after 3"}},
        {"change closes the top",
         {{TRANSITION_PUSH, 5}, {TRANSITION_CHANGE, 9}},
         {9},
         {"init 5", "terminate 5", "init 9"}},
        {"reset closes all, top first; -1 is the default",
         {{TRANSITION_PUSH, 5}, {TRANSITION_PUSH, 3}, {TRANSITION_PUSH, 9}, {TRANSITION_RESET, -1}},
         {4},
         {"init 5", "suspend 5", "init 3", "suspend 3", "init 9", "terminate 9", "terminate 3",
          "terminate 5", "init 4"}},
        {"a change to -1 is the default",
         {{TRANSITION_PUSH, 5}, {TRANSITION_CHANGE, -1}},
         {4},
         {"init 5", "terminate 5", "init 4"}},
        {"push without a creator suspends nothing",
         {{TRANSITION_PUSH, 5}, {TRANSITION_PUSH, 17}},
         {5},
         {"init 5"}},
        {"change without a creator closes nothing",
         {{TRANSITION_PUSH, 5}, {TRANSITION_CHANGE, 17}},
         {5},
         {"init 5"}},
        {"reset without a creator closes nothing",
         {{TRANSITION_PUSH, 5}, {TRANSITION_RESET, 17}},
         {5},
         {"init 5"}},
        {"pop of the only state empties the stack",
         {{TRANSITION_PUSH, 5}, {TRANSITION_POP, 0}},
         {},
         {"init 5", "terminate 5"}},
        {"an unknown kind changes nothing", {{TRANSITION_PUSH, 5}, {7, 3}}, {5}, {"init 5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the stack left by the previous case. The log is cleared afterwards because
        // closing those states writes to it.
        control->reset();
        log().clear();
        for (const Step& s : c.steps) control->handleTransition(s.mode, s.to, nullptr);
        EXPECT_EQ(stack(), c.stack);
        EXPECT_EQ(log(), c.log);
    }
}

TEST_F(CritterStateControlTest, AnEmptyStackGetsTheDefaultStateOnTheNextPass) {
    world.frame();
    EXPECT_EQ(log(), (Log{"init 4", "move 4", "state 4"}));
    control->handleTransition(TRANSITION_POP, 0, nullptr);
    EXPECT_EQ(control->getState(), -1);
    log().clear();
    world.frame();
    // The default state that fills an empty stack has no predecessor, so the 4 popped just before
    // is not reported as one.
    EXPECT_EQ(control->previousState, -1);
    EXPECT_EQ(log(), (Log{"init 4", "move 4", "state 4"}));

    // Popped by a message: the pass ends, the next one refills the stack.
    control->signalTransition(TRANSITION_POP, 0, nullptr);
    log().clear();
    world.frame();
    // No move or state entry follows: with the stack empty after the queue, there is nothing left
    // to run in this pass.
    EXPECT_EQ(log(), (Log{"terminate 4"}));
    log().clear();
    world.frame();
    EXPECT_EQ(log(), (Log{"init 4", "move 4", "state 4"}));
}

TEST_F(CritterStateControlTest, AControlWithoutADefaultCreatorStops) {
    control->defaultState = 17;
    world.frame();
    // With no state to run and no way to make one, the control takes itself off the schedule.
    EXPECT_FALSE(control->isScheduled());
    EXPECT_EQ(control->getState(), -1);
}

TEST_F(CritterStateControlTest, ARequestFromUpdateStateWaitsForTheNextPass) {
    script(4).updateMode = TRANSITION_CHANGE;
    script(4).updateTo = 9;
    world.frame();
    EXPECT_EQ(control->getState(), 4);
    // The queue has already been worked through when updateState runs, so the request is still
    // waiting at the end of the pass.
    EXPECT_EQ(control->getQueuedMessageCount(), 1);
    log().clear();
    world.frame();
    EXPECT_EQ(log(), (Log{"terminate 4", "init 9", "move 9", "state 9"}));
}

TEST_F(CritterStateControlTest, ARequestFromAHandlerIsCarriedOutAfterItReturns) {
    world.frame();
    script(4).messageMode = TRANSITION_CHANGE;
    script(4).messageTo = 9;
    // Both notifications are queued before the pass. The change asked for while handling the first
    // overtakes the second, which is why 9 receives it.
    notify("first");
    notify("second");
    log().clear();
    world.frame();
    // The handler of 4 finishes (reads its phase) before 4 is closed; the
    // second message goes to the new top.
    EXPECT_EQ(log(), (Log{"msg 4 phase 0", "terminate 4", "init 9", "msg 9 phase 0", "move 9",
                          "state 9"}));
}

TEST_F(CritterStateControlTest, ARequestFromInitRunsAfterTheTransitionThatMadeTheState) {
    world.frame();
    script(3).initMode = TRANSITION_CHANGE;
    script(3).initTo = 9;
    control->signalTransition(TRANSITION_PUSH, 3, nullptr);
    log().clear();
    world.frame();
    // 3 is on the stack before its own request closes it; 4 stays below.
    EXPECT_EQ(log(), (Log{"suspend 4", "init 3", "terminate 3", "init 9", "move 9", "state 9"}));
    // The stack goes from 4 to 4, 3 and then to 4, 9. State 4 is never on top in between, so it
    // gets no resume.
    EXPECT_EQ(stack(), (std::vector<int>{4, 9}));
}

TEST_F(CritterStateControlTest, AVerifiedTransitionNeedsTheTopsConsent) {
    world.frame();
    // 9 is asked for first and refused, as only 5 is on the list. Had it been let through, state 9
    // would be on top with an empty list and would have turned down 5.
    script(4).accepts = {5};
    for (int to : {9, 5}) {
        game::CSTransitionMessage m(critter, to, TRANSITION_CHANGE, 1, nullptr, 0);
        critter->onMessage(m);
    }
    world.frame();
    EXPECT_EQ(control->getState(), 5);
    EXPECT_EQ(control->previousState, 4);
}

TEST_F(CritterStateControlTest, OnlyCritterStateMessagesAreQueued) {
    // A plain message of the transition's number, as the inhaler sends.
    mud::Message plain(35, nullptr);
    critter->onMessage(plain);
    mud::Message plain38(38, nullptr);
    critter->onMessage(plain38);
    EXPECT_EQ(control->getQueuedMessageCount(), 0);
    notify("hello");
    EXPECT_EQ(control->getQueuedMessageCount(), 1);
    // Critter-state messages carry a code that differs from their bare number, so a plain message
    // numbered 35 is not mistaken for one.
    EXPECT_NE(game::csMessageCode(35), 35);
}

TEST_F(CritterStateControlTest, AHandlerThatAnswersEveryMessageCannotHangThePass) {
    world.frame();
    // Each notification handled now queues another, so the queue never runs dry by itself and only
    // the budget ends the loop.
    script(4).echo = true;
    notify("start");
    log().clear();
    world.frame();
    // The one queued message and the budget are handled; the rest waits.
    EXPECT_EQ(std::count(log().begin(), log().end(), "msg 4 phase 0"),
              1 + game::CritterStateControl::kMessageBudget);
    EXPECT_EQ(control->getQueuedMessageCount(), 1);
    // The pass still reaches updateState after the budget is spent, so a flood of messages does
    // not starve the state.
    EXPECT_EQ(log().back(), "state 4");
}

TEST_F(CritterStateControlTest, ParametersReachInitAndAreFreedWithTheMessage) {
    game::CSParamBlockTyped<Numbers> block;
    block.value = 7;
    control->signalTransition(TRANSITION_PUSH, 5, &block);
    world.frame();
    // The default state is put in before the queue is read, so 4 starts and is suspended at once,
    // without a move of its own.
    EXPECT_EQ(log(), (Log{"init 4", "suspend 4", "init 5 +params", "move 5", "state 5"}));
}

TEST_F(CritterStateControlTest, ARequestWithTheCritterGoneIsDropped) {
    // A control the critter does not own (as a dispatch hosts one).
    game::CritterStateControl hosted;
    // Two controls write to the shared log in this test, so it inspects hosted directly instead of
    // comparing the log.
    hosted.registerState(4, cstest::LogState<4>::creator);
    hosted.registerState(9, cstest::LogState<9>::creator);
    hosted.defaultState = 4;
    game::Critter* other = cstest::makeCritter(nullptr);
    hosted.initCritter(other, game::CritterInit());
    world.frame();
    delete other;
    hosted.signalTransition(TRANSITION_CHANGE, 9, nullptr);
    // The request is refused when it is made, not queued and discarded later.
    EXPECT_EQ(hosted.getQueuedMessageCount(), 0);
    world.frame();  // the pass does nothing, and keeps coming
    EXPECT_TRUE(hosted.isScheduled());
    // The critter's end did not close the hosted state. hosted is a local, so its destructor does
    // that before TearDown counts the live states.
    EXPECT_EQ(hosted.getState(), 4);
}

TEST_F(CritterStateControlTest, TheDestructorLetsGoOfStatesAndMessages) {
    world.frame();
    control->handleTransition(TRANSITION_PUSH, 5, nullptr);
    game::CSParamBlockTyped<Numbers> block;
    control->signalTransition(TRANSITION_PUSH, 3, &block);
    notify("left behind");
    log().clear();
    // Detached first, because the critter would otherwise delete the control again in TearDown.
    critter->control = nullptr;
    delete control;
    control = nullptr;
    // The states close from the top down. The queued push and notification are thrown away
    // unhandled: there is no init 3 and no msg entry.
    EXPECT_EQ(log(), (Log{"terminate 5", "terminate 4"}));
    // TearDown checks that no state is left; the sanitizer build that no
    // message or block is.
}

TEST_F(CritterStateControlTest, TheCrittersEndResetsAndDeletesTheControl) {
    world.frame();
    notify("pending");
    log().clear();
    delete critter;
    critter = nullptr;
    // The control died with the critter, so this pointer must not be used again.
    control = nullptr;
    // The pending notification is dropped, not delivered to 4 on the way out.
    EXPECT_EQ(log(), (Log{"terminate 4"}));
}

}  // namespace

namespace {

using Control = game::CritterStateControl;

TEST(CSMovementNumbersTest, RotationsAreUnitWithWNotNegative) {
    const float nan = std::nanf("");
    // A quaternion and its negative are the same rotation, and the one with w not below 0 is
    // chosen: (0, 0, 3, -4) has length 5, becomes (0, 0, 0.6, -0.8) and is negated to (0, 0, -0.6,
    // 0.8). Zero, NaN and infinite input gives the identity. The squares of 1e30 overflow a float,
    // yet that case must still come out as a unit rotation.
    struct Case {
        bent::Quat4f in, out;
    } cases[] = {
        {{0, 0, 0, 2}, {0, 0, 0, 1}},
        {{0, 0, -0.6f, -0.8f}, {0, 0, 0.6f, 0.8f}},  // sign flipped
        {{0, 0, 3, -4}, {0, 0, -0.6f, 0.8f}},
        {{0, 0, 0, 0}, {0, 0, 0, 1}},  // an unfilled rotation
        {{nan, 0, 0, 1}, {0, 0, 0, 1}},
        {{0, 1e30f, 1e30f, 0}, {0, std::sqrt(0.5f), std::sqrt(0.5f), 0}},
        {{0, 0, INFINITY, 1}, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        const bent::Quat4f q = Control::normalizeRotation(c.in);
        EXPECT_NEAR(q.x, c.out.x, 1e-6f);
        EXPECT_NEAR(q.y, c.out.y, 1e-6f);
        EXPECT_NEAR(q.z, c.out.z, 1e-6f);
        EXPECT_NEAR(q.w, c.out.w, 1e-6f);
    }
}

TEST(CSMovementNumbersTest, AnyOrientationIsTurnedUprightKeepingItsHeading) {
    const float h = std::sqrt(0.5f);
    // Heading 0 faces +Y. The half turn about (-h, h, 0) takes +Y to -X, which is heading pi / 2,
    // and turning it upright must keep that. For pitch and roll only the tilt is dropped.
    struct Case {
        const char* what;
        bent::Quat4f in;
        float heading;
    } cases[] = {
        {"already upright", mud::coords::orient(0.5f, 0.0f, 0.0f), 0.5f},
        {"pitched", mud::coords::orient(1.0f, 0.4f, 0.0f), 1.0f},
        {"rolled", mud::coords::orient(-2.0f, 0.0f, 0.7f), -2.0f},
        // Upside down: it keeps facing the way it faced.
        {"upside down", bent::Quat4f(0, 1, 0, 0), 0.0f},
        {"upside down, facing -X", bent::Quat4f(-h, h, 0, 0), 1.5707964f},
        {"not a number", bent::Quat4f(NAN, NAN, NAN, NAN), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bent::Quat4f q = Control::uprightOrientation(c.in);
        const bent::Vec3f up = q.transformZAxis();
        EXPECT_NEAR(up.z, 1.0f, 1e-4f);
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) &&
                    std::isfinite(q.w));
        EXPECT_NEAR(mud::coords::heading(q), c.heading, 1e-3f);
    }
    // Each component is judged by itself, so the finite 2 survives between two bad ones.
    EXPECT_EQ(Control::finiteVelocity(bent::Vec3f(NAN, 2, INFINITY)), bent::Vec3f(0, 2, 0));
    // 20 is the fallback for a gravity that is not finite; a finite one passes through unchanged.
    EXPECT_EQ(Control::finiteGravity(NAN), 20.0f);
    EXPECT_EQ(Control::finiteGravity(-INFINITY), 20.0f);
    EXPECT_EQ(Control::finiteGravity(40.0f), 40.0f);
}

}  // namespace
