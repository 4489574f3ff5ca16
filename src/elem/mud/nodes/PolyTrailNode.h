#pragma once

#include <cstdint>

#include "elem/mud/nodes/DagNode.h"
#include "elem/mud/nodes/LocatorNode.h"

namespace twig {
class GameShaderResource;
}

namespace mud {

class LightningNodeAttractor;
class LightningThing;
class PolyTrailThing;

// Ribbon trails and lightning bolts with the points they are drawn to.
//
// Record: 32 a pointer to the material, 36 the cell count, 40 a pointer to
// that many 16-bit cell IDs (a set keeps the first four); lightning goes
// on with 44 the target count and 48 a pointer to that many node indices
// of lightningLocator nodes, each checked at link (a wrong one fails the
// graph's build with a message on the debug output).
class EffectThingNode : public DagNode {
public:
    static constexpr unsigned kShaderOffset = 32;
    static constexpr unsigned kCellCountOffset = 36;
    static constexpr unsigned kCellListOffset = 40;

protected:
    // The record's cells, the graph's when the params name none; false
    // when the record's data lies outside its resource.
    bool cellsFor(const NodeParams* params, unsigned recordSize, twig::CellSet* out) const;
    const twig::GameShaderResource* shaderFor() const;
};

class PolyTrailNode : public EffectThingNode {
public:
    enum Attr {
        ENABLE = 1,
        LINE_LENGTH,
        MAX_DISTANCE,
        MAX_AGE,
        START_R,
        START_G,
        START_B,
        END_R,
        END_G,
        END_B,
        SUBDIVISIONS,
        BILLBOARD,
        PARAM_MODE
    };
    static constexpr unsigned kRecordSize = 44;

    ~PolyTrailNode() override;
    bool init(const NodeParams* params) override;
    bool link(const NodeParams* params) override;
    void updateNode(unsigned changedMask) override;
    void setDynamicCells(const twig::CellSet& cells) override;

    PolyTrailThing* thing = nullptr;
};

// Settled here: subdivisions, branch depth, maxBolts and updateRate are
// cut in float before they become integers (NaN gives 0): subdivisions to
// 0..255, branch depth to 0..kMaxBranchDepth, maxBolts to 0..1024 and
// updateRate to 0..3600 frames.
class LightningNode : public EffectThingNode {
public:
    enum Attr {
        ENABLE = 1,
        WIDTH_MIN,
        WIDTH_MAX,
        START_WIDTH,
        END_WIDTH,
        JAGINESS,
        BRANCH_PROB,
        BRANCH_DEPTH,
        SEG_LENGTH,
        UPDATE_RATE,
        START_ALPHA,
        END_ALPHA,
        MAX_BOLTS,
        MAX_BOLT_VARIANCE,
        MIN_BOLT_VARIANCE,
        BRANCH_LENGTH_SCALE
    };
    static constexpr unsigned kTargetCountOffset = 44;
    static constexpr unsigned kTargetListOffset = 48;
    static constexpr unsigned kRecordSize = 52;
    static constexpr int kMaxBranchDepth = 4;

    ~LightningNode() override;
    bool init(const NodeParams* params) override;
    bool link(const NodeParams* params) override;
    void updateNode(unsigned changedMask) override;
    void setDynamicCells(const twig::CellSet& cells) override;

    LightningThing* thing = nullptr;
};

class LightningLocatorNode : public LocatorNode {
public:
    enum Attr { ENABLE = 4, RADIUS, ATTRACT_CHANCE, MAIN_ATTRACTOR };

    LightningLocatorNode();
    ~LightningLocatorNode() override;
    bool init(const NodeParams* params) override;
    void updateNode(unsigned changedMask) override;

    LightningNodeAttractor* getLocatorNode() { return attractor; }
    const LightningNodeAttractor* getLocatorNodeConst() const { return attractor; }
    // The node as a lightning locator, or null.
    static LightningLocatorNode* from(Node* node);

    LightningNodeAttractor* attractor = nullptr;

private:
    LightningLocatorNode* m_kindNext;
    LightningLocatorNode* m_kindPrev;
};

}  // namespace mud
