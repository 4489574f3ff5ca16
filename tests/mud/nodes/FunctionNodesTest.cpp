/*
 * Tests the math, combiner, blend, expression and random number nodes by building small graphs,
 * running passes and reading attributes back by index. Helper functions lay out the attribute list
 * and data block of several node types, so the indices used in the tests depend on those layouts.
 * Inputs are changed through setInputAttr and the result is read after the next pass. For
 * expressions the helpers assemble byte code by hand; for random numbers a second stream with the
 * same seed predicts what the node draws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "NodeTestSupport.h"
#include "elem/bent/eval/CombinerFunction.h"
#include "elem/bent/eval/ExpEval.h"
#include "elem/bent/eval/MathExpr.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/mud/nodes/ExpressionNode.h"
#include "elem/mud/nodes/RandomNumberNode.h"

namespace {

using nodetest::DebugCapture;
using nodetest::GraphHarness;
using nodetest::node;
using reswrite::NodeGraphDesc;

NodeGraphDesc one(reswrite::NodeDesc n) {
    NodeGraphDesc desc;
    desc.nodes.push_back(std::move(n));
    return desc;
}

TEST(MathNodeTest, FunctionNumberIsTruncated) {
    GraphHarness h;
    // 2.9 is cut to function 2, which multiplies component by component: (1, 2, 3) and (4, 5, 6)
    // give 4, 10 and 18. Rounding would have picked function 3 instead.
    h.make(one(node("mathNode", "m", {2.9f, 1, 2, 3, 4, 5, 6, 0, 0, 0})));
    h.pass();
    EXPECT_EQ(h.attr(0, 7), 4.0f);
    EXPECT_EQ(h.attr(0, 8), 10.0f);
    EXPECT_EQ(h.attr(0, 9), 18.0f);
    // Cross product: function 16.
    h.graph->getNode(0)->setInputAttr(0, float(bent::MATHEXPR_CROSS));
    h.pass();
    // The first component of the cross product is 12 - 15 = -3.
    EXPECT_EQ(h.attr(0, 7), 2 * 6 - 3 * 5);
    // A number no function has leaves finite outputs.
    h.graph->getNode(0)->setInputAttr(0, 1e20f);
    h.pass();
    EXPECT_TRUE(std::isfinite(h.attr(0, 7)));
}

// Pads to the 18 attributes of the node: inputs at 0 to 15, the selecting index at 16 and the
// output at 17. The count and the function travel in the data block, not as attributes.
reswrite::NodeDesc combiner(int count, int function, std::vector<float> inputs) {
    inputs.resize(18, 0.0f);
    reswrite::DataBlock data;
    data.s32(count).s32(function);
    return node("combiner", "c", inputs, {}, data);
}

TEST(CombinerNodeTest, CountBoundsTheInputs) {
    struct Case {
        int count;
        float output;
    };
    // The count is held within 0 to 16. Three inputs give 1 + 2 + 3 = 6, a count of 40 sums all
    // sixteen to 136, and -4 behaves like 0.
    for (Case c : {Case{3, 6.0f}, Case{0, 0.0f}, Case{40, 136.0f}, Case{-4, 0.0f}}) {
        std::vector<float> in;
        for (int i = 1; i <= 16; ++i) in.push_back(float(i));
        GraphHarness h;
        h.make(one(combiner(c.count, bent::COMBINER_PLUS, in)));
        h.pass();
        EXPECT_EQ(h.attr(0, 17), c.output) << c.count;
    }
}

// "selectsum" adds the selected input only when the index itself changed.
TEST(CombinerNodeTest, IndexChangeIsPassedOn) {
    GraphHarness h;
    h.make(one(combiner(3, bent::COMBINER_SELECTSUM, {1, 2, 3})));
    h.pass();
    EXPECT_EQ(h.attr(0, 17), 1.0f);
    // Changes the input that is selected while the index stays at 0, so the output must keep its
    // old value.
    h.graph->getNode(0)->setInputAttr(0, 5.0f);
    h.pass();
    EXPECT_EQ(h.attr(0, 17), 1.0f);
    h.graph->getNode(0)->setInputAttr(16, 2.0f);
    h.pass();
    // Index 2 selects the value 3, which is added to the earlier output: 1 + 3 = 4.
    EXPECT_EQ(h.attr(0, 17), 4.0f);
}

// Inputs take attributes 0 to 9, weights 10 to 19, and the output is 20. Weights not given default
// to 1, and more than ten inputs would run into the weights.
reswrite::NodeDesc blend(int count, std::vector<float> inputs, std::vector<float> weights) {
    std::vector<float> values(21, 0.0f);
    for (size_t i = 0; i < inputs.size(); ++i) values[i] = inputs[i];
    for (size_t i = 0; i < 10; ++i) values[10 + i] = i < weights.size() ? weights[i] : 1.0f;
    return node("blendWeighted", "b", values, {}, reswrite::DataBlock().s32(count));
}

TEST(BlendWeightedNodeTest, WeightedSums) {
    struct Case {
        int count;
        float output;
    };
    // A count of 3 gives 1 + 2 + 3 * 0.5 = 4.5. A count of 12 is held to ten, where the only
    // further nonzero weight adds 10 and makes 14.5.
    for (Case c : {Case{0, 0.0f}, Case{3, 4.5f}, Case{12, 14.5f}, Case{-1, 0.0f}}) {
        GraphHarness h;
        h.make(one(
            blend(c.count, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 1, 0.5f, 0, 0, 0, 0, 0, 0, 1})));
        h.pass();
        EXPECT_EQ(h.attr(0, 20), c.output) << c.count;
    }
}

// Compiled byte code: header counts, constants, code.
std::vector<uint8_t> code(uint8_t constants, uint8_t variables, uint8_t inputs, uint8_t outputs,
                          std::vector<float> table, std::vector<uint8_t> ops) {
    std::vector<uint8_t> b = {constants, variables, inputs, outputs};
    for (float f : table) {
        uint8_t w[4];
        // Constants are stored big-endian, whatever the byte order of the machine running the
        // test.
        bent::storeBEF32(w, f);
        b.insert(b.end(), w, w + 4);
    }
    b.insert(b.end(), ops.begin(), ops.end());
    return b;
}

// The record as the format has it: a word the node does not read at
// offset 28 (unused unless given), the pointer to the byte code at 32.
reswrite::NodeDesc expression(const std::vector<uint8_t>& blob, std::vector<std::string> names,
                              uint32_t unread = 0) {
    // The node gets one attribute per name, all starting at zero, so the length of the name list
    // sets how many attributes the byte code can be given.
    reswrite::NodeDesc n = node("expression", "e", std::vector<float>(names.size(), 0.0f), {},
                                reswrite::expressionData(blob, unread));
    n.customNumeric = names;
    return n;
}

using Op = bent::ExpOpcode;
uint8_t op(Op o) { return static_cast<uint8_t>(o); }

TEST(ExpressionNodeTest, InputsOutputsAndVariables) {
    // sum = a + b; count = count + 1 (a variable), out1 = count. The word at
    // offset 28 is not read, whatever it holds: 0, a length too short for
    // the code, the code's length, or all ones.
    std::vector<uint8_t> blob =
        code(1, 1, 2, 2, {1.0f},
             {op(Op::LOAD_INPUT), 0, op(Op::LOAD_INPUT), 1, op(Op::OP_ADD), op(Op::STORE_OUTPUT), 0,
              op(Op::LOAD_VAR), 0, op(Op::LOAD_CONST), 0, op(Op::OP_ADD), op(Op::STORE_VAR), 0,
              op(Op::LOAD_VAR), 0, op(Op::STORE_OUTPUT), 1, op(Op::END)});
    for (uint32_t unread : {0u, 9u, static_cast<uint32_t>(blob.size()), 0xFFFFFFFFu}) {
        SCOPED_TRACE(unread);
        GraphHarness h;
        // Outputs sit in the last attributes and inputs just before them: a and b at 1 and 2, sum
        // and count at 3 and 4. "x" belongs to neither group.
        h.make(one(expression(blob, {"x", "a", "b", "sum", "count"}, unread)));
        h.graph->getNode(0)->setInputAttr(1, 2.0f);
        h.graph->getNode(0)->setInputAttr(2, 3.5f);
        h.pass();
        EXPECT_EQ(h.attr(0, 3), 5.5f);
        EXPECT_EQ(h.attr(0, 4), 1.0f);
        h.graph->getNode(0)->setInputAttr(1, 0.0f);
        h.pass();
        EXPECT_EQ(h.attr(0, 3), 3.5f);
        // The variable keeps its value between passes, so the count reaches 2 on the second run.
        EXPECT_EQ(h.attr(0, 4), 2.0f);
    }
}

TEST(ExpressionNodeTest, CodeInNoLoadedResourceIsNotRun) {
    // out = 1, in bytes that were never loaded as a resource: nothing tells
    // how far the code may reach.
    std::vector<uint8_t> blob =
        code(1, 0, 0, 1, {1.0f}, {op(Op::LOAD_CONST), 0, op(Op::STORE_OUTPUT), 0, op(Op::END)});
    std::vector<uint8_t> bytes = reswrite::makeNodeGraph(one(expression(blob, {"out"}))).bytes;
    DebugCapture log;
    GraphHarness h;
    // Built straight from the bytes, not through h.make as in the other tests, so that the code
    // belongs to no loaded resource.
    mud::NodeGraph graph(&h.scheduler, 4);
    ASSERT_TRUE(graph.init(twig::NodeGraphResource::at(bytes.data()), nullptr, twig::CellSet(),
                           nullptr, &h.allocator));
    graph.updateNodegraph();
    EXPECT_EQ(graph.getNode(0)->attributes[0], 0.0f);
    EXPECT_NE(log.text().find("\"e\": its byte code lies in no loaded resource"), std::string::npos)
        << log.text();
}

TEST(ExpressionNodeTest, InstructionLimitIsReportedOnceNamingTheNode) {
    // out = 1, then a jump to itself: the limit stops it after the store.
    std::vector<uint8_t> spin = code(1, 0, 0, 1, {1.0f},
                                     {op(Op::LOAD_CONST), 0, op(Op::STORE_OUTPUT), 0,
                                      op(Op::CTRL_JMP), static_cast<uint8_t>(-1)});
    std::vector<uint8_t> ends = code(0, 0, 0, 0, {}, {op(Op::END)});
    reswrite::NodeGraphDesc desc;
    desc.nodes.push_back(expression(spin, {"out"}));
    desc.nodes.back().name = "spinner";
    // A second expression that ends at once, there to show that the report names only the node
    // that hit the limit.
    desc.nodes.push_back(expression(ends, {"x"}));
    desc.nodes.back().name = "quiet";
    DebugCapture log;
    GraphHarness h;
    h.make(desc);
    h.pass();
    EXPECT_EQ(h.attr(0, 0), 1.0f);
    EXPECT_NE(log.text().find("\"spinner\" stopped after 65536 instructions"), std::string::npos)
        << log.text();
    EXPECT_EQ(log.text().find("quiet"), std::string::npos);
    // No input has moved, so the node is marked as changed by hand to make the next pass run it
    // again. The unchanged log length then shows that the report is not repeated.
    h.graph->getNode(0)->changedMask = 1;
    h.graph->markDirty(0);
    size_t before = log.text().size();
    h.pass();
    EXPECT_EQ(log.text().size(), before);
}

TEST(ExpressionNodeTest, NoOutputsNoVariablesAndOversizedCounts) {
    // Without variables nothing is allocated; without outputs the store
    // goes nowhere.
    std::vector<uint8_t> quiet =
        code(0, 0, 1, 0, {}, {op(Op::LOAD_INPUT), 0, op(Op::STORE_OUTPUT), 0, op(Op::END)});
    GraphHarness h;
    h.make(one(expression(quiet, {"in", "out"})));
    mud::ExpressionNode* e = static_cast<mud::ExpressionNode*>(h.graph->getNode(0));
    EXPECT_EQ(e->variables, nullptr);
    h.graph->getNode(0)->setInputAttr(0, 4.0f);
    h.pass();
    EXPECT_EQ(h.attr(0, 1), 0.0f);

    // Counts beyond the node's attributes stay inside them: the outputs
    // take the last attributes, the inputs what is left.
    std::vector<uint8_t> greedy =
        code(0, 0, 9, 9, {}, {op(Op::LOAD_INPUT), 0, op(Op::STORE_OUTPUT), 1, op(Op::END)});
    GraphHarness g;
    g.make(one(expression(greedy, {"a", "b"})));
    g.graph->getNode(0)->setInputAttr(0, 3.0f);
    g.pass();
    // Nine outputs are cut to the two attributes there are, which leaves none for inputs. The load
    // therefore does not see the 3 stored in "a", and 0 is written.
    EXPECT_EQ(g.attr(0, 1), 0.0f);
}

// Runs the node on one stream and predicts its values with an identically seeded twin. The two
// agree only while draw() is called as often as the node draws, in the same order and with the
// same limits.
class RandomNumberTest : public ::testing::Test {
protected:
    RandomNumberTest() {
        unsigned seed[bent::RandomStream::kWords];
        for (unsigned i = 0; i < bent::RandomStream::kWords; ++i) seed[i] = i * 2654435761u + 7;
        mine.initSeed(seed);
        twin.initSeed(seed);
        previousDefault = bent::setDefaultRandomStream(&mine);
    }
    ~RandomNumberTest() override { bent::setDefaultRandomStream(previousDefault); }

    // The next draw the node will make.
    float draw(float lo, float hi) {
        // rrand reads the default stream, so the twin is swapped in for one call and the node's
        // stream put back afterwards.
        bent::setDefaultRandomStream(&twin);
        float v = bent::rrand(lo, hi);
        bent::setDefaultRandomStream(&mine);
        return v;
    }

    bent::RandomStream mine;
    bent::RandomStream twin;
    bent::RandomStream* previousDefault;
};

TEST_F(RandomNumberTest, UpdateTimeZeroDrawsEveryUpdate) {
    GraphHarness h;
    h.make(one(node("randomNumber", "r", {1, 10, 20, 0, 1, 0})));
    // Making the graph takes two draws, the target first and then the value shown at the start.
    // The target must be drawn here even though it is not checked, or the twin would be one step
    // behind.
    float target = draw(10, 20);
    float previous = draw(10, 20);
    EXPECT_EQ(h.attr(0, 5), previous);
    (void)target;
    for (int i = 0; i < 3; ++i) {
        h.pass();
        EXPECT_EQ(h.attr(0, 5), draw(10, 20));
        EXPECT_GE(h.attr(0, 5), 10.0f);
        EXPECT_LE(h.attr(0, 5), 20.0f);
    }
}

TEST_F(RandomNumberTest, SmoothGlideReachesTheMidpointHalfWay) {
    GraphHarness h;
    h.make(one(node("randomNumber", "r", {1, 0, 100, 2, 1, 0})));
    // An update time of 2 makes a glide last two passes: the first ends midway, the second lands
    // exactly on the target and draws the next one.
    float target = draw(0, 100);
    float previous = draw(0, 100);
    h.pass();
    EXPECT_FLOAT_EQ(h.attr(0, 5), (previous + target) * 0.5f);
    h.pass();
    float next = draw(0, 100);
    EXPECT_EQ(h.attr(0, 5), target);
    h.pass();
    EXPECT_FLOAT_EQ(h.attr(0, 5), (target + next) * 0.5f);
    EXPECT_NE(h.graph->getNode(0)->changedMask, 0u);

    // Switched off it stays idle.
    h.graph->getNode(0)->setInputAttr(0, 0.0f);
    // The first pass handles the switch change itself; only after the second can the changed mask
    // be expected to be zero.
    h.pass();
    h.pass();
    EXPECT_EQ(h.graph->getNode(0)->changedMask, 0u);
    EXPECT_FLOAT_EQ(h.attr(0, 5), (target + next) * 0.5f);
}

TEST_F(RandomNumberTest, UnsmoothedStartShowsTheTarget) {
    GraphHarness h;
    h.make(one(node("randomNumber", "r", {0, 1, 2, 1, 0, 0})));
    // Without smoothing the output starts at the first draw, the target, not at the second as in
    // the smoothed tests.
    EXPECT_EQ(h.attr(0, 5), draw(1, 2));
}

}  // namespace
