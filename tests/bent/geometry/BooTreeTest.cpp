/*
 * Drives the bounding-volume tree through additions, moves, removals, iteration and queries, and
 * judges it in two ways. The structure is checked by a full walk from the root, and query answers
 * are compared with a plain scan over the tree's own iterator. A fixture owns what the tests
 * share: a scratch region for result arrays, a random stream installed as the default, and a pool
 * of leaves. Each tree is a local of its test, so it dies before the pool does. The position in
 * the random stream doubles as a probe, because putting a leaf into a new place costs three draws
 * while refitting it where it stands costs none.
 */
#include "elem/bent/geometry/BooTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "elem/bent/math/RandomStream.h"
#include "elem/bent/memory/StackMem.h"

namespace bent {
namespace {

class BooTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // m_scratch is an array, so sizeof yields all 65536 bytes rather than a pointer's size.
        // This has to run before a test creates its first StackArray or StackMem, which take their
        // memory from this region.
        stackAllocInitThread(m_scratch, sizeof m_scratch);
        // The stream that was the default is kept for TearDown. m_random dies with the fixture, so
        // the default must not go on pointing at it.
        m_prev = setDefaultRandomStream(&m_random);
        m_leaves.reset(new BooLeaf[kLeaves]);
    }
    // Each test's tree is gone by now; the leaves need no teardown.
    void TearDown() override { setDefaultRandomStream(m_prev); }

    static BoundingBox box(float x0, float y0, float z0, float x1, float y1, float z1) {
        return BoundingBox(Vec3f(x0, y0, z0), Vec3f(x1, y1, z1));
    }
    // Takes six draws, three for the lower corner and three for the extent. Separate declarators
    // are evaluated left to right, which fixes the order of the draws; as constructor arguments
    // they would have no fixed order. With size 0 the box shrinks to a single point.
    BoundingBox randomBox(float range, float size) {
        float x = rrand(-range, range), y = rrand(-range, range), z = rrand(-range, range);
        Vec3f lo(x, y, z);
        float w = rrand(0, size), h = rrand(0, size), d = rrand(0, size);
        return BoundingBox(lo, lo + Vec3f(w, h, d));
    }
    // The index wraps at RandomStream::kWords, so an expected advance has to be computed modulo
    // that value.
    unsigned draws() const { return m_random.getIndex(); }

    // Walks the whole tree and checks every invariant; returns the number of
    // branches.
    int validate(const BooTreeBase& tree) {
        // Counts branches during a depth-first walk that keeps its own stack instead of recursing.
        // An empty tree has the sentinel as its root and yields 0; a tree with one linked leaf
        // yields 1, the branch above the sentinel and that leaf.
        int branches = 0;
        std::vector<const BooNode*> stack = {tree.getRoot()};
        EXPECT_EQ(tree.getRoot()->getParent(), nullptr);
        while (!stack.empty()) {
            const BooNode* n = stack.back();
            stack.pop_back();
            if (n->isLeaf()) {
                const BooLeaf* leaf = static_cast<const BooLeaf*>(n);
                // The sentinel is exempt from the ownership check; every other leaf that can be
                // reached must name this tree.
                if (leaf != tree.getSentinel()) {
                    EXPECT_EQ(leaf->getTree(), &tree);
                }
                continue;
            }
            ++branches;
            const BooBranch* b = static_cast<const BooBranch*>(n);
            BoundingBox u;
            // The box must equal the union of the children exactly. A box left too large after a
            // leaf shrank fails here just like one that is too small.
            u.setUnion(b->child[0]->box, b->child[1]->box);
            EXPECT_EQ(b->box, u);
            // A branch repeats its left child's path with bit 63 cleared, and leaf keys have that
            // bit set. A left leaf with key 0x8000000000000116 therefore gives its branch the path
            // 0x116.
            EXPECT_EQ(b->getPath(), b->child[0]->getPath() & ~(1ull << 63));
            for (const BooNode* c : b->child) {
                EXPECT_EQ(c->getParent(), b);
                stack.push_back(c);
            }
        }
        // The sentinel stays leftmost.
        const BooNode* n = tree.getRoot();
        while (!n->isLeaf()) n = static_cast<const BooBranch*>(n)->child[0];
        EXPECT_EQ(n, tree.getSentinel());
        // As many branches as linked leaves, each one some linked leaf's spare.
        int linked = 0;
        // Every leaf carries one branch of its own, the spare. If the count of branches equals the
        // count of linked leaves, and each of their spares climbs to the root, then the branches
        // in the tree are exactly those spares. Only leaves from m_leaves are counted, so a tree
        // passed to validate must not link others.
        std::set<const BooBranch*> spares;
        for (int i = 0; i < kLeaves; ++i) {
            if (m_leaves[i].getTree() == &tree && m_leaves[i].getParent() != nullptr) {
                ++linked;
                spares.insert(&m_leaves[i].spare);
            }
        }
        EXPECT_EQ(branches, linked);
        for (const BooBranch* s : spares) {
            // A spare that is in no tree has no parent, so the climb ends at the spare itself and
            // the comparison with the root fails.
            const BooNode* up = s;
            while (up->getParent() != nullptr) up = up->getParent();
            EXPECT_EQ(up, tree.getRoot()) << "a spare branch outside the tree";
        }
        return branches;
    }

