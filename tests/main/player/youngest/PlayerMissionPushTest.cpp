/*
 * Pushes a crate about a small built level and checks what the mission does to the crate, the
 * child and her two companions. A test builds the crate, stands the child before it with the
 * action button down, spawns the mission and steps it from the walk through the hold and the
 * strokes to the slide over the ledge. The companions count the messages that make them wait and
 * follow, which shows that the mission releases them once. Some tests force a state to reach a
 * rare case without pushing all the way there.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "YoungestWorld.h"
#include "elem/bent/core/DebugOption.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/nodes/TransformNode.h"
#include "elem/mud/world/Features.h"
#include "main/content/GameNodeTypes.h"
#include "main/content/TandrelPlatform.h"
#include "main/player/FollowPlayerMission.h"
#include "main/player/youngest/PlayerMissionPush.h"
#include "reswrite/CollisionWriter.h"

namespace {

using namespace youngest;

// A companion's follow mission that counts the messages it is told.
struct Follower : game::FollowPlayerMission {
    explicit Follower(game::PlayerDispatch* owner) : FollowPlayerMission(owner) {}
    // Counts first and then hands the message on, so the base class still changes followState,
    // which the tests read as well.
    void onMessage(const mud::Message& m) override {
        if (m.type == 23) ++waits;
        if (m.type == 24) ++follows;
        FollowPlayerMission::onMessage(m);
    }
    int waits = 0, follows = 0;
};

// A crate of 2 x 2 x 1 centred at (0, 0) on the floor, pushable, under a
// transform unless it stands alone; the floor ends in a ledge at y = 3 over
// a lower floor at z = -2.
class Push : public YoungestWorld {
protected:
    Push() {
        mud::featuresInit();
        game::initTandrelNodes();
        mud::beginUpdate(1.0f / 29.97f, 29.97f);
        level({quad(Vec3f(-20, -20, 0), Vec3f(20, -20, 0), Vec3f(20, 3, 0), Vec3f(-20, 3, 0)),
               quad(Vec3f(-20, 3, -2), Vec3f(20, 3, -2), Vec3f(20, 30, -2), Vec3f(-20, 30, -2))});
        pad = game::getGameController();
        saved = *pad;
        pad->initControllerState();
    }
    // The pad is the game's own controller, so its saved state goes back for later tests. The
    // graph was built on crateBytes and has to go before those bytes are noted as unloaded.
    ~Push() override {
        *pad = saved;
        crateGraph.reset();
        if (!crateBytes.empty()) mud::NodeResourceCheck::noteUnloaded(crateBytes.data());
    }
    // Builds the crate as a node graph in memory and returns its platform. With a transform the
    // mover is node 0 and the crate, its child, is node 1; alone, the crate is node 0 with parent
    // -1.
    game::TandrelPlatform* crate(bool underTransform = true) {
        reswrite::NodeGraphDesc g;
        if (underTransform) {
            reswrite::NodeDesc mover;
            mover.type = "transform";
            mover.name = "mover";
            mover.values = {1, 0, 0, 0, 0, 0, 0, 1, 1, 1};
            mover.typeData = reswrite::transformData(-1);
            g.nodes.push_back(mover);
        }
        reswrite::PlatformDesc p;
        p.parent = underTransform ? 0 : -1;
        p.meshCount = 1;
        p.meshBoxes = {{Vec3f(-1, -1, 0), Vec3f(1, 1, 1)}};
        // Its top and its bottom, facing out.
        reswrite::CollisionMeshDesc faces;
        faces.classBits = 0x10;
        faces.vertices = {Vec3f(-1, -1, 1), Vec3f(1, -1, 1), Vec3f(1, 1, 1), Vec3f(-1, 1, 1),
                          Vec3f(-1, -1, 0), Vec3f(1, -1, 0), Vec3f(1, 1, 0), Vec3f(-1, 1, 0)};
        // The winding gives the side a face looks to: 0, 1, 2 runs counterclockwise seen from
        // above, so its normal points up, while 4, 6, 5 runs the other way and points down.
        faces.faces = {{{0, 1, 2}, 0}, {{0, 2, 3}, 0}, {{4, 6, 5}, 0}, {{4, 7, 6}, 0}};
        p.collision = reswrite::makeCollisionSection({faces});
        p.collide = "all";
        p.touch = "player";
        p.type = "lift";
        reswrite::NodeDesc n;
        n.type = "platform";
        n.name = "crate";
        n.values.assign(26, 0.0f);
        n.values[0] = 1;
        n.values[mud::PlatformNode::GAME_VISIBLE] = 1;
        n.values[mud::PlatformNode::GAME_SOLID] = 1;
        n.customNumeric = {"tandrelPushable", "tandrelBeingPushed"};
        // The custom attributes follow the 26 standard values in the order of customNumeric: index
        // 26 makes the crate pushable, index 27 starts it as not being pushed.
        n.values.push_back(1.0f);
        n.values.push_back(0.0f);
        n.typeData = reswrite::platformData(p);
        g.nodes.push_back(n);
        crateBytes = reswrite::makeNodeGraph(g).bytes;
        mud::NodeResourceCheck::noteLoaded(crateBytes.data(), crateBytes.size());
        crateGraph.reset(new mud::NodeGraph(&scheduler, 4));
        EXPECT_TRUE(crateGraph->init(twig::NodeGraphResource::at(crateBytes.data()), nullptr,
                                     twig::CellSet(), nullptr, &allocator));
        crateGraph->updateNodegraph();
        mud::PlatformNode* node = crateGraph->getNode(underTransform ? 1 : 0)->isPlatformNode();
        return static_cast<game::TandrelPlatform*>(node->getPlatform());
    }
    // The crate is the last node with or without the transform, so the count less one finds it in
    // both graphs.
    float beingPushed() const {
        const mud::Node* n = crateGraph->getNode(crateGraph->getNodeCount() - 1);
        return n->attributes[n->lookupCustomNumericAttr("tandrelBeingPushed")];
    }
    // The mission gets plain pointers to the companions; b stays owned by the fixture. Once the
    // mission may have ended, ask running() before reading through `mission`.
    void start(game::TandrelPlatform* target) {
        mission = game::makePlayerMissionPush(target, &a, b.get());
        d.AIDispatch::spawn(mission);
    }
    // The child at the crate's near side presses the action button.
    void pushFromTheNearSide(game::TandrelPlatform* target) {
        // She starts 0.3 off the crate's middle and 3 short of its near face at y = -1, so the
        // mission has to line her up as well as walk her in.
        child(Vec3f(0.3f, -4, 0.5f));
        pad->buttons[game::BUTTON_ACTION] = 1;
        start(target);
    }
    // ... and the push runs until she holds the crate (200 ticks at most).
    void holdFromTheNearSide(game::TandrelPlatform* target) {
        pushFromTheNearSide(target);
        for (int ticks = 0; mission->state != PlayerMissionPush::PushHold && ticks < 200; ++ticks)
            step();
    }
    // One tick of the mission's dispatcher and the crate's graph.
    void step(int n = 1) {
        // The mission runs before the graph, so the graph's update in the same step follows
        // whatever the mission did to the crate.
        for (int i = 0; i < n; ++i) {
            d.updateDispatcher();
            crateGraph->updateNodegraph();
        }
    }
    // The dispatcher's threads form a ring that leads back to the dispatcher itself; an empty one
    // points at itself. This is true while any thread is left on d, not just the mission.
    bool running() const { return d.bent::Dispatcher::next != &d; }

    bent::ControllerState* pad = nullptr;
    bent::ControllerState saved{};
    // Declared before crateGraph, so the bytes outlive the graph that was built on them.
    std::vector<uint8_t> crateBytes;
    std::unique_ptr<mud::NodeGraph> crateGraph;
    PlayerMissionPush* mission = nullptr;
    game::PlayerDispatch companions;
    Follower a{&companions};
    // On the heap, unlike a, so that a test can destroy this companion in the middle of a push.
    std::unique_ptr<Follower> b{new Follower(&companions)};
};

TEST_F(Push, SheWalksToTheNearFacePushesAStrokeAndLetsGo) {
    game::TandrelPlatform* box = crate();
    ASSERT_NE(box, nullptr);
    pushFromTheNearSide(box);
    step();
    EXPECT_EQ(a.waits, 1);
    EXPECT_EQ(b->waits, 1);
    EXPECT_EQ(mission->faceNormal, Vec3f(0, -1, 0));
    int ticks = 0;
    while (mission->state != PlayerMissionPush::PushHold && ticks++ < 200) step();
    ASSERT_EQ(mission->state, PlayerMissionPush::PushHold);
    EXPECT_NEAR(kid->getPos().x, 0.0f, 1e-3f);
    // The near face is at y = -1, so she holds the crate from a quarter unit away. After the
    // stroke she is at -0.75, the same 0.5 further on as the crate.
    EXPECT_NEAR(kid->getPos().y, -1.25f, 1e-3f);
    const float y0 = box->getBooBounds().min.y;
    pad->mainStick = bent::Vec2f(0, 1);  // into the face
    step(2);
    EXPECT_EQ(mission->state, PlayerMissionPush::PushStroke);
    EXPECT_EQ(beingPushed(), 1.0f);
    // Letting go of the stick does not cut the stroke short: the crate still goes the full 0.5. At
    // 2 x 0.5 / 29.97, about 0.033 a tick, that takes 15 ticks.
    pad->mainStick = bent::Vec2f(0, 0);
    ticks = 0;
    while (mission->state == PlayerMissionPush::PushStroke && ticks++ < 100) step();
    EXPECT_NEAR(ticks, 15, 1);  // 0.5 / (2 x 0.5 x 1/29.97)
    EXPECT_NEAR(box->getBooBounds().min.y - y0, 0.5f, 1e-3f);
    EXPECT_NEAR(kid->getPos().y, -0.75f, 1e-3f);
    pad->buttons[game::BUTTON_ACTION] = 0;
    step(3);
    EXPECT_FALSE(running());
    EXPECT_EQ(a.follows, 1);
    EXPECT_EQ(b->follows, 1);
    EXPECT_EQ(beingPushed(), 0.0f);
}

TEST_F(Push, ACompanionWhoseFollowMissionDiedMidPushIsSkipped) {
    game::TandrelPlatform* box = crate();
    holdFromTheNearSide(box);
    ASSERT_EQ(a.followState, game::FollowPlayerMission::HOLD);
    // The mission was handed this companion at the start and outlives it here. Ending the push
    // must pass over the dead one and still reach a.
    b.reset();
    pad->buttons[game::BUTTON_ACTION] = 0;
    step(3);
    EXPECT_FALSE(running());
    EXPECT_EQ(a.follows, 1) << "the live companion is told to follow";
    EXPECT_EQ(a.followState, game::FollowPlayerMission::FOLLOW);
}

TEST_F(Push, MessageTwentyReplacesTheFollowersAndOtherMessagesChangeNothing) {
    game::TandrelPlatform* box = crate();
    holdFromTheNearSide(box);
    Follower c{&companions};
    mission->onMessage(mud::Message(game::FollowerHandlersMessage::kType + 1, nullptr));
    // One new follower takes the place of both old ones: a and b hear nothing when the push ends.
    // c is a local, so the push has to end before the test returns.
    mission->onMessage(game::FollowerHandlersMessage(nullptr, nullptr, &c));
    pad->buttons[game::BUTTON_ACTION] = 0;
    step(3);
    EXPECT_FALSE(running());
    EXPECT_EQ(c.follows, 1) << "the new follower is told the push ended";
    EXPECT_EQ(a.follows, 0);
    EXPECT_EQ(b->follows, 0);
}

TEST_F(Push, WhenTheGameIgnoresTheControllerThePushEndsAndTheCompanionsFollow) {
    game::TandrelPlatform* box = crate();
    holdFromTheNearSide(box);
    pad->mainStick = bent::Vec2f(0, 1);
    step(4);
    ASSERT_EQ(mission->state, PlayerMissionPush::PushStroke);
    setState("ignoreController", 1);
    // One tick is enough, in the middle of a stroke and with button and stick still held. The
    // state is put back at once, before the checks.
    step();
    setState("ignoreController", 0);
    EXPECT_FALSE(running());
    EXPECT_EQ(a.follows, 1);
    EXPECT_EQ(beingPushed(), 0.0f);
}

TEST_F(Push, ACrateWithNothingToMoveItIsRefused) {
    // Without a transform above it the crate has no node to carry its movement. The mission gives
    // up in its first tick, before she takes a step, yet still sends the companions back to
    // following.
    game::TandrelPlatform* box = crate(false);
    pushFromTheNearSide(box);
    step();
    EXPECT_FALSE(running());
    EXPECT_EQ(a.follows, 1);
    EXPECT_NEAR(kid->getPos().y, -4.0f, 1e-4f);
}

TEST_F(Push, ACrateOverTheLedgeSlidesOffDropsAndTheMissionEnds) {
    game::TandrelPlatform* box = crate();
    holdFromTheNearSide(box);
    int ticks = 0;
    pad->mainStick = bent::Vec2f(0, 1);
    // The crate's near edge starts at y = -1 and has to pass the ledge at 3, which is more than 4
    // units or eight strokes of about 15 ticks, well within the 600 allowed.
    ticks = 0;
    while (running() && mission->state != PlayerMissionPush::PushOff && ticks++ < 600) step();
    ASSERT_TRUE(running());
    // The companions are released by the time the crate goes over. The count is still 1 after the
    // drop, so the mission's end does not tell them again.
    EXPECT_EQ(a.follows, 1);
    ticks = 0;
    while (running() && ticks++ < 600) step();
    EXPECT_FALSE(running());
    EXPECT_NEAR(box->getBooBounds().min.z, -2.0f, 0.1f);
    EXPECT_GT(box->getBooBounds().min.y, 3.0f);
    EXPECT_EQ(a.follows, 1);
}

TEST_F(Push, WithoutSnappingTheCrateStopsAtTheLedgeAndThePushEnds) {
    bent::DebugOptionShared* snap = bent::DebugOption::findShared("snap pushables to ground");
    ASSERT_NE(snap, nullptr);
    game::TandrelPlatform* box = crate();
    holdFromTheNearSide(box);
    // The state is forced while the crate still stands on the upper floor, so this tests the
    // choice made there and not the way to the ledge.
    mission->state = PlayerMissionPush::PushOffStart;
    snap->value = 0;
    step(3);
    // The option is shared with the rest of the program, so it is on again before the checks.
    snap->value = 1;
    EXPECT_FALSE(running());
    EXPECT_EQ(a.follows, 1);
}

TEST_F(Push, ACrateOverABottomlessDropStaysAndThePushEnds) {
    game::TandrelPlatform* box = crate();
    holdFromTheNearSide(box);
    int ticks = 0;
    // Past the lower floor's end: nothing within reach below.
    mission->movePlatform(Vec3f(0, 50, 0));
    // Brings the crate's bounds up to date after the move, so that `at` is where it hangs, about y
    // = 49, beyond the lower floor's end at 30.
    crateGraph->updateNodegraph();
    mission->state = PlayerMissionPush::PushOff;
    const Vec3f at = box->getBooBounds().min;
    ticks = 0;
    while (running() && ticks++ < 200) step();
    EXPECT_FALSE(running());
    // With no floor found the mission keeps trying for its limit of ticks and then ends, leaving
    // the crate exactly where it was.
    EXPECT_NEAR(ticks, PlayerMissionPush::kMaxDropTicks, 2);
    EXPECT_EQ(box->getBooBounds().min, at);
    EXPECT_EQ(a.follows, 1);
}

}  // namespace
