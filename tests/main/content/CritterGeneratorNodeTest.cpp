#include "main/content/CritterGeneratorNode.h"

#include <gtest/gtest.h>

#include <memory>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/nodes/NodeTypeRegistry.h"
#include "elem/resdata/NodeData.h"
#include "main/nav/NavigationSystem.h"
#include "main/nav/PimmetNavigationSystem.h"
#include "reswrite/NodeWriter.h"

namespace {

using bent::Vec2f;
using bent::Vec3f;

// A level graph of path nodes, built as a level builds its graph; the
// networks are emptied before and after.
class PathNodes : public ::testing::Test {
protected:
    PathNodes() {
        mud::initNodesModule();
        game::initPigNodesModule();
        createNavSystem()->reset();
        createPimmetNavSystem()->reset();
    }
    ~PathNodes() override {
        graph.reset();
        if (!bytes.empty()) mud::NodeResourceCheck::noteUnloaded(bytes.data());
        gNavSystem->reset();
        gPimmetNavSystem->reset();
    }
    void build(const reswrite::NodeGraphDesc& desc) {
        bytes = reswrite::makeNodeGraph(desc).bytes;
        mud::NodeResourceCheck::noteLoaded(bytes.data(), bytes.size());
        graph.reset(new mud::NodeGraph(&scheduler, 4));
        ASSERT_TRUE(graph->init(twig::NodeGraphResource::at(bytes.data()), nullptr, twig::CellSet(),
                                nullptr, &allocator));
        gNavSystem->buildMap();
        gPimmetNavSystem->buildMap();
    }

    bent::Scheduler scheduler;
    bent::MallocAllocator allocator;
    std::vector<uint8_t> bytes;
    std::unique_ptr<mud::NodeGraph> graph;
};

TEST_F(PathNodes, PathNodesFillTheNetworksWithTheirPointsAndLengths) {
    reswrite::NodeGraphDesc d;
    d.nodes = {reswrite::generatorNode("a", "path:navigation_a", {Vec3f(0, 0, 0), Vec3f(3, 4, 0)}),
               reswrite::generatorNode("b", "path:pimmet_b", {Vec3f(3, 4, 0), Vec3f(3, 8, 0)}),
               reswrite::generatorNode("c", "path:patrol", {Vec3f(1, 1, 1), Vec3f(2, 2, 2)}),
               reswrite::generatorNode("d", "path:pimmet_lone", {Vec3f(9, 9, 9)})};
    build(d);
    ASSERT_EQ(gNavSystem->paths.size(), 1u);
    const NavigationPath* a = gNavSystem->paths[0];
    EXPECT_EQ(a->points[1], Vec3f(3, 4, 0));
    EXPECT_EQ(a->segmentLengths[0], 0.0f);
    EXPECT_FLOAT_EQ(a->totalLength, 5.0f);
    // The one-point path is refused.
    ASSERT_EQ(gPimmetNavSystem->paths.size(), 1u);
    EXPECT_TRUE(gPimmetNavSystem->paths[0]->isEnabled());

    // The shared end point is in both networks' octrees.
    std::vector<Vec3f> found;
    const bent::BoundingBox box(Vec3f(2.9f, 3.9f, -1), Vec3f(3.1f, 4.1f, 1));
    gNavSystem->findOverlaps(box, found);
    gPimmetNavSystem->findOverlaps(box, found);
    EXPECT_EQ(found.size(), 2u);

    // Any other path kind is an AI path under the rest of its name.
    mud::AIPath* patrol = mud::AIPath::find("patrol");
    ASSERT_NE(patrol, nullptr);
    EXPECT_EQ(patrol->numPathPoints(), 2);
    EXPECT_EQ(patrol->getPathPoint(1), Vec3f(2, 2, 2));
    EXPECT_EQ(mud::AIPath::find("navigation_a"), nullptr);
    EXPECT_EQ(mud::AIPath::find("pimmet_b"), nullptr);
    graph.reset();
    EXPECT_EQ(mud::AIPath::find("patrol"), nullptr) << "the node's path goes with it";
}

TEST_F(PathNodes, TheYoungestChildsPathRunsWhereHerNodeAllows) {
    reswrite::NodeGraphDesc d;
    d.nodes = {reswrite::generatorNode(
        "p", "path:pimmet_p",
        {Vec3f(0, 0, 0), Vec3f(4, 0, 0), Vec3f(8, 0, 0), Vec3f(8, 0, 0), Vec3f(8, 0, 6)})};
    build(d);
    ASSERT_EQ(gPimmetNavSystem->paths.size(), 1u);
    struct Case {
        const char* what;
        Vec3f position;
        Vec2f move;
        Vec2f direction;
        Vec2f foot;
    };
    const Case cases[] = {
        // Nearest the first point: along the first segment.
        {"beside the first", Vec3f(1, 1, 0), Vec2f(0, 1), Vec2f(1, 0), Vec2f(1, 0)},
        // Equally far from both segments of an inner point: the one after.
        {"beside an inner point", Vec3f(4, 1, 0), Vec2f(0, 1), Vec2f(1, 0), Vec2f(4, 0)},
        // Nearest the last point, a vertical step: no heading, so the move's.
        {"the last, vertical", Vec3f(8.5f, 0.5f, 6), Vec2f(0, 1), Vec2f(0, 1), Vec2f(8, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vec2f dir(9, 9), foot(9, 9);
        ASSERT_EQ(gPimmetNavSystem->findDirectionVector(c.position, c.move, dir, foot), 1);
        EXPECT_NEAR(dir.x, c.direction.x, 1e-5f);
        EXPECT_NEAR(dir.y, c.direction.y, 1e-5f);
        EXPECT_NEAR(foot.x, c.foot.x, 1e-5f);
        EXPECT_NEAR(foot.y, c.foot.y, 1e-5f);
    }
    // Nothing within 10 units on every axis.
    Vec2f dir(9, 9), foot(9, 9);
    EXPECT_EQ(gPimmetNavSystem->findDirectionVector(Vec3f(30, 0, 0), Vec2f(0, 1), dir, foot), 0);
    EXPECT_EQ(dir, Vec2f(9, 9));
    // Attribute 13 switches the path off; a node that goes leaves it off.
    graph->getNode(0)->setInputAttr(game::CritterGeneratorNode::ENABLE, 0.0f);
    EXPECT_EQ(gPimmetNavSystem->findDirectionVector(Vec3f(1, 1, 0), Vec2f(0, 1), dir, foot), 0);
    graph->getNode(0)->setInputAttr(game::CritterGeneratorNode::ENABLE, 1.0f);
    EXPECT_EQ(gPimmetNavSystem->findDirectionVector(Vec3f(1, 1, 0), Vec2f(0, 1), dir, foot), 1);
    graph.reset();
    EXPECT_FALSE(gPimmetNavSystem->paths[0]->isEnabled());
    EXPECT_EQ(gPimmetNavSystem->findDirectionVector(Vec3f(1, 1, 0), Vec2f(0, 1), dir, foot), 0);
    // Towards the previous point, and nothing across a repeated one.
    PimmetNavigationPath* p = gPimmetNavSystem->paths[0];
    EXPECT_EQ(p->directionPrev({Vec3f(4, 0, 0), 1}), Vec3f(-1, 0, 0));
    EXPECT_EQ(p->directionPrev({Vec3f(0, 0, 0), 0}), Vec3f(-1, 0, 0));
    EXPECT_EQ(p->directionPrev({Vec3f(8, 0, 0), 3}), Vec3f(0, 0, 0));
}

}  // namespace
