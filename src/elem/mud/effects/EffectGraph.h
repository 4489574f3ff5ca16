#pragma once

#include "elem/mud/nodes/NodeGraph.h"

namespace bent {
class Scheduler;
}

namespace mud {

// A node graph driven by an effect driver. What the engine relies on so
// far: it is a node graph, its done flag (graph flag 1) marks it finished,
// and it is deleted through the virtual destructor.
class EffectGraph : public NodeGraph {
public:
    EffectGraph(bent::Scheduler* scheduler, int bucket) : NodeGraph(scheduler, bucket) {}
    ~EffectGraph() override;

    EffectGraph* isEffectGraph() override { return this; }
    bool isDone() const { return (flags & FLAG_DONE) != 0; }
};

}  // namespace mud
