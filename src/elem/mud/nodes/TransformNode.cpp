#include "elem/mud/nodes/TransformNode.h"

namespace mud {

Node* TransformNode::getShapeNode() {
    DagNode* child = firstChild;
    if (child == nullptr || child->nextSibling != nullptr) return nullptr;
    return child->getShapeNode();
}

TransformNode* TransformNode::isTransformNode() { return this; }
Node* TransformNode::isNode() { return this; }
void TransformNode::updateNode(unsigned) {}

LODNode* LODNode::isLODNode() { return this; }

}  // namespace mud
