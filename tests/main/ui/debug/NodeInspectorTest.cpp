// The node inspector over graphs built here: the hierarchy, links and the
// expression listing, with the bad data a resource may carry.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/eval/ExpEval.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "main/levels/LevelTestSupport.h"
#include "main/ui/debug/NodeGraphMenu.h"
#include "main/ui/debug/NodeInfoMenu.h"
#include "reswrite/NodeWriter.h"

#ifdef TANDREL_SAMPLE_DISC

namespace {

using mud::MenuItem;

// Graphs need the started engine (its heaps and node types).
class NodeInspectorTest : public LevelTest {};

// Holds everything a graph needs for as long as it lives. The graph is set up on the resource
// inside bytes and is handed the addresses of scheduler and allocator, so none of them may move or
// go before it. The members it uses are declared ahead of it for the same reason.
struct Graph {
    explicit Graph(const reswrite::NodeGraphDesc& desc) {
        scheduler.frameSeconds = 1.0f;
        bytes = reswrite::makeNodeGraph(desc).bytes;
        // The resource is noted before init reads it, under the buffer's address. The destructor
        // gives back that same address, so bytes must not be resized in between.
        mud::NodeResourceCheck::noteLoaded(bytes.data(), bytes.size());
        graph.reset(new mud::NodeGraph(&scheduler, 4));
        ok = graph->init(twig::NodeGraphResource::at(bytes.data()), nullptr, twig::CellSet(),
                         nullptr, &allocator);
    }
    ~Graph() {
        // The graph goes first, while its resource is still noted. Left to the members' own
        // destruction it would go only after noteUnloaded.
        graph.reset();
        mud::NodeResourceCheck::noteUnloaded(bytes.data());
    }
    bent::Scheduler scheduler;
    bent::MallocAllocator allocator;
    std::vector<uint8_t> bytes;
    std::unique_ptr<mud::NodeGraph> graph;
    bool ok = false;
};

// Gives the node as many zero values as asked for. The links are those that leave this node; each
// names its target by index in the graph's node list.
reswrite::NodeDesc node(const std::string& type, const std::string& name, size_t values,
                        reswrite::DataBlock data = {},
                        std::vector<reswrite::ConnectionDesc> links = {}) {
    reswrite::NodeDesc n;
    n.type = type;
    n.name = name;
    n.values.assign(values, 0.0f);
    n.typeData = std::move(data);
    n.connections = std::move(links);
    return n;
}

// The parent is an index into the graph's node list, -1 for none: "wheel" with parent 0 hangs
// under the first node.
reswrite::NodeDesc transform(const std::string& name, int parent) {
    return node("transform", name, 10, reswrite::transformData(parent));
}

// Reads the direct children only, in the order shown. The strings are copies, so they stay valid
// when the item is collapsed.
std::vector<std::string> texts(MenuItem* item) {
    std::vector<std::string> out;
    for (int i = 0; i < item->getChildCount(); ++i) out.push_back(item->getChild(i)->getText());
    return out;
}

// Starts with the item itself and follows nextInOrder to its end, giving the first match or null.
// The rfind from position 0 can match only at the start of the text, so it is a prefix test.
MenuItem* find(MenuItem* item, const std::string& prefix) {
    for (MenuItem* m = item; m != nullptr; m = m->nextInOrder())
        if (std::string(m->getText()).rfind(prefix, 0) == 0) return m;
    return nullptr;
}

TEST_F(NodeInspectorTest, NodesHangUnderTheirHierarchyParentsSorted) {
    reswrite::NodeGraphDesc desc;
    desc.hasDebugRecord = true;
    // 49 characters long, so the line has to drop the first 19.
    desc.debugName = "levels/a/very/long/path/of/the/sample/graph.level";
    // Given out of alphabetical order, so the expected lists come out only if both levels are
    // sorted. The timer has no parent and stands at the top with the parentless transforms.
    desc.nodes = {transform("pivot", -1), transform("wheel", 0), transform("axle", 0),
                  transform("lamp", -1), node("timer", "clock", 7)};
    Graph g(desc);
    ASSERT_TRUE(g.ok);
    bent::ref<mud::NodeGraphMenu> line(new mud::NodeGraphMenu(g.graph.get(), "graph"));
    // The source is the last 30 characters of the debug name.
    EXPECT_STREQ(line->getText(), "graph [path/of/the/sample/graph.level] 5 nodes");
    ASSERT_TRUE(line->onExpandCollapse(true));
    EXPECT_EQ(texts(line.get()), (std::vector<std::string>{"clock", "lamp", "pivot"}));
    MenuItem* pivot = find(line.get(), "pivot");
    EXPECT_EQ(texts(pivot), (std::vector<std::string>{"axle", "wheel"}));
    // Both are transforms without a parent; "pivot", which has children, gets colour 1 and "lamp",
    // which has none, colour 2.
    EXPECT_EQ(pivot->colourIndex, 1);
    EXPECT_EQ(find(line.get(), "lamp")->colourIndex, 2);
    // The result is the new state, so false here means collapsed and not failed. The children are
    // gone afterwards, so pivot must not be used past this point.
    EXPECT_FALSE(line->onExpandCollapse(false));
    EXPECT_EQ(line->getChildCount(), 0);
}

// Builds an expression's bytes: four one-byte counts, the constants as big-endian floats, then the
// instructions. Ten constants and twelve instruction bytes make 4 + 40 + 12 = 56. The constant
// count has one byte, so more than 255 would not fit.
std::vector<uint8_t> code(std::vector<float> constants, uint8_t variables, uint8_t inputs,
                          uint8_t outputs, std::vector<uint8_t> ops) {
    std::vector<uint8_t> b = {uint8_t(constants.size()), variables, inputs, outputs};
    for (float f : constants) {
        uint8_t w[4];
        bent::storeBEF32(w, f);
        b.insert(b.end(), w, w + 4);
    }
    b.insert(b.end(), ops.begin(), ops.end());
    return b;
}

uint8_t op(bent::ExpOpcode o) { return static_cast<uint8_t>(o); }

// An expression node "e" fed by a timer's first attribute into its first
// input; its code the given bytes.
struct ExpressionPage {
    // There is one name for each input and then each output, and their number also sets how many
    // values the node gets. The timer must be pushed first: the link names the expression as node
    // 1.
    explicit ExpressionPage(const std::vector<uint8_t>& blob, std::vector<std::string> names) {
        reswrite::NodeGraphDesc desc;
        reswrite::ConnectionDesc feed;
        feed.sourceAttr = 0;
        feed.destNode = 1;
        feed.destAttr = 0;
        desc.nodes.push_back(node("timer", "clock", 7, {}, {feed}));
        reswrite::NodeDesc e =
            node("expression", "e", names.size(), reswrite::expressionData(blob, 0));
        e.customNumeric = names;
        desc.nodes.push_back(e);
        graph.reset(new Graph(desc));
        page = new mud::NodeInfoMenu(graph->graph.get(), graph->graph->getNode(1));
    }
    // Gives an empty list when the page has no code line, so a test fails on the size instead of
    // on a null item.
    std::vector<std::string> code() const {
        MenuItem* c = find(page.get(), "Code : ");
        return c != nullptr ? texts(c) : std::vector<std::string>{};
    }
    // Declared before the page, so it is destroyed after it; the page was made with pointers into
    // this graph.
    std::unique_ptr<Graph> graph;
    bent::ref<mud::NodeInfoMenu> page;
};

TEST_F(NodeInspectorTest, TheExpressionListingNamesOperandsAndLabels) {
    using O = bent::ExpOpcode;
    std::vector<float> ten(10, 0.5f);
    // [0] load input 0; [2] jz +3 -> 5; [4] end; [5] load const 9;
    // [7] store output 0; [9] jmp back to 0; [11] end.
    std::vector<uint8_t> ops = {
        op(O::LOAD_INPUT), 0,         op(O::CTRL_JZ),      2, op(O::END),
        op(O::LOAD_CONST), 9,         op(O::STORE_OUTPUT), 0, op(O::CTRL_JMP),
        uint8_t(-10),      op(O::END)};
    // A jump's operand counts from the operand's own byte: the 2 at offset 3 leads to 5, the -10
    // at offset 10 to 0.
    ExpressionPage p(code(ten, 1, 2, 1, ops), {"in0", "in1", "out"});
    ASSERT_TRUE(p.graph->ok);
    MenuItem* constants = find(p.page.get(), "Constants : 10");
    ASSERT_NE(constants, nullptr);
    // Ten constants: indices two wide.
    EXPECT_EQ(std::string(constants->getChild(0)->getText()), "0  : 0.500000");
    EXPECT_NE(find(p.page.get(), "Variables : 1"), nullptr);
    const std::vector<std::string> listing = p.code();
    ASSERT_GE(listing.size(), 4u);
    // The jump back to the first instruction puts label 0 before it.
    EXPECT_EQ(listing[0], "_label_0:");
    EXPECT_EQ(listing[1],
              "[ 3] LOAD_INPUT 0 (clock." +
                  std::string(mud::NodeInfoMenu::attrName(p.graph->graph->getNode(0), 0)) + ")");
    // Labels are numbered by where they stand, not by which jump comes first: this jump is the
    // earlier one, but its target 5 lies behind target 0, so it gets label 1.
    EXPECT_NE(listing[2].find("(_label_1)"), std::string::npos) << listing[2];
    // The number in brackets goes with the instruction and is no offset: END stands at offset 11
    // here and at 8 in the next test, and reads 0 in both.
    EXPECT_EQ(listing.back(), "[ 0] END");
}

TEST_F(NodeInspectorTest, BadOperandsPrintBadAndOutOfCodeJumpsGetNoLabel) {
    using O = bent::ExpOpcode;
    // A constant past the table, an input with no link, a variable past
    // its count and a jump out of the code.
    std::vector<uint8_t> ops = {op(O::LOAD_CONST), 7, op(O::LOAD_INPUT), 1,
                                op(O::LOAD_VAR),   4, op(O::CTRL_JMP),   uint8_t(-100),
                                op(O::END)};
    // Only input 0 is fed, so input 1 is within the count but has no source. That reads
    // "<unknown>", while an index past its table reads "<bad>".
    ExpressionPage p(code({1.0f}, 1, 2, 0, ops), {"a", "b"});
    const std::vector<std::string> listing = p.code();
    // Five instructions give five lines; a label would make a sixth. The jump's target is 7 - 100
    // = -93.
    ASSERT_EQ(listing.size(), 5u) << "no label for a target outside the code";
    EXPECT_EQ(listing[0], "[ 2] LOAD_CONST 7 (<bad>)");
    EXPECT_EQ(listing[1], "[ 3] LOAD_INPUT 1 (<unknown>)");
    EXPECT_EQ(listing[2], "[ 5] LOAD_VAR 4 (<bad>)");
    EXPECT_EQ(listing[3], "[ 8] CTRL_JMP -100 (<bad>)");
    EXPECT_EQ(listing[4], "[ 0] END");
    // Counts the instructions alone: 2 + 2 + 2 + 2 + 1, without the four counts and the constant.
    EXPECT_NE(find(p.page.get(), "Code : 9 bytes"), nullptr);
}

TEST_F(NodeInspectorTest, LinksNameTheirEndsAndFollowToTheLinkedNode) {
    reswrite::NodeGraphDesc desc;
    reswrite::ConnectionDesc toB;
    toB.sourceAttr = 0;
    toB.destNode = 1;
    toB.destAttr = 1;
    // The link is written once, on "a"; the page of "b" must still list it among its inputs.
    desc.nodes = {node("timer", "a", 7, {}, {toB}), node("timer", "b", 7)};
    Graph g(desc);
    ASSERT_TRUE(g.ok);
    bent::ref<mud::NodeInfoMenu> a(new mud::NodeInfoMenu(g.graph.get(), g.graph->getNode(0)));
    MenuItem* outputs = find(a.get(), "Outputs:");
    ASSERT_NE(outputs, nullptr);
    ASSERT_EQ(outputs->getChildCount(), 1);
    const std::string out = outputs->getChild(0)->getText();
    EXPECT_NE(out.find(" -> b."), std::string::npos) << out;
    EXPECT_NE(out.find("(direct)"), std::string::npos) << out;
    // The line carries the node at the far end, which is what selecting it follows.
    EXPECT_EQ(outputs->getChild(0)->selectData, g.graph->getNode(1));
    EXPECT_NE(find(a.get(), "Inputs: <none>"), nullptr);
    bent::ref<mud::NodeInfoMenu> b(new mud::NodeInfoMenu(g.graph.get(), g.graph->getNode(1)));
    MenuItem* inputs = find(b.get(), "Inputs:");
    ASSERT_NE(inputs, nullptr);
    ASSERT_EQ(inputs->getChildCount(), 1);
    EXPECT_EQ(std::string(inputs->getChild(0)->getText()).rfind("a.", 0), 0u);
    // Out-of-range attribute indices read "<unknown>", 255 "<special>".
    EXPECT_STREQ(mud::NodeInfoMenu::attrName(g.graph->getNode(0), 200), "<unknown>");
    EXPECT_STREQ(mud::NodeInfoMenu::attrName(g.graph->getNode(0), 255), "<special>");
    // The graph has nodes 0 and 1, so 2 is the first index past the end; it gives null, as does
    // the largest 16-bit one.
    EXPECT_EQ(a->nodeAt(2), nullptr);
    EXPECT_EQ(a->nodeAt(0xFFFF), nullptr);
}

}  // namespace

#endif
