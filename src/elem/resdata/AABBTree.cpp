#include "elem/resdata/AABBTree.h"

#include "elem/bent/geometry/DualBoundingBox.h"

namespace twig {

namespace {

// Per code (flags | overlap bits): the step of the walk. A step that goes to
// one child loops; only code 3 recurses, into child 0, before child 1.
enum Step : uint8_t {
    END,
    GO0,        // go to inner child 0
    GO1,        // go to inner child 1
    WALK0_GO1,  // walk inner child 0 completely, then go to child 1
    ADD0,       // append leaf child 0, end
    ADD0_GO1,   // append leaf child 0, go to child 1
    ADD1,       // append leaf child 1, end
    ADD1_GO0,   // append leaf child 1, go to child 0
    ADD0_ADD1,  // append both leaves, end
};

constexpr Step kSteps[24] = {
    END, GO0,  GO1,  WALK0_GO1,  // two inner children
    END, ADD0, GO1,  ADD0_GO1,   // child 0 a leaf
    END, GO0,  ADD1, ADD1_GO0,   // child 1 a leaf
    END, ADD0, ADD1, ADD0_ADD1,  // two leaves
    END, GO0,  END,  END,        // one inner child
    END, ADD0, END,  END,        // one leaf child
};

Step stepOf(unsigned code) { return code < 24 ? kSteps[code] : END; }

// Only the node's boxes decide, inclusive on all six sides.
unsigned overlapBits(const AABBTreeNode* n, const bent::BoundingBox& q) {
    return (n->getBox(0).overlaps(q) ? 1u : 0u) | (n->getBox(1).overlaps(q) ? 2u : 0u);
}

// The walk of the box and point queries. bits(node) gives the overlap bits
// of the node's two boxes; a step that goes to one child loops, and only
// code 3 recurses.
template <class Bits, class Emit>
void walkTree(const AABBTree* tree, unsigned n, const Bits& bits, unsigned lastCode,
              const Emit& emit) {
    for (;;) {
        const AABBTreeNode* node = tree->getNode(n);
        unsigned code = node->getFlags() | bits(node);
        switch (code <= lastCode ? stepOf(code) : END) {
            case GO0:
                n = node->getChild(0);
                continue;
            case GO1:
                n = node->getChild(1);
                continue;
            case WALK0_GO1:
                walkTree(tree, node->getChild(0), bits, lastCode, emit);
                n = node->getChild(1);
                continue;
            case ADD0:
                emit(node->getChild(0));
                return;
            case ADD0_GO1:
                emit(node->getChild(0));
                n = node->getChild(1);
                continue;
            case ADD1:
                emit(node->getChild(1));
                return;
            case ADD1_GO0:
                emit(node->getChild(1));
                n = node->getChild(0);
                continue;
            case ADD0_ADD1:
                emit(node->getChild(0));
                emit(node->getChild(1));
                return;
            case END:
                return;
        }
    }
}

}  // namespace

unsigned AABBTree::stepUses(unsigned code) {
    switch (stepOf(code)) {
        case GO0:
            return kInner0;
        case GO1:
            return kInner1;
        case WALK0_GO1:
            return kInner0 | kInner1;
        case ADD0:
            return kLeaf0;
        case ADD0_GO1:
            return kLeaf0 | kInner1;
        case ADD1:
            return kLeaf1;
        case ADD1_GO0:
            return kLeaf1 | kInner0;
        case ADD0_ADD1:
            return kLeaf0 | kLeaf1;
        case END:
            break;
    }
    return 0;
}

unsigned AABBTree::checkBox(const bent::BoundingBox& box,
                            bent::StackArray<unsigned int>& out) const {
    out.clear();
    if (getNodeCount() == 0) return 0;
    walkTree(
        this, 0, [&box](const AABBTreeNode* n) { return overlapBits(n, box); }, 23,
        [&out](unsigned i) { out.append(i); });
    return out.size();
}

void AABBTree::walk(const bent::BoundingBox& box, void (*emit)(void*, unsigned),
                    void* context) const {
    if (getNodeCount() == 0) return;
    walkTree(
        this, 0, [&box](const AABBTreeNode* n) { return overlapBits(n, box); }, 23,
        [emit, context](unsigned i) { emit(context, i); });
}

unsigned AABBTree::checkPoint(const float* point, bent::StackArray<unsigned int>& out) const {
    out.clear();
    if (getNodeCount() == 0) return 0;
    // This walk knows no nodes without a second child: their codes end it.
    walkTree(
        this, 0,
        [point](const AABBTreeNode* n) {
            bent::DualBoundingBox dual(n->getBox(0), n->getBox(1));
            return static_cast<unsigned>(dual.contains(point));
        },
        15, [&out](unsigned i) { out.append(i); });
    return out.size();
}

unsigned AABBTree::childUses(unsigned flags) {
    unsigned uses = 0;
    for (unsigned bits = 0; bits < 4; ++bits) uses |= stepUses(flags | bits);
    uses |= flags & AABBTreeNode::kChild0Leaf ? kLeaf0 : kInner0;
    if (!(flags & AABBTreeNode::kNoChild1))
        uses |= flags & AABBTreeNode::kChild1Leaf ? kLeaf1 : kInner1;
    return uses;
}

void AABBTree::walkOriented(unsigned n, const bent::OrientedBoundingBox& box,
                            void (*emit)(void*, unsigned), void* context) const {
    const AABBTreeNode* node = getNode(n);
    unsigned flags = node->getFlags();
    int hits = box.overlaps(bent::DualBoundingBox(node->getBox(0), node->getBox(1)));
    // The stored box of a missing child meets no box query, but an oriented
    // box made from an empty box has no finite extent: its test proves
    // nothing, and child 1's index may name any node, even an ancestor.
    if (flags & AABBTreeNode::kNoChild1) hits &= 1;
    for (int k = 0; k < 2; ++k) {
        if (!(hits & (1 << k))) continue;
        if (flags & (k == 0 ? AABBTreeNode::kChild0Leaf : AABBTreeNode::kChild1Leaf)) {
            emit(context, node->getChild(k));
        } else {
            walkOriented(node->getChild(k), box, emit, context);
        }
    }
}

void AABBTree::walk(const bent::OrientedBoundingBox& box, void (*emit)(void*, unsigned),
                    void* context) const {
    if (getNodeCount() == 0) return;
    walkOriented(0, box, emit, context);
}

unsigned AABBTree::checkBox(const bent::OrientedBoundingBox& box,
                            bent::StackArray<unsigned int>& out) const {
    out.clear();
    if (getNodeCount() == 0) return 0;
    walk(
        box, [](void* o, unsigned i) { static_cast<bent::StackArray<unsigned>*>(o)->append(i); },
        &out);
    return out.size();
}

void AABBTree::getTreeBounds(bent::BoundingBox* out) const {
    if (getNodeCount() == 0) {
        out->clear();
        return;
    }
    const AABBTreeNode* root = getNode(0);
    out->setUnion(root->getBox(0), root->getBox(1));
}

}  // namespace twig
