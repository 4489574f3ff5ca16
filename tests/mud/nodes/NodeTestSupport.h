#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/mud/nodes/Node.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "reswrite/NodeWriter.h"

namespace nodetest {

// "testProbe" (attributes: 0 in, 1 out saved as a bit, 2 a saved time,
// 3 again, 4 a saved level, 5 a saved angle) copies in to out, flags itself
// while again is non-zero and logs every update.
struct ProbeUpdate {
    int index;
    unsigned mask;
};
std::vector<ProbeUpdate>& probeLog();

// Types registered with the engine's for every test: "testProbe",
// "testFailInit" and "testFailLink" (their init or link fail) and
// "testNoRoom" (its factory returns null).

reswrite::NodeDesc node(const std::string& type, const std::string& name, std::vector<float> values,
                        std::vector<reswrite::ConnectionDesc> connections = {},
                        reswrite::DataBlock typeData = reswrite::DataBlock());
reswrite::NodeDesc probe(const std::string& name, std::vector<reswrite::ConnectionDesc> out = {});
reswrite::ConnectionDesc link(unsigned sourceAttr, unsigned destNode, unsigned destAttr,
                              float scale = 1.0f, float postScale = 1.0f);

// The console's debug output, sent to a file of its own while this lives.
class DebugCapture {
public:
    DebugCapture();
    ~DebugCapture();
    std::string text() const;

private:
    std::string m_path;
};

// A graph built from writer bytes on its own scheduler. Frames last
// frameSeconds (1 s unless set).
class GraphHarness {
public:
    GraphHarness();
    ~GraphHarness();

    bool build(const reswrite::NodeGraphDesc& desc, bent::BitUnpacker* state = nullptr,
               bent::VAllocator* allocator = nullptr);
    // Builds and insists it works.
    mud::NodeGraph& make(const reswrite::NodeGraphDesc& desc);
    void pass() { graph->updateNodegraph(); }
    void setFrameSeconds(float s) { scheduler.frameSeconds = s; }
    float attr(int node, int i) const { return graph->getNode(node)->attributes[i]; }
    // The save stream of the graph.
    std::vector<uint8_t> saveBytes();

    bent::Scheduler scheduler;
    bent::MallocAllocator allocator;
    std::vector<uint8_t> bytes;
    std::unique_ptr<mud::NodeGraph> graph;
};

}  // namespace nodetest
