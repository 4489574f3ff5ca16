#include "elem/mud/nodes/DagNode.h"

#include "elem/bent/core/DebugPrint.h"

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
    if (t == nullptr || p == index) {
        bent::dbg_dprintf("Node \"%s\" names node %d, which is no transform, as its parent.\n",
                          name(), p);
        return false;
    }
    // A chain of parents that comes back to a node on it would make every
    // walk up or down the hierarchy endless. Each node checks its own chain
    // before anything links it, through the records: after n steps without
    // reaching the root the chain has returned to a node on it.
    int n = graph->getNodeCount();
    int at = p;
    for (int steps = 0; at != -1; ++steps) {
        DagNode* d = graph->getNode(at)->isDagNode();
        if (d == nullptr) break;
        int up = d->getParentIndex();
        if (up == index || steps >= n) {
            bent::dbg_dprintf("Node \"%s\": its chain of parents comes back to a node on it.\n",
                              name());
            return false;
        }
        if (up < -1 || up >= n) break;
        at = up;
    }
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
