/*
 * Builds level node graphs from descriptions written on the spot and checks what their generator
 * nodes put into the world: navigation and AI paths, critters, items and markers. Each fixture
 * turns a description into bytes, notes the bytes as loaded and starts a graph on them, so the
 * bytes have to outlive the graph. The path tests query the global networks once their maps are
 * built. The critter tests step a scheduler frame by frame, purge the dead after each frame, and
 * compare the generator's own counters with the critters linked to it.
 */
#include "main/content/CritterGeneratorNode.h"

#include <gtest/gtest.h>

#include <memory>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/nodes/NodeTypeRegistry.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/script/LuaState.h"
#include "elem/resdata/NodeData.h"
#include "main/critters/AICookieJar.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/CritterWorld.h"
#include "main/inventions/Item.h"
#include "main/nav/NavigationSystem.h"
#include "main/nav/PimmetNavigationSystem.h"
#include "reswrite/NodeWriter.h"
#include "support/DiscFolder.h"
#include "support/ResourceManagerScope.h"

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
        // The graph goes first: its nodes switch off their paths in the networks as they die, and
        // its bytes may be noted as unloaded only after that. The check on bytes covers a test
        // that built nothing.
        graph.reset();
        if (!bytes.empty()) mud::NodeResourceCheck::noteUnloaded(bytes.data());
        gNavSystem->reset();
        gPimmetNavSystem->reset();
    }
    void build(const reswrite::NodeGraphDesc& desc) {
        // Call this once per test: a second call would replace the bytes while the old graph still
        // stands on them.
        bytes = reswrite::makeNodeGraph(desc).bytes;
        mud::NodeResourceCheck::noteLoaded(bytes.data(), bytes.size());
        graph.reset(new mud::NodeGraph(&scheduler, 4));
        // An ASSERT in a helper leaves just the helper, so after a failed init the maps are not
        // built but the calling test runs on.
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
    // The one segment is 3-4-5, so 5 long. That length shows up in the total, while entry 0 has to
    // be 0: the array does not start with the first segment's length.
    EXPECT_EQ(a->segmentLengths[0], 0.0f);
    EXPECT_FLOAT_EQ(a->totalLength, 5.0f);
    // The one-point path is refused.
    ASSERT_EQ(gPimmetNavSystem->paths.size(), 1u);
    EXPECT_TRUE(gPimmetNavSystem->paths[0]->isEnabled());

    // The shared end point is in both networks' octrees.
    std::vector<Vec3f> found;
    // A box 0.2 wide around (3, 4, 0), the last point of "a" and the first of "b". Both queries
    // write to the same vector, so the count of 2 also needs findOverlaps to append to it and not
    // clear it.
    const bent::BoundingBox box(Vec3f(2.9f, 3.9f, -1), Vec3f(3.1f, 4.1f, 1));
    gNavSystem->findOverlaps(box, found);
    gPimmetNavSystem->findOverlaps(box, found);
    EXPECT_EQ(found.size(), 2u);

    // Any other path kind is an AI path under the rest of its name.
    mud::AIPath* patrol = mud::AIPath::find("patrol");
    ASSERT_NE(patrol, nullptr);
    EXPECT_EQ(patrol->numPathPoints(), 2);
    EXPECT_EQ(patrol->getPathPoint(1), Vec3f(2, 2, 2));
    // The kinds taken by the two networks must not turn up as AI paths as well.
    EXPECT_EQ(mud::AIPath::find("navigation_a"), nullptr);
    EXPECT_EQ(mud::AIPath::find("pimmet_b"), nullptr);
    graph.reset();
    EXPECT_EQ(mud::AIPath::find("patrol"), nullptr) << "the node's path goes with it";
}

