#include <gtest/gtest.h>

#include <cmath>

#include "SquadTestSupport.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/nodes/ProjectorNode.h"
#include "elem/mud/render/GameShader.h"
#include "elem/mud/render/Shadow.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/CritterInit.h"
#include "main/critters/Species.h"
#include "main/levels/GameLevel.h"
#include "main/player/FollowPlayerMission.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/SquadController.h"
#include "main/player/youngest/PimmetPackControl.h"

namespace {

using bent::Vec3f;
using game::Critter;
using game::PlayerDispatch;
using game::SquadController;

class CarriedChildTest : public SquadLevelTest {
protected:
    static bool hidden(const Critter* c) {
        return c->alpha == 0.0f && (c->getFeatures() & game::FEATURE_CRITTER) == 0 && !c->solid;
    }
    static bool shown(const Critter* c) {
        return c->alpha == 1.0f && (c->getFeatures() & game::FEATURE_CRITTER) != 0 && c->solid;
    }
};

TEST_F(CarriedChildTest, ThePackChildRunsItsControlUnderItsBridge) {
    SquadController* squad = enter(nullptr);
    ASSERT_NE(squad, nullptr);
    Critter* pack = squad->getPimmetPackCritter();
    ASSERT_NE(pack, nullptr);
    EXPECT_NE(pack->getFeatures() & game::FEATURE_PIMMET_PACK, 0u);
    EXPECT_EQ(pack->getFeatures() & game::FEATURE_CRITTER, 0u);
    EXPECT_FALSE(pack->solid);
    EXPECT_TRUE(squad->isOrlimont(pack));
    tick(3);
    PlayerDispatch* d = squad->getPimmetPackControl();
    ASSERT_NE(d->getDelegate(), nullptr);
    auto* control = static_cast<game::PimmetPackControl*>(d->getDelegate());
    EXPECT_EQ(control->getState(), game::CS_PACK_IDLE);
    EXPECT_EQ(control->getBucket(), 8u);
    EXPECT_EQ(d->getBucket(), 8u);
    // Her bounds are the carrier's.
    pack->recalcExtents();
    EXPECT_EQ(pack->getBooBounds().min.y, squad->getPlayer(2)->getBooBounds().min.y);

    // The bridge dies before its dispatch: the dispatch forgets the control.
    d->killOtherThreads();
    EXPECT_EQ(d->getDelegate(), nullptr);
    tick(2);
    EXPECT_EQ(pack->control, d);
}

// Where a bone of the critter's body is in the world; not a number when
// the body lacks it.
Vec3f boneInWorld(const Critter* c, const char* name) {
    const mud::Bone* b = c->body != nullptr ? c->body->getBone(name) : nullptr;
    const float none = std::nanf("");
    return b != nullptr ? c->localToWorld(b->world.getTranslation()) : Vec3f(none, none, none);
}

TEST_F(CarriedChildTest, ThePackRidesOnTheEldestsBackWhereverSheGoes) {
    SquadController* squad = enter(nullptr);
    ASSERT_NE(squad, nullptr);
    Critter* pack = squad->getPimmetPackCritter();
    Critter* eldest = squad->getPlayer(2);
    ASSERT_NE(pack, nullptr);
    ASSERT_NE(eldest, nullptr);
    // Her body's materials never blend for their layers' alpha; the
    // others' keep the flag.
    ASSERT_NE(eldest->body->getShader(0), nullptr);
    for (int k = 0; mud::GameShader* m = eldest->body->getShader(k); ++k)
        EXPECT_EQ(m->layerAlphaBlends, 0) << k;
    EXPECT_EQ(pack->body->getShader(0)->layerAlphaBlends, 1);
    for (const Vec3f& to : {Vec3f(0.0f, 0.0f, 0.0f), Vec3f(0.0f, 6.0f, 0.0f)}) {
        SCOPED_TRACE(to.y);
        eldest->warp(to + Vec3f(0.0f, 0.0f, eldest->bodyZRadius()), bent::Quat4f(0, 0, 0, 1),
                     eldest->getThingCell());
        tick(3);
        // Both skeletons carry the back chain, and the pack's seat is the
        // eldest's, behind her shoulders.
        for (const char* bone : {"spine0", "spine1", "spineEnd", "pimmet_backpack_root"}) {
            SCOPED_TRACE(bone);
            const Vec3f mine = boneInWorld(eldest, bone), carried = boneInWorld(pack, bone);
            EXPECT_NEAR(carried.x, mine.x, 0.05f);
            EXPECT_NEAR(carried.y, mine.y, 0.05f);
            EXPECT_NEAR(carried.z, mine.z, 0.05f);
        }
        const Vec3f seat = eldest->worldToLocal(boneInWorld(eldest, "pimmet_backpack_root"));
        EXPECT_LT(seat.y, -0.1f) << "behind her";
        EXPECT_GT(seat.z, 1.2f) << "at her shoulders";
        EXPECT_EQ(pack->getThingCell(), eldest->getThingCell());
        EXPECT_EQ(pack->alpha, eldest->alpha);
    }
    // The player's blob shadow falls under her, never on the child on her
    // back.
    mud::EffectGraph* blob = squad->dropShadow.effect.getNodeGraph();
    ASSERT_NE(blob, nullptr);
    auto* projector = static_cast<mud::ProjectorNode*>(blob->getNodeByName("blob"));
    ASSERT_NE(projector, nullptr);
    ASSERT_NE(projector->shadow, nullptr);
    EXPECT_TRUE(projector->shadow->spares(eldest));
    EXPECT_TRUE(projector->shadow->spares(pack));
    for (const mud::Renderable* r : projector->shadow->receivers) EXPECT_NE(r, pack);
}

TEST_F(CarriedChildTest, TheYoungestHidesWhileAnOlderChildPlaysAndComesBack) {
    SquadController* squad = enter("start_pimmet");
    ASSERT_NE(squad, nullptr);
    squad->init(level(), 0, 7);
    Critter* youngest = squad->getPlayer(0);
    ASSERT_NE(youngest, nullptr);
    EXPECT_TRUE(shown(youngest));
    squad->switchToPlayer(2, false);
    EXPECT_TRUE(hidden(youngest));
    EXPECT_EQ(dispatchOf(squad->getPlayer(2))->getFollower(1), nullptr) << "she does not follow";
    squad->switchToPlayer(0, false);
    EXPECT_TRUE(shown(youngest));
    // A teleport of a youngest who is not the player is dropped.
    squad->switchToPlayer(1, false);
    game::TandrelTeleportSignal to;
    to.position = Vec3f(0.0f, 8.0f, 0.0f);
    const Vec3f before = youngest->position;
    squad->signalTeleportFollower(to);
    squad->signalTeleport(game::FEATURE_PIMMET, to, -1);
    squad->checkForTeleport();
    EXPECT_EQ(youngest->position.y, before.y);
}

TEST_F(CarriedChildTest, WithoutTheEldestTheYoungestFollowsAndDeploysNothing) {
    SquadController* squad = enter("start_pimmet");
    ASSERT_NE(squad, nullptr);
    squad->init(level(), 0, 3);
    Critter* youngest = squad->getPlayer(0);
    ASSERT_NE(youngest, nullptr);
    squad->switchToPlayer(1, false);
    EXPECT_TRUE(shown(youngest));
    game::FollowPlayerMission* follow = dispatchOf(squad->getPlayer(1))->getFollower(1);
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->getCritter(), youngest);
    EXPECT_NEAR(follow->targetOffset().y, 0.7f, 1e-6f);

