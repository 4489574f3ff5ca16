// The shooting gallery played in its level: the target in front of the
// camera and its health, the shooters' hits and falls, the reticle and the
// shots, the pause, the end and the way back to the rooms.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/enemies/AssaultCrabAttackMission.h"
#include "main/enemies/EnemyKit.h"
#include "main/inventions/Projectile.h"
#include "main/levels/LevelTestSupport.h"
#include "main/levels/ShootingGalleryLevel.h"
#include "main/minigames/ShootingGalleryController.h"
#include "main/ui/hud/HUD_HealthItem.h"

namespace {

using game::Critter;
using game::GalleryTargetMission;
using game::ShootingGalleryController;

constexpr const char* kGallery = "loc/levels/shootinggallery";

float state(const char* name) { return mud::GameStateVar(name).get(); }

class ShootingGalleryTest : public LevelTest {
protected:
    static game::ShootingGalleryLevel* level() {
        return static_cast<game::ShootingGalleryLevel*>(game::BaseLevel::activeLevel);
    }
    static Critter* first(const char* species) {
        for (Critter* c : Critter::getCritterList())
            if (c->species != nullptr && c->species->name == species) return c;
        return nullptr;
    }
    static bool alive(const Critter* c) {
        for (Critter* k : Critter::getCritterList())
            if (k == c) return true;
        return false;
    }
    static mud::Camera* camera() {
        mud::CameraStack* s = mud::Camera::getStack();
        return s != nullptr ? s->getActiveCamera() : nullptr;
    }
    // The gallery started, drawn a little, its hands standing idle.
    void open() {
        start(kGallery);
        ASSERT_EQ(active(), kGallery);
        frames(12);
        quiet({"gallery_runner", "gallery_hider", "gallery_hookman"});
    }
    static void hit(Critter* c, mud::Thing* from, int amount, int id) {
        c->onMessage(game::TandrelDamageMessage(from, c->position, amount, id));
    }
};

// The target registers, takes the squad health as hit points, is unseen
// and stays one unit ahead of the gallery camera, which looks level down
// the range; the meter shows the squad health; the crab's query finds it.
TEST_F(ShootingGalleryTest, TheTargetStandsOneUnitAheadOfTheGalleryCamera) {
    open();
    EXPECT_EQ(state("mini_mission_score"), -1.0f);
    ShootingGalleryController* g = ShootingGalleryController::getShootingGalleryController();
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->meter, nullptr);
    EXPECT_FLOAT_EQ(g->meter->getTarget(), game::globals.getGroupHealth());
    Critter* t = g->getTarget();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->hitPoints, GalleryTargetMission::hitPointsFor(game::globals.getGroupHealth()));
    EXPECT_EQ(t->alpha, 0.0f);
    EXPECT_EQ(game::getGalleryTarget(), t);
    mud::Camera* c = camera();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->isFirstPersonCamera(), nullptr);
    const bent::Vec3f f = c->getOrient().transformYAxis();
    EXPECT_GT(f.y, 0.99f) << "down the range";
    EXPECT_NEAR(f.z, std::sin(5.0f * 0.0174533f), 0.01f) << "tipped up by its viewPitch";
    tick();
    const bent::Vec3f ahead = c->getPos() + f;
    EXPECT_NEAR(t->position.x, ahead.x, 1e-3f);
    EXPECT_NEAR(t->position.y, ahead.y, 1e-3f);
    EXPECT_TRUE(level()->hasReticle());
}

// Hits cost the target its hit points, the meter and the squad health
// follow; a repeated hit id is ignored; at none the level reads 5, once,
// and the controller lets the target go, so the enemies aim at nothing.
TEST_F(ShootingGalleryTest, HitsOnTheTargetCostTheSquadHealthUntilTheGameEnds) {
    open();
    ShootingGalleryController* g = ShootingGalleryController::getShootingGalleryController();
    ASSERT_NE(g, nullptr);
    Critter* t = g->getTarget();
    ASSERT_NE(t, nullptr);
    Critter* hookman = first("gallery_hookman");
    ASSERT_NE(hookman, nullptr);
    const int start = t->hitPoints;
    ASSERT_GT(start, 6);
    hit(t, hookman, 4, 1);
    tick();
    EXPECT_EQ(t->hitPoints, start - 4);
    EXPECT_FLOAT_EQ(g->meter->getTarget(), float(start - 4));
    EXPECT_FLOAT_EQ(game::globals.getGroupHealth(), float(start - 4));
    hit(t, hookman, 4, 1);
    tick();
    EXPECT_EQ(t->hitPoints, start - 4) << "the same hit again";
    hit(t, nullptr, 1, 2);
    tick();
    EXPECT_EQ(t->hitPoints, start - 5) << "no sender: no splash, the health still goes";
    hit(t, hookman, 99, 3);
    tick(3);
    EXPECT_EQ(state("mini_mission_score"), 5.0f);
    EXPECT_EQ(g->getTarget(), nullptr);
    EXPECT_FLOAT_EQ(g->meter->getTarget(), 0.0f);
    mud::GameStateVar::set("mini_mission_score", -1.0f);
    tick(3);
    EXPECT_EQ(state("mini_mission_score"), -1.0f) << "reported once";
}