TEST_F(PathNodes, TheYoungestChildsPathRunsWhereHerNodeAllows) {
    reswrite::NodeGraphDesc d;
    // The repeated point (8, 0, 0) gives a segment of no length between points 2 and 3, and the
    // last segment runs straight up, so neither has a heading on the ground.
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
    // The moves run across the path's x direction, so a result of (1, 0) can only come from the
    // path. For (1, 1, 0) the nearest point is the origin, and the foot is the spot on the segment
    // square below it, (1, 0). For the last case the segment is (0, 0, 6), nothing is left of it
    // in x and y, and the move (0, 1) comes back instead.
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
        // No case expects 9, so an output that was not written fails the comparison.
        Vec2f dir(9, 9), foot(9, 9);
        ASSERT_EQ(gPimmetNavSystem->findDirectionVector(c.position, c.move, dir, foot), 1);
        EXPECT_NEAR(dir.x, c.direction.x, 1e-5f);
        EXPECT_NEAR(dir.y, c.direction.y, 1e-5f);
        EXPECT_NEAR(foot.x, c.foot.x, 1e-5f);
        EXPECT_NEAR(foot.y, c.foot.y, 1e-5f);
    }
    // Nothing within 10 units on every axis.
    Vec2f dir(9, 9), foot(9, 9);
    // The path's largest x is 8, which leaves 22 units to x = 30. A result of 0 means no path was
    // found, and the direction keeps what the caller had put in it.
    EXPECT_EQ(gPimmetNavSystem->findDirectionVector(Vec3f(30, 0, 0), Vec2f(0, 1), dir, foot), 0);
    EXPECT_EQ(dir, Vec2f(9, 9));
    // Attribute 13 switches the path off; a node that goes leaves it off.
    graph->getNode(0)->setInputAttr(game::CritterGeneratorNode::ENABLE, 0.0f);
    EXPECT_EQ(gPimmetNavSystem->findDirectionVector(Vec3f(1, 1, 0), Vec2f(0, 1), dir, foot), 0);
    graph->getNode(0)->setInputAttr(game::CritterGeneratorNode::ENABLE, 1.0f);
    EXPECT_EQ(gPimmetNavSystem->findDirectionVector(Vec3f(1, 1, 0), Vec2f(0, 1), dir, foot), 1);
    graph.reset();
    // The network still holds the path after its node is gone, merely disabled, which is why it
    // can be read here and used for the checks below.
    EXPECT_FALSE(gPimmetNavSystem->paths[0]->isEnabled());
    EXPECT_EQ(gPimmetNavSystem->findDirectionVector(Vec3f(1, 1, 0), Vec2f(0, 1), dir, foot), 0);
    // Towards the previous point, and nothing across a repeated one.
    PimmetNavigationPath* p = gPimmetNavSystem->paths[0];
    // The argument is a place on the path and the index of its point. From point 1 back to point 0
    // is (-4, 0, 0), made unit length. Point 0 has no predecessor and yields the first segment
    // reversed. Points 3 and 2 coincide, so the result has to be a zero vector and not a division
    // by zero.
    EXPECT_EQ(p->directionPrev({Vec3f(4, 0, 0), 1}), Vec3f(-1, 0, 0));
    EXPECT_EQ(p->directionPrev({Vec3f(0, 0, 0), 0}), Vec3f(-1, 0, 0));
    EXPECT_EQ(p->directionPrev({Vec3f(8, 0, 0), 3}), Vec3f(0, 0, 0));
}

}  // namespace

