/*
 * Tests the life of a thing in the world: entering the thing tree, being found and hit by queries,
 * moving between cells, and being deleted. The fixture wires a simulation into mud::g_sim, because
 * a thing looks up its tree and scheduler there when it is built. Probe stands in for real things,
 * with answers the test sets and counters that show which things a query asked. Deletion has two
 * routes, the queue emptied at the end of a tick and the cleaner's purge, and the tests make sure
 * that they do not delete the same thing twice.
 */
#include "elem/mud/world/Thing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "elem/bent/memory/StackMem.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/world/Message.h"
#include "elem/mud/world/RenderableThing.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingCleaner.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/resdata/LevelResource.h"
#include "mud/render/TestLevel.h"
#include "support/DieTrap.h"
#include "support/ScopedValue.h"

namespace {

using bent::BoundingBox;
using bent::Vec3f;

// The world a level runs in: the simulation with its scheduler, thing tree,
// thing cleaner and a renderer over the three-cell row level.
class World : public ::testing::Test {
protected:
    // The simulation the test found is the one it leaves.
    ScopedValue<mud::Sim*> savedSim_{mud::g_sim};
    World() : level(makeRowLevel()) {
        // The stack allocator keeps using this buffer after the constructor returns, so it is
        // static. The StackArrays in the tests draw on it.
        static std::vector<char> scratch(0x10000);
        bent::stackAllocInitThread(scratch.data(), static_cast<unsigned>(scratch.size()));
        sim.gameScheduler = &scheduler;
        sim.thingTree = &tree;
        sim.thingCleaner = &cleaner;
        // Held by a raw pointer so that a test can delete the graph early. Such a test sets the
        // pointer to null, which the destructor may delete without effect.
        graph = new mud::CellPortalGraph();
        graph->initializeGraph(twig::LevelResource::at(level.data()), 16);
        renderer.cellPortalGraph = graph;
        sim.renderer = &renderer;
        mud::g_sim = &sim;
    }
    ~World() override {
        savedSim_.restore();
        delete graph;
    }

    // What the game loop does at the end of every tick.
    void endOfTick() {
        // The queue is copied and cleared before the first delete, because a dying thing takes
        // itself out of deadThings and would upset a loop running over it.
        std::vector<mud::Thing*> queued(sim.deadThings.begin(), sim.deadThings.end());
        sim.deadThings.clear();
        for (mud::Thing* t : queued) delete t;
    }

    mud::Cell* cell(int i) { return &graph->cells[i]; }

    AlignedBytes level;
    bent::Scheduler scheduler;
    mud::ThingTree tree;
    mud::ThingCleaner cleaner;
    mud::Renderer renderer;
    mud::CellPortalGraph* graph;
    mud::Sim sim;
};

// A thing with a box whose collision answers are set by the test.
struct Probe : mud::Thing {
    explicit Probe(const BoundingBox& b = BoundingBox()) {
        // Without a box the probe is left as a new thing is: known to the tree but not found by
        // it.
        if (!b.isEmpty()) setBooBounds(b);
    }
    ~Probe() override {
        if (deleted != nullptr) ++*deleted;
    }

    void onCellChanged(mud::Cell* old, mud::Cell* now) override { changes.push_back({old, now}); }
    bool collideSegment(const Vec3f&, const Vec3f&, unsigned mask,
                        mud::SimCollisionResult* out) const override {
        // Counted before the hits check, so asked also includes queries that were answered with
        // no. The same holds for the other queries below.
        ++asked;
        lastMask = mask;
        if (!hits) return false;
        out->point = hitPoint;
        out->normal = hitNormal;
        return true;
    }
    bool collideBox(const BoundingBox&, unsigned, mud::SimCollisionResult* out) const override {
        ++asked;
        if (!hits) return false;
        out->normal = hitNormal;
        return true;
    }
    bool collideSphere(const Vec3f&, float, unsigned, mud::SimCollisionResult* out) const override {
        ++asked;
        if (!hits) return false;
        out->point = hitPoint;
        return true;
    }
    bool containsPoint(mud::Thing* asker, const Vec3f&, unsigned mask,
                       twig::TwigCollisionResult* out) const override {
        ++asked;
        lastMask = mask;
        lastAsker = asker;
        if (!hits) return false;
        // The field and distance are handed over as they are; putting several fields together is
        // left to the tree.
        out->groundType = field;
        out->time = fieldDistance;
        return true;
    }
    void onMessage(const mud::Message& m) override {
        messages.push_back(m.type);
        if (m.type == mud::TouchMessage::kType) {
            const auto& touch = m.as<mud::TouchMessage>();
            touchedBy = touch.sender;
            // Copied now, because the message only points to the sender's ground type.
            touchFlags = touch.groundType->flags;
        }
    }

