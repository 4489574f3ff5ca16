/*
 * Builds the bytes of one node graph up front and lets each look() call start a new graph from
 * them and return a handle to it. The bytes and the allocator are shared by those graphs, so this
 * object must outlive them.
 */
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "elem/bent/memory/Allocator.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/nodes/NodeTypeRegistry.h"
#include "reswrite/NodeWriter.h"

// Effect handles whose one-node graph runs, for projectiles that end when
// their look does; the graphs left at the end are deleted.
class LiveLooks {
public:
    LiveLooks() {
        mud::initNodesModule();
        reswrite::NodeGraphDesc d;
        reswrite::NodeDesc n;
        n.type = "transform";
        n.name = "look";
        n.values = {1, 0, 0, 0, 0, 0, 0, 1, 1, 1};
        n.typeData = reswrite::transformData(-1);
        d.nodes.push_back(n);
        bytes = reswrite::makeNodeGraph(d).bytes;
        mud::NodeResourceCheck::noteLoaded(bytes.data(), bytes.size());
    }
    ~LiveLooks() {
        // A graph that has already ended reads as null here, and deleting null does nothing. The
        // bytes are withdrawn only after the graphs that use them are gone.
        for (bent::WeakPtr<mud::EffectGraph>& g : graphs) delete g.get();
        mud::NodeResourceCheck::noteUnloaded(bytes.data());
    }
    // The caller takes over the handle; only the graph is tracked here.
    mud::EffectHandle* look(bent::Scheduler* scheduler) {
        auto* g = new mud::EffectGraph(scheduler, 9);
        graphs.emplace_back(g);
        EXPECT_TRUE(g->initEffect(twig::NodeGraphResource::at(bytes.data()), twig::CellSet(),
                                  nullptr, &allocator, &bent::Mat4f::identity));
        auto* h = new mud::EffectHandle;
        h->init(g, 3, nullptr, &bent::Mat4f::identity, 0);
        return h;
    }

    bent::MallocAllocator allocator;
    std::vector<uint8_t> bytes;
    std::vector<bent::WeakPtr<mud::EffectGraph>> graphs;
};