    // Collects the leaves whose box passes the test, in iteration order. Callers compare whole
    // vectors, so a query must match in order as well as in content. It relies on the iterator,
    // which IterationRunsLeftToRightAndWraps checks separately.
    template <class Test>
    std::vector<BooLeaf*> brute(const BooTreeBase& tree, const Test& test) {
        std::vector<BooLeaf*> r;
        for (auto it = tree.begin(); it != tree.end(); ++it)
            if (test((*it)->box)) r.push_back(*it);
        return r;
    }

    static std::vector<BooLeaf*> items(const StackArray<BooLeaf*>& a) {
        return std::vector<BooLeaf*>(a.begin(), a.end());
    }

    // Upper bound for every index into m_leaves and the range that validate scans; a test that
    // needs more leaves has to raise it.
    static constexpr int kLeaves = 400;
    alignas(32) char m_scratch[0x10000];
    RandomStream m_random;
    RandomStream* m_prev = nullptr;
    std::unique_ptr<BooLeaf[]> m_leaves;
};

TEST_F(BooTreeTest, NewTreeReportsNothing) {
    BooTreeBase tree;
    // With nothing linked the sentinel is itself the root, so the queries below do arrive at a
    // leaf and must still leave it out of their results.
    EXPECT_EQ(tree.getRoot(), tree.getSentinel());
    EXPECT_EQ(tree.getSentinel()->pathHi, 0x87654321u);
    EXPECT_EQ(tree.getSentinel()->pathLo, 0x12345678u);
    EXPECT_TRUE(tree.getSentinel()->box.isEmpty());
    StackArray<BooLeaf*> out;
    // The largest finite float, so the query box spans every finite coordinate.
    const float big = 3.4028235e38f;
    EXPECT_EQ(tree.getOverlaps(box(-big, -big, -big, big, big, big), out), 0);
    EXPECT_EQ(tree.getOverlaps(
                  OrientedBoundingBox(Vec3f(-1e6f, -1e6f, -1e6f), Vec3f(1e6f, 1e6f, 1e6f)), out),
              0);
    ClipFrustum everything;  // no planes: overlaps even the empty box
    EXPECT_EQ(tree.getFrustumOverlaps(everything, out), 0);
    EXPECT_EQ(tree.getOverlapPairs(out), 0);
    EXPECT_EQ(out.count, 0u);
    EXPECT_TRUE(tree.begin() == tree.end());
}

TEST_F(BooTreeTest, EmptyBoxesStayUnlinked) {
    BooTreeBase tree;
    BooLeaf& a = m_leaves[0];
    EXPECT_EQ(a.getTree(), nullptr);
    EXPECT_TRUE(a.box.isEmpty());
    // Adding a leaf with an empty box records the tree but makes no links. That is why getTree()
    // is set below while the parent stays null and the depth 0.
    tree.addLeaf(&a);
    EXPECT_EQ(a.getTree(), &tree);
    EXPECT_EQ(a.getParent(), nullptr);
    EXPECT_EQ(BooTreeBase::getDepth(&a), 0);
    ClipFrustum everything;
    StackArray<BooLeaf*> out;
    EXPECT_EQ(tree.getFrustumOverlaps(everything, out), 0);

    // The first real box links the leaf: a branch over the sentinel and this leaf becomes the
    // root, which puts the leaf at depth 1.
    a.setBooBounds(box(0, 0, 0, 1, 1, 1));
    EXPECT_NE(a.getParent(), nullptr);
    EXPECT_EQ(BooTreeBase::getDepth(&a), 1);
    EXPECT_EQ(tree.getOverlaps(box(0.5f, 0.5f, 0.5f, 0.6f, 0.6f, 0.6f), out), 1);
    EXPECT_EQ(out[0], &a);
    EXPECT_EQ(validate(tree), 1);

    // Emptied again: unlinked but still in the tree.
    a.setBooBounds(BoundingBox());
    EXPECT_EQ(a.getParent(), nullptr);
    EXPECT_EQ(a.getTree(), &tree);
    // A frustum without planes accepts even an empty box, so a count of 0 shows that the leaf is
    // no longer reachable, not merely that its box was rejected.
    EXPECT_EQ(tree.getFrustumOverlaps(everything, out), 0);
    EXPECT_EQ(validate(tree), 0);
    tree.removeLeaf(&a);
    EXPECT_EQ(a.getTree(), nullptr);

    // Outside any tree a leaf only stores its box.
    a.setBooBounds(box(0, 0, 0, 2, 2, 2));
    EXPECT_EQ(a.box, box(0, 0, 0, 2, 2, 2));
    EXPECT_EQ(a.getParent(), nullptr);
}