    struct Change {
        mud::Cell *old, *now;
    };
    std::vector<Change> changes;
    bool hits = false;
    Vec3f hitPoint, hitNormal;
    twig::GroundType field;
    float fieldDistance = 0.0f;
    // The queries are const, so what they record has to be mutable.
    mutable int asked = 0;
    mutable unsigned lastMask = 0;
    mutable mud::Thing* lastAsker = nullptr;
    std::vector<int> messages;
    mud::Thing* touchedBy = nullptr;
    uint32_t touchFlags = 0;
    int* deleted = nullptr;
};

// The half width goes both ways from the centre: (5, 0, 0) with 0.5 spans x from 4.5 to 5.5.
BoundingBox cubeAt(const Vec3f& c, float half = 0.5f) {
    return BoundingBox(c - Vec3f(half, half, half), c + Vec3f(half, half, half));
}

// Copies the answer out of stack memory into a vector the caller can keep, and checks that the
// returned count agrees with the array.
std::vector<mud::Thing*> found(const mud::ThingTree& tree, const BoundingBox& box) {
    bent::StackArray<mud::Thing*> out;
    int n = tree.find(box, out);
    EXPECT_EQ(n, static_cast<int>(out.size()));
    return std::vector<mud::Thing*>(out.begin(), out.end());
}

TEST_F(World, ANewThingWaitsInTheTreeUntilItHasABox) {
    Probe t;
    EXPECT_EQ(t.getTree(), &tree);
    EXPECT_EQ(t.getScheduler(), &scheduler);
    EXPECT_EQ(t.getBucket(), 0u);
    EXPECT_FALSE(t.isScheduled());
    EXPECT_EQ(t.getFeatures(), 0x4000000u);
    EXPECT_EQ(t.messageInterest, 0);
    EXPECT_EQ(t.getThingCell(), nullptr);
    EXPECT_EQ(t.getCellId(), twig::CellID::INVALID);
    EXPECT_EQ(t.getCellPosition(), Vec3f());
    BoundingBox everything(Vec3f(-1e6f, -1e6f, -1e6f), Vec3f(1e6f, 1e6f, 1e6f));
    // Even a box around the whole world does not find a thing that has no bounds yet.
    EXPECT_TRUE(found(tree, everything).empty());

    t.setBooBounds(BoundingBox(Vec3f(1, 2, 3), Vec3f(3, 4, 5)));
    EXPECT_EQ(found(tree, everything), (std::vector<mud::Thing*>{&t}));
    // The position is the centre of the box: halfway from (1, 2, 3) to (3, 4, 5).
    EXPECT_EQ(t.getPos(), Vec3f(2, 3, 4));
    EXPECT_EQ(t.getOrient(), bent::Quat4f(0, 0, 0, 1));
    mud::CameraTargetInfo info;
    // Starts at 7 so that a zero afterwards proves the call wrote to it.
    info.words[0] = 7;
    t.getCameraTargetInfo(&info);
    EXPECT_EQ(info.words[0], 0u);
    EXPECT_EQ(info.position, Vec3f());
}

TEST_F(World, ThingsNeedTheSimulation) {
    mud::g_sim = nullptr;
    // The probe is built inside the trap, since it is the constructor that dies without a
    // simulation.
    auto msg = catchDie([] { Probe t; });
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg, "Things need the simulation and its thing tree.");
    mud::g_sim = &sim;
}

