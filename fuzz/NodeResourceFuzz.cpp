// Node-graph resources from random bytes, loaded through the real reader
// in a well-formed file: every malformed resource must end in a fatal
// error at load, and every resource that loads must build, run, save and
// restore without a crash or a read out of range.
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/data/BitPacker.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/NodeTypeRegistry.h"
#include "elem/resdata/CellSet.h"
#include "elem/resdata/NodeData.h"
#include "elem/resdata/ResourceTypeInfo.h"
#include "reswrite/NodeWriter.h"

namespace {

// Takes a node graph through a whole life inside one call: built, stepped, poked through its
// accessors, saved, and restored from its own state. Data comes in through tandrelFuzzTarget,
// which registers the node types on its first call and passes the bytes to loadAsResource; the
// callback there hands the typed resource to buildAndRun. The scheduler, allocator and graph are
// locals, so each input starts with new ones. tandrelFuzzSeeds works the other way round,
// describing graphs with the writer's types and emitting their bytes as starting inputs.
void buildAndRun(const twig::NodeGraphResource* res) {
    bent::Scheduler scheduler;
    scheduler.frameSeconds = 0.25f;
    bent::MallocAllocator allocator;
    mud::NodeGraph graph(&scheduler, 4);
    // The null second argument is the saved state, so the graph starts fresh.
    if (!graph.init(res, nullptr, twig::CellSet(), nullptr, &allocator)) return;
    for (int i = 0; i < 4; ++i) graph.updateNodegraph();
    for (int i = 0; i < graph.getNodeCount(); ++i) {
        mud::Node* node = graph.getNode(i);
        graph.getShapeNodeByName(node->name());
        // Attribute 0 exists only on a node that has attributes. The update after this loop runs
        // the graph with the changed inputs.
        if (node->numAttributes() > 0) node->setInputAttr(0, 1.0f);
        for (int a = 0; a < node->numAttributes(); ++a) node->getAttrName(a);
        // The first seed's timer carries this key, so mutations of it can reach a lookup that
        // finds something.
        node->getCustomStringAttr("name");
    }
    graph.updateNodegraph();
    std::vector<uint8_t> buf(1 << 16);
    bent::BitPacker packer(buf.data(), static_cast<unsigned>(buf.size()));
    graph.save(packer);
    // Bounded by what save wrote, not by the 65536 bytes of the buffer.
    bent::BitUnpacker unpacker(buf.data(), packer.getBytesWritten());
    graph.restore(unpacker);
    graph.getGraphName();
}

}  // namespace

int tandrelFuzzTarget(const uint8_t* data, size_t size) {
    static bool registered = false;
    if (!registered) {
        mud::initNodesModule();
        registered = true;
    }
    loadAsResource(data, size, "graph", twig::makeTag('n', 'o', 'd', 'e'),
                   [](const void* r) { buildAndRun(twig::NodeGraphResource::at(r)); });
    return 0;
}

namespace {

using reswrite::ConnectionDesc;
using reswrite::DataBlock;
using reswrite::NodeDesc;

// Fills the parts the seeds' nodes share; links, custom attributes and strings are added by the
// caller.
NodeDesc node(const std::string& type, const std::string& name, std::vector<float> values,
              DataBlock data = DataBlock()) {
    NodeDesc n;
    n.type = type;
    n.name = name;
    n.values = std::move(values);
    n.typeData = std::move(data);
    return n;
}

}  // namespace

// Nodes are referred to by their position in d.nodes, so inserting or reordering one shifts the
// links, parents, saveable list and globals.
void tandrelFuzzSeeds(std::vector<FuzzInput>& out) {
    {
        // A hierarchy with a curve on a link, a counter expression, a
        // sequencer with branches, a latch and game-state names, saved
        // nodes, globals and a debug name.
        reswrite::NodeGraphDesc d;
        d.nodes.push_back(
            node("transform", "root", {1, 0, 0, 0, 0, 0, 0, 1, 1, 1}, reswrite::transformData(-1)));
        d.nodes.push_back(node("locator", "spot", {1, 2, 3, 4}, reswrite::locatorData(0, {1, 2})));
        ConnectionDesc c;
        c.sourceAttr = 1;
        // Index 3 is the sequencer, which is pushed further down; the graph is written only once
        // all nodes are in place.
        c.destNode = 3;
        c.destAttr = 0;
        c.hasCurve = true;
        c.curve.postInfinity = 1;
        c.curve.keys = {{0, 0, 1, 1}, {1, 2, 1, 1}};
        d.nodes[1].connections.push_back(c);
        NodeDesc e = node("expression", "count", {0, 0},
                          reswrite::expressionData(
                              {1, 1, 1, 1, 0x3F, 0x80, 0, 0, 3, 0, 5, 0, 11, 7, 0, 5, 0, 6, 0, 0}));
        e.customNumeric = {"in", "out"};
        d.nodes.push_back(e);
        DataBlock branches1, branches2, table, seq;
        // The leading byte matches the entries after it: 2 before -1 and 0, then 1 before 0. The 2
        // in seq likewise matches the two pointers in table.
        branches1.u8(2).u8(static_cast<uint8_t>(-1)).u8(0);
        branches2.u8(1).u8(0);
        table.ptr(branches1).ptr(branches2);
        seq.s32(2).ptr(table);
        d.nodes.push_back(node("sequencer", "seq", {1, 1, 1, 0, 0, 1, 0, 2, 0, 1, 2, 4}, seq));
        DataBlock latch;
        latch.str("fuzz latch");
        d.nodes.push_back(node("latch", "latch", {0, 0, 0}, latch));
        DataBlock names;
        names.str("fuzz a").null().str("fuzz b");
        // Three entries are in already, counting the null, so seven more make ten, one for each of
        // the node's ten values.
        for (int i = 3; i < 10; ++i) names.null();
        d.nodes.push_back(node("gameState", "state", std::vector<float>(10, 0.0f), names));
        DataBlock comb;
        comb.s32(2).s32(1);
        d.nodes.push_back(node("combiner", "comb", std::vector<float>(18, 0.0f), comb));
        DataBlock blend;
        blend.s32(3);
        d.nodes.push_back(node("blendWeighted", "blend", std::vector<float>(21, 1.0f), blend));
        NodeDesc t = node("timer", "timer", {0, 5, 1, 1, 1, 0, 0});
        t.customStrings = {{"name", "value"}};
        d.nodes.push_back(t);
        // Counting from 0, these are the sequencer and the timer.
        d.saveable = {3, 8};
        d.globals = {{0, "root"}};
        d.hasDebugRecord = true;
        d.debugName = "fuzz graph";
        out.push_back(reswrite::makeNodeGraph(d).bytes);
    }
    {
        // Two transforms under one another and a damper woken by a link.
        reswrite::NodeGraphDesc d;
        d.nodes.push_back(
            node("transform", "a", {1, 0, 0, 0, 0, 0, 0, 1, 1, 1}, reswrite::transformData(-1)));
        d.nodes.push_back(
            node("joint", "b", {1, 0, 0, 0, 0, 0, 0, 1, 1, 1}, reswrite::transformData(0)));
        ConnectionDesc wake;
        // Lies past the joint's ten values, so it names none of them as the source.
        wake.sourceAttr = 0xFF;
        // The damper, pushed just below as the third node.
        wake.destNode = 2;
        d.nodes[1].connections.push_back(wake);
        d.nodes.push_back(node("damper", "d", {1, 5, 1, 0, 0, 0}));
        out.push_back(reswrite::makeNodeGraph(d).bytes);
    }
}