    // "pimmet_deploy" with no eldest: nothing happens and the frame goes.
    dispatchOf(youngest)->spawnMissions("pimmet_deploy");
    tick(2);
    EXPECT_TRUE(shown(youngest));
}

// Letting the carried youngest down: she is shown again and walks to the
// place; with the youngest not carried nothing happens.
TEST_F(CarriedChildTest, DeployingTheCarriedChildShowsHerAndSheWalksToThePlace) {
    SquadController* squad = enter("start_pimmet");
    ASSERT_NE(squad, nullptr);
    squad->init(level(), 0, 7);
    Critter* youngest = squad->getPlayer(0);
    ASSERT_NE(youngest, nullptr);
    squad->switchToPlayer(2, false);
    tick(3);
    ASSERT_TRUE(hidden(youngest));
    mud::Node* hall = mud::g_sim->getShapeNodeByName("hall");
    ASSERT_NE(hall, nullptr);
    ASSERT_NE(hall->isLocatorNode(), nullptr);
    const Vec3f to = hall->isLocatorNode()->getWorldPosition();
    const auto flat = [&](const Vec3f& p) {
        return std::sqrt((p.x - to.x) * (p.x - to.x) + (p.y - to.y) * (p.y - to.y));
    };
    // The eldest steps aside, out of her way.
    Critter* eldest = squad->getPlayer(2);
    eldest->warp(Vec3f(2.0f, 0.0f, eldest->bodyZRadius()), eldest->getOrient(),
                 eldest->getThingCell());
    const float before = flat(youngest->getPos());
    squad->deployPimmet("hall");
    EXPECT_EQ(squad->getActiveIndex(), 0) << "without a switch";
    EXPECT_EQ(mud::g_sim->playerCritter, squad->getPlayer(2));
    EXPECT_TRUE(shown(youngest)) << "her carried state is over";
    tick(60);
    EXPECT_LT(flat(youngest->getPos()), before - 1.0f) << "she walks toward the hall";

    // The eldest starts: the youngest is only the pack, and nothing happens.
    squad = enter(nullptr);
    ASSERT_NE(squad, nullptr);
    squad->deployPimmet("hall");
    EXPECT_EQ(squad->getActiveIndex(), 2);
}

