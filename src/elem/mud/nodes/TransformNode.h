#pragma once

#include "elem/mud/nodes/DagNode.h"
#include "elem/mud/nodes/DagParent.h"
#include "elem/resdata/SpecialTransformData.h"

namespace mud {

// A transform in the hierarchy ("transform"), and the parent of the DAG
// nodes under it. Its matrices come with the transform family's behaviour.
class TransformNode : public DagNode, public DagParent, public twig::SpecialTransformData {
public:
    // Record byte: non-zero when an effect graph feeds this node from its
    // driver.
    static constexpr unsigned kEffectInputOffset = 82;
    // The record's bytes up to the end of the transform's own fields.
    static constexpr unsigned kRecordSize = 84;

    // The only child's shape node; null without a child or with several.
    Node* getShapeNode() override;
    TransformNode* isTransformNode() override;
    Node* isNode() override;
    void updateNode(unsigned changedMask) override;

    bool isEffectInput() const { return record->bytes()[kEffectInputOffset] != 0; }
};

// A joint ("joint").
class JointNode : public TransformNode {};

// A level-of-detail selector ("lod").
class LODNode : public TransformNode {
public:
    LODNode* isLODNode() override;
};

}  // namespace mud