TEST_F(World, QueriesFindBoxesNotSpheres) {
    Probe near(cubeAt(Vec3f(0, 0, 0)));
    // Its box corner lies inside the sphere's box, but outside the sphere.
    Probe corner(BoundingBox(Vec3f(1.8f, 1.8f, 1.8f), Vec3f(3, 3, 3)));
    Probe far(cubeAt(Vec3f(10, 0, 0)));
    bent::StackArray<mud::Thing*> out;
    // The corner is 1.8 away on each axis, inside the sphere's box that reaches 2, but about 3.12
    // away in a straight line. The tree compares boxes only, so both are found.
    EXPECT_EQ(tree.find(Vec3f(0, 0, 0), 2.0f, out), 2);
    std::vector<mud::Thing*> got(out.begin(), out.end());
    EXPECT_NE(std::find(got.begin(), got.end(), &corner), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), &near), got.end());

    // Moving the far thing next to the origin: found there, not where it was.
    far.setBooBounds(cubeAt(Vec3f(0, 0, 1)));
    // Setting new bounds refiles the thing, with no separate call to update the tree.
    EXPECT_EQ(found(tree, cubeAt(Vec3f(10, 0, 0))).size(), 0u);
    EXPECT_EQ(
        tree.find(bent::OrientedBoundingBox(Vec3f(-0.1f, -0.1f, 1), Vec3f(0.1f, 0.1f, 1.2f)), out),
        1);
    // The array still held the two things of the earlier query, so finding far at index 0 shows
    // that each query starts the list afresh.
    EXPECT_EQ(out[0], &far);
}

TEST_F(World, SegmentsReportTheNearestHit) {
    Vec3f a(0, 0, 0), b(10, 0, 0);
    BoundingBox along(Vec3f(0, -1, -1), Vec3f(10, 1, 1));
    Probe first(along), second(along);
    // The tree's order for equal boxes is not fixed, so the test asks for it and names the probes
    // by who is asked first.
    std::vector<mud::Thing*> order = found(tree, along);
    ASSERT_EQ(order.size(), 2u);
    Probe* early = static_cast<Probe*>(order[0]);
    Probe* late = static_cast<Probe*>(order[1]);
    early->hits = late->hits = true;

    struct Case {
        float earlyAt, lateAt;
        Probe* winner;
    };
    // With hits at 5 and 2 the later probe wins, as it is nearer to the start. On a tie at 3 the
    // first one asked is kept.
    const Case cases[] = {{5, 2, late}, {2, 5, early}, {3, 3, early}};
    for (const Case& c : cases) {
        early->hitPoint = Vec3f(c.earlyAt, 0, 0);
        late->hitPoint = Vec3f(c.lateAt, 0, 0);
        mud::SimCollisionResult r;
        ASSERT_TRUE(tree.collideSegment(nullptr, a, b, 0x40, &r));
        EXPECT_EQ(r.thing, c.winner);
        EXPECT_EQ(r.point, c.winner->hitPoint);
    }
    EXPECT_EQ(early->lastMask, 0x40u);

    // The excluded thing and the skipped ones are never asked.
    early->asked = late->asked = 0;
    mud::SimCollisionResult r;
    ASSERT_TRUE(tree.collideSegment(early, a, b, 0, &r));
    EXPECT_EQ(r.thing, late);
    // The excluded thing is also noted as the requester, even though the hit is on another.
    EXPECT_EQ(r.requester, early);
    // With one probe excluded and the other skipped, no one is left to hit. The single count for
    // late comes from the query before this one.
    mud::ThingTree::SkipList skip{late};
    EXPECT_FALSE(tree.collideSegment(early, &skip, a, b, 0, &r));
    EXPECT_EQ(early->asked, 0);
    EXPECT_EQ(late->asked, 1);
}

