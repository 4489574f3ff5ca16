#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/data/BigEndian.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/nodes/Node.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/RegisterNodeType.h"

// One frame of a graph of 5,000 nodes joined by 10,000 connections in
// which every node changes, against a bare loop over the same nodes'
// update calls.

namespace {

constexpr unsigned kNodes = 5000;
constexpr unsigned kAttrs = 4;

// Keeps running and changes its output every frame: out = in0 / 2 + in3 +
// a counter.
class BenchNode : public mud::Node {
public:
    void updateNode(unsigned) override {
        float* a = attributes;
        a[2] = a[2] < 1000.0f ? a[2] + 1.0f : 0.0f;
        a[1] = a[0] * 0.5f + a[3] + a[2];
        flagSelf();
    }
};

// The resource bytes: header, node table, then per node its record, its
// four starting values and two connections, to the next node and to the
// one seven on.
std::vector<uint8_t> makeGraph() {
    const unsigned recordSize = 28 + 4 * kAttrs + 2 * 24;
    std::vector<uint8_t> b(32 + 4 * kNodes + 16 + recordSize * kNodes, 0);
    uint8_t* base = b.data();
    bent::storeBE32(base, kNodes);
    uint8_t* table = base + 32;
    bent::storeSelfRel(base + 4, table);
    for (unsigned field : {16u, 24u, 28u}) bent::storeBE32(base + field, 1);
    uint8_t* text = table + 4 * kNodes;
    std::memcpy(text, "benchNode", 10);
    uint8_t* rec = text + 16;
    for (unsigned i = 0; i < kNodes; ++i, rec += recordSize) {
        bent::storeSelfRel(table + 4 * i, rec);
        bent::storeSelfRel(rec, text);
        bent::storeSelfRel(rec + 4, text + 9);
        bent::storeSelfRel(rec + 8, rec + 28);
        bent::storeBE32(rec + 12, 1);
        bent::storeSelfRel(rec + 16, rec + 28 + 4 * kAttrs);
        bent::storeBE16(rec + 20, kAttrs);
        bent::storeBE16(rec + 22, 2);
        bent::storeBE32(rec + 24, 1);
        for (unsigned a = 0; a < kAttrs; ++a) bent::storeBEF32(rec + 28 + 4 * a, float(i % 17));
        const unsigned dest[2] = {(i + 1) % kNodes, (i + 7) % kNodes};
        const unsigned destAttr[2] = {0, 3};
        for (unsigned c = 0; c < 2; ++c) {
            uint8_t* conn = rec + 28 + 4 * kAttrs + 24 * c;
            bent::storeBEF32(conn, 1.0f);
            bent::storeBE32(conn + 4, 1);
            bent::storeBEF32(conn + 8, 0.25f);
            conn[12] = 1;
            conn[13] = static_cast<uint8_t>(destAttr[c]);
            bent::storeBE16(conn + 16, static_cast<uint16_t>(i));
            bent::storeBE16(conn + 18, static_cast<uint16_t>(dest[c]));
            bent::storeBE32(conn + 20, 1);
        }
    }
    return b;
}

// Registered before any benchmark runs: once a graph has looked a type up
// (another benchmark's), the table takes no more.
const bool s_benchNodeRegistered =
    (mud::Node::registerNodeFactory("benchNode", mud::RegisterNodeType<BenchNode>::make), true);

struct BenchGraph {
    BenchGraph() : bytes(makeGraph()), graph(&scheduler, 4) {
        scheduler.frameSeconds = 1.0f / 29.97f;
        ok = graph.init(twig::NodeGraphResource::at(bytes.data()), nullptr, twig::CellSet(),
                        nullptr, &allocator);
        graph.updateNodegraph();
    }

    bent::Scheduler scheduler;
    bent::MallocAllocator allocator;
    std::vector<uint8_t> bytes;
    mud::NodeGraph graph;
    bool ok = false;
};

void BM_NodeGraphUpdate(benchmark::State& state) {
    BenchGraph g;
    if (!g.ok) {
        state.SkipWithError("graph did not build");
        return;
    }
    unsigned long long allocations = bent::getAllocationCount();
    for (auto _ : state) {
        g.graph.updateNodegraph();
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = double(bent::getAllocationCount() - allocations);
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_NodeGraphUpdate);

void BM_NodeUpdateBareLoop(benchmark::State& state) {
    BenchGraph g;
    if (!g.ok) {
        state.SkipWithError("graph did not build");
        return;
    }
    std::vector<mud::Node*> nodes;
    for (int i = 0; i < g.graph.getNodeCount(); ++i) nodes.push_back(g.graph.getNode(i));
    for (auto _ : state) {
        for (mud::Node* n : nodes) n->updateNode(mud::Node::kChangedOther);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_NodeUpdateBareLoop);
// Both in one loop, frame by frame, so that the machine's load falls on
// both alike; the ratio is the figure that counts.
void BM_NodeGraphVsBareLoop(benchmark::State& state) {
    BenchGraph g;
    if (!g.ok) {
        state.SkipWithError("graph did not build");
        return;
    }
    std::vector<mud::Node*> nodes;
    for (int i = 0; i < g.graph.getNodeCount(); ++i) nodes.push_back(g.graph.getNode(i));
    using Clock = std::chrono::steady_clock;
    Clock::duration graphTime{}, bareTime{};
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        g.graph.updateNodegraph();
        benchmark::ClobberMemory();
        Clock::time_point t1 = Clock::now();
        for (mud::Node* n : nodes) n->updateNode(mud::Node::kChangedOther);
        benchmark::ClobberMemory();
        Clock::time_point t2 = Clock::now();
        graphTime += t1 - t0;
        bareTime += t2 - t1;
    }
    double graph = std::chrono::duration<double, std::nano>(graphTime).count();
    double bare = std::chrono::duration<double, std::nano>(bareTime).count();
    state.counters["graph_ns"] = graph / double(state.iterations());
    state.counters["bare_ns"] = bare / double(state.iterations());
    state.counters["ratio"] = graph / bare;
}
BENCHMARK(BM_NodeGraphVsBareLoop);

}  // namespace