TEST_F(BooTreeTest, KeysInterleaveTheQuantisedPoint) {
    // Coordinates are counted in steps of 1/128 with 21 bits per axis, interleaved below the set
    // bit 63: x takes bits 2, 5, 8 and so on, y bits 1, 4, 7, z bits 0, 3, 6. For (5/128, 3/128,
    // 0), x = 101 in binary sets bits 2 and 8 (0x104) and y = 11 sets bits 1 and 4 (0x12),
    // together 0x116.
    struct Case {
        Vec3f p;
        uint64_t key;
        Vec3f back;
    } cases[] = {
        {Vec3f(5 / 128.0f, 3 / 128.0f, 0), 0x8000000000000116ull, Vec3f(5 / 128.0f, 3 / 128.0f, 0)},
        {Vec3f(0, 0, 1 / 128.0f), 0x8000000000000001ull, Vec3f(0, 0, 1 / 128.0f)},
        // Rounded down to the grid.
        {Vec3f(0.01f, 0, 0), 0x8000000000000004ull, Vec3f(1 / 128.0f, 0, 0)},
        // -1/128 sets all 21 bits of its axis.
        {Vec3f(-1 / 128.0f, 0, 0), 0xC924924924924924ull, Vec3f(-1 / 128.0f, 0, 0)},
        {Vec3f(-8192, 8191, 0), 0xC492492492400000ull, Vec3f(-8192, 8191, 0)},
        // Beyond +-8192 the key wraps round.
        {Vec3f(8192, 0, 0), 0xC000000000000000ull, Vec3f(-8192, 0, 0)},
        // Huge and non-finite coordinates are clamped before the conversion.
        {Vec3f(1e30f, -1e30f, std::nanf("")), 0xC924924924924924ull, Vec3f(-1 / 128.0f, 0, 0)},
        // An infinite box gives a NaN point (infinity minus infinity).
        {Vec3f(INFINITY, -INFINITY, 0), 0x8000000000000000ull, Vec3f(0, 0, 0)},
    };
    for (const Case& c : cases) {
        BooLeaf leaf;
        // A box of zero size leaves only one possible key point, so the expected key is fixed. The
        // box is written directly, hence the explicit call that computes the path.
        leaf.box = BoundingBox(c.p, c.p);
        leaf.calcPathFromBounds();
        EXPECT_EQ(leaf.getPath(), c.key) << c.p.x;
        EXPECT_TRUE(leaf.isLeaf());
        // Exact comparison works because multiples of 1/128 within +-8192 fit a float without
        // rounding.
        EXPECT_EQ(leaf.pathToPoint(), c.back) << c.p.x << " " << c.p.y << " " << c.p.z;
    }
}

