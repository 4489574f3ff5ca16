#pragma once

#include <cstdint>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/geometry/OrientedBoundingBox.h"
#include "elem/bent/memory/StackArray.h"

namespace twig {

// A node of the static box tree of a collision section: the boxes of both
// children, so a walk decides which to enter from the node it stands on.
// A view over 56 big-endian bytes.
class AABBTreeNode {
public:
    static constexpr unsigned kSize = 56;
    static constexpr unsigned kChild0Leaf = 0x4;
    static constexpr unsigned kChild1Leaf = 0x8;
    static constexpr unsigned kNoChild1 = 0x10;

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    bent::BoundingBox getBox(int child) const {
        const uint8_t* b = bytes() + 24 * child;
        return bent::BoundingBox(
            bent::Vec3f(bent::loadBEF32(b), bent::loadBEF32(b + 4), bent::loadBEF32(b + 8)),
            bent::Vec3f(bent::loadBEF32(b + 12), bent::loadBEF32(b + 16), bent::loadBEF32(b + 20)));
    }
    // A mesh index for a leaf child, a node index for an inner one.
    unsigned getChild(int child) const { return bent::loadBE16(bytes() + 48 + 2 * child); }
    unsigned getFlags() const { return bytes()[52]; }

protected:
    AABBTreeNode() = default;
};

// The box tree over the meshes of a collision section, built offline and
// read in place: a node count, then the nodes; node 0 is the root.
class AABBTree {
public:
    static const AABBTree* at(const void* bytes) { return static_cast<const AABBTree*>(bytes); }

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    unsigned getNodeCount() const { return bent::loadBE32(bytes()); }
    void setNodeCount(unsigned count) { bent::storeBE32(const_cast<uint8_t*>(bytes()), count); }
    const AABBTreeNode* getNodeBase() const {
        return reinterpret_cast<const AABBTreeNode*>(bytes() + 4);
    }
    const AABBTreeNode* getNode(unsigned i) const {
        return reinterpret_cast<const AABBTreeNode*>(bytes() + 4 + AABBTreeNode::kSize * i);
    }

    // Empties out and appends the index of every mesh whose box the walk
    // reaches with a box that meets the query (bounds included).
    unsigned checkBox(const bent::BoundingBox& box, bent::StackArray<unsigned int>& out) const;
    // The same walk with point containment; flag 0x10 ends it.
    unsigned checkPoint(const float* point, bent::StackArray<unsigned int>& out) const;
    // Recurses into every overlapping inner child, child 0 first; a node
    // without a second child is walked into child 0 only.
    unsigned checkBox(const bent::OrientedBoundingBox& box,
                      bent::StackArray<unsigned int>& out) const;
    // The walks of the two checkBox forms, telling emit each mesh index in
    // the order checkBox lists it.
    void walk(const bent::BoundingBox& box, void (*emit)(void* context, unsigned index),
              void* context) const;
    void walk(const bent::OrientedBoundingBox& box, void (*emit)(void* context, unsigned index),
              void* context) const;
    // The union of the root's boxes; the empty box for an empty tree.
    void getTreeBounds(bent::BoundingBox* out) const;

    // What one step of the box walk reads at a node, by its code (the
    // node's flags with bit 0 set when child 0's box meets the query and
    // bit 1 when child 1's does). Load-time checks use it to see every
    // child a walk can reach.
    enum StepUse : unsigned {
        kInner0 = 0x1,
        kLeaf0 = 0x2,
        kInner1 = 0x4,
        kLeaf1 = 0x8,
    };
    static unsigned stepUses(unsigned code);
    // Every child that any walk can read at a node with these flags.
    static unsigned childUses(unsigned flags);

protected:
    AABBTree() = default;

private:
    void walkOriented(unsigned node, const bent::OrientedBoundingBox& box,
                      void (*emit)(void*, unsigned), void* context) const;
};

}  // namespace twig
