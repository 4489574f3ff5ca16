/*
 * Records handed to newCritter either become critters at once or wait as sleepers in the handler,
 * and these tests pin down both that choice and what ends the wait. A sleeper wakes by its
 * distance to the player critter or by being in view within its far clip. The tests move the
 * player or a single clip plane, run update passes by hand and read the number still asleep.
 * Handler, view and player all hang on the shared sim, so the fixture installs them and takes them
 * out again.
 */
#include "main/critters/SleepHandler.h"

#include <algorithm>
#include <memory>

#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/Renderer.h"
#include "elem/resdata/LevelResource.h"
#include "main/critters/AIDispatch.h"
#include "missions/MissionWorld.h"
#include "mud/render/TestLevel.h"

namespace {

class SleepHandlerTest : public MissionWorld {
protected:
    // A sleeper 20 units off lies between the two distances: too far to wake by nearness, close
    // enough to wake by sight.
    static constexpr const char* kSleepy =
        "species = { s = { awakeDistance = 10, farClip = 30, defaultScript = 'idle' } }";

    SleepHandlerTest() {
        handler = game::SleepHandler::make();
        sim.sleepHandler = handler;
        lookAway();
    }
    // The view holds only what lies beyond x = 1000.
    void lookAway() {
        // A point is inside when x - 1000 is positive; one at x = 20 gives -980 and is out of
        // view, so only distance can wake it.
        sim.clipFrustum.planes[0] = bent::Plane4f(1, 0, 0, -1000);
        sim.clipFrustum.numPlanes = 1;
    }
    // The view holds what lies beyond x = from.
    void lookEastFrom(float from) { sim.clipFrustum.planes[0] = bent::Plane4f(1, 0, 0, -from); }
    ~SleepHandlerTest() override {
        // The sim lets go of the handler before it is destroyed, so no dangling pointer is left
        // there.
        sim.sleepHandler = nullptr;
        game::SleepHandler::destroy(handler);
        sim.playerCritter = nullptr;
        // The woken critters are nobody's but the test's.
        std::vector<game::Critter*> woken;
        // Gathered first and deleted in a second loop, so the walk does not depend on what a
        // delete does to the list. Critters the fixture already holds are left out, or they would
        // be deleted twice.
        for (game::Critter* c : game::Critter::getCritterList())
            if (std::find(critters.begin(), critters.end(), c) == critters.end())
                woken.push_back(c);
        for (game::Critter* c : woken) delete c;
    }
    game::Species* sleepy() {
        if (!built) world();
        return species(kSleepy, "s");
    }
    game::CritterInit record(game::Species* s, const bent::Vec3f& at) {
        game::CritterInit r;
        r.species = s;
        r.position = at;
        r.maySleep = 1;
        return r;
    }
    // Runs the update directly, without a scheduler, so a test decides exactly how many passes
    // happen between two checks.
    void passes(int n) {
        for (int i = 0; i < n; ++i) static_cast<game::SleepHandlerImp*>(handler)->updateTask();
    }
    // The count is static, not per handler, so the absolute numbers expected here need each test
    // to start with no sleepers.
    static int sleeping() { return game::SleepHandlerImp::s_nSleeping; }

