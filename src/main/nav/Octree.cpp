/*
 * Sorts points into boxes halved on each axis, so that a box query can skip whole regions. insert
 * descends by octant until it meets an empty one, which gets a new leaf, or a leaf, which is
 * shared or split. A node owns its children, so deleting the root frees the tree.
 */
#include "main/nav/Octree.h"

#include "elem/bent/math/Color4f.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/rancid/geometry/DebugLines.h"

using bent::BoundingBox;
using bent::Vec3f;

OctreeNode::OctreeNode(const BoundingBox& b) : box(b), m_leaf(false), m_children{}, m_point{} {}

OctreeNode::OctreeNode(const BoundingBox& b, const OctreePoint& p)
    : box(b), m_leaf(true), m_children{}, m_point(p) {}

OctreeNode::~OctreeNode() {
    if (m_leaf) return;
    for (OctreeNode* c : m_children) delete c;
}

void* OctreeNode::operator new(size_t size) {
    void* p = bent::bent_malloc(static_cast<unsigned>(size), -2, __FILE__, __LINE__);
    if (p == nullptr) bent::heapAllocatorOutOfMemory(size);
    return p;
}

void OctreeNode::operator delete(void* p) { bent::bent_free(p); }

// In a box from 0 to 10 on each axis, (7, 5, 9) gives 1 + 0 + 4 = octant 5.
int OctreeNode::octantOf(const Vec3f& p) const {
    Vec3f c = (box.min + box.max) * 0.5f;
    return (p.x > c.x ? 1 : 0) | (p.y > c.y ? 2 : 0) | (p.z > c.z ? 4 : 0);
}

// Must split as octantOf does: octant 5 of that box is x 5 to 10, y 0 to 5, z 5 to 10.
BoundingBox OctreeNode::octantBox(int o) const {
    Vec3f c = (box.min + box.max) * 0.5f;
    BoundingBox b;
    b.min = Vec3f(o & 1 ? c.x : box.min.x, o & 2 ? c.y : box.min.y, o & 4 ? c.z : box.min.z);
    b.max = Vec3f(o & 1 ? box.max.x : c.x, o & 2 ? box.max.y : c.y, o & 4 ? box.max.z : c.z);
    return b;
}

void OctreeNode::insert(const OctreePoint& p) { insertAt(p, 0); }

void OctreeNode::insertAt(const OctreePoint& p, int depth) {
    if (m_leaf) {
        if (p.position == m_point.position || depth >= kMaxDepth) {
            bent::ScopedCurrentHeap heap(-2);
            m_shared.push_back(p);
            return;
        }
        // The leaf becomes an inner node over its old point.
        OctreePoint old = m_point;
        // Above kMaxDepth the shared points all lie at the old point's position, so they can move
        // into its octant together without being sorted again.
        auto shared = std::move(m_shared);
        m_leaf = false;
        for (OctreeNode*& c : m_children) c = nullptr;
        int o = octantOf(old.position);
        m_children[o] = new OctreeNode(octantBox(o), old);
        m_children[o]->m_shared = std::move(shared);
    }
    // If both points fall in one octant, the new child splits in turn. With x 1 and 3 in a box
    // from 0 to 8, the first centre, 4, does not part them; the next, 2, does.
    int o = octantOf(p.position);
    if (m_children[o] != nullptr)
        m_children[o]->insertAt(p, depth + 1);
    else
        m_children[o] = new OctreeNode(octantBox(o), p);
}

void OctreeNode::findOverlaps(const BoundingBox& q, OctreePointVector& out) const {
    if (m_leaf) {
        if (q.contains(m_point.position)) out.push_back(m_point);
        for (const OctreePoint& s : m_shared)
            if (q.contains(s.position)) out.push_back(s);
        return;
    }
    for (const OctreeNode* c : m_children) {
        if (c == nullptr) continue;
        // Boxes that merely touch count as overlapping, so a point on its box's face is not
        // skipped before contains decides.
        const BoundingBox& b = c->box;
        if (b.min.x <= q.max.x && q.min.x <= b.max.x && b.min.y <= q.max.y && q.min.y <= b.max.y &&
            b.min.z <= q.max.z && q.min.z <= b.max.z)
            c->findOverlaps(q, out);
    }
}

void OctreeNode::debugRender() const {
    if (m_leaf) {
        rancid::queueDebugBox(box, bent::Color4f::GREEN, bent::Mat4f::identity, 1);
        rancid::queueDebugSphere(m_point.position, 0.25f, bent::Color4f::BLUE);
        return;
    }
    rancid::queueDebugBox(box, bent::Color4f::RED, bent::Mat4f::identity, 1);
    for (const OctreeNode* c : m_children)
        if (c != nullptr) c->debugRender();
}
