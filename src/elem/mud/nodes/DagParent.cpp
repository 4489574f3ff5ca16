/*
 * Holds the world transform and level-of-detail alpha that children read through their parent
 * pointer, and marks the children changed only when a new value differs from the stored one.
 */
#include "elem/mud/nodes/DagParent.h"

#include "elem/mud/nodes/DagNode.h"
#include "elem/mud/nodes/NodeGraph.h"

namespace mud {

DagParent::DagParent()
    : worldTransform(bent::Mat4f::identity), firstChild(nullptr), combinedLODAlpha(1.0f) {}

bent::Vec3f DagParent::getScaleVector() const { return bent::Vec3f(1.0f, 1.0f, 1.0f); }

Node* DagParent::isNode() { return nullptr; }

// Empties the child list without notifying the children or touching their own parent and sibling
// pointers.
void DagParent::reset() {
    worldTransform = bent::Mat4f::identity;
    firstChild = nullptr;
    combinedLODAlpha = 1.0f;
}

void DagParent::setWorldTransform(const bent::Mat4f& m) {
    if (m == worldTransform) return;
    worldTransform = m;
    notifyChildren(Node::kChangedParentTransform);
}

void DagParent::setCombinedLODAlpha(float a) {
    if (a == combinedLODAlpha) return;
    combinedLODAlpha = a;
    // Bit 0 belongs to attribute 0, which calcLODAlpha multiplies by this alpha.
    notifyChildren(1);
}

void DagParent::notifyChildren(unsigned mask) {
    for (DagNode* c = firstChild; c != nullptr; c = c->nextSibling) c->markChanged(mask);
}

}  // namespace mud
