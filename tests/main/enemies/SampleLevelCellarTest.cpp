#include <cmath>
#include <string>
#include <vector>

#include "../script/ScriptLevel.h"
#include "elem/bent/core/Dispatcher.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/enemies/AssaultCrabAttackMission.h"
#include "main/enemies/BeeAttackMission.h"
#include "main/enemies/DropSpiderAttackMission.h"
#include "main/enemies/DropSpiderHangMission.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/LizardPimmetPatrolMission.h"
#include "main/enemies/LizardSpitMission.h"
#include "main/inventions/Item.h"
#include "main/inventions/Projectile.h"
#include "main/inventions/ProjectileGoo.h"
#include "main/player/SquadController.h"
#include "main/player/youngest/PimmetStuckInGoo.h"
#include "main/shell/Globals.h"

namespace {

using bent::Vec3f;
using game::Critter;

constexpr float kPi = 3.14159265f;
constexpr const char* kHealthLook = "fx/items/health/fx_health";

// The cellar west of the end room: a crab, a bee, a spider under the
// ceiling by the door and a lizard on its path. Engine axes (z up): the
// room is x -17..-5, y 20..30, its floor at 0, its ceiling at 4.
class SampleLevelCellar : public ScriptLevel {
protected:
    void SetUp() override {
        ScriptLevel::SetUp();
        frames(20);
    }
    void TearDown() override {
        game::setGalleryTargetQuery(nullptr);
        s_target = nullptr;
        ScriptLevel::TearDown();
    }
    static void tickWithCamera(int n = 1) {
        for (int i = 0; i < n; ++i) {
            tick();
            static_cast<game::GameLevel*>(game::BaseLevel::activeLevel)
                ->cameraUpdate(mud::g_secondsPerUpdateTick);
        }
    }
    static Critter* find(const char* generator) { return Critter::findByGenerator(generator, -1); }
    static Critter* meet(const char* generator) {
        lua("warp_critter(find_player(), \"cellar\")");
        Critter* c = nullptr;
        for (int i = 0; i < 120 && (c = find(generator)) == nullptr; ++i) tickWithCamera();
        return c;
    }
    static Critter* child() { return game::getActiveChild(); }
    // The squad made again of the youngest alone, on foot where she stands
    // now, steered by the player.
    static Critter* youngestHere() {
        auto* level = game::BaseLevel::activeLevel->isGameLevel();
        game::SquadController* squad = level != nullptr ? level->getSquad() : nullptr;
        Critter* was = child();
        if (squad == nullptr || was == nullptr) return nullptr;
        squad->init(level, 1, 0, was->position, was->getCellId());
        tickWithCamera(10);
        return squad->getPlayer(0);
    }
    static game::AIDispatch* dispatchOf(Critter* c) {
        return static_cast<game::AIDispatch*>(c->control);
    }
    static void put(Critter* c, const Vec3f& at, float heading) {
        mud::Cell* from = c->getThingCell();
        mud::Cell* to = from != nullptr ? from->getNextCell(c->getPos(), at) : nullptr;
        c->warp(at, mud::coords::orient(heading, 0.0f, 0.0f), to != nullptr ? to : from);
    }
    // The critter's missions replaced by one of the test's own, on a
    // thread of its own; the mission is valid while the thread lives.
    template <class M>
    static M* run(Critter* c, M* m) {
        game::AIDispatch* d = dispatchOf(c);
        d->killOtherThreads();
        s_thread = bent::WeakPtr<bent::DispatchThread>(d->spawn(m));
        return m;
    }
    static bool alive() { return s_thread.get() != nullptr; }
    static int liveGraphs(const char* effect) {
        int n = 0;
        const twig::NodeGraphResource* r = mud::findResource<twig::NodeGraphResource>(effect);
        for (mud::EffectGraph* g : mud::g_sim->liveEffectGraphs)
            if (r != nullptr && g->getResource() == r && !g->isDone()) ++n;
        return n;
    }
    static void hit(Critter* c, Critter* from) {
        c->onMessage(game::TandrelDamageMessage(from, c->position, 1, -1, 4, Vec3f()));
    }
    static Critter* s_target;
    static Critter* galleryTarget() { return s_target; }
    static bent::WeakPtr<bent::DispatchThread> s_thread;
};

Critter* SampleLevelCellar::s_target = nullptr;
bent::WeakPtr<bent::DispatchThread> SampleLevelCellar::s_thread;

// The bee rises from its hive to its hovering point, hovers, pulls back,
// aims and dashes at the child, whose sting (its touch) costs the squad;
// every dash ends back at the hive, and it counts itself attacking from
// the pull-back to the dash's end only.
TEST_F(SampleLevelCellar, TheBeeRisesHoversDashesAtTheChildAndStartsOverFromItsHive) {
    Critter* bee = meet("generator:bee:1:1:0");
    ASSERT_NE(bee, nullptr);
    Critter* kid = child();
    put(kid, bee->position + Vec3f(4.0f, 0.0f, 0.3f), kPi * 0.5f);
    auto* m = run(bee, new game::BeeAttackMission(bee));
    const Vec3f home = m->home;
    std::vector<int> states;
    float health = game::globals.getGroupHealth();
    bool stung = false, countedWhileDashing = false, targetableInDash = true,
         targetableElsewhere = false;
    for (int i = 0; i < 30 * 20 && alive(); ++i) {
        const int was = m->state;
        tickWithCamera();
        if (states.empty() || states.back() != m->state) states.push_back(m->state);
        // The flag follows the state the tick ran in.
        const bool dashing = was == game::BeeAttackMission::DASH;
        if (dashing && m->state == game::BeeAttackMission::DASH) {
            countedWhileDashing = game::BeeAttackMission::attackingBees().get() == 1;
            targetableInDash = targetableInDash && bee->targetable == 1;
        } else if (!dashing && bee->targetable != 0) {
            targetableElsewhere = true;
        }
        stung = stung || game::globals.getGroupHealth() < health;
        if (states.size() >= 7) break;
    }
    ASSERT_GE(states.size(), 6u);
    EXPECT_EQ(std::vector<int>(states.begin(), states.begin() + 6),
              (std::vector<int>{0, 1, 2, 3, 4, 0}));
    EXPECT_TRUE(countedWhileDashing);
    EXPECT_TRUE(targetableInDash);
    EXPECT_FALSE(targetableElsewhere) << "only a dashing bee is a target";
    EXPECT_TRUE(stung) << "the dash reaches the child";
    EXPECT_EQ(game::BeeAttackMission::attackingBees().get(), 0) << "uncounted after the dash";
    EXPECT_LT((m->hoverPoint - home).length(), 4.5f);
    EXPECT_GT(m->hoverPoint.z - home.z, 2.2f);
}

// Hits knock the bee away and the last brings it down: the attacking
// count, raised by a hit while hovering, is lowered once however often
// the falling bee is hit, so it never frees another bee's place; the bee
// goes when its fall ends. A dash at a child straight below it flies on
// along the facing and ends within its time limit.
TEST_F(SampleLevelCellar, AHitBeeIsCountedOnceAndTheDeadBeeFallsWithoutFreeingAnotherPlace) {
    Critter* bee = meet("generator:bee:1:1:0");
    ASSERT_NE(bee, nullptr);
    Critter* kid = child();
    put(kid, bee->position + Vec3f(5.0f, 0.0f, 0.3f), 0.0f);
    auto* m = run(bee, new game::BeeAttackMission(bee));
    m->maxAttackRange = 3.0f;  // the child beyond it: it hovers
    for (int i = 0; i < 30 * 6 && m->state != game::BeeAttackMission::HOVER; ++i) tickWithCamera();
    ASSERT_EQ(m->state, game::BeeAttackMission::HOVER);
    // Another bee holds a place of its own.
    game::BeeAttackMission::attackingBees().set(1);
    hit(bee, kid);
    tickWithCamera();
    EXPECT_EQ(m->state, game::BeeAttackMission::KNOCKED);
    EXPECT_EQ(game::BeeAttackMission::attackingBees().get(), 2) << "counted from the hit on";
    // Damage while knocked back is swallowed.
    hit(bee, kid);
    tickWithCamera();
    EXPECT_EQ(m->hitsLeft, 1);
    for (int i = 0; i < 60 && m->state == game::BeeAttackMission::KNOCKED; ++i) tickWithCamera();
    ASSERT_EQ(m->state, game::BeeAttackMission::AIM);
    hit(bee, kid);
    tickWithCamera();
    ASSERT_EQ(m->state, game::BeeAttackMission::FALL);
    EXPECT_EQ(game::BeeAttackMission::attackingBees().get(), 1) << "its own place freed";
    for (int n = 0; n < 3; ++n) {
        hit(bee, kid);
        tickWithCamera(2);
        EXPECT_EQ(m->state, game::BeeAttackMission::FALL) << "no revival";
        EXPECT_LE(m->hitsLeft, 0);
    }
    EXPECT_EQ(game::BeeAttackMission::attackingBees().get(), 1) << "the other bee keeps its place";
    const bent::WeakPtr<mud::Thing> gone(bee);
    for (int i = 0; i < 30 * 3 && gone.get() != nullptr; ++i) tickWithCamera();
    EXPECT_EQ(gone.get(), nullptr) << "removed when its fall ends";
    game::BeeAttackMission::attackingBees().set(0);
}

TEST_F(SampleLevelCellar, ADashAtAChildStraightBelowEndsWithinItsTimeLimit) {
    Critter* bee = meet("generator:bee:1:1:0");
    ASSERT_NE(bee, nullptr);
    Critter* kid = child();
    put(kid, bee->position + Vec3f(5.0f, 0.0f, 0.3f), 0.0f);
    auto* m = run(bee, new game::BeeAttackMission(bee));
    m->maxAttackRange = 3.0f;
    tickWithCamera();
    // Aiming straight above the child's head.
    put(bee, kid->position + Vec3f(0.0f, 0.0f, 1.0f), 0.0f);
    m->state = game::BeeAttackMission::AIM;
    m->attackTimer = 0.0f;
    m->counted = true;
    game::BeeAttackMission::attackingBees().set(1);
    int ticks = 0;
    tickWithCamera();
    ASSERT_EQ(m->state, game::BeeAttackMission::DASH);
    EXPECT_NEAR(m->direction.length(), 1.0f, 1e-4f);
    EXPECT_EQ(m->direction.z, 0.0f);
    while (m->state == game::BeeAttackMission::DASH && ticks++ < 30 * 5) tickWithCamera();
    EXPECT_NE(m->state, game::BeeAttackMission::DASH);
    EXPECT_LE(ticks, int(game::BeeAttackMission::kMaxDashTime * 30.0f) + 2);
    EXPECT_EQ(game::BeeAttackMission::attackingBees().get(), 0);
    EXPECT_TRUE(std::isfinite(bee->position.x) && std::isfinite(bee->position.z));
}

// The spider hangs on its thread by the door until it sees the child;
// then it is moved beside its place, sinks down its thread to the floor
// (the thread drawn until it stands), runs at the child and leaps. One
// hit flings it away; it leaves health while the squad is low.
TEST_F(SampleLevelCellar, TheSpiderComesDownItsThreadRunsAtTheChildAndOneHitEndsIt) {
    Critter* spider = meet("generator:spider:1:1:0");
    ASSERT_NE(spider, nullptr);
    const float ceilingHeight = spider->position.z;
    EXPECT_GT(ceilingHeight, 3.0f) << "made under the ceiling";
    run(spider, new game::DropSpiderHangMission(spider));
    tickWithCamera(5);
    EXPECT_GE(liveGraphs(game::kThreadEffect), 1) << "its thread while it hangs";
    EXPECT_NEAR(spider->position.z, ceilingHeight, 0.05f) << "it hangs still";
    Critter* kid = child();
    put(kid, Vec3f(spider->position.x, spider->position.y + 4.0f, kid->position.z), 0.0f);
    auto* m = run(spider, new game::DropSpiderAttackMission(spider));
    const Vec3f landing = m->landingPoint;
    bool threadWhileHigh = false, leapt = false;
    float lowest = spider->position.z;
    for (int i = 0; i < 30 * 20 && alive(); ++i) {
        tickWithCamera();
        if (spider->position.z > 1.5f)
            threadWhileHigh = threadWhileHigh || liveGraphs(game::kThreadEffect) >= 1;
        lowest = std::fmin(lowest, spider->position.z);
        if (m->state == game::DropSpiderAttackMission::LEAP) leapt = true;
        if (leapt && m->state == game::DropSpiderAttackMission::TO_LANDING) break;
    }
    EXPECT_TRUE(threadWhileHigh);
    EXPECT_LT(lowest, 1.0f) << "down on the floor";
    EXPECT_TRUE(leapt) << "it leapt at the child";
    EXPECT_TRUE(std::isfinite(landing.x));
    EXPECT_EQ(liveGraphs(game::kThreadEffect), 0) << "no thread once it stood";

    game::globals.setGroupHealth(10.0f);
    m->percentageChanceOfGivingHealth = 100.0f;
    const int items = liveGraphs(kHealthLook);
    hit(spider, kid);
    tickWithCamera();
    EXPECT_EQ(m->state, game::DropSpiderAttackMission::DEFEAT);
    EXPECT_EQ(spider->defeated, 1);
    hit(spider, kid);  // a second hit changes nothing
    tickWithCamera();
    EXPECT_EQ(spider->hitPoints, -1);
    const bent::WeakPtr<mud::Thing> gone(spider);
    for (int i = 0; i < 60 && gone.get() != nullptr; ++i) tickWithCamera();
    EXPECT_EQ(gone.get(), nullptr);
    EXPECT_EQ(liveGraphs(kHealthLook), items + 1) << "health left behind";
}

// Only the spiders of the boss fight lower its count, once each, never
// below 0; the offsets of successive spiders follow their table.
TEST_F(SampleLevelCellar, OnlyTheBossFightsSpidersLowerItsCount) {
    Critter* spider = meet("generator:spider:1:1:0");
    ASSERT_NE(spider, nullptr);
    game::giNumSpidersActive.set(0);
    auto* m = run(spider, new game::DropSpiderAttackMission(spider));
    m->percentageChanceOfGivingHealth = 0.0f;
    hit(spider, child());
    const bent::WeakPtr<mud::Thing> gone(spider);
    for (int i = 0; i < 90 && gone.get() != nullptr; ++i) tickWithCamera();
    EXPECT_EQ(gone.get(), nullptr);
    EXPECT_EQ(game::giNumSpidersActive.get(), 0) << "a level's spider is not the fight's";
    EXPECT_EQ(game::DropSpiderAttackMission::spawnOffset(8),
              game::DropSpiderAttackMission::spawnOffset(0));
    EXPECT_FLOAT_EQ(game::DropSpiderAttackMission::spawnOffset(0), -2.5f);
}

// The lizard walks its path to an end, spits goo from its jaw, turns and
// walks back. The goo reaches the youngest standing in front of it and
// clings to her; in her grace after a hit it holds her until she
// struggles free with three jump releases.
TEST_F(SampleLevelCellar, TheLizardsGooClingsToTheYoungestAndSheStrugglesFree) {
    Critter* lizard = meet("generator:lizard:1:1:0");
    ASSERT_NE(lizard, nullptr);
    // Spits counted by the goo they make.
    int spits = 0;
    bool sawGoo = false;
    for (int i = 0; i < 30 * 30 && spits < 1; ++i) {
        tickWithCamera();
        const bool goo = game::Projectile::liveCount() > 0;
        if (goo && !sawGoo) ++spits;
        sawGoo = goo;
    }
    EXPECT_EQ(spits, 1) << "it spits at the end of its walk";
    EXPECT_EQ(lizard->getAnimId(), game::LizardSpitMission::kSpitAnim);

    // The youngest, in her grace after a hit, in front of its jaw.
    Critter* kid = youngestHere();
    ASSERT_NE(kid, nullptr);
    ASSERT_EQ(child(), kid);
    auto* spit = run(lizard, new game::LizardSpitMission(lizard));
    const Vec3f ahead = lizard->orientation.transformYAxis();
    put(kid, lizard->position + ahead * 1.6f + Vec3f(0, 0, 0.2f), mud::coords::heading(ahead * -1));
    kid->tempInvulnerable = 1;
    (void)spit;
    bool stuck = false;
    for (int i = 0; i < 60 && !stuck; ++i) {
        tickWithCamera();
        stuck = (kid->getFeatures() & game::PimmetStuckInGoo::kStuckFeature) != 0;
    }
    ASSERT_TRUE(stuck) << "the goo holds her";
    tickWithCamera(3);
    // Her jump releases: the third one counted frees her.
    int releases = 0;
    while ((kid->getFeatures() & game::PimmetStuckInGoo::kStuckFeature) != 0 && releases < 6) {
        press(0, game::BUTTON_JUMP);
        tickWithCamera(2);
        release(0, game::BUTTON_JUMP);
        tickWithCamera(16);
        ++releases;
    }
    EXPECT_GE(releases, 3) << "held until she struggles";
    EXPECT_EQ(kid->getFeatures() & game::PimmetStuckInGoo::kStuckFeature, 0u) << "free";
}

// Touching the youngest hurts her; while she bites the lizard is hurt
// instead. The middle child's touch does nothing.
TEST_F(SampleLevelCellar, TheLizardHurtsTheYoungestOnTouchUnlessSheBitesIt) {
    Critter* lizard = meet("generator:lizard:1:1:0");
    ASSERT_NE(lizard, nullptr);
    Critter* kid = youngestHere();
    ASSERT_NE(kid, nullptr);
    auto* control = run(lizard, new game::LizardPimmetPatrolMission(nullptr, lizard));
    control->state = game::HenchmenControl::PATROL;
    const Vec3f ahead = lizard->orientation.transformYAxis();
    const float health = game::globals.getGroupHealth();
    kid->tempInvulnerable = 0;
    put(kid, lizard->position + ahead * 0.2f, 0.0f);
    control->touch();
    EXPECT_LT(game::globals.getGroupHealth(), health) << "hurt";
    EXPECT_EQ(control->pauseCounter, game::LizardPimmetPatrolMission::kPauseAfterHurt);
    const int hp = lizard->hitPoints;
    kid->setAnim(game::LizardPimmetPatrolMission::kBiteAnim, game::AIBase::kLoopAnim, 0);
    put(kid, lizard->position + ahead * 0.2f, 0.0f);
    const float before = game::globals.getGroupHealth();
    control->touch();
    EXPECT_EQ(lizard->hitPoints, hp - 1) << "bitten";
    EXPECT_EQ(game::globals.getGroupHealth(), before);
}

// With a gallery target the crab gathers in front of the camera, runs at
// the target, crouches and leaps; at most three crabs leap at once, and a
// crab counts itself once per leap. Without a target it does nothing.
TEST_F(SampleLevelCellar, TheCrabLeapsOnlyWithAPlaceAndCountsItselfOnce) {
    Critter* crab = meet("generator:crab:1:1:0");
    ASSERT_NE(crab, nullptr);
    auto* m = run(crab, new game::AssaultCrabAttackMission(crab));
    const Vec3f still = crab->position;
    tickWithCamera(30);
    EXPECT_EQ(m->state, game::AssaultCrabAttackMission::SETUP) << "no gallery: nothing";
    EXPECT_EQ(crab->position, still);

    s_target = child();
    game::setGalleryTargetQuery(galleryTarget);
    tickWithCamera();
    EXPECT_EQ(m->state, game::AssaultCrabAttackMission::WAIT);
    // Three crabs leaping already: this one waits crouched.
    game::AssaultCrabAttackMission::attackingCrabs().set(3);
    bool crouched = false;
    for (int i = 0; i < 30 * 20 && !crouched; ++i) {
        tickWithCamera();
        crouched = m->state == game::AssaultCrabAttackMission::CROUCH;
    }
    ASSERT_TRUE(crouched);
    tickWithCamera(30);
    EXPECT_EQ(m->state, game::AssaultCrabAttackMission::CROUCH) << "no place to leap";
    EXPECT_FALSE(m->counted);
    EXPECT_TRUE(std::isfinite(m->verticalSpeed));
    game::AssaultCrabAttackMission::attackingCrabs().set(2);
    tickWithCamera();
    EXPECT_EQ(m->state, game::AssaultCrabAttackMission::LEAP);
    EXPECT_EQ(game::AssaultCrabAttackMission::attackingCrabs().get(), 3);
    for (int i = 0; i < 30 * 5 && m->state != game::AssaultCrabAttackMission::PLAN_HOME &&
                    m->state < game::AssaultCrabAttackMission::FOLLOW_ROUTE;
         ++i)
        tickWithCamera();
    EXPECT_EQ(game::AssaultCrabAttackMission::attackingCrabs().get(), 2) << "landed: one less";
    // A defeat lowers nothing more, and the flight ends the crab.
    crab->hitPoints = 0;
    tickWithCamera();
    EXPECT_EQ(m->state, game::AssaultCrabAttackMission::DEFEAT);
    EXPECT_EQ(game::AssaultCrabAttackMission::attackingCrabs().get(), 2);
    const bent::WeakPtr<mud::Thing> gone(crab);
    for (int i = 0; i < 60 && gone.get() != nullptr; ++i) tickWithCamera();
    EXPECT_EQ(gone.get(), nullptr);
    game::AssaultCrabAttackMission::attackingCrabs().set(0);
}

// A crab right under the camera point leaps for the least flight time,
// with a finite arc.
TEST_F(SampleLevelCellar, ACrabUnderTheCameraPointLeapsForTheLeastFlightTime) {
    Critter* crab = meet("generator:crab:1:1:0");
    ASSERT_NE(crab, nullptr);
    s_target = child();
    game::setGalleryTargetQuery(galleryTarget);
    auto* m = run(crab, new game::AssaultCrabAttackMission(crab));
    tickWithCamera();
    ASSERT_EQ(m->state, game::AssaultCrabAttackMission::WAIT);
    m->cameraPoint = crab->position + Vec3f(0.0f, 0.0f, 2.0f);
    m->state = game::AssaultCrabAttackMission::RUN;
    m->strikingDistance = 1000.0f;
    tickWithCamera();
    ASSERT_EQ(m->state, game::AssaultCrabAttackMission::CROUCH);
    const float t = game::AssaultCrabAttackMission::kMinLeapTime;
    const float rise = m->cameraPoint.z - crab->position.z;
    EXPECT_NEAR(m->verticalSpeed, (10.0f * t * t + rise) / t, 1e-3f);
    EXPECT_NEAR(m->leapDirection.length(), 1.0f, 1e-4f);
}

// The kinds' counts start again at 0 when a level starts.
TEST_F(SampleLevelCellar, TheCountsStartAtZeroWithEachLevel) {
    game::AssaultCrabAttackMission::attackingCrabs().set(3);
    game::BeeAttackMission::attackingBees().set(2);
    game::giNumSpidersActive.set(4);
    game::DropSpiderAttackMission::spawnIndex().set(5);
    game::postLevelSwitch("loc/levels/rooms", nullptr);
    tick();
    EXPECT_EQ(game::AssaultCrabAttackMission::attackingCrabs().get(), 0);
    EXPECT_EQ(game::BeeAttackMission::attackingBees().get(), 0);
    EXPECT_EQ(game::giNumSpidersActive.get(), 0);
    EXPECT_EQ(game::DropSpiderAttackMission::spawnIndex().get(), 0);
}

// "newHiveOpened" set to 1 clears the bees' count for the next bee and
// is put back to 0.
TEST_F(SampleLevelCellar, ANewHiveClearsTheBeesCount) {
    Critter* bee = meet("generator:bee:1:1:0");
    ASSERT_NE(bee, nullptr);
    game::BeeAttackMission::attackingBees().set(2);
    mud::GameStateVar::set("newHiveOpened", 1.0f);
    run(bee, new game::BeeAttackMission(bee));
    EXPECT_EQ(game::BeeAttackMission::attackingBees().get(), 0);
    EXPECT_EQ(state("newHiveOpened"), 0.0f);
}

}  // namespace
