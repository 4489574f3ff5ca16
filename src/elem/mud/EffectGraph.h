#pragma once

#include <cstdint>

namespace mud {

// A node graph driven by an effect driver. What the engine relies on so far:
// the graph flags, of which flag 1 marks a finished graph, and deletion
// through the virtual destructor.
class EffectGraph {
public:
    enum GraphFlags : uint32_t {
        GRAPH_DONE = 1u,
        GRAPH_STOP_WITHOUT_DRIVER = 4u,
    };

    EffectGraph() = default;
    EffectGraph(const EffectGraph&) = delete;
    EffectGraph& operator=(const EffectGraph&) = delete;
    virtual ~EffectGraph();

    bool isDone() const { return (graphFlags & GRAPH_DONE) != 0; }

    uint32_t graphFlags = 0;
};

}  // namespace mud
