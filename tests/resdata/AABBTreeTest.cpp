#include "elem/resdata/AABBTree.h"

#include <gtest/gtest.h>

#include <vector>

#include "elem/bent/memory/StackMem.h"

namespace {

using bent::BoundingBox;
using bent::Vec3f;

struct NodeDesc {
    BoundingBox box0, box1;
    uint16_t child0, child1;
    uint8_t flags;
};

// Tree bytes as a writer lays them out.
std::vector<uint8_t> treeBytes(const std::vector<NodeDesc>& nodes) {
    std::vector<uint8_t> b(4 + 56 * nodes.size());
    bent::storeBE32(b.data(), static_cast<uint32_t>(nodes.size()));
    for (size_t i = 0; i < nodes.size(); ++i) {
        uint8_t* n = b.data() + 4 + 56 * i;
        const BoundingBox* boxes[2] = {&nodes[i].box0, &nodes[i].box1};
        for (int k = 0; k < 2; ++k)
            for (int a = 0; a < 3; ++a) {
                bent::storeBEF32(n + 24 * k + 4 * a, boxes[k]->min[a]);
                bent::storeBEF32(n + 24 * k + 12 + 4 * a, boxes[k]->max[a]);
            }
        bent::storeBE16(n + 48, nodes[i].child0);
        bent::storeBE16(n + 50, nodes[i].child1);
        n[52] = nodes[i].flags;
    }
    return b;
}

BoundingBox cube(float x, float size = 1.0f) {
    return BoundingBox(Vec3f(x, 0, 0), Vec3f(x + size, size, size));
}

class AABBTreeWalk : public ::testing::Test {
protected:
    void SetUp() override {
        static std::vector<char> scratch(0x10000);
        bent::stackAllocInitThread(scratch.data(), static_cast<unsigned>(scratch.size()));
    }