// Every pellet hit costs a shooter one hit point whatever it carries: the
// third fells the hook thrower, which fades out and is gone a second after
// its fall; a repeated hit id counts once.
TEST_F(ShootingGalleryTest, ThreeHitsFellAShooterWhichFadesAndGoes) {
    start(kGallery);
    frames(12);
    Critter* h = first("gallery_hookman");
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->hitPoints, 3);
    hit(h, nullptr, 50, 11);
    tick();
    hit(h, nullptr, 50, 11);
    tick();
    EXPECT_EQ(h->hitPoints, 2);
    hit(h, nullptr, 1, 12);
    tick(2);
    EXPECT_EQ(h->hitPoints, 1);
    EXPECT_TRUE(alive(h)) << "hurt, it throws again";
    hit(h, nullptr, 7, 13);
    tick();
    EXPECT_EQ(h->hitPoints, 0);
    int gone = -1;
    float faded = 1.0f;
    for (int i = 1; i <= 200 && gone < 0; ++i) {
        if (h->alpha < faded) faded = h->alpha;
        tick();
        if (!alive(h)) gone = i;
    }
    ASSERT_GT(gone, 0) << "still there";
    EXPECT_LT(faded, 0.5f) << "it faded out";
    EXPECT_GE(gone, 30) << "not before a second of fading";
}

// The stick moves the reticle 20.5 pixels a tick; a held shot button fires
// once; letting it go and pressing another in the same tick fires at once;
// two held together fire once.
TEST_F(ShootingGalleryTest, TheStickMovesTheReticleAndEachPressFiresOnce) {
    open();
    ASSERT_NE(level(), nullptr);
    const bent::Vec2f from = level()->getCursor();
    bent::sControllers[0].mainStick = bent::Vec2f(1.0f, 0.0f);
    tick(3);
    bent::sControllers[0].mainStick = bent::Vec2f(0.0f, 0.0f);
    tick();
    EXPECT_FLOAT_EQ(level()->getCursor().x - from.x, 3 * 20.5f);
    const int shots = level()->getShotsFired();
    press(0, game::BUTTON_ATTACK);
    tick(5);
    EXPECT_EQ(level()->getShotsFired(), shots + 1) << "held: one shot";
    release(0, game::BUTTON_ATTACK);
    press(0, game::BUTTON_JUMP);
    tick();
    EXPECT_EQ(level()->getShotsFired(), shots + 2) << "another button at once";
    press(0, game::BUTTON_ATTACK);
    tick(3);
    EXPECT_EQ(level()->getShotsFired(), shots + 2) << "while one is held";
    release(0, game::BUTTON_ATTACK);
    release(0, game::BUTTON_JUMP);
    tick();
    press(0, game::BUTTON_ATTACK);
    press(0, game::BUTTON_JUMP);
    tick(2);
    EXPECT_EQ(level()->getShotsFired(), shots + 3) << "two pressed together: one shot";
}

// Without a pellet kind on record nothing is fired (and no projectile is
// made that would never fly).
TEST_F(ShootingGalleryTest, WithoutAPelletKindNothingIsFired) {
    open();
    game::ProjectileData::clear();
    const int before = game::Projectile::liveCount();
    press(0, game::BUTTON_ATTACK);
    tick(2);
    release(0, game::BUTTON_ATTACK);
    EXPECT_EQ(level()->getShotsFired(), 0);
    EXPECT_EQ(game::Projectile::liveCount(), before);
    game::ProjectileData::init();
    press(0, game::BUTTON_ACTION);
    tick(2);
    EXPECT_EQ(level()->getShotsFired(), 1) << "with its kind back it fires";
}