TEST_F(BooTreeTest, MovingWithinTheKeyPointKeepsThePlace) {
    BooTreeBase tree;
    for (int i = 0; i < 20; ++i) {
        m_leaves[i].box = randomBox(50, 5);
        tree.addLeaf(&m_leaves[i]);
    }
    BooLeaf& a = m_leaves[7];
    const uint64_t key = a.getPath();
    const BooBranch* parent = a.getParent();

    unsigned before = draws();
    // What decides between refitting and re-insertion is whether the new box still contains the
    // point encoded in the leaf's key. The draw count reveals which of the two happened.
    a.setBooBounds(a.box);
    EXPECT_EQ(draws(), before) << "an unchanged box draws nothing";

    // Grown around its key point: same place, same key, no draws, refitted.
    BoundingBox grown = a.box;
    grown.max += Vec3f(100, 0, 0);
    a.setBooBounds(grown);
    EXPECT_EQ(draws(), before);
    EXPECT_EQ(a.getPath(), key);
    EXPECT_EQ(a.getParent(), parent);
    // The larger box has to travel up through every ancestor. The root may reach further still
    // because of other leaves, so this is a lower bound.
    EXPECT_GE(tree.getRoot()->box.max.x, grown.max.x);
    validate(tree);

    // Moved off its key point: three draws and a new place.
    Vec3f p = a.pathToPoint();
    // The new box starts one unit, or 128 grid steps, beyond the old key point on each axis. The
    // old point is therefore outside, and the new key must differ.
    a.setBooBounds(box(p.x + 1, p.y + 1, p.z + 1, p.x + 2, p.y + 2, p.z + 2));
    EXPECT_EQ(draws(), (before + 3) % RandomStream::kWords);
    EXPECT_NE(a.getPath(), key);
    EXPECT_TRUE(a.box.contains(a.pathToPoint()));
    validate(tree);
}

TEST_F(BooTreeTest, FarLeavesReinsertOnEveryChange) {
    BooTreeBase tree;
    BooLeaf& a = m_leaves[0];
    // Lies beyond the range of the keys: an x between 9000 and 9001 wraps by 16384 to between
    // -7384 and -7383. The decoded point is never inside the box, so no change can be absorbed by
    // refitting.
    a.box = box(9000, 0, 0, 9001, 1, 1);
    tree.addLeaf(&a);
    EXPECT_FALSE(a.box.contains(a.pathToPoint()));
    for (int i = 0; i < 3; ++i) {
        unsigned before = draws();
        // Each pass uses another max.x (9001.5, 9002.5, 9003.5), because an unchanged box would
        // draw nothing.
        a.setBooBounds(box(9000, 0, 0, 9001.5f + i, 1, 1));
        EXPECT_EQ(draws(), (before + 3) % RandomStream::kWords);
    }
    StackArray<BooLeaf*> out;
    // Queries go by the boxes and not by the keys, so the leaf is found despite its wrapped key.
    EXPECT_EQ(tree.getOverlaps(box(9001, 0.5f, 0.5f, 9001, 0.5f, 0.5f), out), 1);
    validate(tree);
}

TEST_F(BooTreeTest, TouchingCounts) {
    BooTreeBase tree;
    m_leaves[0].box = box(0, 0, 0, 1, 1, 1);
    m_leaves[1].box = box(1, 0, 0, 2, 1, 1);  // shares a face with 0
    m_leaves[2].box = box(3, 3, 3, 4, 4, 4);
    for (int i = 0; i < 3; ++i) tree.addLeaf(&m_leaves[i]);
    StackArray<BooLeaf*> out;
    // The query meets leaf 1 only at the corner (2, 1, 1) and leaf 2 only at (3, 3, 3); leaf 0
    // ends at x = 1.
    EXPECT_EQ(tree.getOverlaps(box(2, 1, 1, 3, 3, 3), out), 2);
    // The return value counts entries, two per pair, and the results of the previous query in the
    // same array are replaced.
    EXPECT_EQ(tree.getOverlapPairs(out), 2);
    std::set<BooLeaf*> pair(out.begin(), out.end());
    EXPECT_EQ(pair, (std::set<BooLeaf*>{&m_leaves[0], &m_leaves[1]}));
}

TEST_F(BooTreeTest, RemovingAnyLeafKeepsTheOthers) {
    const int n = 60;
    for (int victim = 0; victim < n; ++victim) {
        BooTreeBase tree;
        for (int i = 0; i < n; ++i) {
            m_leaves[i].box = randomBox(20, 4);
            tree.addLeaf(&m_leaves[i]);
        }
        BooLeaf& v = m_leaves[victim];
        // The branch directly above a leaf need not be that leaf's own spare. When the spare
        // serves elsewhere, removal has to free it from there, otherwise validate finds a branch
        // that belongs to no linked leaf.
        bool spareElsewhere = v.getParent() != &v.spare;
        tree.removeLeaf(&v);
        EXPECT_EQ(v.getTree(), nullptr);
        EXPECT_EQ(v.getParent(), nullptr);
        EXPECT_EQ(validate(tree), n - 1) << victim << (spareElsewhere ? " spare elsewhere" : "");
        std::vector<BooLeaf*> all;
        for (auto it = tree.begin(); it != tree.end(); ++it) all.push_back(*it);
        EXPECT_EQ(all.size(), size_t(n - 1));
        EXPECT_EQ(std::count(all.begin(), all.end(), &v), 0);
        // The loop includes the victim, so removing a leaf that is in no tree is covered too. All
        // leaves must be out before the next round writes their boxes directly.
        for (int i = 0; i < n; ++i) tree.removeLeaf(&m_leaves[i]);
        EXPECT_EQ(tree.getRoot(), tree.getSentinel());
    }
}