TEST_F(World, BoxesStopAtTheFirstHitOrCombineAll) {
    BoundingBox here = cubeAt(Vec3f(0, 0, 0));
    Probe x(here), y(here), missing(here);
    x.hits = y.hits = true;
    // Uses the same box as the queries below, so it gives the order in which they will ask.
    std::vector<mud::Thing*> order = found(tree, here);
    // Whatever the tree order, the normals are (1, 0, 0) and (0, 1, 0).
    x.hitNormal = Vec3f(1, 0, 0);
    y.hitNormal = Vec3f(0, 1, 0);

    mud::SimCollisionResult r;
    ASSERT_TRUE(tree.collideBox(nullptr, here, 0, &r));
    mud::Thing* firstHit = nullptr;
    for (mud::Thing* t : order)
        if (static_cast<Probe*>(t)->hits) {
            firstHit = t;
            break;
        }
    EXPECT_EQ(r.thing, firstHit);
    // The other probe would have hit too, but the query had already stopped.
    EXPECT_EQ(static_cast<Probe*>(firstHit == &x ? &y : &x)->asked, 0);

    mud::SimCollisionResult all;
    ASSERT_TRUE(tree.collideBoxMultiple(nullptr, here, 0, &all));
    // The sum (1, 1, 0) has length 1.414, so scaling it back to length one leaves 0.7071 on each
    // axis.
    EXPECT_NEAR(all.normal.x, 0.70710677f, 1e-6f);
    EXPECT_NEAR(all.normal.y, 0.70710677f, 1e-6f);
    EXPECT_EQ(all.normal.z, 0.0f);
    // Asked by the combining query, and by the first one when it came
    // before the first hit in the tree's order.
    const bool missingFirst = std::find(order.begin(), order.end(), &missing) <
                              std::find(order.begin(), order.end(), firstHit);
    EXPECT_EQ(missing.asked, missingFirst ? 2 : 1);

    // Spheres stop at the first hit too.
    mud::SimCollisionResult s;
    // With x excluded and missing never hitting, only y can answer, whatever the order.
    ASSERT_TRUE(tree.collideSphere(&x, Vec3f(0, 0, 0), 0.1f, 0, &s));
    EXPECT_EQ(s.thing, &y);
}

TEST_F(World, QueriesWithoutCandidatesLeaveTheResult) {
    Probe t(cubeAt(Vec3f(0, 0, 0)));
    t.hits = true;
    mud::SimCollisionResult r;
    // These marks show that a query with no candidates returns before it writes to the result, so
    // callers may find old values there.
    r.requester = &t;
    r.time = 9.0f;
    BoundingBox elsewhere = cubeAt(Vec3f(50, 0, 0));
    EXPECT_FALSE(tree.collideBox(nullptr, elsewhere, 0, &r));
    EXPECT_FALSE(tree.collideBoxMultiple(nullptr, elsewhere, 0, &r));
    EXPECT_FALSE(tree.collideSphere(nullptr, Vec3f(50, 0, 0), 1.0f, 0, &r));
    EXPECT_FALSE(tree.collideSegment(nullptr, Vec3f(50, 0, 0), Vec3f(60, 0, 0), 0, &r));
    EXPECT_EQ(r.requester, &t);
    EXPECT_EQ(r.time, 9.0f);
}

TEST_F(World, FieldsAtAPoint) {
    Probe self(cubeAt(Vec3f(0, 0, 0)));
    self.hits = true;  // self is never asked
    twig::GroundType out;
    float distance = 1.0f;
    tree.checkFields(Vec3f(0, 0, 0), &self, &out, &distance, true);
    // With no field around, the result is a plain ground type and the distance is -50, not the 1
    // that was passed in.
    EXPECT_EQ(out.flags, 0x8000u);
    EXPECT_EQ(distance, -50.0f);
    EXPECT_EQ(self.asked, 0);

    // These boxes reach 2 and 3 units from the origin and contain the point. The one at x = 20
    // starts at 18, so it is never asked.
    Probe wind(cubeAt(Vec3f(0, 0, 0), 2)), water(cubeAt(Vec3f(0, 0, 0), 3));
    Probe away(cubeAt(Vec3f(20, 0, 0)));
    wind.hits = water.hits = away.hits = true;
    wind.field.flags = 0x8000 | 0x8 | 0x100;
    wind.field.push = Vec3f(1, 0, 0);
    wind.fieldDistance = 3.0f;
    static const char waterName[] = "water";
    water.field.flags = 0x8000 | 0x100 | 0x20;
    water.field.push = Vec3f(0, 2, 0);
    water.field.name = waterName;
    water.fieldDistance = -7.0f;
    tree.checkFields(Vec3f(0, 0, 0), &self, &out, &distance, true);
    // Fields at the same point add up: flags are joined to 0x8128, and the pushes (1, 0, 0) and
    // (0, 2, 0) are summed. The distance is the greater of 3 and -7.
    EXPECT_EQ(out.flags, 0x8000u | 0x8 | 0x100 | 0x20);
    EXPECT_EQ(out.push, Vec3f(1, 2, 0));
    // Only water has a name, and wind having none does not wipe it out, whichever of the two is
    // asked first.
    EXPECT_EQ(out.name, waterName);
    EXPECT_EQ(distance, 3.0f);
    EXPECT_EQ(wind.lastMask, 0x20u);
    EXPECT_EQ(wind.lastAsker, &self);
    EXPECT_EQ(wind.messages, (std::vector<int>{2}));
    EXPECT_EQ(wind.touchedBy, &self);
    // The touch message carries the field's own flags, not the joined ones, which would include
    // 0x20.
    EXPECT_EQ(wind.touchFlags, 0x8000u | 0x8 | 0x100);
    EXPECT_EQ(away.asked, 0);

    // Without touching, and without asking for the distance.
    tree.checkFields(Vec3f(0, 0, 0), &self, &out, nullptr, false);
    // Still the one message from the call before.
    EXPECT_EQ(wind.messages.size(), 1u);
}

