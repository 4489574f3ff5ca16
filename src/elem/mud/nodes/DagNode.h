#pragma once

#include "elem/bent/math/Mat4f.h"
#include "elem/mud/nodes/Node.h"

namespace mud {

class DagParent;

// A node inside the transform hierarchy. Its record holds, at offset 28,
// the index of its parent transform node (-1 for none).
class DagNode : public Node {
public:
    static constexpr unsigned kParentIndexOffset = 28;

    DagNode();

    // Fails, saying why in the debug output, when the record names a parent
    // that is not a transform node of this graph, or a chain of parents that
    // comes back to a node on it.
    bool init(const NodeParams* params) override;
    Node* getShapeNode() override;
    DagNode* isDagNode() override;

    // Children are listed in reverse order of attachment.
    void setParent(DagParent* p);
    const bent::Mat4f& getParentWorldTransform() const;
    float calcLODAlpha() const;
    int getParentIndex() const { return record->loadS32(kParentIndexOffset); }

    DagParent* parent;
    DagNode* nextSibling;
};

}  // namespace mud
