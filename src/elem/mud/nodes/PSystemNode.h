#pragma once

#include <cstdint>

#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/nodes/Node.h"

namespace mud {

class ParticleThing;
class PComponent;
class PNodeRenderer;
class PSystem;

// Reads node type data that the load-time check does not cover: every
// read is checked against the end of the resource that holds the record.
class NodeDataReader {
public:
    explicit NodeDataReader(const Node* node);
    // Whether [offset, offset + bytes) of the record lies in its resource.
    bool has(unsigned offset, unsigned bytes) const;
    // The n i32 node indices that the pointer at offset names; null, with
    // *ok false, when they do not lie in the resource (none for n == 0).
    const uint8_t* indexArray(unsigned offset, int n, bool* ok) const;

private:
    const uint8_t* m_bytes;
    size_t m_extent;
};

// The particle nodes: a system placed in the world, its components and
// its looks. Nodes name one another by index in the record; every index is
// checked at link against the graph's node count and the kind of node it
// must name, and a wrong one fails that graph's build with a message on
// the debug output.

// The owner of one particle component ("pComponent" family).
class PComponentNode : public LocatorNode {
public:
    PComponentNode();
    ~PComponentNode() override;

    bool init(const NodeParams* params) override;
    void updateNode(unsigned changedMask) override;
    PComponent* getComponent() const { return component; }

    // The node as a component node, or null: a typed query that needs no
    // type information from the node itself.
    static PComponentNode* from(Node* node);

    PComponent* component;

protected:
    // The type's component, made through the allocator.
    virtual PComponent* makeComponent(const NodeParams* params);
    // The type's parameters, on every update.
    virtual void updateParameters() {}

private:
    PComponentNode* m_kindNext;
    PComponentNode* m_kindPrev;
};

// A particle system and the thing that runs it ("pSystem"). Record: 40 the
// particle limit, 44 the renderer node (-1 none), 48 the maximum drawing
// distance, 52 the component count n, 56 a pointer to n node indices.
class PSystemNode : public LocatorNode {
public:
    enum Attr { ENABLE = 4, EMIT_RATE, UPDATE_RATE, SORT_OFFSET };
    static constexpr unsigned kLimitOffset = 40;
    static constexpr unsigned kRendererOffset = 44;
    static constexpr unsigned kMaxDistanceOffset = 48;
    static constexpr unsigned kCountOffset = 52;
    static constexpr unsigned kListOffset = 56;
    static constexpr unsigned kRecordSize = 60;

    PSystemNode();
    ~PSystemNode() override;

    bool init(const NodeParams* params) override;
    bool link(const NodeParams* params) override;
    void updateNode(unsigned changedMask) override;
    void setDynamicCells(const twig::CellSet& cells) override;
    PSystem* getSystem() const;

    // The one integrator every system shares.
    static PComponent* sharedIntegrator();

    ParticleThing* thing;
};

class PEmitterNode : public PComponentNode {
protected:
    PComponent* makeComponent(const NodeParams* params) override;
    void updateParameters() override;
};

class PBodyEmitterNode : public PEmitterNode {
protected:
    PComponent* makeComponent(const NodeParams* params) override;
};

// Record: 40 the target count, 44 a pointer to that many node indices of
// component nodes (typically pNull).
class PBurstEmitterNode : public PComponentNode {
public:
    static constexpr unsigned kCountOffset = 40;
    static constexpr unsigned kListOffset = 44;

    bool link(const NodeParams* params) override;

protected:
    PComponent* makeComponent(const NodeParams* params) override;
    void updateParameters() override;
};

class PAccelNode : public PComponentNode {
protected:
    PComponent* makeComponent(const NodeParams* params) override;
    void updateParameters() override;
};

class PGravNode : public PComponentNode {
protected:
    PComponent* makeComponent(const NodeParams* params) override;
    void updateParameters() override;
};

class PVortexNode : public PComponentNode {
protected:
    PComponent* makeComponent(const NodeParams* params) override;
    void updateParameters() override;
};

class PPlaneDeflectorNode : public PComponentNode {
protected:
    PComponent* makeComponent(const NodeParams* params) override;
    void updateParameters() override;
};

class PSphereDeflectorNode : public PComponentNode {
protected:
    PComponent* makeComponent(const NodeParams* params) override;
    void updateParameters() override;
};

// The sinks report their counts on two outputs. The total is saved as a
// float (the schema's one bit would bring 5 back as 1).
class PSinkNodeBase : public PComponentNode {
public:
    bool link(const NodeParams* params) override;
    void save(bent::BitPacker& packer) override;
    bool restore(bent::BitUnpacker& unpacker) override;

    uint32_t outputsConnected = 0;

protected:
    void reportCounts(int justSunkAttr, int totalSunkAttr, uint32_t just, uint32_t total);
    virtual int outputAttr() const = 0;
};

class PSinkNode : public PSinkNodeBase {
protected:
    PComponent* makeComponent(const NodeParams* params) override;
    void updateParameters() override;
    int outputAttr() const override { return 7; }
};

class PBoxSinkNode : public PSinkNodeBase {
protected:
    PComponent* makeComponent(const NodeParams* params) override;
    void updateParameters() override;
    int outputAttr() const override { return 8; }
};

class PNullNode : public PComponentNode {};

// The owner of a particle renderer. Record: 28 and 32 pointers to two
// surfaces (the first is the sprite).
class PRendererNodeBase : public Node {
public:
    static constexpr unsigned kRecordSize = 36;

    PRendererNodeBase();
    ~PRendererNodeBase() override;

    bool init(const NodeParams* params) override;
    PNodeRenderer* getRenderer() const { return renderer; }
    static PRendererNodeBase* from(Node* node);

    PNodeRenderer* renderer;

protected:
    // Mode attributes truncated only after they are cut to the modes.
    int modeAttr(int i, int lo, int hi) const;

private:
    PRendererNodeBase* m_kindNext;
    PRendererNodeBase* m_kindPrev;
};

class PRendererNode : public PRendererNodeBase {
public:
    void updateNode(unsigned changedMask) override;
};

class PRendererBNode : public PRendererNodeBase {
public:
    void updateNode(unsigned changedMask) override;
};

}  // namespace mud
