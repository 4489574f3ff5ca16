/*
 * Checks when the message router delivers and that cloned messages own their contents. A send with
 * a positive, finite delay becomes a task, and pass() runs the system scheduler one frame so that
 * the delay counts down; listeners write what arrives to a shared log. The router, the scheduler
 * and the log outlive a single test, so the fixture clears them and puts the scheduler's step
 * back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "CSTestSupport.h"
#include "main/player/CSMessageRouter.h"
#include "main/player/CSParamBlock.h"

namespace {

using cstest::log;
using Log = std::vector<std::string>;

// Counts the live blocks, so that a double free or a leak shows.
struct Counted {
    Counted() { ++live; }
    // Copies count as well, so a clone that shared its block instead of copying it would leave the
    // count too low.
    Counted(const Counted&) { ++live; }
    ~Counted() { --live; }
    static int live;
};
int Counted::live = 0;

class CSMessageRouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        cstest::resetScripts();
        bent::Scheduler* s = bent::getSystemScheduler();
        savedStep = s->secondsPerTick;
        s->secondsPerTick = 0.25f;
    }
    void TearDown() override {
        // Tests may leave tasks waiting, and these must not run on into the next test.
        router()->killAllMessageTasks();
        bent::getSystemScheduler()->secondsPerTick = savedStep;
    }
    static game::CSMessageRouter* router() { return game::CSMessageRouter::GetMessageRouter(); }
    // One system-scheduler frame of the given step.
    static void pass(float seconds) {
        // The step is global and stays at this value after the call; TearDown restores the saved
        // one.
        bent::Scheduler* s = bent::getSystemScheduler();
        s->secondsPerTick = seconds;
        s->runTo(s->nextFrame + 1, 1.0f);
    }
    static void send(mud::Thing* to, const char* name, float delay) {
        // The message is a local that is gone when this returns, so a delayed delivery has to work
        // from a copy.
        game::CSNotifyMessage m(nullptr, name);
        game::CSMessageRouter::sendMessage(to, &m, delay);
    }

    worldtest::TestWorld world;
    float savedStep = 0.0f;
};

// A pass takes its step off the delay, and the message goes out once nothing is left. With 0.5 and
// steps of 0.3, 0.2 is left after the first pass and the second one delivers.
TEST_F(CSMessageRouterTest, ADelayedMessageArrivesInThePassWhereItsDelayRunsOut) {
    struct Case {
        float delay, step;
        int passes;  // the pass that delivers
    } cases[] = {
        {0.5f, 0.25f, 2},
        {0.5f, 0.3f, 2},   // the negative remainder is clamped
        {0.1f, 0.25f, 1},  // less than a pass: the next pass, not at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        cstest::Listener thing;
        log().clear();
        send(&thing, "late", c.delay);
        EXPECT_TRUE(log().empty());
        int n = 0;
        // The limit of 20 passes turns a message that never arrives into a failed check instead of
        // an endless loop.
        while (log().empty() && n < 20) {
            pass(c.step);
            ++n;
        }
        EXPECT_EQ(n, c.passes);
        EXPECT_EQ(router()->getTaskCount(), 0);
    }
}

TEST_F(CSMessageRouterTest, DelaysThatAreNotPositiveNumbersDeliverAtOnce) {
    cstest::Listener thing;
    for (float d : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                    std::numeric_limits<float>::infinity()}) {
        log().clear();
        send(&thing, "now", d);
        EXPECT_EQ(log(), (Log{"got 38 now"})) << d;
    }
    EXPECT_EQ(router()->getTaskCount(), 0);
    // A huge delay waits, but not for ever.
    send(&thing, "later", 1e30f);
    ASSERT_EQ(router()->getTaskCount(), 1);
    // A null target adds no task with or without a delay, so only the huge one is still counted.
    send(nullptr, "nobody", 0.0f);
    send(nullptr, "nobody", 1.0f);
    EXPECT_EQ(router()->getTaskCount(), 1);
}

// All three tasks share one delay. The dead target's task is dropped from between the other two
// before its delay is over, and they still arrive in the order sent.
TEST_F(CSMessageRouterTest, SameDelaysArriveInOrderAndADeadTargetGetsNothing) {
    cstest::Listener a;
    auto* b = new cstest::Listener();
    send(&a, "one", 0.5f);
    send(b, "lost", 0.5f);
    send(&a, "two", 0.5f);
    delete b;
    pass(0.25f);
    EXPECT_EQ(router()->getTaskCount(), 2);  // b's task went in the first pass
    pass(0.25f);
    EXPECT_EQ(log(), (Log{"got 38 one", "got 38 two"}));
}

TEST_F(CSMessageRouterTest, ADeliveryMaySendAgainDuringThePass) {
    cstest::Listener thing;
    // Many sends from inside a delivery grow the task list under the walk.
    thing.onReceive = [](const game::CSMessage& m) {
        // Only the first message sends more; without this check each of the 100 repeats would send
        // another 100.
        if (static_cast<const game::CSNotifyMessage&>(m).name != "first") return;
        for (int i = 0; i < 100; ++i) {
            game::CSNotifyMessage again(nullptr, "again");
            // The lambda captures nothing, so it reaches the listener through the sender, which is
            // why the first message names the listener as its own sender.
            game::CSMessageRouter::sendMessage(m.sender, &again, 0.25f);
        }
    };
    game::CSNotifyMessage first(&thing, "first");
    game::CSMessageRouter::sendMessage(&thing, &first, 0.25f);
    pass(0.25f);
    EXPECT_EQ(log(), (Log{"got 38 first"}));
    // Tasks added during a pass wait for the next one, even though this pass was as long as their
    // delay.
    EXPECT_EQ(router()->getTaskCount(), 100);
    pass(0.25f);
    EXPECT_EQ(log().size(), 101u);
}

// With a delay of 0 the message waits in the critter's control rather than in the router. It is
// counted after the original has been destroyed, so the queue can't depend on it.
TEST_F(CSMessageRouterTest, ImmediateDeliveryQueuesACloneInAControl) {
    auto* control = new game::CritterStateControl();
    game::Critter* critter = cstest::makeCritter(control);
    {
        game::CSNotifyMessage m(critter, "umbrella_open");
        game::CSMessageRouter::sendMessage(critter, &m, 0.0f);
    }
    EXPECT_EQ(control->getQueuedMessageCount(), 1);
    delete critter;
}

TEST_F(CSMessageRouterTest, CopiesOwnWhatTheyCarry) {
    {
        game::CSParamBlockTyped<Counted> block;
        game::CSTransitionMessage original(nullptr, 5, game::TRANSITION_PUSH, 0, &block, 9);
        // One is the local block's and one the message's own copy. Two clones make 4, and
        // releasing the first leaves 3, with the clone made from it still intact.
        EXPECT_EQ(Counted::live, 2);
        game::CSMessage* copy = original.clone();
        game::CSMessage* copyOfCopy = copy->clone();
        EXPECT_EQ(Counted::live, 4);
        game::CSMessage::release(copy);
        EXPECT_EQ(Counted::live, 3);
        const auto& t = static_cast<const game::CSTransitionMessage&>(*copyOfCopy);
        EXPECT_EQ(t.to, 5);
        EXPECT_EQ(t.frame, 9u);
        EXPECT_EQ(copyOfCopy->type, game::csMessageCode(35));
        game::CSMessage::release(copyOfCopy);
        // Releasing null must be accepted, and a message without a block must clone to one without
        // a block.
        game::CSMessage::release(nullptr);
        game::CSTransitionMessage none(nullptr, 5, game::TRANSITION_PUSH, 0, nullptr, 0);
        game::CSMessage* c = none.clone();
        EXPECT_EQ(static_cast<game::CSTransitionMessage*>(c)->params, nullptr);
        game::CSMessage::release(c);
    }
    // Zero only after the scope has ended, as the local block and the original hold one each until
    // then.
    EXPECT_EQ(Counted::live, 0);

    {
        cstest::Listener attacker;
        game::TandrelDamageMessage hit(&attacker, bent::Vec3f(1, 2, 3), 50, 7, 4,
                                       bent::Vec3f(0, 1, 0));
        game::CSDamageMessage report(nullptr, hit);
        game::CSMessage* copy = report.clone();
        const auto& d = static_cast<const game::CSDamageMessage&>(*copy).damage;
        EXPECT_EQ(copy->getType(), 37);
        EXPECT_EQ(d.sender, &attacker);  // a whole pointer, not a word of it
        EXPECT_EQ(d.amount, 50);
        EXPECT_EQ(d.hitId, 7);
        EXPECT_EQ(d.position, bent::Vec3f(1, 2, 3));
        EXPECT_EQ(d.direction, bent::Vec3f(0, 1, 0));
        game::CSMessage::release(copy);
    }

    // Declared outside the scope so that the clone outlives both the original and its text.
    game::CSMessage* name;
    {
        std::string text = "pmg_start";
        game::CSNotifyMessage original(nullptr, text.c_str());
        name = original.clone();
        // Overwritten at the same length, so a clone that merely pointed at these characters would
        // no longer match.
        text = "xxxxxxxxx";
    }
    EXPECT_TRUE(static_cast<game::CSNotifyMessage*>(name)->is("pmg_start"));
    game::CSMessage::release(name);
}

}  // namespace