namespace {

// Generators of frogs in a level graph over the critter world, updated
// frame by frame as the level updates it.
class Generators : public CritterWorld {
protected:
    Generators() : disc() {
        mud::initNodesModule();
        game::initPigNodesModule();
        // The scheduler's tick and the global rate have to agree, since delays given in seconds
        // become frame numbers: at 30 ticks a second, a delay of 2 is 60 frames.
        scheduler.secondsPerTick = 1.0f / 30.0f;
        mud::g_updateTicksPerSecond = 30.0f;
        frog =
            species("species = { frog = { baseCollisionRadius = 0.3, anchorZ = -0.3 } }", "frog");
    }
    ~Generators() override {
        graph.reset();
        for (auto& b : bytes) mud::NodeResourceCheck::noteUnloaded(b.data());
        cleaner.purge();
        resources.stop();
        // The rate is a global, so it is put back for whatever test runs next in this process.
        mud::g_updateTicksPerSecond = 0.0f;
    }
    game::CritterGeneratorNode* build(const reswrite::NodeDesc& n) {
        reswrite::NodeGraphDesc d;
        d.nodes = {n};
        // Every buffer is kept until the fixture ends. When the outer vector grows it moves the
        // inner ones, which keeps their data at the same address, so the pointers noted as loaded
        // and used by the graph stay valid.
        bytes.push_back(reswrite::makeNodeGraph(d).bytes);
        mud::NodeResourceCheck::noteLoaded(bytes.back().data(), bytes.back().size());
        // The old graph dies here, so a generator pointer from an earlier build must not be used
        // any more.
        graph.reset(new mud::NodeGraph(&scheduler, 4));
        EXPECT_TRUE(graph->init(twig::NodeGraphResource::at(bytes.back().data()), nullptr,
                                twig::CellSet(), nullptr, &allocator));
        // The cast is unchecked; it holds because the callers describe generator nodes and nothing
        // else.
        return static_cast<game::CritterGeneratorNode*>(graph->getNode(0));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            scheduler.runTo(scheduler.nextFrame + 1, 1.0f);
            sim.purge();  // the dead, as the game loop deletes them
        }
    }
    // The generator's live critters, by the point each was made at.
    std::vector<game::Critter*> made(game::CritterGeneratorNode* g) const {
        // A separate list, so a test can delete critters while looping over it without disturbing
        // the level's own list.
        std::vector<game::Critter*> out;
        for (game::Critter* c : game::Critter::getCritterList())
            if (c->ownerLink.get() == g) out.push_back(c);
        return out;
    }
    float attr(game::CritterGeneratorNode* g, int i) const { return g->attributes[i]; }

    // An empty disc: the species' own files are not there.
    DiscFolder disc;
    ResourceManagerScope resources;
    game::Species* frog = nullptr;
    bent::MallocAllocator allocator;
    std::vector<std::vector<uint8_t>> bytes;
    std::unique_ptr<mud::NodeGraph> graph;
};

using Gen = game::CritterGeneratorNode;

