#pragma once

#include <cstdint>

#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/geometry/ClipFrustum.h"
#include "elem/bent/geometry/OrientedBoundingBox.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/bent/memory/StackArray.h"

namespace bent {

class BooBranch;
class BooTreeBase;

// The common part of leaves and branches. The 64-bit path key is kept as a
// high and a low word; bit 63 marks a leaf, the other bits interleave the
// coordinates of a point of the node's box.
class BooNode {
public:
    static constexpr uint32_t kLeafBit = 0x80000000u;

    bool isLeaf() const { return (pathHi & kLeafBit) != 0; }
    uint64_t getPath() const { return (static_cast<uint64_t>(pathHi) << 32) | pathLo; }
    const BoundingBox& getBooBounds() const { return box; }
    BooBranch* getParent() const { return parent; }

    BoundingBox box;
    uint32_t pathHi = kLeafBit;
    uint32_t pathLo = 0;
    BooBranch* parent = nullptr;
};

// Its box is the union of its children's, its key child 0's without the
// leaf bit: the key of the leftmost leaf below it.
class BooBranch : public BooNode {
public:
    BooBranch() {
        pathHi = 0;
        child[0] = child[1] = nullptr;
    }

    BooNode* child[2];
};

// An indexed object begins with its leaf. The leaf carries the branch its
// insertion needs, so the tree never allocates. A leaf is outside any tree
// (tree null), in a tree but unlinked (parent null, its box empty), or
// linked.
class BooLeaf : public BooNode {
public:
    BooLeaf() = default;
    // The tree points at the leaf and its spare branch.
    BooLeaf(const BooLeaf&) = delete;
    BooLeaf& operator=(const BooLeaf&) = delete;

    BooTreeBase* getTree() const { return tree; }

    // Moves the leaf within its tree; a leaf whose key point stays inside
    // its new box keeps its place and costs one refit.
    void setBooBounds(const BoundingBox& b);

    // Key from a random point of the box (three draws from the default
    // random stream), quantised to 1/128 unit.
    void calcPathFromBounds();
    // The key point back: exact to the 1/128 grid within +-8192 units.
    Vec3f pathToPoint() const;

    BooTreeBase* tree = nullptr;
    BooBranch spare;
};

// Dynamic box tree, two children to a branch, ordered by the leaves' keys.
// A sentinel leaf stays leftmost, so the tree is never empty; it is never
// reported. Game thread only.
class BooTreeBase {
public:
    class iterator {
    public:
        explicit iterator(BooLeaf* leaf) : m_leaf(leaf) {}
        BooLeaf* operator*() const { return m_leaf; }
        // Left to right; past the last leaf comes the sentinel, and after it
        // the first leaf again.
        iterator& inc();
        iterator& dec();
        iterator& operator++() { return inc(); }
        iterator& operator--() { return dec(); }
        bool operator==(const iterator& o) const { return m_leaf == o.m_leaf; }
        bool operator!=(const iterator& o) const { return m_leaf != o.m_leaf; }

    private:
        BooLeaf* m_leaf;
    };

    static constexpr uint32_t kSentinelPathHi = 0x87654321u;
    static constexpr uint32_t kSentinelPathLo = 0x12345678u;

    BooTreeBase();
    // Points into itself.
    BooTreeBase(const BooTreeBase&) = delete;
    BooTreeBase& operator=(const BooTreeBase&) = delete;

    // A leaf with an empty box joins the tree unlinked.
    void addLeaf(BooLeaf* leaf);
    // Afterwards the leaf belongs to no tree; every other leaf keeps its
    // place.
    void removeLeaf(BooLeaf* leaf);

    // Each empties out and appends every linked leaf that the query meets
    // (touching counts), left to right; returns the count, which stops at
    // what the scratch memory holds.
    int getOverlaps(const BoundingBox& q, StackArray<BooLeaf*>& out) const;
    int getOverlaps(const OrientedBoundingBox& q, StackArray<BooLeaf*>& out) const;
    int getFrustumOverlaps(const ClipFrustum& f, StackArray<BooLeaf*>& out) const;
    // Both leaves of every overlapping pair as consecutive entries; returns
    // the number of entries.
    int getOverlapPairs(StackArray<BooLeaf*>& out) const;

    iterator begin() const;
    iterator end() const { return iterator(const_cast<BooLeaf*>(&m_sentinel)); }

    // Branches above the leaf, 0 when unlinked.
    static int getDepth(const BooLeaf* leaf);

    const BooNode* getRoot() const { return m_root; }
    const BooLeaf* getSentinel() const { return &m_sentinel; }

    // Refits the branches from b to the root.
    static void fixBoundsToRoot(BooBranch* b);

private:
    template <class Test>
    int collect(const Test& test, StackArray<BooLeaf*>& out) const;
    bool pairs(const BooNode* x, const BooNode* y, StackArray<BooLeaf*>& out) const;
    void replaceChild(BooBranch* parent, BooNode* from, BooNode* to);

    BooNode* m_root;
    BooLeaf m_sentinel;
};

}  // namespace bent
