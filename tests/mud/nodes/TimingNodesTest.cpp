/*
 * Runs time-driven and value-bound graph nodes pass by pass and checks their attributes: toggles,
 * timers, a damper, sequencers, latches and game state nodes. A test describes a small graph,
 * builds it in a GraphHarness, calls pass to advance it and reads results by node and attribute
 * index. Inputs are written onto a node with setInputAttr between passes, and a nonzero
 * changedMask afterwards means the node wants to run again. The latch and game state tests also
 * use the static SharedValue table, so they reset it first and check that changes travel both ways
 * between node and value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "NodeTestSupport.h"
#include "elem/bent/data/BitPacker.h"
#include "elem/mud/nodes/GameStateNode.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/LatchNode.h"
#include "elem/mud/nodes/SequencerNode.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/nodes/TimerNode.h"
#include "elem/mud/nodes/ToggleNode.h"

namespace {

using nodetest::GraphHarness;
using nodetest::link;
using nodetest::node;
using reswrite::NodeGraphDesc;

// The node gets index 0, which the fixtures below rely on.
NodeGraphDesc one(reswrite::NodeDesc n) {
    NodeGraphDesc desc;
    desc.nodes.push_back(std::move(n));
    return desc;
}

// Whether the node asked to run again on the next pass.
bool flagged(GraphHarness& h, int i) { return h.graph->getNode(i)->changedMask != 0; }

class ToggleTest : public ::testing::Test {
protected:
    using T = mud::ToggleNode;

    // The values are in attribute order, which puts lock, onTime and offTime at 4, 5 and 6. One
    // pass runs before a test sets any input, so the passes that follow measure the ramp alone.
    void build(float lock, float onTime = 2.0f, float offTime = 1.0f) {
        h.make(one(node("toggle", "t", {0, 0, 0, 0, lock, onTime, offTime, 0, 0, 0, 0})));
        h.setFrameSeconds(0.5f);
        h.pass();
    }
    mud::Node* t() { return h.graph->getNode(0); }
    float a(int i) { return h.attr(0, i); }
    // Runs one pass with the input high, then lowers it without a pass, so the node only gets to
    // see the fall when the test next runs the graph.
    void press() {
        t()->setInputAttr(T::TOGGLE, 1.0f);
        h.pass();
        t()->setInputAttr(T::TOGGLE, 0.0f);
    }

    GraphHarness h;
};

TEST_F(ToggleTest, RampsUpOverItsOnTime) {
    build(0.0f);
    EXPECT_EQ(a(T::STABLE), 1.0f);
    t()->setInputAttr(T::TURN_ON, 1.0f);
    // Half a second a pass over an on time of 2 s moves the output by 0.5 / 2 = 0.25. STABLE stays
    // 0 until the goal is reached.
    const float outputs[] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (float expected : outputs) {
        h.pass();
        EXPECT_EQ(a(T::OUTPUT), expected);
        EXPECT_EQ(a(T::STABLE), expected == 1.0f ? 1.0f : 0.0f);
    }
    EXPECT_EQ(a(T::STATE), 1.0f);
    // The flag is read after one more pass at the goal, where the output has nothing left to move.
    h.pass();
    EXPECT_FALSE(flagged(h, 0));

    // Turned off with a one-second ramp.
    t()->setInputAttr(T::TURN_ON, 0.0f);
    t()->setInputAttr(T::TURN_OFF, 1.0f);
    // Half of the 1 s off time takes the output from 1 to 0.5 in this one pass.
    h.pass();
    EXPECT_EQ(a(T::GOAL), 0.0f);
    EXPECT_EQ(a(T::OUTPUT), 0.5f);
}

TEST_F(ToggleTest, GoalRules) {
    build(0.0f, 0.0f, 0.0f);
    // With both inputs held, on wins over off; off takes effect once on is released.
    t()->setInputAttr(T::TURN_ON, 1.0f);
    t()->setInputAttr(T::TURN_OFF, 1.0f);
    h.pass();
    EXPECT_EQ(a(T::GOAL), 1.0f);
    // A ramp time of 0 jumps.
    EXPECT_EQ(a(T::OUTPUT), 1.0f);
    t()->setInputAttr(T::TURN_ON, 0.0f);
    h.pass();
    EXPECT_EQ(a(T::GOAL), 0.0f);
    // Both held inputs are 0 from here, so the press alone decides the goal.
    t()->setInputAttr(T::TURN_OFF, 0.0f);
    press();
    EXPECT_EQ(a(T::GOAL), 1.0f);
    // The toggle falling back to 0 flips nothing.
    h.pass();
    EXPECT_EQ(a(T::GOAL), 1.0f);
    press();
    EXPECT_EQ(a(T::GOAL), 0.0f);
    // Paused, nothing moves.
    t()->setInputAttr(T::PAUSE, 1.0f);
    press();
    EXPECT_EQ(a(T::GOAL), 0.0f);
}

TEST_F(ToggleTest, LockIgnoresPressesDuringARamp) {
    build(1.0f);
    press();
    EXPECT_EQ(a(T::GOAL), 1.0f);
    EXPECT_EQ(a(T::OUTPUT), 0.25f);
    // This press comes at 0.25, in mid-ramp: the goal stays 1, but its pass still moves the output
    // on to 0.5. Two more passes reach 1, and there a press counts again.
    press();
    EXPECT_EQ(a(T::GOAL), 1.0f);
    EXPECT_EQ(a(T::OUTPUT), 0.5f);
    h.pass();
    h.pass();
    EXPECT_EQ(a(T::OUTPUT), 1.0f);
    press();
    EXPECT_EQ(a(T::GOAL), 0.0f);
}

TEST(TimerTest, Cases) {
    using T = mud::TimerNode;
    // times holds the expected current time after each pass, so its length also sets the number of
    // passes. runsOn is compared with the node's flag after the last one.
    struct Case {
        const char* what;
        std::vector<float> values;  // start, stop, rate, enable, repeat, reset, current
        float dt;
        std::vector<float> times;
        bool runsOn;
    };
    // Some steps worked out: at 3 s a pass the time goes 3, 6, 9 and then 10 instead of 12. When
    // repeating, 9.5 + 1 = 10.5 comes back as 0.5. At rate -1, 5 - 3 gives 2, and the next step
    // would pass below 0, so it holds there.
    const Case cases[] = {
        {"stops at the stop time", {0, 10, 1, 1, 0, 0, 0}, 3, {3, 6, 9, 10, 10}, false},
        {"wraps", {0, 10, 1, 1, 1, 0, 9.5f}, 1, {0.5f, 1.5f}, true},
        {"counts down to the start", {0, 10, -1, 1, 0, 0, 5}, 3, {2, 0, 0}, false},
        {"no range holds the start", {4, 4, 1, 1, 0, 0, 7}, 1, {4, 4}, false},
        {"a tiny range wraps to the middle", {4, 4.00001f, 1, 1, 1, 0, 0}, 1, {4.000005f}, true},
        {"reset holds the start", {2, 10, 1, 1, 0, 1, 7}, 1, {2, 2}, false},
        {"disabled", {0, 10, 1, 0, 0, 0, 3}, 1, {3, 3}, false},
        {"rate 0 stays", {0, 10, 0, 1, 0, 0, 3}, 1, {3}, false},
    };
    for (const Case& c : cases) {
        GraphHarness h;
        h.make(one(node("timer", "t", c.values)));
        h.setFrameSeconds(c.dt);
        for (size_t i = 0; i < c.times.size(); ++i) {
            h.pass();
            EXPECT_FLOAT_EQ(h.attr(0, T::CURRENT_TIME), c.times[i]) << c.what << " step " << i;
        }
        EXPECT_EQ(flagged(h, 0), c.runsOn) << c.what;
    }
}

TEST(DamperTest, ChasesTheGoalThenStops) {
    GraphHarness h;
    h.make(one(node("damper", "d", {1, 10, 4, 0, 0, 0})));
    // The output climbs by 4 a pass and the last step is cut from 12 to the goal of 10. Attribute
    // 5 is output minus goal: -6, -2, 0.
    const float outputs[] = {4, 8, 10};
    for (float expected : outputs) {
        h.pass();
        EXPECT_EQ(h.attr(0, 4), expected);
        EXPECT_EQ(h.attr(0, 5), expected - 10);
    }
    EXPECT_FALSE(flagged(h, 0));
    h.graph->getNode(0)->setInputAttr(1, 9.0f);
    h.pass();
    EXPECT_EQ(h.attr(0, 4), 9.0f);
    // With attribute 0 at 0 the output holds at 9, although the goal in attribute 1 moves to 0.
    h.graph->getNode(0)->setInputAttr(0, 0.0f);
    h.graph->getNode(0)->setInputAttr(1, 0.0f);
    h.pass();
    EXPECT_EQ(h.attr(0, 4), 9.0f);
}

// branches names the segments that may follow, counted from 1, tried in order. A negative number
// names the same segment but is taken at once instead of at the end of this one.
struct Segment {
    float enable, start, end;
    std::vector<signed char> branches;
};

reswrite::NodeDesc sequencer(const std::vector<Segment>& segs, float rate = 1.0f, float seg = 1.0f,
                             float time = 0.0f) {
    std::vector<float> values = {1, rate, seg, time};
    reswrite::DataBlock lists;
    for (const Segment& s : segs) {
        // Each segment adds four values after the node's own four: its active flag, enable, start
        // and end.
        values.insert(values.end(), {0, s.enable, s.start, s.end});
        reswrite::DataBlock list;
        for (signed char b : s.branches) list.u8(static_cast<uint8_t>(b));
        // A 0 byte closes each list, which works because segment numbers start at 1.
        list.u8(0);
        lists.ptr(list);
    }
    reswrite::DataBlock data;
    data.s32(static_cast<int32_t>(segs.size())).ptr(lists);
    return node("sequencer", "s", values, {}, data);
}

class SequencerTest : public ::testing::Test {
protected:
    using S = mud::SequencerNode;
    // The pass here already advances the sequence, so a segment starting at 0 with rate 1 reads
    // time 1 right after build.
    void build(const reswrite::NodeDesc& n) {
        h.make(one(n));
        h.pass();
    }
    float seg() { return h.attr(0, S::CURRENT_SEG); }
    float time() { return h.attr(0, S::CURRENT_TIME); }
    // k counts from 1, so the first segment's flag is attribute 4 and the second's is attribute 8.
    float active(int k) { return h.attr(0, 4 * k); }

    GraphHarness h;
};

TEST_F(SequencerTest, AZeroLengthSegmentPassesBackToTheStart) {
    build(sequencer({{1, 0, 2, {2}}, {1, 5, 5, {1}}}));
    EXPECT_EQ(time(), 1.0f);
    EXPECT_EQ(active(1), 1.0f);
    // Time reaches 2, the end of segment 1, and its branch leads to segment 2. That one runs from
    // 5 to 5, so the same pass goes on through its branch back to segment 1 at time 0.
    h.pass();
    EXPECT_EQ(seg(), 1.0f);
    EXPECT_EQ(time(), 0.0f);
    EXPECT_TRUE(flagged(h, 0));
    h.pass();
    EXPECT_EQ(time(), 1.0f);
}

TEST_F(SequencerTest, ALoopOfZeroLengthSegmentsEnds) {
    build(sequencer({{1, 0, 1, {2}}, {1, 3, 3, {3}}, {1, 4, 4, {2}}}));
    // Segment 1 ends in the first pass and leads to 2. Segments 2 and 3 have no length and name
    // each other, so following branches would never finish by itself; the node must stop, here on
    // segment 2 at its start of 3, and ask for no further pass.
    EXPECT_EQ(seg(), 2.0f);
    EXPECT_EQ(time(), 3.0f);
    EXPECT_EQ(active(1), 0.0f);
    EXPECT_EQ(active(2), 1.0f);
    EXPECT_FALSE(flagged(h, 0));
}

TEST_F(SequencerTest, BranchChoices) {
    // A negative entry is taken at once; a disabled target or an entry
    // naming no segment is passed over.
    build(sequencer({{1, 0, 10, {9, -3, -2}}, {1, 20, 30, {}}, {0, 40, 50, {}}}));
    // 9 names no segment and segment 3 is disabled, so -2 is the first entry that can be taken. It
    // does not wait for segment 1 to reach 10.
    EXPECT_EQ(seg(), 2.0f);
    EXPECT_EQ(time(), 20.0f);
    h.pass();
    EXPECT_EQ(time(), 21.0f);
}

TEST_F(SequencerTest, PlaysBackwardAndHoldsAtTheEnd) {
    build(sequencer({{1, 0, 1, {}}, {1, 3, 1, {}}}, 1.0f, 2.0f, 3.0f));
    // Segment 2 runs from 3 to 1. An end below the start makes time fall, 3, 2, 1, and with no
    // branch to take it holds at 1 and stays active.
    EXPECT_EQ(time(), 2.0f);
    h.pass();
    EXPECT_EQ(time(), 1.0f);
    EXPECT_FALSE(flagged(h, 0));
    EXPECT_EQ(active(2), 1.0f);
    // A negative rate counts as 0.
    h.graph->getNode(0)->setInputAttr(S::RATE, -5.0f);
    h.graph->getNode(0)->setInputAttr(S::CURRENT_TIME, 2.5f);
    h.pass();
    EXPECT_EQ(time(), 2.5f);
}

TEST_F(SequencerTest, RestoreClearsActive) {
    NodeGraphDesc desc = one(sequencer({{1, 0, 5, {}}, {1, 0, 5, {}}}));
    desc.saveable = {0};
    h.make(desc);
    h.pass();
    EXPECT_EQ(active(1), 1.0f);
    // The save holds segment 1 at time 1. Moving the live time to 4 afterwards gives the restore
    // something to undo.
    std::vector<uint8_t> saved = h.saveBytes();
    h.graph->getNode(0)->setInputAttr(S::CURRENT_TIME, 4.0f);
    bent::BitUnpacker u(saved.data(), static_cast<unsigned>(saved.size()));
    ASSERT_TRUE(h.graph->restore(u));
    EXPECT_EQ(seg(), 1.0f);
    EXPECT_EQ(time(), 1.0f);
    // The active flag is not brought back by the restore; the next pass sets it again while moving
    // time from 1 to 2.
    EXPECT_EQ(active(1), 0.0f);
    h.pass();
    EXPECT_EQ(active(1), 1.0f);
    EXPECT_EQ(time(), 2.0f);

    // The current segment is saved as one bit: segment 2 comes back as 1.
    h.graph->getNode(0)->setInputAttr(S::CURRENT_SEG, 2.0f);
    saved = h.saveBytes();
    bent::BitUnpacker again(saved.data(), static_cast<unsigned>(saved.size()));
    ASSERT_TRUE(h.graph->restore(again));
    EXPECT_EQ(seg(), 1.0f);
}

TEST(LatchTest, SamplesIntoItsValueAndFollowsIt) {
    using L = mud::LatchNode;
    mud::SharedValue::resetTable();
    mud::GameStateVar::set("ltValue", 3.0f);
    struct Counter : mud::SharedValueListener {
        void sharedValueChanged() override { ++changes; }
        int changes = 0;
    } other;
    mud::SharedValue* v = mud::SharedValue::find("ltValue");
    v->addListener(&other);
    {
        // The harness has a scope of its own so that its graph is destroyed while v and the other
        // listener are still there to be checked.
        GraphHarness h;
        reswrite::DataBlock name;
        name.str("ltValue");
        NodeGraphDesc desc;
        desc.nodes.push_back(node("latch", "l", {7, 0, 0}, {}, name));
        desc.nodes.push_back(node("latch", "free", {5, 1, 0}, {}, reswrite::DataBlock().str("")));
        h.make(desc);
        // The output takes the value's 3 as soon as the graph is built. A pass with UPDATE at 0
        // then leaves the input of 7 unsampled.
        EXPECT_EQ(h.attr(0, L::OUTPUT), 3.0f);
        h.pass();
        EXPECT_EQ(h.attr(0, L::OUTPUT), 3.0f);
        EXPECT_EQ(h.attr(1, L::OUTPUT), 5.0f);
        EXPECT_EQ(h.graph->getNode(1)->isLatchNode()->bound, nullptr);

        h.graph->getNode(0)->setInputAttr(L::UPDATE, 1.0f);
        h.pass();
        EXPECT_EQ(h.attr(0, L::OUTPUT), 7.0f);
        EXPECT_EQ(v->value, 7.0f);
        EXPECT_EQ(other.changes, 1);

        mud::GameStateVar::set("ltValue", 9.0f);
        // No pass runs between the set and this check: the listener call itself changes the output
        // and flags the node.
        EXPECT_EQ(h.attr(0, L::OUTPUT), 9.0f);
        EXPECT_TRUE(flagged(h, 0));
    }
    // The graph's latch has stopped listening.
    mud::GameStateVar::set("ltValue", 1.0f);
    // Three calls in all: the latch writing 7, then the two sets to 9 and 1.
    EXPECT_EQ(other.changes, 3);
    v->removeListener(&other);
    EXPECT_FALSE(v->hasListeners());
}

TEST(GameStateNodeTest, ValuesAndAttributesInBothDirections) {
    mud::SharedValue::resetTable();
    mud::GameStateVar::set("gsnA", 4.0f);
    reswrite::DataBlock names;
    names.str("gsnA").str("");
    // Ten entries are needed, one for each attribute; these seven nulls put gsnJ at index 9.
    for (int i = 2; i < 9; ++i) names.null();
    names.str("gsnJ");
    NodeGraphDesc desc;
    // The driver's attribute 0 feeds attribute 0 of the game state node, which is how the 11 below
    // reaches gsnA.
    desc.nodes.push_back(nodetest::probe("driver", {link(1, 1, 0)}));
    desc.nodes.push_back(node("gameState", "g", {0, 6, 0, 0, 0, 0, 0, 0, 0, 2}, {}, names));
    GraphHarness h;
    h.make(desc);
    mud::GameStateNode* g = h.graph->getNode(1)->isGameStateNode();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getSharedValue(0), mud::SharedValue::find("gsnA"));
    EXPECT_EQ(g->getSharedValue(1), nullptr);
    // The slots run from 0 to 9, so 10 is just out of range and gives null.
    EXPECT_EQ(g->getSharedValue(10), nullptr);
    // gsnJ was not in the table, so building the graph created it at 0. The attribute's starting 2
    // is not written to it, and the first pass replaces that 2 with 0.
    EXPECT_EQ(g->getSharedValue(9)->value, 0.0f);

    // The first update copies the values in; nothing goes out.
    h.pass();
    EXPECT_EQ(h.attr(1, 0), 4.0f);
    EXPECT_EQ(h.attr(1, 1), 6.0f);
    EXPECT_EQ(h.attr(1, 9), 0.0f);

    // A connection changing the attribute writes the value.
    mud::GameStateVar watcher("gsnA");
    h.graph->getNode(0)->setInputAttr(0, 11.0f);
    h.pass();
    EXPECT_EQ(mud::SharedValue::find("gsnA")->value, 11.0f);

    // A value set elsewhere comes back in on the next pass.
    mud::GameStateVar::set("gsnJ", 8.0f);
    EXPECT_TRUE(flagged(h, 1));
    h.pass();
    EXPECT_EQ(h.attr(1, 9), 8.0f);

    // Deleting a value disconnects the node from all of them.
    mud::SharedValue::resetTable();
    // The reset deletes gsnA and gsnJ, so pointers kept by the node would refer to deleted values.
    EXPECT_EQ(g->getSharedValue(0), nullptr);
    EXPECT_EQ(g->getSharedValue(9), nullptr);
}

}  // namespace
