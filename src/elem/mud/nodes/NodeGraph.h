#pragma once

#include <cstdint>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/core/Weakable.h"
#include "elem/mud/nodes/Node.h"
#include "elem/mud/render/ShaderResourceMap.h"
#include "elem/resdata/CellSet.h"
#include "elem/resdata/NodeData.h"

namespace bent {
class BitPacker;
class BitUnpacker;
class VAllocator;
}  // namespace bent

namespace mud {

class EffectDriver;
class EffectGraph;

// A data-flow machine built from a node-graph resource: once per frame it
// updates, in index order, the nodes whose inputs changed and pushes their
// outputs along their connections.
class NodeGraph : public bent::Task, public bent::Weakable {
public:
    enum Flags : uint32_t {
        FLAG_DONE = 1,
        FLAG_PAUSED = 2,
        FLAG_STOP_WITHOUT_DRIVER = 4,
        FLAG_INITIALISED = 8,
    };

    struct GlobalEntry {
        const char* name;
        Node* node;
    };

    // Graphs that may be built at one time.
    static const int s_maxNodeGraphs;
    static int s_totalNodeGraphs;
    // The version word of the save stream.
    static constexpr uint32_t kSaveVersion = 2;

    NodeGraph(bent::Scheduler* scheduler, int bucket);
    ~NodeGraph() override;

    virtual EffectGraph* isEffectGraph();

    // Builds the nodes; state is saved state to restore, or null. Fails on
    // too many graphs, no memory, an unknown type, a record that does not
    // fit its type or its graph, or a node's init or link failing. Nodes
    // built before a failure stay until uninit.
    bool init(const twig::NodeGraphResource* resource, bent::BitUnpacker* state,
              const twig::CellSet& cells, EffectDriver* driver, bent::VAllocator* allocator);
    void uninit();

    void updateTask() override;
    void updateNodegraph();

    void addFlag(unsigned f);
    void clearFlag(unsigned f);
    uint32_t getFlags() const { return flags; }

    int getNodeCount() const { return static_cast<int>(nodesEnd - nodesBegin); }
    Node* getNode(int i) const { return nodesBegin[i]; }
    Node* getNodeByName(const char* name) const;
    Node* getNodeWithName(const char* text) const;
    Node* getShapeNodeByName(const char* name) const;
    Node* getGlobalNode(const char* name) const;
    // Transform nodes marked as effect inputs (record byte 82) carry the
    // input's name.
    Node* getInputTransform(const char* name) const;
    const void* getDebugGraph() const;
    const char* getGraphName() const;
    const twig::NodeGraphResource* getResource() const { return resource; }
    bent::VAllocator* getAllocator() const { return allocator; }
    ShaderResourceMap& getShaderResourceMap() { return shaderMap; }

    void setDynamicCells(const twig::CellSet& cells);

    void save(bent::BitPacker& packer);
    bool restore(bent::BitUnpacker& unpacker);

    // Puts node i into the dirty set and asks for a pass.
    void markDirty(int i) {
        dirtySet[i >> 5] |= 1u << (i & 31);
        settled = 0;
    }
    bool isSettled() const { return settled != 0; }

    Node** nodesBegin;
    Node** nodesEnd;
    uint32_t flags;
    int globalCount;
    GlobalEntry* globals;
    const twig::NodeGraphResource* resource;
    uint32_t settled;
    uint32_t* dirtySet;
    float* attributeBlock;
    bent::VAllocator* allocator;
    ShaderResourceMap shaderMap;

private:
    // Checks, before any node's init, that the records agree with their
    // types and with the graph.
    bool validateRecords() const;
    // Every record has its node and passed the checks.
    bool isBuilt() const;

    // The connections decoded once at build, in node and record order, so
    // that a pass reads 16 native bytes per connection; m_linkStart[i] is
    // node i's first. A curve is looked up in the record when needed.
    struct Link {
        static constexpr uint32_t kCurve = 0x80000000u;
        uint32_t slot;  // the destination attribute in the block, | kCurve
        float scale;
        float postScale;
        uint16_t destIndex;
        uint8_t source;  // kWakeOnly: no value moves
        uint8_t destAttr;
    };
    bool buildLinks();

    bool m_recordsValid;
    Link* m_links;
    uint32_t* m_linkStart;
};

// Checks node data ("node") as its file loads; see registerLoadChecks.
void installNodeGraphLoadHook();

}  // namespace mud