    game::SleepHandler* handler;
};

TEST_F(SleepHandlerTest, WhoSleepsAndWhoIsMadeAtOnce) {
    game::Species* s = sleepy();
    game::Species* wakeful = species("species = { w = { awakeDistance = 0 } }", "w");
    // Starts at -1 so that the 0 below proves newCritter wrote it.
    int made = -1;
    game::CritterInit none;
    EXPECT_EQ(game::newCritter(none, &made), nullptr);
    EXPECT_EQ(made, 0);

    // A null result with made at 1 means the record was accepted and sleeps; null with 0 means it
    // was refused.
    EXPECT_EQ(game::newCritter(record(s, {100, 0, 1}), &made), nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(sleeping(), 1);

    // An awake distance of 0 means the critter is made at once, although the record has maySleep
    // set.
    game::CritterInit awake = record(wakeful, {100, 0, 1});
    game::Critter* a = game::newCritter(awake, &made);
    ASSERT_NE(a, nullptr);
    critters.push_back(a);

    game::CritterInit own = record(s, {100, 0, 1});
    own.control = new game::AIDispatch;
    game::Critter* b = game::newCritter(own, &made);
    ASSERT_NE(b, nullptr) << "a record with its own control never sleeps";
    EXPECT_EQ(b->control, own.control);
    critters.push_back(b);

    sim.sleepHandler = nullptr;
    game::Critter* c = game::newCritter(record(s, {100, 0, 1}), &made);
    ASSERT_NE(c, nullptr) << "no sleep handler: the critter is made";
    critters.push_back(c);
    EXPECT_EQ(sleeping(), 1);
}

TEST_F(SleepHandlerTest, ASleeperWakesAtItsDistanceWithItsScriptAndNavigation) {
    game::Species* s = sleepy();
    game::CritterInit r = record(s, {20, 0, 1});
    // Differs from the species' 'idle', so that the frame count at the end can tell which script
    // was started.
    r.script = "turn180";
    r.wantNavigation = 1;
    r.navMask = 0x5;
    game::newCritter(r, nullptr);
    ASSERT_EQ(sleeping(), 1);

    passes(3);
    EXPECT_EQ(sleeping(), 1) << "no player critter: nobody wakes";

    game::Critter* player = spawn({0, 0, 1});
    sim.playerCritter = player;
    passes(1);
    EXPECT_EQ(sleeping(), 1) << "20 units away, awake distance 10";

    // 20 - 11 = 9, just inside the awake distance of 10.
    player->position = bent::Vec3f(11, 0, 1);
    passes(1);
    ASSERT_EQ(sleeping(), 0);
    // The newly woken critter is the last in the list; the check below makes sure it is not the
    // player.
    game::Critter* k = game::Critter::getCritterList().back();
    ASSERT_NE(k, player);
    EXPECT_FLOAT_EQ(k->position.x, 20.0f);
    EXPECT_EQ(k->navMask, 0x5u);
    EXPECT_EQ(frameCount(dispatchOf(k)), 1) << "the record's own script, not the species'";
}

TEST_F(SleepHandlerTest, ASleeperBeyondItsFarClipNeverWakes) {
    game::Species* s = species("species = { f = { awakeDistance = 50, farClip = 5 } }", "f");
    if (!built) world();
    game::newCritter(record(s, {8, 0, 1}), nullptr);
    game::Critter* player = spawn({0, 0, 1});
    sim.playerCritter = player;
    // At 8 units the sleeper is well within its awake distance of 50 but beyond its far clip of 5,
    // and the far clip wins.
    passes(2);
    EXPECT_EQ(sleeping(), 1);
    player->position = bent::Vec3f(4, 0, 1);
    passes(1);
    EXPECT_EQ(sleeping(), 0);
}

TEST_F(SleepHandlerTest, ASleeperInViewWakesWithinItsFarClip) {
    game::Species* s = sleepy();
    // Cells of a level and a renderer whose latest pass reached some of them.
    AlignedBytes bytesOfLevel(makeRowLevel());
    mud::CellPortalGraph graph;
    graph.initializeGraph(twig::LevelResource::at(bytesOfLevel.data()), 16);
    mud::Renderer renderer;
    renderer.cellPortalGraph = &graph;
    sim.renderer = &renderer;
    mud::Cell* cell = graph.getCell(2);
    ASSERT_NE(cell, nullptr);

    game::newCritter(record(s, {20, 0, 1}), nullptr);
    game::CritterInit inCell = record(s, {25, 0, 1});
    inCell.cell = cell;
    game::newCritter(inCell, nullptr);
    game::newCritter(record(s, {60, 0, 1}), nullptr);
    game::Critter* player = spawn({0, 0, 1});
    sim.playerCritter = player;
    passes(1);
    EXPECT_EQ(sleeping(), 3) << "all beyond the awake distance and out of view";

    // All three sleepers now pass the plane. The one at 60 is beyond the far clip of 30, and the
    // one at 25 still waits for its cell.
    lookEastFrom(15);
    passes(1);
    EXPECT_EQ(sleeping(), 2) << "the one without a cell is in view and wakes";
    EXPECT_FLOAT_EQ(game::Critter::getCritterList().back()->position.x, 20.0f);

    passes(2);
    EXPECT_EQ(sleeping(), 2) << "in view, but its cell was not drawn";
    // Stamping the cell with the renderer's current frame marks it as drawn in the latest pass.
    cell->lastUpdateFrame = renderer.frame;
    passes(1);
    EXPECT_EQ(sleeping(), 1) << "its cell drawn: it wakes; the one beyond farClip never does";
    EXPECT_FLOAT_EQ(game::Critter::getCritterList().back()->position.x, 25.0f);

    // The fixture deletes the woken critters after the local graph is gone, so they must let go of
    // its cell here.
    for (game::Critter* c : game::Critter::getCritterList())
        if (std::find(critters.begin(), critters.end(), c) == critters.end())
            c->setThingCell(nullptr);
    sim.renderer = nullptr;
}

}  // namespace
