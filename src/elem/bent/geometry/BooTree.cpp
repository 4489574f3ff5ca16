/*
 * Keeps boxes in a binary tree so that overlap queries can drop whole subtrees. A leaf gets a key
 * by interleaving the grid coordinates of a point drawn from its box; insertion follows the keys
 * down to the closest relative and hangs both under the branch stored inside the new leaf. Linking
 * and unlinking refit the branches above the change. Queries walk the same links, so the tree must
 * not change while one runs, and a leaf has to be removed before its storage goes away.
 */
#include "elem/bent/geometry/BooTree.h"

#include <cmath>

namespace bent {

namespace {

constexpr uint64_t kLeafBit64 = 1ull << 63;
constexpr float kGridScale = 128.0f;

// Moves bit j of a byte to bit 3j.
struct TripleBits {
    uint32_t v[256];
    constexpr TripleBits() : v() {
        for (int b = 0; b < 256; ++b) {
            uint32_t r = 0;
            for (int j = 0; j < 8; ++j)
                if (b & (1 << j)) r |= 1u << (3 * j);
            v[b] = r;
        }
    }
};
constexpr TripleBits triple_bits;

// floor(c * 128) as a 32-bit integer. Clamped as a float first: a huge or
// non-finite coordinate must not reach the conversion.
int32_t quantise(float c) {
    float v = std::floor(c * kGridScale);
    if (v != v) return 0;
    if (v <= -2147483648.0f) return INT32_MIN;
    // 2^31 is exact as a float while INT32_MAX is not, so the limit is tested from above.
    if (v >= 2147483648.0f) return INT32_MAX;
    return static_cast<int32_t>(v);
}

// The low 21 bits of q spread to every third bit.
uint64_t spread21(int32_t q) {
    // Bits above 20 are dropped, so coordinates beyond the signed 21-bit range wrap: 8192 gives q
    // = 2^20, whose lone set bit is the sign in gather21 and reads back as -8192.
    uint32_t u = static_cast<uint32_t>(q);
    return static_cast<uint64_t>(triple_bits.v[u & 0xFF]) |
           (static_cast<uint64_t>(triple_bits.v[(u >> 8) & 0xFF]) << 24) |
           (static_cast<uint64_t>(triple_bits.v[(u >> 16) & 0x1F]) << 48);
}

// Every third bit back, as a signed 21-bit number.
int32_t gather21(uint64_t key) {
    uint64_t x = key & 0x1249249249249249ull;
    x = (x ^ (x >> 2)) & 0x10C30C30C30C30C3ull;
    x = (x ^ (x >> 4)) & 0x100F00F00F00F00Full;
    x = (x ^ (x >> 8)) & 0x001F0000FF0000FFull;
    x = (x ^ (x >> 16)) & 0x001F00000000FFFFull;
    x = (x ^ (x >> 32)) & 0x00000000001FFFFFull;
    uint32_t r = static_cast<uint32_t>(x);
    if (r & (1u << 20)) r |= 0xFFE00000u;
    return static_cast<int32_t>(r);
}

inline uint64_t keyOf(const BooNode* n) { return n->getPath() & ~kLeafBit64; }

// a and b share their most significant set bit.
inline bool sameTopBit(uint64_t a, uint64_t b) { return (a & b) > (a ^ b); }

inline BooBranch* asBranch(BooNode* n) { return static_cast<BooBranch*>(n); }
inline const BooBranch* asBranch(const BooNode* n) { return static_cast<const BooBranch*>(n); }

}  // namespace

void BooLeaf::calcPathFromBounds() {
    Vec3f p = box.randomPoint();
    uint64_t key = (spread21(quantise(p.x)) << 2) | (spread21(quantise(p.y)) << 1) |
                   spread21(quantise(p.z)) | kLeafBit64;
    pathHi = static_cast<uint32_t>(key >> 32);
    pathLo = static_cast<uint32_t>(key);
}

Vec3f BooLeaf::pathToPoint() const {
    uint64_t key = getPath();
    return Vec3f(static_cast<float>(gather21(key >> 2)) / kGridScale,
                 static_cast<float>(gather21(key >> 1)) / kGridScale,
                 static_cast<float>(gather21(key)) / kGridScale);
}

void BooLeaf::setBooBounds(const BoundingBox& b) {
    if (b == box) return;
    if (tree == nullptr) {
        box = b;
        return;
    }
    // A leaf with an empty box is unlinked, so going from or to empty needs the full route below.
    // Otherwise the key still names a point of the new box and the leaf may stay.
    if (!box.isEmpty() && !b.isEmpty() && b.contains(pathToPoint())) {
        box = b;
        if (parent != nullptr) BooTreeBase::fixBoundsToRoot(parent);
        return;
    }
    // removeLeaf clears tree, so it is kept here. The box changes between the two calls because
    // addLeaf draws the new key from it.
    BooTreeBase* t = tree;
    t->removeLeaf(this);
    box = b;
    t->addLeaf(this);
}

BooTreeBase::BooTreeBase() : m_root(&m_sentinel) {
    m_sentinel.pathHi = kSentinelPathHi;
    m_sentinel.pathLo = kSentinelPathLo;
}

void BooTreeBase::fixBoundsToRoot(BooBranch* b) {
    for (; b != nullptr; b = b->parent) {
        BoundingBox u;
        u.setUnion(b->child[0]->box, b->child[1]->box);
        uint32_t hi = b->child[0]->pathHi & ~BooNode::kLeafBit;
        uint32_t lo = b->child[0]->pathLo;
        // Everything above was right before the change: once a branch comes
        // out as it was, so do all its ancestors.
        if (u == b->box && hi == b->pathHi && lo == b->pathLo) break;
        b->box = u;
        b->pathHi = hi;
        b->pathLo = lo;
    }
}

void BooTreeBase::replaceChild(BooBranch* parent, BooNode* from, BooNode* to) {
    if (parent == nullptr)
        m_root = to;
    else
        parent->child[parent->child[0] == from ? 0 : 1] = to;
}

void BooTreeBase::addLeaf(BooLeaf* leaf) {
    if (leaf == &m_sentinel) return;
    // Linked twice, its spare branch would serve two places.
    if (leaf->tree != nullptr) leaf->tree->removeLeaf(leaf);
    // Set before the empty test, so that setBooBounds can link the leaf once its box fills.
    leaf->tree = this;
    leaf->parent = nullptr;
    if (leaf->box.isEmpty()) return;
    leaf->calcPathFromBounds();

    const uint64_t key = keyOf(leaf);
    BooNode* n = m_root;
    while (!n->isLeaf()) {
        BooBranch* b = asBranch(n);
        // The XOR is smaller for the child that shares the longer key prefix. When both first
        // differ from the key at the same bit, the children are closer to each other than to the
        // leaf, which then joins above them. With children 0001 and 0010, key 0011 gives 2 and 1
        // and descends into child 1; key 1000 gives 9 and 10, both topped by bit 3, and stops.
        uint64_t d0 = key ^ keyOf(b->child[0]);
        uint64_t d1 = key ^ keyOf(b->child[1]);
        if (d0 != 0 && d1 != 0 && sameTopBit(d0, d1)) break;
        n = b->child[d0 <= d1 ? 0 : 1];
    }

    BooBranch* b = &leaf->spare;
    BooBranch* up = n->parent;
    replaceChild(up, n, b);
    b->parent = up;
    // The newcomer takes child 1 whichever key is greater, which is what keeps the sentinel
    // leftmost.
    b->child[0] = n;
    b->child[1] = leaf;
    n->parent = b;
    leaf->parent = b;
    fixBoundsToRoot(b);
}

void BooTreeBase::removeLeaf(BooLeaf* leaf) {
    if (leaf == &m_sentinel) return;
    BooBranch* p = leaf->parent;
    if (p == nullptr) {
        leaf->tree = nullptr;
        return;
    }
    BooNode* sibling = p->child[p->child[0] == leaf ? 1 : 0];
    BooBranch* up = p->parent;
    replaceChild(up, p, sibling);
    sibling->parent = up;
    fixBoundsToRoot(up);

    // This has to follow the relinking and the refit, since the spare may be the sibling or a
    // branch just changed. Example: the sentinel and A hang under A's spare, then B pairs with A
    // under B's spare. Removing A frees B's spare, so A's spare is copied there and ends up over
    // the sentinel and B.
    BooBranch* spare = &leaf->spare;
    if (p != spare) {
        // The spare branch serves elsewhere: move it into the freed storage
        // so the leaf can take its own branch away.
        p->box = spare->box;
        p->pathHi = spare->pathHi;
        p->pathLo = spare->pathLo;
        p->parent = spare->parent;
        p->child[0] = spare->child[0];
        p->child[1] = spare->child[1];
        p->child[0]->parent = p;
        p->child[1]->parent = p;
        replaceChild(p->parent, spare, p);
    }
    // Left stale, box and key could match the first refit after a relink, which would stop there
    // and leave the ancestors too small.
    spare->box.clear();
    spare->parent = nullptr;
    spare->child[0] = spare->child[1] = nullptr;
    leaf->parent = nullptr;
    leaf->tree = nullptr;
}

// Depth-first, child 0 first. A node's box is tested before the node is entered, which loses
// nothing only if test accepts a box whenever it accepts something inside it.
template <class Test>
int BooTreeBase::collect(const Test& test, StackArray<BooLeaf*>& out) const {
    out.clear();
    const BooNode* n = m_root;
    if (!test(n->box)) return 0;
    // Walks by the parent links: no stack, however deep the tree.
    for (;;) {
        if (n->isLeaf()) {
            if (n != &m_sentinel && !out.append(static_cast<BooLeaf*>(const_cast<BooNode*>(n))))
                break;  // the scratch memory is full
        } else {
            const BooBranch* b = asBranch(n);
            if (test(b->child[0]->box)) {
                n = b->child[0];
                continue;
            }
            if (test(b->child[1]->box)) {
                n = b->child[1];
                continue;
            }
        }
        // Up to the nearest unvisited child 1 that the query meets.
        for (;;) {
            const BooBranch* p = n->parent;
            if (p == nullptr) return static_cast<int>(out.count);
            if (n == p->child[0] && test(p->child[1]->box)) {
                n = p->child[1];
                break;
            }
            n = p;
        }
    }
    return static_cast<int>(out.count);
}

int BooTreeBase::getOverlaps(const BoundingBox& q, StackArray<BooLeaf*>& out) const {
    return collect([&q](const BoundingBox& b) { return q.overlaps(b); }, out);
}

int BooTreeBase::getOverlaps(const OrientedBoundingBox& q, StackArray<BooLeaf*>& out) const {
    return collect([&q](const BoundingBox& b) { return q.overlaps(b); }, out);
}

int BooTreeBase::getFrustumOverlaps(const ClipFrustum& f, StackArray<BooLeaf*>& out) const {
    return collect([&f](const BoundingBox& b) { return f.overlaps(b); }, out);
}

// Returns false only when out is full, which unwinds the whole recursion. x is split down to a
// leaf before y is, so the leaf under x comes first in a pair.
bool BooTreeBase::pairs(const BooNode* x, const BooNode* y, StackArray<BooLeaf*>& out) const {
    if (!x->box.overlaps(y->box)) return true;
    if (x->isLeaf() && y->isLeaf()) {
        if (x == &m_sentinel || y == &m_sentinel) return true;
        if (!out.append(static_cast<BooLeaf*>(const_cast<BooNode*>(x)))) return false;
        if (!out.append(static_cast<BooLeaf*>(const_cast<BooNode*>(y)))) {
            --out.count;  // never half a pair
            return false;
        }
        return true;
    }
    if (!x->isLeaf()) {
        const BooBranch* b = asBranch(x);
        return pairs(b->child[0], y, out) && pairs(b->child[1], y, out);
    }
    const BooBranch* b = asBranch(y);
    return pairs(x, b->child[0], out) && pairs(x, b->child[1], out);
}

int BooTreeBase::getOverlapPairs(StackArray<BooLeaf*>& out) const {
    out.clear();
    // Every branch in turn, walked by the parent links; each pairs the
    // subtrees of its two children.
    const BooNode* n = m_root;
    for (;;) {
        if (!n->isLeaf()) {
            const BooBranch* b = asBranch(n);
            // Two leaves have one lowest common branch, and only there do they fall on different
            // sides, so a pair is reported once. Three leaves that all overlap give 6 entries.
            if (!pairs(b->child[0], b->child[1], out)) break;
            n = b->child[0];
            continue;
        }
        for (;;) {
            const BooBranch* p = n->parent;
            if (p == nullptr) return static_cast<int>(out.count);
            if (n == p->child[0]) {
                n = p->child[1];
                break;
            }
            n = p;
        }
    }
    return static_cast<int>(out.count);
}

BooTreeBase::iterator BooTreeBase::begin() const {
    iterator it = end();
    return it.inc();
}

BooTreeBase::iterator& BooTreeBase::iterator::inc() {
    const BooNode* n = m_leaf;
    // Up past every child 1; from the root wrap round to the leftmost leaf.
    while (n->parent != nullptr && n == n->parent->child[1]) n = n->parent;
    // An unlinked leaf has no parent and steps to itself, so move the iterator on before removing
    // its leaf.
    n = n->parent != nullptr ? n->parent->child[1] : n;
    while (!n->isLeaf()) n = asBranch(n)->child[0];
    m_leaf = static_cast<BooLeaf*>(const_cast<BooNode*>(n));
    return *this;
}

BooTreeBase::iterator& BooTreeBase::iterator::dec() {
    const BooNode* n = m_leaf;
    while (n->parent != nullptr && n == n->parent->child[0]) n = n->parent;
    n = n->parent != nullptr ? n->parent->child[0] : n;
    while (!n->isLeaf()) n = asBranch(n)->child[1];
    m_leaf = static_cast<BooLeaf*>(const_cast<BooNode*>(n));
    return *this;
}

int BooTreeBase::getDepth(const BooLeaf* leaf) {
    int depth = 0;
    for (const BooBranch* b = leaf->parent; b != nullptr; b = b->parent) ++depth;
    return depth;
}

}  // namespace bent
