#pragma once

#include <vector>

#include "elem/bent/core/Weakable.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/mud/effects/EffectDriver.h"
#include "elem/mud/nodes/DagParent.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/resdata/CellSet.h"

namespace bent {
class Scheduler;
class VAllocator;
}  // namespace bent

namespace twig {
class NodeGraphResource;
class SoundDataResource;
}  // namespace twig

namespace mud {

class EffectControlNode;
class TransformNode;

// The DAG parent the root transforms of an effect hang under.
class EffectOrigin : public DagParent {};

// A node graph started on demand and driven by an effect driver: every
// frame it takes its driver's origin, cells, input transforms and ten
// inputs. Listed in the simulation's live effect graphs from construction
// until its destruction; a done graph (flag 1) no longer updates.
class EffectGraph : public NodeGraph {
public:
    struct Input {
        TransformNode* node;
        int driverInput;
    };

    EffectGraph(bent::Scheduler* scheduler, int bucket);
    // Takes itself off the simulation's list.
    ~EffectGraph() override;

    EffectGraph* isEffectGraph() override { return this; }
    bool isDone() const { return (flags & FLAG_DONE) != 0; }

    bool initEffect(const twig::NodeGraphResource* resource, const twig::CellSet& cells,
                    EffectDriver* driver, bent::VAllocator* allocator, const bent::Mat4f* origin);
    // Graceful: asks the control node to unload; immediate, or without a
    // control node: done at once.
    void stop(bool immediate);
    void setEffectDriver(EffectDriver* driver);
    EffectDriver* getEffectDriver() const { return driver.get(); }
    void setOriginTransform(const char* name);
    void setEffectOrigin(const bent::Mat4f& m) { origin.setWorldTransform(m); }
    const EffectOrigin& getEffectOrigin() const { return origin; }
    // Hands changed cells on to the nodes.
    void setEffectCells(const twig::CellSet& cells);

    void findInputs();
    void bindInputsToDriver();
    void updateInputs();
    void updateTask() override;

    twig::CellSet cells;
    bent::WeakPtr<EffectDriver> driver;
    EffectControlNode* controlNode;
    EffectOrigin origin;
    int originInput;
    std::vector<Input> inputs;
};

// What EffectHandle::init is told (mud::EffectFlags).
enum EffectFlags {
    EFFECT_STOP_ON_RELEASE = 1,
    EFFECT_DETACH_ON_RELEASE = 2,
    EFFECT_STOP_WITHOUT_DRIVER = 4,
    EFFECT_HIGH_PRIORITY = 8,
};

// A client's weak hold on an effect: it empties by itself when the graph
// is deleted. Releasing it does what its flags say; a client that releases
// a looping effect should pass flag 1 or 2, or nothing can stop it.
class EffectHandle {
public:
    EffectHandle();
    ~EffectHandle();
    EffectHandle(const EffectHandle&) = delete;
    EffectHandle& operator=(const EffectHandle&) = delete;

    // The sound of an effect is the audio system's to play; the handle
    // starts the graph.
    void init(const twig::NodeGraphResource* graph, const twig::SoundDataResource* sound,
              const twig::CellSet& cells, int flags, EffectDriver* driver,
              const bent::Mat4f* origin, bent::Scheduler* scheduler, int bucket);
    void init(const char* name, const twig::CellSet& cells, int flags, EffectDriver* driver,
              const bent::Mat4f* origin, bent::Scheduler* scheduler, int bucket);
    // On the simulation's game scheduler; bucket -1 means 9.
    void init(const char* name, const twig::CellSet& cells, int flags, EffectDriver* driver,
              const bent::Mat4f* origin, int bucket);
    void init(EffectGraph* graph, int flags, EffectDriver* driver, const bent::Mat4f* origin,
              int unused);
    void uninit();

    void stop(bool immediate);
    void attach(EffectDriver* driver);
    void detach();
    void setEffectOrigin(const bent::Mat4f& m);
    void setEffectCells(const twig::CellSet& cells);
    void setOriginTransform(const char* name);
    Node* getGlobalNode(const char* name);
    Node* getInputTransform(const char* name) const;

    bool empty() const { return !graph; }
    EffectGraph* getNodeGraph() const { return graph.get(); }
    int getFlags() const { return flags; }

private:
    bent::WeakPtr<EffectGraph> graph;
    int flags;
};

}  // namespace mud