TEST_F(World, CellsChangeOnlyWhenTheyDiffer) {
    Probe t;
    t.setThingCell(cell(0));
    // Setting the cell it is already in must not report a change.
    t.setThingCell(cell(0));
    ASSERT_EQ(t.changes.size(), 1u);
    EXPECT_EQ(t.changes[0].old, nullptr);
    EXPECT_EQ(t.changes[0].now, cell(0));
    EXPECT_EQ(t.getCellId().id, 0);
    // The simulation answers cell lookups through the renderer's graph.
    EXPECT_EQ(sim.getCell(twig::CellID{2}), cell(2));
    EXPECT_EQ(sim.getCell(0xFFFF), nullptr);
    EXPECT_EQ(sim.getCellID(cell(1)).id, 1);

    t.warpCellPosition(Vec3f(-5, 0, 0), cell(0));
    EXPECT_EQ(t.changes.size(), 1u);
    // Walking from the cell position through both portals.
    t.moveCellPosition(Vec3f(15, 0, 0));
    EXPECT_EQ(t.getThingCell(), cell(2));
    EXPECT_EQ(t.getCellPosition(), Vec3f(15, 0, 0));
    // From a given cell and start, not the current ones.
    t.moveCellPosition(cell(1), Vec3f(5, 0, 0), Vec3f(-5, 0, 0));
    EXPECT_EQ(t.getThingCell(), cell(0));
    t.moveCellPosition(nullptr, Vec3f(5, 0, 0), Vec3f(6, 0, 0));
    EXPECT_EQ(t.getThingCell(), nullptr);
    // With no cell to start from, the walk has no portals to follow. The thing stays outside,
    // although x = 7 lies within the row.
    t.moveCellPosition(Vec3f(7, 0, 0));
    EXPECT_EQ(t.getThingCell(), nullptr);
    // The four are: into cell 0, on to 2, back to 0, and out to none.
    EXPECT_EQ(t.changes.size(), 4u);
}

TEST_F(World, DestroyedThingsGoAtTheEndOfTheTick) {
    int deleted = 0;
    Probe* t = new Probe(cubeAt(Vec3f(0, 0, 0)));
    t->deleted = &deleted;
    bent::WeakPtr<mud::Thing> weak(t);
    t->destroyThing();
    // A second request in the same tick must not queue the thing twice, or it would be deleted
    // twice.
    t->destroyThing();
    EXPECT_EQ(sim.deadThings.size(), 1u);
    EXPECT_EQ(deleted, 0);
    // Until the tick ends, a destroyed thing is still in the tree and can still be found.
    EXPECT_EQ(found(tree, cubeAt(Vec3f(0, 0, 0))).size(), 1u);
    endOfTick();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_TRUE(found(tree, cubeAt(Vec3f(0, 0, 0))).empty());
}

TEST_F(World, AQueuedThingDeletedByTheCleanerIsNotDeletedAgain) {
    int deleted = 0;
    Probe* t = new Probe();
    t->deleted = &deleted;
    cleaner.addThing(t);
    // Adding twice has no further effect, so the purge deletes it once.
    cleaner.addThing(t);
    t->destroyThing();
    Probe stranger;
    cleaner.removeThing(&stranger);  // not in the set: nothing changes
    // A level unload between the request and the end of the tick.
    cleaner.purge();
    EXPECT_EQ(deleted, 1);
    // The thing was still queued when the cleaner deleted it. It must have left the queue as it
    // died, or this would delete freed memory.
    endOfTick();
    EXPECT_EQ(deleted, 1);
}