TEST_F(Generators, FillRoundRobinWithinTheirLimits) {
    // A limit of 0 means no limit, and a negative maxAlive counts per point: -2 over three points
    // is six critters. Four made over three points go to points 0, 1, 2 and 0 again, hence {2, 1,
    // 1}. The value -1e30 is far outside the range of an int, so it checks that the limit is
    // clamped before use.
    struct Case {
        const char* what;
        float maxGenerated, maxAlive;
        int points;
        std::vector<int> perPoint;
    } cases[] = {
        {"the defaults: one critter", 1, 0, 3, {1, 0, 0}},
        {"two a point alive", 0, -2, 3, {2, 2, 2}},
        {"four made over three points", 4, 0, 3, {2, 1, 1}},
        {"a huge per-point limit: a hundred an update, up to the level's cap",
         0,
         -1e30f,
         1,
         {Gen::kMaxLevelCritters}},
        {"no points: nothing", 5, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reswrite::GeneratorOptions options;
        options.maxGenerated = c.maxGenerated;
        options.maxAlive = c.maxAlive;
        std::vector<Vec3f> points;
        // Points stand 4 units apart in x, so a critter's place tells its point: owner index 2
        // belongs at x = 8.
        for (int i = 0; i < c.points; ++i) points.push_back(Vec3f(float(i) * 4, 0, 1));
        Gen* g = build(reswrite::generatorNode("frogs", "frog", points, options));
        frames(3);
        std::vector<int> perPoint(static_cast<size_t>(c.points), 0);
        for (game::Critter* k : made(g)) {
            ++perPoint[static_cast<size_t>(k->ownerIndex)];
            EXPECT_NE(k->getFeatures() & game::FEATURE_ENEMY, 0u);
            EXPECT_NEAR(k->getPos().x, 4.0f * float(k->ownerIndex), 0.02f);
        }
        EXPECT_EQ(perPoint, c.perPoint);
        int total = 0;
        for (int n : c.perPoint) total += n;
        EXPECT_EQ(attr(g, Gen::NUM_ALIVE), float(total));
        EXPECT_EQ(attr(g, Gen::NUM_GENERATED), float(total));
        // The critters go before the next case, which has to start from an empty level for its
        // counts and the level's cap to come out right.
        for (game::Critter* k : made(g)) delete k;
        graph.reset();
    }
}

TEST_F(Generators, ReplaceTheDeadOnePerDelay) {
    reswrite::GeneratorOptions options;
    options.maxGenerated = 0;
    // A positive limit is for the whole generator: three critters over two points, not three at
    // each. With no limit on the number made, the dead can go on being replaced.
    options.maxAlive = 3;
    options.emitDelay = 2;
    Gen* g =
        build(reswrite::generatorNode("frogs", "frog", {Vec3f(0, 0, 1), Vec3f(5, 0, 1)}, options));
    frames(2);
    ASSERT_EQ(made(g).size(), 3u) << "the first burst at once";
    EXPECT_EQ(g->burst, 0);
    made(g)[0]->destroyThing();
    frames(1);
    EXPECT_EQ(attr(g, Gen::NUM_ALIVE), 2.0f);
    EXPECT_EQ(attr(g, Gen::NUM_DEAD), 1.0f);
    // A nonzero frame number means a replacement is due. It is armed by the death, not by the
    // first burst, and lies 2 s * 30 = 60 frames ahead, give or take the frame in which the death
    // was noticed.
    const unsigned armed = g->nextEmitFrame;
    ASSERT_NE(armed, 0u);
    EXPECT_NEAR(float(armed), float(scheduler.currentFrame + 60), 1.0f) << "two seconds on";
    // Up to and including the armed frame the count has to stay at 2; the replacement is looked
    // for one frame after the loop.
    while (scheduler.currentFrame <= armed) {
        EXPECT_EQ(made(g).size(), 2u);
        frames(1);
    }
    frames(1);
    EXPECT_EQ(made(g).size(), 3u) << "replaced after the delay";
    // Three from the burst and one replacement: the count of those made does not go down with a
    // death.
    EXPECT_EQ(attr(g, Gen::NUM_GENERATED), 4.0f);
    for (game::Critter* k : made(g)) delete k;
}

TEST_F(Generators, WithoutAnyLimitMakeOneBurstOnly) {
    reswrite::GeneratorOptions options;
    options.maxGenerated = 0;
    options.maxAlive = 0;
    Gen* g = build(reswrite::generatorNode("frogs", "frog", {Vec3f(0, 0, 1)}, options));
    frames(5);
    // Five frames have passed, yet there is just one update's worth: with neither limit set, the
    // generator stops after its first burst.
    EXPECT_EQ(made(g).size(), size_t(Gen::kMaxPerUpdate));
    for (game::Critter* k : made(g)) k->destroyThing();
    frames(5);
    EXPECT_TRUE(made(g).empty()) << "none replaced";
    EXPECT_EQ(g->liveCounts[0], 0);
}

TEST_F(Generators, DeathsOfPointsNoLongerThereAreStillCounted) {
    Gen* g = build(reswrite::generatorNode("frogs", "frog", {Vec3f(0, 0, 1)}, {}));
    frames(2);
    ASSERT_EQ(made(g).size(), 1u);
    // The generator has one point, so 7 and -1 are both outside its per-point counts. The totals
    // still take both deaths, and the live count goes from 1 to -1 without being held at 0, while
    // point 0's own count must not change.
    g->countDeadCritter(7);
    g->countDeadCritter(-1);
    EXPECT_EQ(attr(g, Gen::NUM_ALIVE), -1.0f);
    EXPECT_EQ(attr(g, Gen::NUM_DEAD), 2.0f);
    EXPECT_EQ(g->liveCounts[0], 1);
    for (game::Critter* k : made(g)) delete k;
}

// An item generator lays its one item at the node's own place, as the
// level importer writes it.
TEST_F(Generators, ItemGeneratorsLayTheirItemAtTheNodesPlace) {
    for (const char* type : {"health", "ammo apple", "puzzle_01"}) {
        SCOPED_TRACE(type);
        reswrite::GeneratorOptions options;
        // The same position serves as the node's place and as its one point, and the item has to
        // lie there exactly.
        options.position = Vec3f(4, 5, 1);
        Gen* g = build(reswrite::generatorNode(std::string("generator:item:") + type,
                                               std::string("item:") + type, {options.position},
                                               options));
        frames(2);
        game::Item* it = g->item.get();
        ASSERT_NE(it, nullptr);
        // The item is named by all that follows "item:" in the kind, spaces included.
        EXPECT_STREQ(it->name.c_str(), type);
        EXPECT_EQ(it->getPos(), options.position);
        EXPECT_TRUE(made(g).empty());
        frames(2);
        EXPECT_EQ(g->item.get(), it) << "one item only";
        // The item is destroyed and purged before the next round, whose build replaces the graph.
        it->destroyThing();
        frames(1);
    }
}

TEST_F(Generators, OtherKindsMakeNoCritters) {
    // These graphs still have to start, which build checks; even "$nothing", a script value that
    // is not set, just yields a generator without critters.
    for (const char* kind : {"no_such_species", "path:patrol", "AICookie/spawn", "$nothing"}) {
        SCOPED_TRACE(kind);
        Gen* g = build(reswrite::generatorNode("g", kind, {Vec3f(0, 0, 1)}, {}));
        frames(3);
        EXPECT_TRUE(made(g).empty());
        graph.reset();
    }
    // A species named by a script value.
    ASSERT_EQ(mud::lua_dostring(g_LuaState, "level = { enemies = { small = 'frog' } }"), 0);
    Gen* g = build(reswrite::generatorNode("g", "$level.enemies.small", {Vec3f(0, 0, 1)}, {}));
    frames(2);
    EXPECT_EQ(made(g).size(), 1u);
    for (game::Critter* k : made(g)) delete k;
    graph.reset();
    // A reference through something that is no table fails the graph.
    reswrite::NodeGraphDesc d;
    // The value of small is the string 'frog', so there is nothing to look up x in, and init has
    // to report failure, unlike for a plain missing value.
    d.nodes = {reswrite::generatorNode("g", "$level.enemies.small.x", {Vec3f(0, 0, 1)})};
    bytes.push_back(reswrite::makeNodeGraph(d).bytes);
    mud::NodeResourceCheck::noteLoaded(bytes.back().data(), bytes.back().size());
    // A local graph, gone before the fixture notes its bytes as unloaded.
    mud::NodeGraph bad(&scheduler, 4);
    EXPECT_FALSE(bad.init(twig::NodeGraphResource::at(bytes.back().data()), nullptr,
                          twig::CellSet(), nullptr, &allocator));
}

TEST_F(Generators, MarkerKindsPlaceOneMarkerAPointInTheJar) {
    // The jar has to be there before the build: the markers are placed while the graph starts, and
    // no frame is run in this test.
    sim.aiCookieJar = mud::AICookieJar::make();
    Gen* g = build(
        reswrite::generatorNode("m", "AICookie/spawn;path02", {Vec3f(1, 0, 0), Vec3f(2, 0, 0)}));
    ASSERT_EQ(g->cookieCount, 2);
    EXPECT_EQ(g->attributes[Gen::ENABLE], 0.0f);
    bent::StackArray<mud::AICookie*> found;
    // Markers are filed under the text after "AICookie/", with the part behind the semicolon kept,
    // and both points share that name. What tells them apart is the id, which is the index of the
    // point.
    EXPECT_EQ(sim.aiCookieJar->findCookiesExact("spawn;path02", &found), 2);
    EXPECT_EQ(g->cookies[1]->getPosition(), Vec3f(2, 0, 0));
    EXPECT_EQ(g->cookies[1]->id, 1);
    graph.reset();
    EXPECT_EQ(sim.aiCookieJar->size(), 0) << "the node's markers go with it";
    // The jar goes after the graph, whose nodes take their markers out of it, and the pointer is
    // cleared so that the next build finds no jar.
    mud::AICookieJar::destroy(sim.aiCookieJar);
    sim.aiCookieJar = nullptr;
    // Without a jar (a level that makes none) no marker is made.
    g = build(reswrite::generatorNode("m", "AICookie/boss", {Vec3f(1, 0, 0)}));
    EXPECT_EQ(g->cookieCount, 0);
}

}  // namespace
