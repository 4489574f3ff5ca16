/*
 * Registers the test node types next to the engine's, shortens the writing of node descriptions,
 * catches debug output in a file and builds graphs from writer bytes. The environment object
 * registers the types before the first test runs, so GraphHarness can build graphs that name them.
 * The harness owns the bytes its graph reads: the graph is destroyed first, its bytes are then
 * reported as unloaded, and only after that are they replaced or freed.
 */
#include "NodeTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "elem/bent/data/BitPacker.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/nodes/NodeTypeRegistry.h"
#include "elem/mud/nodes/RegisterNodeType.h"
#include "elem/resdata/NodeInfo.h"

namespace nodetest {

namespace {

// The number of rows is repeated as the 6 in s_probeInfo and as the six starting values in
// probe(), so a new row has to change both.
const twig::NodeAttributeInfo s_probeRows[] = {
    {0, "in", 0x3, 0.0f},    {1, "out", 0x103, 0.0f},   {2, "time", 0x100, 0.0f},
    {3, "again", 0x3, 0.0f}, {4, "level", 0x104, 0.0f}, {5, "angle", 0x102, 0.0f},
};
// Its own root: the schemas of other files may not exist yet.
const twig::NodeInfo s_probeInfo(nullptr, "testProbe", 6, 0, s_probeRows, false);

class ProbeNode : public mud::Node {
public:
    void updateNode(unsigned mask) override {
        probeLog().push_back({index, mask});
        attributes[1] = attributes[0];
        if (attributes[3] != 0.0f) flagSelf();
    }
};

class FailInitNode : public mud::Node {
public:
    bool init(const mud::NodeParams*) override { return false; }
    void updateNode(unsigned) override {}
};

class FailLinkNode : public mud::Node {
public:
    bool link(const mud::NodeParams*) override { return false; }
    void updateNode(unsigned) override {}
};

mud::Node* makeNothing(const twig::NodeData*, bent::VAllocator&) { return nullptr; }

// All registration happens before the first lookup of the run.
class NodeTypesEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        mud::initNodesModule();
        mud::Node::registerNodeFactory("testProbe", mud::RegisterNodeType<ProbeNode>::make);
        mud::Node::registerNodeFactory("testFailInit", mud::RegisterNodeType<FailInitNode>::make);
        mud::Node::registerNodeFactory("testFailLink", mud::RegisterNodeType<FailLinkNode>::make);
        mud::Node::registerNodeFactory("testNoRoom", makeNothing);
    }
};

::testing::Environment* const s_environment =
    ::testing::AddGlobalTestEnvironment(new NodeTypesEnvironment);

}  // namespace

std::vector<ProbeUpdate>& probeLog() {
    // Created on first use and shared by the whole process. The GraphHarness constructor clears
    // it, so a second harness made within a test drops what the first one logged.
    static std::vector<ProbeUpdate> s_log;
    return s_log;
}

reswrite::NodeDesc node(const std::string& type, const std::string& name, std::vector<float> values,
                        std::vector<reswrite::ConnectionDesc> connections,
                        reswrite::DataBlock typeData) {
    reswrite::NodeDesc n;
    n.type = type;
    n.name = name;
    n.values = std::move(values);
    n.connections = std::move(connections);
    n.typeData = std::move(typeData);
    return n;
}

reswrite::NodeDesc probe(const std::string& name, std::vector<reswrite::ConnectionDesc> out) {
    return node("testProbe", name, {0, 0, 0, 0, 0, 0}, std::move(out));
}

reswrite::ConnectionDesc link(unsigned sourceAttr, unsigned destNode, unsigned destAttr,
                              float scale, float postScale) {
    reswrite::ConnectionDesc c;
    c.sourceAttr = sourceAttr;
    c.destNode = destNode;
    c.destAttr = destAttr;
    c.scale = scale;
    c.postScale = postScale;
    return c;
}

namespace {

// A fresh name for every capture: the debug output reopens its file only
// when the setting names another.
std::string capturePath() {
    static int s_count = 0;
    return testing::TempDir() + "node_debug_output" + std::to_string(getpid()) + "_" +
           std::to_string(++s_count) + ".log";
}

}  // namespace

DebugCapture::DebugCapture() : m_path(capturePath()) {
    std::remove(m_path.c_str());
    // The variable belongs to the whole process, and the destructor unsets it without bringing
    // back an earlier value, so captures must not overlap.
    setenv("TANDREL_LOG", m_path.c_str(), 1);
}

DebugCapture::~DebugCapture() {
    unsetenv("TANDREL_LOG");
    std::remove(m_path.c_str());
}

std::string DebugCapture::text() const {
    // Reads the file from the start on each call and gives an empty string when nothing has
    // created it.
    std::ifstream in(m_path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

GraphHarness::GraphHarness() {
    scheduler.frameSeconds = 1.0f;
    probeLog().clear();
}

GraphHarness::~GraphHarness() {
    graph.reset();
    // Empty bytes mean that no graph was built, so there is nothing to take back.
    if (!bytes.empty()) mud::NodeResourceCheck::noteUnloaded(bytes.data());
}

bool GraphHarness::build(const reswrite::NodeGraphDesc& desc, bent::BitUnpacker* state,
                         bent::VAllocator* alloc) {
    graph.reset();
    if (!bytes.empty()) mud::NodeResourceCheck::noteUnloaded(bytes.data());
    bytes = reswrite::makeNodeGraph(desc).bytes;
    // Kept as a loaded resource is, but not checked: the build's own checks
    // are tried on records the load check would refuse.
    mud::NodeResourceCheck::noteLoaded(bytes.data(), bytes.size());
    // The graph object stays in place even when init fails, so a caller has to look at the result
    // before using it.
    graph.reset(new mud::NodeGraph(&scheduler, 4));
    return graph->init(twig::NodeGraphResource::at(bytes.data()), state, twig::CellSet(), nullptr,
                       alloc != nullptr ? alloc : &allocator);
}

mud::NodeGraph& GraphHarness::make(const reswrite::NodeGraphDesc& desc) {
    bool ok = build(desc);
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void. The graph is
    // handed back after a failure too.
    EXPECT_TRUE(ok);
    return *graph;
}

std::vector<uint8_t> GraphHarness::saveBytes() {
    // A save stream gets 4096 bytes of room, cut afterwards to the bytes written.
    std::vector<uint8_t> buf(4096);
    bent::BitPacker packer(buf.data(), static_cast<unsigned>(buf.size()));
    graph->save(packer);
    buf.resize(packer.getBytesWritten());
    return buf;
}

}  // namespace nodetest