// A path runner whose path names none stays where it stands and throws;
// one hit still hurts it.
TEST_F(ShootingGalleryTest, ARunnerWithoutAPathStaysAndThrows) {
    start(kGallery);
    frames(12);
    quiet({"gallery_hider", "gallery_hookman"});
    Critter* r = first("gallery_runner");
    ASSERT_NE(r, nullptr);
    auto* d = static_cast<game::AIDispatch*>(r->control);
    d->killOtherThreads();
    d->spawnMissions("shooting_gallery_1 no_such_path");
    const bent::Vec3f at = r->position;
    int launched = 0;
    for (int i = 0, live = game::Projectile::liveCount(); i < 240; ++i) {
        tick();
        const int now = game::Projectile::liveCount();
        if (now > live) ++launched;
        live = now;
    }
    EXPECT_LT(game::flatDistanceSquared(r->position, at), 0.01f) << "it stayed";
    EXPECT_GT(launched, 0) << "it threw";
    hit(r, nullptr, 1, 77);
    tick();
    EXPECT_EQ(r->hitPoints, 2);
}

// A fresh pause press opens the pause menu once the screen has faded in;
// held, it does not open another after the menu closes.
TEST_F(ShootingGalleryTest, APausePressOpensThePauseMenu) {
    open();
    frames(40);
    ASSERT_FALSE(level()->isMenuPresent());
    press(0, game::BUTTON_PAUSE);
    tick(2);
    EXPECT_TRUE(level()->isMenuPresent());
}

// Leaving the gallery removes the controller and its meter: the crab's
// query and the missions find no target.
TEST_F(ShootingGalleryTest, LeavingTheGalleryRemovesTheController) {
    open();
    ASSERT_NE(ShootingGalleryController::galleryTarget(), nullptr);
    start("loc/levels/rooms");
    ASSERT_EQ(active(), "loc/levels/rooms");
    EXPECT_EQ(ShootingGalleryController::getShootingGalleryController(), nullptr);
    EXPECT_EQ(game::getGalleryTarget(), nullptr);
}

// Left alone the hands' throws empty the target's health: the gallery is
// lost and the squad goes back to the rooms, to the gallery room's door.
TEST_F(ShootingGalleryTest, LeftAloneTheGalleryIsLostAndTheSquadGoesBack) {
    start(kGallery);
    const int ticks = tickUntilLeft(kGallery, 4000);
    ASSERT_GT(ticks, 0) << "still in the gallery";
    EXPECT_EQ(active(), "loc/levels/rooms");
    EXPECT_EQ(state("shoot_result"), 2.0f);
    EXPECT_EQ(state("mini_mission_score"), 5.0f) << "lost by the target's health, not the clock";
}

// Every hand down, the gallery is won and the squad goes back.
TEST_F(ShootingGalleryTest, WithEveryHandDownTheGalleryIsWon) {
    start(kGallery);
    frames(12);
    int id = 100;
    for (int round = 0; round < 3; ++round) {
        for (const char* kind : {"gallery_runner", "gallery_hider", "gallery_hookman"})
            if (Critter* c = first(kind)) hit(c, nullptr, 1, ++id);
        tick(20);
    }
    const int ticks = tickUntilLeft(kGallery, 400);
    ASSERT_GT(ticks, 0) << "still in the gallery";
    EXPECT_EQ(active(), "loc/levels/rooms");
    EXPECT_EQ(state("shoot_result"), 1.0f);
}

// The gallery room's door in the north-west corner leads into the gallery;
// its way back is the spot just inside the door, facing south.
TEST_F(ShootingGalleryTest, TheGalleryRoomsDoorLeadsInAndItsSpotLooksSouth) {
    start("loc/levels/rooms");
    frames(20);
    mud::Node* back = mud::g_sim->getNodeByName("shootreturn");
    mud::LocatorNode* spot = back != nullptr ? back->isLocatorNode() : nullptr;
    ASSERT_NE(spot, nullptr);
    const bent::Vec3f at = spot->getWorldPosition();
    EXPECT_NEAR(at.x, 7.5f, 1e-4f);
    EXPECT_NEAR(at.y, 45.5f, 1e-4f);
    EXPECT_LT(spot->getWorldOrientation().transformYAxis().y, -0.99f) << "facing south";
    Critter* child = game::getActiveChild();
    ASSERT_NE(child, nullptr);
    child->warp(bent::Vec3f(7.5f, 47.0f, 0.0f), child->orientation, child->getThingCell());
    tick();
    child->warp(bent::Vec3f(7.5f, 47.7f, 0.0f), child->orientation, child->getThingCell());
    ASSERT_GT(tickUntilLeft("loc/levels/rooms", 120), 0) << "the door did not open";
    EXPECT_EQ(active(), kGallery);
}

}  // namespace