// A thing of the cleaner that removes itself from it, and takes a partner
// down with it as critters do with the things they hold.
struct Holder : Probe {
    Holder() { g()->thingCleaner->addThing(this); }
    ~Holder() override {
        g()->thingCleaner->removeThing(this);
        // Deleting the partner runs the same destructor, which takes the partner out of the
        // cleaner as well. Where nothing is held, deleting null does nothing.
        delete held;
    }
    static mud::Sim* g() { return mud::g_sim; }
    Holder* held = nullptr;
};

TEST_F(World, TheCleanerSurvivesDestructorsThatDeleteOthers) {
    int deleted = 0;
    std::vector<Holder*> things;
    for (int i = 0; i < 6; ++i) {
        things.push_back(new Holder());
        things.back()->deleted = &deleted;
    }
    // Each holds the thing at the next higher address.
    std::sort(things.begin(), things.end());
    // The pairs are 0 and 1, 2 and 3, 4 and 5. In a purge that goes by address, the entry after
    // the current one vanishes during the delete, so an iterator saved to it would be stale.
    for (int i = 0; i < 6; i += 2) things[i]->held = things[i + 1];
    cleaner.purge();
    // Six means that each thing went exactly once, three by the purge or its partner's destructor
    // alike.
    EXPECT_EQ(deleted, 6);
    EXPECT_TRUE(cleaner.empty());
}

// A drawn thing that the cleaner deletes, as critters are.
struct Drawn : mud::RenderableThing {
    explicit Drawn(mud::ThingCleaner* c) : cleaner(c) {
        setBooBounds(cubeAt(Vec3f(5, 0, 0)));
        cleaner->addThing(this);
    }
    ~Drawn() override { cleaner->removeThing(this); }
    mud::ThingCleaner* cleaner;
};

TEST_F(World, DrawablesFollowTheirThingFromCellToCell) {
    Drawn d(&cleaner);
    // The same object, not a copy, so new bounds show up in rendering at once.
    EXPECT_EQ(&d.getRenderExtents(), &d.getBooBounds());
    d.warpCellPosition(Vec3f(5, 0, 0), cell(1));
    EXPECT_EQ(cell(1)->renderableCount, 1);
    d.moveCellPosition(Vec3f(15, 0, 0));
    EXPECT_EQ(cell(1)->renderableCount, 0);
    EXPECT_EQ(cell(2)->renderableCount, 1);
    auto* entry = static_cast<mud::CellEntry::Node*>(cell(2)->entries.next)->entry;
    // The entry stores the Renderable base, so the thing is cast to that base before the pointers
    // are compared.
    EXPECT_EQ(entry->renderable, static_cast<mud::Renderable*>(&d));
    d.setThingCell(nullptr);
    EXPECT_EQ(cell(2)->renderableCount, 0);
}

TEST_F(World, LevelUnloadLeavesNoDrawableInItsCell) {
    // The order of an unload: the level graph goes, the cleaner deletes the
    // level's things, then the renderer lets the cell-portal graph go.
    new Drawn(&cleaner);
    Drawn* d = new Drawn(&cleaner);
    d->warpCellPosition(Vec3f(5, 0, 0), cell(1));
    // No pointer to the first drawable was kept, so the tree is asked for it.
    for (mud::Thing* t : found(tree, cubeAt(Vec3f(5, 0, 0))))
        if (t != d) t->warpCellPosition(Vec3f(5, 0, 0), cell(1));
    ASSERT_EQ(cell(1)->renderableCount, 2);
    sim.levelGraph = nullptr;
    cleaner.purge();
    EXPECT_EQ(cell(1)->renderableCount, 0);
    // The cell's entry list is a ring, and alone means that it links to nothing but itself.
    EXPECT_TRUE(cell(1)->entries.alone());

    // A thing outliving the graph deletes without touching it.
    Drawn* late = new Drawn(&cleaner);
    late->warpCellPosition(Vec3f(5, 0, 0), cell(1));
    // The renderer lets go first, then the graph is deleted while the thing still sits in one of
    // its cells. The delete below must see that there is no graph any more and leave the freed
    // cell untouched.
    renderer.cellPortalGraph = nullptr;
    delete graph;
    // Keeps the fixture's destructor from deleting the graph a second time.
    graph = nullptr;
    delete late;
}

}  // namespace