TEST_F(BooTreeTest, AddRemoveAndReAddKeepTheBranchCount) {
    BooTreeBase tree;
    for (int i = 0; i < 30; ++i) {
        m_leaves[i].box = randomBox(10, 2);
        tree.addLeaf(&m_leaves[i]);
    }
    for (int round = 0; round < 200; ++round) {
        BooLeaf& l = m_leaves[irand(30u)];
        tree.removeLeaf(&l);
        tree.addLeaf(&l);
        // Adding a leaf that is already in the tree must not link it a second time; the final
        // count of 30 branches would show it.
        if (round % 3 == 0) tree.addLeaf(&l);  // twice in a row
    }
    EXPECT_EQ(validate(tree), 30);
}

TEST_F(BooTreeTest, IterationRunsLeftToRightAndWraps) {
    BooTreeBase tree;
    for (int i = 0; i < 25; ++i) {
        m_leaves[i].box = randomBox(100, 1);
        tree.addLeaf(&m_leaves[i]);
    }
    // The leaves in tree order, by recursion.
    std::vector<BooLeaf*> inOrder;
    // A local struct gives the test a recursive function. Visiting child 0 before child 1 defines
    // the left-to-right order that the iterator has to reproduce.
    struct Walk {
        static void run(const BooNode* n, std::vector<BooLeaf*>& out) {
            if (n->isLeaf()) {
                out.push_back(static_cast<BooLeaf*>(const_cast<BooNode*>(n)));
                return;
            }
            run(static_cast<const BooBranch*>(n)->child[0], out);
            run(static_cast<const BooBranch*>(n)->child[1], out);
        }
    };
    Walk::run(tree.getRoot(), inOrder);
    ASSERT_EQ(inOrder.front(), tree.getSentinel());
    // The recursion reports the sentinel as well, which iteration treats as the end position.
    inOrder.erase(inOrder.begin());

    std::vector<BooLeaf*> forward;
    for (auto it = tree.begin(); it != tree.end(); it.inc()) forward.push_back(*it);
    ASSERT_EQ(forward.size(), 25u);
    EXPECT_EQ(forward, inOrder);
    std::vector<BooLeaf*> backward;
    auto it = tree.end();
    // Iteration is a ring through the sentinel. Stepping back from end() lands on the last leaf,
    // and the loop stops when it arrives at the sentinel again.
    for (it.dec(); it != tree.end(); it.dec()) backward.push_back(*it);
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, forward);
    // Past the last leaf comes the sentinel, then the first again.
    auto last = tree.end();
    last.dec();
    EXPECT_TRUE(last.inc() == tree.end());
    EXPECT_EQ(*last.inc(), forward.front());
}

