#pragma once

#include <cstdint>

#include "elem/resdata/CellSet.h"
#include "elem/resdata/NodeData.h"
#include "elem/resdata/NodeInfo.h"

namespace bent {
class BitPacker;
class BitUnpacker;
class VAllocator;
}  // namespace bent

namespace mud {

class BodyNode;
class CameraNode;
class DagNode;
class EffectControlNode;
class EffectDriver;
class EffectNode;
class GameSaveControlNode;
class GameStateNode;
class LatchNode;
class LightNode;
class LocatorNode;
class LODNode;
class NodeGraph;
class PlatformNode;
class PlayerLocationNode;
class ShaderResourceMap;
class TimerNode;
class TransformNode;

// What a graph hands its nodes' init and link.
struct NodeParams {
    EffectDriver* driver;
    // The graph's own; null during link.
    ShaderResourceMap* shaderMap;
    twig::CellSet cells;
    bent::VAllocator* allocator;
};

// The base of every node type: a slice of the graph's float attributes and
// a mask of what changed since the node's last update.
class Node {
public:
    using Factory = Node* (*)(const twig::NodeData* data, bent::VAllocator& allocator);

    // Changed-mask bits beyond the first 30 attributes: attributes from 30
    // on, value-less connections and nodes that ask to run again share
    // kChangedOther; kChangedParentTransform follows the parent's world
    // transform.
    static constexpr uint32_t kChangedOther = 0x80000000u;
    static constexpr uint32_t kChangedParentTransform = 0x40000000u;
    static constexpr int kMaskedAttributes = 30;

    Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    virtual ~Node();

    virtual bool init(const NodeParams* params);
    virtual bool link(const NodeParams* params);
    virtual void save(bent::BitPacker& packer);
    virtual bool restore(bent::BitUnpacker& unpacker);
    virtual void updateNode(unsigned changedMask) = 0;
    virtual void setDynamicCells(const twig::CellSet& cells);
    virtual Node* getShapeNode();

    // Type tests: the class that answers yes returns itself.
    virtual DagNode* isDagNode();
    virtual LocatorNode* isLocatorNode();
    virtual TransformNode* isTransformNode();
    virtual LODNode* isLODNode();
    virtual PlatformNode* isPlatformNode();
    virtual LightNode* isLightNode();
    virtual EffectControlNode* isEffectControlNode();
    virtual EffectNode* isEffectNode();
    virtual GameStateNode* isGameStateNode();
    virtual LatchNode* isLatchNode();
    virtual TimerNode* isTimerNode();
    virtual PlayerLocationNode* isPlayerLocationNode();
    virtual GameSaveControlNode* isGameSaveControlNode();
    virtual CameraNode* isCameraNode();
    virtual BodyNode* isBodyNode();

    const char* name() const { return record->getName(); }
    int numAttributes() const { return static_cast<int>(record->getAttributeCount()); }
    float* getAttrs(int* count) const;
    // Copy values without marking anything changed.
    void setAttrs(const float* values, int n);
    void resetAttrs();
    bool validAttr(int i, float v) const;
    // Stores v and marks the node for the next update pass when it differs.
    void setInputAttr(int i, float v);
    // Whether an outgoing connection reads that attribute.
    bool isConnected(int attribute) const;
    int lookupCustomNumericAttr(const char* name) const;
    const char* getCustomStringAttr(const char* name) const;
    const char* getAttrName(int i) const;

    // Marks the node to run on the graph's next pass: the bits join its
    // changed mask and the node its graph's dirty set.
    void markChanged(uint32_t bits);
    // A node that keeps running (timers, dampers) flags itself each update.
    void flagSelf() { markChanged(kChangedOther); }
    // The frame time of the scheduler that runs the graph, in seconds.
    float getFrameSeconds() const;

    static uint32_t changedBit(int attribute) {
        return attribute < kMaskedAttributes ? 1u << attribute : kChangedOther;
    }

    // The registry of node types by name. A name new after the first
    // lookup is fatal; a taken name may be given a new factory at any time.
    static void registerNodeFactory(const char* name, Factory factory);
    static int findRegisteredNodeType(const char* name);
    static Node* createNode(twig::NodeData* record, NodeGraph* graph);

    NodeGraph* graph;
    int index;
    float* attributes;
    uint32_t changedMask;
    const twig::NodeInfo* schema;
    twig::NodeData* record;
};

}  // namespace mud