    std::vector<unsigned> check(const std::vector<uint8_t>& bytes, const BoundingBox& q) {
        bent::StackArray<unsigned int> out;
        out.append(99);  // results replace whatever the array held
        unsigned n = twig::AABBTree::at(bytes.data())->checkBox(q, out);
        EXPECT_EQ(n, out.size());
        return std::vector<unsigned>(out.begin(), out.end());
    }
};

TEST_F(AABBTreeWalk, QueriesByTheNodeCodes) {
    // Node 0: inner child 1 (node 1) and leaf child 1... see each row.
    //   0: flags 8: child 0 = node 1 over [0, 3), child 1 = mesh 7 at [5, 6]
    //   1: flags 12: meshes 1 and 2 at [0, 1] and [2, 3]
    std::vector<uint8_t> tree = treeBytes({
        {BoundingBox(Vec3f(0, 0, 0), Vec3f(3, 1, 1)), cube(5), 1, 7, 0x8},
        {cube(0), cube(2), 1, 2, 0xC},
    });
    struct Case {
        const char* what;
        BoundingBox q;
        std::vector<unsigned> meshes;
    };
    const Case cases[] = {
        {"everything: the leaf child 1 before child 0's meshes",
         BoundingBox(Vec3f(-1, -1, -1), Vec3f(10, 2, 2)),
         {7, 1, 2}},
        {"touching mesh 1 at a face", BoundingBox(Vec3f(1, 0, 0), Vec3f(1.5f, 1, 1)), {1}},
        {"touching mesh 2 at an edge", BoundingBox(Vec3f(3, 1, 0), Vec3f(4, 2, 1)), {2}},
        {"mesh 7 only", BoundingBox(Vec3f(5.5f, 0, 0), Vec3f(5.6f, 1, 1)), {7}},
        {"between the meshes", BoundingBox(Vec3f(1.2f, 0, 0), Vec3f(1.8f, 1, 1)), {}},
        {"nowhere", BoundingBox(Vec3f(50, 50, 50), Vec3f(51, 51, 51)), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(check(tree, c.q), c.meshes) << c.what;

    // Two leaves at the root come out child 0 first.
    std::vector<uint8_t> pair = treeBytes({{cube(0), cube(2), 4, 3, 0xC}});
    EXPECT_EQ(check(pair, BoundingBox(Vec3f(0, 0, 0), Vec3f(3, 1, 1))),
              (std::vector<unsigned>{4, 3}));
}

TEST_F(AABBTreeWalk, InnerBranchesAndSingleChildren) {
    //   0: flags 0: nodes 1 and 2, both walked (child 0 first)
    //   1: flags 0x14: mesh 5 alone; its child 1 names the root
    //   2: flags 0x10: node 3 alone
    //   3: flags 4: mesh 6, and node 1 as child 1 under an empty box
    BoundingBox empty;
    std::vector<uint8_t> tree = treeBytes({
        {cube(0), cube(4), 1, 2, 0x0},
        {cube(0), empty, 5, 0, 0x14},
        {cube(4), empty, 3, 0, 0x10},
        {cube(4), empty, 6, 1, 0x4},
    });
    BoundingBox all(Vec3f(-1, -1, -1), Vec3f(10, 2, 2));
    EXPECT_EQ(check(tree, all), (std::vector<unsigned>{5, 6}));
    EXPECT_EQ(check(tree, cube(4)), (std::vector<unsigned>{6}));

    const twig::AABBTree* t = twig::AABBTree::at(tree.data());
    BoundingBox bounds;
    t->getTreeBounds(&bounds);
    EXPECT_EQ(bounds, BoundingBox(Vec3f(0, 0, 0), Vec3f(5, 1, 1)));

    // The point walk ends at nodes without child 1.
    bent::StackArray<unsigned int> out;
    const float p[3] = {4.5f, 0.5f, 0.5f};
    EXPECT_EQ(t->checkPoint(p, out), 0u);
    std::vector<uint8_t> pair = treeBytes({{cube(0), cube(2), 4, 3, 0xC}});
    const float q[3] = {2.5f, 0.5f, 0.5f};
    EXPECT_EQ(twig::AABBTree::at(pair.data())->checkPoint(q, out), 1u);
    EXPECT_EQ(out[0], 3u);
}

TEST_F(AABBTreeWalk, AMissingChildWhoseBoxMeetsTheQuery) {
    // The box walk loses child 0 there, as the data's rule says it would;
    // the oriented walk keeps to child 0 and never follows child 1's index,
    // which names the root.
    BoundingBox all(Vec3f(-1, -1, -1), Vec3f(10, 2, 2));
    std::vector<uint8_t> lone = treeBytes({
        {cube(0), cube(4), 1, 7, 0x8},
        {cube(0), cube(0, 100), 5, 0, 0x14},
    });
    EXPECT_EQ(check(lone, all), (std::vector<unsigned>{7}));

    bent::StackArray<unsigned int> out;
    twig::AABBTree::at(lone.data())->checkBox(bent::OrientedBoundingBox(all.min, all.max), out);
    EXPECT_EQ(std::vector<unsigned>(out.begin(), out.end()), (std::vector<unsigned>{5, 7}));
}

TEST_F(AABBTreeWalk, EmptyTreeFindsNothing) {
    std::vector<uint8_t> tree = treeBytes({});
    EXPECT_TRUE(
        check(tree, BoundingBox(Vec3f(-1e9f, -1e9f, -1e9f), Vec3f(1e9f, 1e9f, 1e9f))).empty());
    BoundingBox bounds(Vec3f(1, 1, 1), Vec3f(2, 2, 2));
    twig::AABBTree::at(tree.data())->getTreeBounds(&bounds);
    EXPECT_TRUE(bounds.isEmpty());
    EXPECT_EQ(bounds, BoundingBox());
}

TEST(AABBTree, ChildUsesCoverEveryWalk) {
    using T = twig::AABBTree;
    struct Case {
        unsigned flags, uses;
    };
    const Case cases[] = {
        {0x0, T::kInner0 | T::kInner1},
        {0x4, T::kLeaf0 | T::kInner1},
        {0x8, T::kInner0 | T::kLeaf1},
        {0xC, T::kLeaf0 | T::kLeaf1},
        {0x10, T::kInner0},
        {0x14, T::kLeaf0},
        // Flags the box walk ends at are still read by the oriented walk.
        {0x20, T::kInner0 | T::kInner1},
        {0x1C, T::kLeaf0},
    };
    for (const Case& c : cases) EXPECT_EQ(T::childUses(c.flags), c.uses) << c.flags;
    EXPECT_EQ(T::stepUses(11), T::kLeaf1 | T::kInner0);
    EXPECT_EQ(T::stepUses(19), 0u);
}

}  // namespace