// Random work against brute force: every query finds exactly the leaves
// that a scan of all leaves finds, in left-to-right order.
TEST_F(BooTreeTest, QueriesMatchBruteForce) {
    BooTreeBase tree;
    const int n = 300;
    for (int i = 0; i < n; ++i) {
        // Some zero-size boxes and some duplicates share key points.
        m_leaves[i].box = i % 10 == 0 ? m_leaves[i / 2].box : randomBox(40, i % 7 == 0 ? 0 : 6);
        // Leaf i / 2 already has its box at this point: leaf 20 copies leaf 10, which copied leaf
        // 5. Leaf 0 copies itself and so starts out empty and unlinked.
        tree.addLeaf(&m_leaves[i]);
    }
    StackArray<BooLeaf*> out;
    for (int step = 0; step < 60; ++step) {
        // Moves small and large, empties, removals and re-additions.
        for (int k = 0; k < 40; ++k) {
            BooLeaf& l = m_leaves[irand(unsigned(n))];
            switch (irand(5u)) {
                case 0: {
                    // A shift of at most 0.3 per axis often leaves the key point inside the box,
                    // which exercises refitting in place. An empty box is replaced first, since
                    // shifting its extreme corners would leave it empty.
                    BoundingBox b = l.box.isEmpty() ? randomBox(40, 6) : l.box;
                    Vec3f d(rrand(-0.3f, 0.3f), rrand(-0.3f, 0.3f), rrand(-0.3f, 0.3f));
                    l.setBooBounds(BoundingBox(b.min + d, b.max + d));
                    break;
                }
                case 1:
                    l.setBooBounds(randomBox(40, 6));
                    break;
                case 2:
                    l.setBooBounds(BoundingBox());
                    break;
                case 3:
                    tree.removeLeaf(&l);
                    break;
                default:
                    if (l.getTree() == nullptr) tree.addLeaf(&l);
                    break;
            }
        }
        validate(tree);

        BoundingBox q = randomBox(40, 20);
        int found = tree.getOverlaps(q, out);
        EXPECT_EQ(found, static_cast<int>(out.count));
        EXPECT_EQ(items(out), brute(tree, [&](const BoundingBox& b) { return q.overlaps(b); }));

        Mat4f frame;
        // The axis always has z = 1, so it cannot be the zero vector.
        frame.loadRotate(Vec3f(rrand(-1, 1), rrand(-1, 1), 1), rrand(0, 3));
        frame.setTranslation(Vec3f(rrand(-30, 30), rrand(-30, 30), rrand(-30, 30)));
        OrientedBoundingBox o(frame, Vec3f(rrand(1, 15), rrand(1, 15), rrand(1, 15)));
        tree.getOverlaps(o, out);
        EXPECT_EQ(items(out), brute(tree, [&](const BoundingBox& b) { return o.overlaps(b); }));

        ClipFrustum f;
        f.numPlanes = 3;
        for (int p = 0; p < 3; ++p) {
            Vec3f nrm(rrand(-1, 1), rrand(-1, 1), rrand(-1, 1));
            // The offset is never negative, which keeps the origin on the front side of all three
            // planes, so the frustum always encloses some space. The normals are not of unit
            // length.
            f.planes[p] = Plane4f(nrm, rrand(0, 20));
        }
        tree.getFrustumOverlaps(f, out);
        EXPECT_EQ(items(out), brute(tree, [&](const BoundingBox& b) { return f.overlaps(b); }));

        // minmax orders each pair by address, so (a, b) and (b, a) count as the same pair. A set
        // would hide a pair reported twice; the comparison of entries with twice the set's size
        // catches that.
        std::set<std::pair<BooLeaf*, BooLeaf*>> want, got;
        std::vector<BooLeaf*> linked = brute(tree, [](const BoundingBox&) { return true; });
        for (size_t i = 0; i < linked.size(); ++i)
            for (size_t j = i + 1; j < linked.size(); ++j)
                if (linked[i]->box.overlaps(linked[j]->box))
                    want.insert(std::minmax(linked[i], linked[j]));
        int entries = tree.getOverlapPairs(out);
        EXPECT_EQ(entries, static_cast<int>(2 * want.size()));
        for (unsigned i = 0; i + 1 < out.count; i += 2) got.insert(std::minmax(out[i], out[i + 1]));
        EXPECT_EQ(got, want);
    }
}

TEST_F(BooTreeTest, FullScratchCutsResultsShort) {
    BooTreeBase tree;
    for (int i = 0; i < 100; ++i) {
        m_leaves[i].box = box(0, 0, 0, 1, 1, 1);  // all overlap each other
        tree.addLeaf(&m_leaves[i]);
    }
    // An outer block takes all but a little of the scratch region.
    StackMem outer(sizeof m_scratch - 32 - 104);
    StackArray<BooLeaf*> out;
    // The request for 1000 entries exceeds what is left, and resize returns the bytes it could
    // grant. Measuring the capacity this way avoids assumptions about the allocator's own
    // overhead.
    const unsigned fits = out.resize(1000) / sizeof(BooLeaf*);
    ASSERT_GT(fits, 0u);
    // With room for 100 or more entries the overlap query would not be cut short, and the test
    // would show nothing.
    ASSERT_LT(fits, 100u);
    EXPECT_EQ(tree.getOverlaps(box(0, 0, 0, 1, 1, 1), out), static_cast<int>(fits));
    // Pairs are never cut in half.
    int entries = tree.getOverlapPairs(out);
    EXPECT_EQ(entries % 2, 0);
    // 100 mutually overlapping leaves make 4950 pairs, far more than fit. The capacity is rounded
    // down to an even number: room for 13 entries gives 12, or six whole pairs.
    EXPECT_EQ(entries, static_cast<int>(fits & ~1u));
}

}  // namespace
}  // namespace bent
