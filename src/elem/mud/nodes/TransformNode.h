#pragma once

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/nodes/DagNode.h"
#include "elem/mud/nodes/DagParent.h"
#include "elem/resdata/MayaTransform.h"
#include "elem/resdata/SpecialTransformData.h"

namespace mud {

struct GenericTransform;

// A transform in the hierarchy ("transform"): a local matrix from its
// translate, rotate and scale attributes and its pivots, put under the
// matrix its parent mode makes of the parent's, and handed to its
// children.
class TransformNode : public DagNode, public DagParent, public twig::SpecialTransformData {
public:
    enum Attr {
        LOD_VISIBILITY = 0,
        TRANSLATE_X = 1,
        ROTATE_X = 4,
        SCALE_X = 7,
    };
    // Mask bits of attributes 1 to 9.
    static constexpr unsigned kTransformBits = 0x3FEu;
    static constexpr unsigned kEffectInputOffset = twig::TransformNodeData::kEffectInputOffset;
    // The record's bytes up to the end of the transform's own fields.
    static constexpr unsigned kRecordSize = twig::TransformNodeData::kSize;

    TransformNode();

    // Fails on a parent mode above 10 or a rotate order above 5.
    bool init(const NodeParams* params) override;
    bool link(const NodeParams* params) override;
    void updateNode(unsigned changedMask) override;
    // The only child's shape node; null without a child or with several.
    Node* getShapeNode() override;
    TransformNode* isTransformNode() override;
    Node* isNode() override;
    bent::Vec3f getScaleVector() const override;

    virtual void calculateLocalTransform(bent::Mat4f* m) const;
    void updateWorldTransform();

    void getParentWorldTransform(bent::Mat4f* m) const override;
    void getParentScale(bent::Vec3f* s) const override;
    void getCameraPos(bent::Vec3f* p) const override;
    void getCameraOrient(bent::Quat4f* q) const override;
    void getPlayerPos(bent::Vec3f* p) const override;
    void getPlayerOrient(bent::Quat4f* q) const override;
    using DagNode::getParentWorldTransform;

    bool isInputNode() const { return data()->isEffectInput(); }
    bool isEffectInput() const { return isInputNode(); }
    void overrideLocalTransform(const bent::Mat4f& m);
    void overrideWorldTransform(const bent::Mat4f& m);
    void getEffectInputAttrs(GenericTransform* g) const;
    // Without components nothing is read: their fields are not filled.
    void setEffectInputAttrs(const GenericTransform& g);

    const twig::TransformNodeData* data() const { return twig::TransformNodeData::at(record); }
    bent::Vec3f attrVec(int first) const {
        return bent::Vec3f(attributes[first], attributes[first + 1], attributes[first + 2]);
    }

    bool localOverridden;
    bool rotationFeedsOthers;
    bool worldIsLocal;
    bent::Mat4f local;
};

// A joint ("joint"): Maya's joint matrix; pivots are not read.
class JointNode : public TransformNode {
public:
    void updateNode(unsigned changedMask) override;
    void calculateLocalTransform(bent::Mat4f* m) const override;

    const twig::JointNodeData* jointData() const { return twig::JointNodeData::at(record); }
};

// A level-of-detail selector ("lod"): cross-fades ten detail levels by the
// camera's distance from its rotate pivot.
class LODNode : public TransformNode {
public:
    static constexpr unsigned kSwitchDistanceOffset = 84;
    static constexpr int kLevels = 10;
    enum Attr { CAMERA_DISTANCE = 10, OUTPUT_0 = 11 };

    LODNode();

    bool init(const NodeParams* params) override;
    void updateNode(unsigned changedMask) override;
    LODNode* isLODNode() override;

    float getSwitchDistance(int i) const;

    bent::Vec3f centre;
    float level;
    float lastDistance;
};

extern bent::DebugOption cfg_lodCrossfade;

}  // namespace mud
