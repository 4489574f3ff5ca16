/*
 * Three kinds of query are covered: a segment search for a thing with a feature, a random draw
 * among numbered locators, and a locator lookup by name that tries a local graph before the
 * level's. The first works on simple things placed in a test world. The others build node graphs
 * from resource bytes made in memory, and these bytes have to be noted as loaded before a graph is
 * set up from them and kept until it is gone.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "elem/bent/memory/Allocator.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/nodes/NodeTypeRegistry.h"
#include "main/content/GameNodeTypes.h"
#include "main/critters/WorldQueries.h"
#include "mud/world/TestWorld.h"
#include "reswrite/NodeWriter.h"

namespace {

using bent::Vec3f;

// A box of half-size 0.5 whose segment test answers as told.
class Post : public mud::Thing {
public:
    Post(const Vec3f& at, uint32_t featureBits, bool hits) : answer(hits) {
        setFeatures(featureBits);
        const Vec3f h(0.5f, 0.5f, 0.5f);
        // The bounds decide whether the search gets as far as asking the post: one at y = 3 covers
        // 2.5 to 3.5 and lies across the segment.
        setBooBounds(bent::BoundingBox(at - h, at + h));
    }
    bool collideSegment(const Vec3f&, const Vec3f&, unsigned mask,
                        mud::SimCollisionResult*) const override {
        // Remembers what it was asked with. The tests search with 0x10, so a value still at 0
        // means the post was never asked.
        lastMask = mask;
        return answer;
    }
    bool answer;
    mutable unsigned lastMask = 0;
};

constexpr uint32_t kClimbable = 0x20000;

TEST(WorldQueriesTest, TheSegmentFindsAThingThatItHitsWithTheFeature) {
    worldtest::TestWorld world;
    const Vec3f a(0, 0, 0), b(0, 4, 0);
    // Would answer a hit, so only its missing feature bit can rule it out; each of the three posts
    // fails on one point alone.
    Post wrongFeature({0, 1, 0}, 0x1, true);
    Post missed({0, 2, 0}, kClimbable, false);
    Post farAway({6, 2, 0}, kClimbable, true);
    EXPECT_EQ(game::searchSegmentForFeature(a, b, 0x10, kClimbable, nullptr), nullptr)
        << "each candidate lacks the feature, is missed or lies off the segment's box";
    EXPECT_EQ(missed.lastMask, 0x10u) << "the collision mask reaches the thing";
    EXPECT_EQ(farAway.lastMask, 0u) << "outside the box it is never asked";

    // Carries a second bit as well: the wanted feature has to be among the bits, not equal to
    // them.
    Post ladder({0, 3, 0}, kClimbable | 0x1, true);
    EXPECT_EQ(game::searchSegmentForFeature(a, b, 0x10, kClimbable, nullptr), &ladder);
    EXPECT_EQ(game::searchSegmentForFeature(b, a, 0x10, kClimbable, nullptr), &ladder)
        << "either direction";
    EXPECT_EQ(game::searchSegmentForFeature(a, b, 0x10, kClimbable, &ladder), nullptr)
        << "the ignored thing is skipped";
    // Feature 0 asks for nothing and finds nothing, although the ladder is still hit.
    EXPECT_EQ(game::searchSegmentForFeature(a, b, 0x10, 0, nullptr), nullptr);

    // Without a tree the search gives null. The tree is put back afterwards, so that the posts and
    // the world are torn down in the state they were set up in.
    world.sim.thingTree = nullptr;
    EXPECT_EQ(game::searchSegmentForFeature(a, b, 0x10, kClimbable, nullptr), nullptr);
    world.sim.thingTree = &world.tree;
}

class RandomLocatorTest : public ::testing::Test {
protected:
    RandomLocatorTest() {
        // The node types, the engine's and the game's, are registered before any graph is built
        // from a resource.
        mud::initNodesModule();
        game::initTandrelNodes();
    }
    ~RandomLocatorTest() override {
        // Taken down in the reverse order of build: the sim's pointer, the graph, then the bytes
        // under it. A test that never called build has no bytes to report.
        world.sim.levelGraph = nullptr;
        graph.reset();
        if (!bytes.empty()) mud::NodeResourceCheck::noteUnloaded(bytes.data());
    }
    void build(const std::vector<std::pair<std::string, Vec3f>>& spots) {
        reswrite::NodeGraphDesc d;
        for (const auto& s : spots)
            d.nodes.push_back(reswrite::playerLocationNode(s.first, s.second, {}));
        // Kept in a member because the graph is set up from a pointer into this buffer, not from a
        // copy made here.
        bytes = reswrite::makeNodeGraph(d).bytes;
        mud::NodeResourceCheck::noteLoaded(bytes.data(), bytes.size());
        graph.reset(new mud::NodeGraph(&world.scheduler, 4));
        ASSERT_TRUE(graph->init(twig::NodeGraphResource::at(bytes.data()), nullptr, twig::CellSet(),
                                nullptr, &allocator));
        graph->updateNodegraph();
        world.sim.levelGraph = graph.get();
    }
    // How often each position comes back in n draws, keyed by its x.
    std::map<float, int> draws(const char* base, int count, float minDistance, Vec3f point,
                               int n = 300) {
        // The map is sorted by x, which lets the tests compare the keys as an ordered list and
        // read the largest from the end. Nodes in one test therefore need different x values.
        std::map<float, int> seen;
        for (int i = 0; i < n; ++i) {
            Vec3f p = game::getRandomLocatorNodePos(base, count, minDistance, point);
            ++seen[p.x];
        }
        return seen;
    }

    worldtest::TestWorld world;
    bent::MallocAllocator allocator;
    std::vector<uint8_t> bytes;
    std::unique_ptr<mud::NodeGraph> graph;
};

TEST_F(RandomLocatorTest, AMissingNodeCompetesAsTheOrigin) {
    // With count 3 the names tried are spot1, spot2 and spot3. There is no spot2, so the origin
    // takes its place, and other2 has the wrong base name.
    build({{"spot1", {10, 0, 0}}, {"spot3", {30, 0, 0}}, {"other2", {20, 0, 0}}});
    // The point is far from all three candidates, so the minimum distance leaves none out.
    std::map<float, int> seen = draws("spot", 3, 1.0f, {100, 100, 0});
    ASSERT_EQ(seen.size(), 3u);
    for (float x : {0.0f, 10.0f, 30.0f}) {
        SCOPED_TRACE(x);
        // About 100 of the 300 draws are expected, with a spread of about 8, so 60 leaves ample
        // room for chance.
        EXPECT_GT(seen[x], 60) << "about a third each";
    }
}

TEST_F(RandomLocatorTest, OnlyPositionsFartherThanTheMinimumAreKept) {
    build({{"spot1", {10, 0, 0}}, {"spot2", {30, 0, 0}}});
    // Seen from x = 11 the node at 10 is 1 away and dropped, while the one at 30 is 19 away and
    // kept. No node stands at x = 0, so a 0 is the fallback origin. Comparing with NaN is false,
    // so a NaN minimum drops neither node.
    struct Case {
        const char* what;
        int count;
        float minDistance;
        Vec3f point;
        std::vector<float> xs;
    } cases[] = {
        {"the near one is left out", 2, 5.0f, {11, 0, 0}, {30}},
        {"at the only node, distance 0: strictly farther", 1, 0.0f, {10, 0, 0}, {0}},
        {"none far enough gives the origin", 2, 100.0f, {0, 0, 0}, {0}},
        {"count 0", 0, 0.0f, {5, 5, 0}, {0}},
        {"a negative count", -4, 0.0f, {5, 5, 0}, {0}},
        {"a minimum that is no number", 2, NAN, {0, 5, 0}, {10, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With two candidates, 60 draws make it practically impossible that one of them never
        // turns up.
        std::map<float, int> seen = draws("spot", c.count, c.minDistance, c.point, 60);
        std::vector<float> xs;
        for (const auto& s : seen) xs.push_back(s.first);
        EXPECT_EQ(xs, c.xs);
    }
    // More nodes than the limit: only the first twenty compete, and nothing
    // overruns.
    std::vector<std::pair<std::string, Vec3f>> many;
    // All stand at least 50 from the origin, so the minimum of 1 drops none and only the limit on
    // candidates can keep an x above 20 from appearing.
    for (int i = 1; i <= 30; ++i)
        many.push_back({"far" + std::to_string(i), Vec3f(float(i), 50, 0)});
    // The old graph goes before its bytes, since build overwrites the buffer with the new
    // resource.
    graph.reset();
    mud::NodeResourceCheck::noteUnloaded(bytes.data());
    build(many);
    std::map<float, int> seen = draws("far", 30, 1.0f, {0, 0, 0}, 400);
    EXPECT_LE(seen.rbegin()->first, 20.0f);
    EXPECT_EQ(seen.count(0.0f), 0u);
}

// A script's own graph names "gate" for a trigger volume and "door" for a
// locator; the level has locators of all three names.
TEST_F(RandomLocatorTest, ANonLocatorInTheLocalGraphIsPassedOverOrAnswers) {
    build({{"gate", {10, 0, 0}}, {"door", {20, 0, 0}}, {"hall", {30, 0, 0}}});
    reswrite::NodeGraphDesc d;
    d.nodes.push_back(reswrite::triggerVolumeNode("gate", {0, 0, 0}, {1, 1, 1}, "player"));
    d.nodes.push_back(reswrite::playerLocationNode("door", {40, 0, 0}, {}));
    std::vector<uint8_t> localBytes = reswrite::makeNodeGraph(d).bytes;
    mud::NodeResourceCheck::noteLoaded(localBytes.data(), localBytes.size());
    {
        // Lives in an inner scope so that it is destroyed before its bytes are noted as unloaded
        // at the end.
        mud::NodeGraph local(&world.scheduler, 4);
        ASSERT_TRUE(local.init(twig::NodeGraphResource::at(localBytes.data()), nullptr,
                               twig::CellSet(), nullptr, &allocator));
        local.updateNodegraph();
        using game::LocalNonLocator;
        // For gate the local trigger volume is either passed over, which leads on to the level's
        // locator at 10, or answers for the name and ends the search with none. For door the local
        // locator at 40 wins over the level's at 20, and hall is found only in the level.
        struct Case {
            const char* name;
            LocalNonLocator local;
            float x;  // of the locator found; -1 none
        } cases[] = {
            {"gate", LocalNonLocator::PassedOver, 10}, {"gate", LocalNonLocator::Answers, -1},
            {"door", LocalNonLocator::PassedOver, 40}, {"door", LocalNonLocator::Answers, 40},
            {"hall", LocalNonLocator::PassedOver, 30}, {"hall", LocalNonLocator::Answers, 30},
            {"", LocalNonLocator::PassedOver, -1},     {"", LocalNonLocator::Answers, -1},
            {nullptr, LocalNonLocator::Answers, -1},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name != nullptr ? c.name : "(null)") +
                         (c.local == LocalNonLocator::Answers ? " answers" : " passed over"));
            mud::LocatorNode* found = game::findLocatorNode(&local, c.name, c.local);
            if (c.x < 0) {
                EXPECT_EQ(found, nullptr);
            } else {
                ASSERT_NE(found, nullptr);
                EXPECT_EQ(found->getWorldPosition().x, c.x);
            }
        }
    }
    mud::NodeResourceCheck::noteUnloaded(localBytes.data());
}

}  // namespace
