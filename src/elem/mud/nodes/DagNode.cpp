#include "elem/mud/nodes/DagNode.h"

#include "elem/mud/nodes/DagParent.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/TransformNode.h"

namespace mud {

DagNode::DagNode() : parent(nullptr), nextSibling(nullptr) {}

bool DagNode::init(const NodeParams* params) {
    if (!Node::init(params)) return false;
    int p = getParentIndex();
    if (p == -1) return true;
    if (p < 0 || p >= graph->getNodeCount()) return false;
    TransformNode* t = graph->getNode(p)->isTransformNode();
    // A node is no parent of itself, and only transform nodes are parents.
    if (t == nullptr || p == index) return false;
    setParent(t);
    return true;
}

Node* DagNode::getShapeNode() { return this; }
DagNode* DagNode::isDagNode() { return this; }

void DagNode::setParent(DagParent* p) {
    parent = p;
    if (p == nullptr) return;
    nextSibling = p->firstChild;
    p->firstChild = this;
}

const bent::Mat4f& DagNode::getParentWorldTransform() const {
    return parent != nullptr ? parent->worldTransform : bent::Mat4f::identity;
}

float DagNode::calcLODAlpha() const {
    return parent != nullptr ? attributes[0] * parent->combinedLODAlpha : attributes[0];
}

}  // namespace mud
