#pragma once

#include <cstddef>
#include <vector>

#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/bent/memory/Heap.h"

// The octree over every point of a path network, built once per level.

// A point of a path network: where it lies, its index in its path and its
// path's index in the network.
struct OctreePoint {
    bent::Vec3f position;
    int pointIndex;
    int pathIndex;
};

using OctreePointVector = std::vector<OctreePoint>;

// An inner node with up to eight children (null for an empty octant), or a
// leaf with its point. Octant bit 0 is set for x above the box centre, bit
// 1 for y, bit 2 for z; a coordinate at the centre goes to the lower half.
// Points at one position, or in a box too deep to split further, share a
// leaf, so inserting a repeated point ends. Nodes live on the system
// allocator (heap -2), like the networks that own them.
class OctreeNode {
public:
    // An inner node without children.
    explicit OctreeNode(const bent::BoundingBox& box);
    OctreeNode(const bent::BoundingBox& box, const OctreePoint& p);
    ~OctreeNode();
    OctreeNode(const OctreeNode&) = delete;
    OctreeNode& operator=(const OctreeNode&) = delete;

    static void* operator new(size_t size);
    static void operator delete(void* p);

    bool isLeafNode() const { return m_leaf; }
    const OctreePoint& point() const { return m_point; }
    // The leaf's other points at (or too near to split from) its point.
    const std::vector<OctreePoint, bent::heap_allocator<OctreePoint, -2>>& sharedPoints() const {
        return m_shared;
    }
    OctreeNode* child(int octant) const { return m_leaf ? nullptr : m_children[octant]; }

    void insert(const OctreePoint& p);
    // Appends the points inside box, octant 0 to 7, depth first.
    void findOverlaps(const bent::BoundingBox& box, OctreePointVector& out) const;
    void debugRender() const;

    // Splitting stops this deep; a box is then a millionth of the root's.
    static constexpr int kMaxDepth = 20;

    bent::BoundingBox box;

private:
    void insertAt(const OctreePoint& p, int depth);
    int octantOf(const bent::Vec3f& p) const;
    bent::BoundingBox octantBox(int octant) const;

    bool m_leaf;
    OctreeNode* m_children[8];
    OctreePoint m_point;
    std::vector<OctreePoint, bent::heap_allocator<OctreePoint, -2>> m_shared;
};