// "setup_pimmet_jetpack" folds her tank away without the jumper and shows
// it with one, at once, before her control's next tick.
TEST_F(CarriedChildTest, TheJetPackScriptShowsHerTankByTheJumper) {
    SquadController* squad = enter("start_pimmet");
    ASSERT_NE(squad, nullptr);
    squad->init(level(), 0, 7);
    Critter* youngest = squad->getPlayer(0);
    ASSERT_NE(youngest, nullptr);
    ASSERT_NE(youngest->body, nullptr);
    mud::Bone* tank = youngest->body->getBone("tank");
    ASSERT_NE(tank, nullptr);
    for (float jumper : {0.0f, 1.0f, 0.0f}) {
        SCOPED_TRACE(jumper);
        mud::GameStateVar::set("jumper", jumper);
        dispatchOf(youngest)->spawnMissions("setup_pimmet_jetpack");
        EXPECT_EQ(tank->localFrozen, jumper == 0.0f ? 1 : 0);
        if (jumper == 0.0f) {
            EXPECT_EQ(tank->local.getRow(0), Vec3f(0.0f, 0.0f, 0.0f)) << "folded to nothing";
        }
        tick(2);
        EXPECT_EQ(tank->localFrozen, jumper == 0.0f ? 1 : 0) << "and so it stays";
    }
}

TEST_F(CarriedChildTest, ThePackChildSeesStrangersBehindTheCarrierOnly) {
    SquadController* squad = enter(nullptr);
    ASSERT_NE(squad, nullptr);
    Critter* pack = squad->getPimmetPackCritter();
    auto* control =
        static_cast<game::PimmetPackControl*>(squad->getPimmetPackControl()->getDelegate());
    pack->position = Vec3f(0.0f, 0.0f, 1.0f);
    pack->orientation = bent::Quat4f(0.0f, 0.0f, 0.0f, 1.0f);  // facing +y, looking at -y
    // A critter of no species: a stranger to the family.
    Critter stranger;
    const struct {
        Vec3f at;
        bool seen;
    } cases[] = {
        {Vec3f(0.0f, -3.0f, 1.0f), true},   // straight behind
        {Vec3f(2.0f, -2.1f, 1.0f), true},   // inside the half-angle
        {Vec3f(3.0f, 0.01f, 1.0f), false},  // just past pi/2 off
        {Vec3f(0.0f, 3.0f, 1.0f), false},   // in front of her
    };
    for (const auto& c : cases) {
        stranger.position = c.at;
        EXPECT_EQ(control->isInView(&stranger, game::PimmetPackControl::kThreatHalfAngle), c.seen)
            << c.at.x << "," << c.at.y;
    }
    // Family is never a threat, wherever it stands.
    EXPECT_FALSE(squad->isOrlimont(&stranger));
    stranger.setFeatures(stranger.getFeatures() | game::FEATURE_FOLLOWERS);
    EXPECT_TRUE(squad->isOrlimont(&stranger));
}

}  // namespace
