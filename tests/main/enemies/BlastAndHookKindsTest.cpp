#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../levels/LevelTestSupport.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/render/GameShader.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/AttachmentXform.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/CritterInit.h"
#include "main/critters/Species.h"
#include "main/enemies/AirBlastAttackMission.h"
#include "main/enemies/AirBlastIdleMission.h"
#include "main/enemies/BellowsLadyAttackMission.h"
#include "main/enemies/CannonMissions.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/HookScarperMission.h"
#include "main/enemies/HookThrowerAttackMission.h"
#include "main/enemies/ThrowerAttackMission.h"
#include "main/inventions/Projectile.h"
#include "main/player/SquadController.h"
#include "main/shell/Globals.h"

namespace {

constexpr const char* kBlast = "characters/yardhand/fx/fx_airblast";
constexpr const char* kBarrel = "characters/yardhand/fx/fx_barrel";
constexpr const char* kEgg = "characters/thrower/fx/fx_egg";

// The yard hand's build for test species, and the kinds' keys after it.
std::string kind(const char* name, const std::string& keys) {
    return std::string("species.") + name +
           " = { resourceName = 'yardhand', baseCollisionRadius = 0.39,"
           " collisionAspectRatio = 3.1667, anchorZ = -1.235, awakeDistance = 30,"
           " sleepDistance = 0, hitPoints = 2, specialAI = 'henchman', " +
           keys + " }";
}

// The blast, bellows, throw and panic kinds beside the squad at the start
// spot of the sample level, the yard's own critters kept idle.
class BlastAndHookKinds : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        start("loc/levels/rooms");
        ASSERT_NE(game::SquadController::getController(), nullptr);
        child = game::getActiveChild();
        ASSERT_NE(child, nullptr);
        // Hits count once the screen's fade-in is over.
        frames(20);
        quiet({"yardblaster", "bellows", "yardcannon", "yardthrower", "hookthrower", "scarper",
               "thrower", "cannon", "grumbler"});
    }
    void TearDown() override {
        for (game::Critter* c : made) delete c;
        made.clear();
        LevelTest::TearDown();
    }
    game::Species* define(const char* name, const std::string& keys) {
        lua(kind(name, keys));
        game::Species::init();
        // With its body and clips.
        return game::findSpecies(name);
    }
    // A critter of the species at an offset from the child, facing heading
    // (radians, 0 along +y).
    game::Critter* spawn(game::Species* s, float dx, float dy, const char* script,
                         float heading = 0.0f) {
        game::CritterInit init;
        init.species = s;
        init.position = child->position + bent::Vec3f(dx, dy, 0.0f);
        init.orientation = mud::coords::orient(heading, 0.0f, 0.0f);
        init.script = script;
        auto* c = new game::Critter(init);
        made.push_back(c);
        return c;
    }
    static game::AIDispatch* dispatchOf(game::Critter* c) {
        return static_cast<game::AIDispatch*>(c->control);
    }
    // Pushes the mission on a thread of its own.
    template <typename M>
    static M* run(game::Critter* c, M* m) {
        game::AIDispatch* d = dispatchOf(c);
        bent::Dispatcher::ScopedSpawn scope(d);
        d->push(m);
        return m;
    }
    // Ticks with the spawned critters in sight, so they never sleep.
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            for (game::Critter* c : made) c->lastDrawFrame = uint32_t(mud::g_currentFrame);
            tick();
        }
    }
    static int health() { return int(game::globals.getGroupHealth()); }
    // The running graphs of an effect that no projectile drives.
    static int looseGraphs(const char* effect) {
        const twig::NodeGraphResource* r = mud::findResource<twig::NodeGraphResource>(effect);
        int n = 0;
        for (mud::EffectGraph* g : mud::g_sim->liveEffectGraphs)
            if (r != nullptr && g->getResource() == r && !g->isDone()) ++n;
        return n;
    }
    // Moves a critter by an offset within the level's cells.
    static void shift(game::Critter* c, const bent::Vec3f& by) {
        mud::Cell* from = c->getThingCell();
        const bent::Vec3f to = c->position + by;
        c->warp(to, c->orientation, from != nullptr ? from->getNextCell(c->getPos(), to) : nullptr);
    }
    // Moves the child to the corner of the entry farthest from c.
    void away(const game::Critter* c) {
        const bent::Vec3f home = child->position;
        bent::Vec3f best = home;
        float far = -1.0f;
        for (float x : {-4.4f, 4.4f})
            // Clear of the stage door in the entry's south-east corner.
            for (float y : {1.5f, 9.4f}) {
                const bent::Vec3f p(x, y, home.z);
                const float d = game::flatDistanceSquared(p, c->position);
                if (d > far) {
                    far = d;
                    best = p;
                }
            }
        shift(child, best - home);
    }
    static float distance(const game::Critter* a, const game::Critter* b) {
        return std::sqrt(game::flatDistanceSquared(a->position, b->position));
    }

    game::Critter* child = nullptr;
    std::vector<game::Critter*> made;
};

// The air-blast attacker turns to the child and blows one blast halfway
// through "attack_1", which flies to the child and costs her its damage.
TEST_F(BlastAndHookKinds, TheAirBlastHitsTheChildOncePerSwingThenTheIdlesSettle) {
    game::Species* s = define("t_blaster",
                              "detectDistance = 6, detectAngle = 360, attackDistance = 4,"
                              " airBlastFXName = '" +
                                  std::string(kBlast) +
                                  "', airBlastDamageAfterAnimProgress = 0.5, airBlastSpeed = 8");
    ASSERT_NE(s, nullptr);
    game::Critter* c = spawn(s, 0.0f, 3.0f, "fluteblast_postup", 3.14159265f);
    const int before = health();
    int blasts = 0, live = game::Projectile::liveCount();
    float progressAtBlast = -1.0f;
    std::vector<int> anims;
    const auto watch = [&](int n) {
        for (int i = 0; i < n; ++i) {
            ticks(1);
            const int now = game::Projectile::liveCount();
            if (now > live) {
                ++blasts;
                if (progressAtBlast < 0.0f) progressAtBlast = c->body->getAnimProgress();
            }
            live = now;
            if (anims.empty() || anims.back() != c->animId) anims.push_back(c->animId);
        }
    };
    for (int i = 0; i < 150 && health() == before; ++i) watch(1);
    EXPECT_EQ(blasts, 1);
    EXPECT_GT(progressAtBlast, 0.5f) << "after half of the clip";
    EXPECT_EQ(before - health(), 5) << "the blast's damage";
    // The blast flies on after the swing: no second one from it.
    for (int i = 0; i < 5; ++i) watch(1);
    EXPECT_EQ(blasts, 1) << "one blast per swing";
}

// One blast per swing, a suspended swing blasts again; a body without
// the marker blasts from the critter's own place; and a species without
// "attack_1" ends its swing instead of starting it on every tick.
TEST_F(BlastAndHookKinds, TheAirBlastsFaultsEndSoundly) {
    game::Species* s = define("t_blaster2", "airBlastFXName = '" + std::string(kBlast) + "'");
    game::Critter* c = spawn(s, 0.0f, 3.0f, "idle", 3.14159265f);
    auto* m = run(c, new game::AirBlastAttackMission(c));
    m->setState(game::HenchmenAttackMission::SWING);
    ticks(3);
    EXPECT_EQ(m->blastStarted, 1);
    m->handleSuspend();
    EXPECT_EQ(m->blastStarted, 0) << "a resumed swing blasts again";

    bent::Mat4f world;
    c->getWorldMatrix(&world);
    const bent::Mat4f none = game::getAirBlastXform(c, "no_such_marker");
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(none.getRow(r)[k], world.getRow(r)[k]);
    bent::Mat4f fx;
    ASSERT_TRUE(game::getAttachmentXform(c, "m_fx", &fx));
    EXPECT_FLOAT_EQ(game::getAirBlastXform(c, "m_fx").getRow(3).z, fx.getRow(3).z);
    EXPECT_FALSE(game::startAirBlast(c, "", world)) << "an empty name starts nothing";

    // After an attack its idle settles: "idle_2" once, then "idle_1".
    game::Critter* idler = spawn(s, 3.0f, 3.0f, "idle", 3.14159265f);
    idler->setAnim(game::AirBlastAttackMission::kBlastAnim, game::AIBase::kOnceAnim, 0);
    dispatchOf(idler)->killOtherThreads();
    run(idler, new game::AirBlastIdleMission());
    std::vector<int> anims;
    for (int i = 0; i < 150; ++i) {
        ticks(1);
        if (anims.empty() || anims.back() != idler->animId) anims.push_back(idler->animId);
    }
    ASSERT_GE(anims.size(), 2u);
    EXPECT_EQ(anims[0], game::AirBlastIdleMission::kSettleAnim);
    for (size_t i = 1; i < anims.size(); ++i)
        EXPECT_EQ(anims[i], game::AirBlastIdleMission::kIdleAnim);

    // No body: no "attack_1", so each attack ends at once.
    lua("species.t_nobody = { resourceName = 'no_such_body', hitPoints = 2,"
        " specialAI = 'henchman', detectDistance = 6, detectAngle = 360, attackDistance = 4 }");
    game::Species::init();
    game::Critter* b = spawn(game::findSpecies("t_nobody"), 2.0f, 0.0f, "idle");
    auto* swing = run(b, new game::AirBlastAttackMission(b));
    swing->setState(game::HenchmenAttackMission::SWING);
    EXPECT_EQ(swing->handleSwing(), bent::DISPATCH_POP);
}

// The bellows lady's rest point is the child's place across on her side
// line, whatever the lines' slopes, and stays put without a side line.
TEST_F(BlastAndHookKinds, TheBellowsRestPointIsTheChildsPlaceAcrossOnHerSideLine) {
    struct Case {
        const char* what;
        float x1, y1, x2, y2, x3, y3, x4, y4;
        bool crosses;
        float x, y;
    } cases[] = {
        {"vertical and horizontal", 2, -5, 2, 5, -5, 1, 5, 1, true, 2, 1},
        {"both vertical", 2, -5, 2, 5, 3, -5, 3, 5, false, 0, 0},
        {"parallel", 0, 0, 1, 1, 0, 1, 1, 2, false, 0, 0},
        {"near vertical", 0, 0, 1e-6f, 1000, -5, 3, 5, 3, true, 0, 3},
        {"a line of no length", 1, 1, 1, 1, -5, 3, 5, 3, false, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        float x = 0, y = 0;
        EXPECT_EQ(game::BellowsLadyAttackMission::getIntersectionPoint(k.x1, k.y1, k.x2, k.y2, k.x3,
                                                                       k.y3, k.x4, k.y4, &x, &y),
                  k.crosses);
        EXPECT_NEAR(x, k.x, 1e-3f);
        EXPECT_NEAR(y, k.y, 1e-3f);
    }
    game::Species* s = define("t_bellows", "attackRange = 6");
    game::Critter* c = spawn(s, 0.0f, 4.0f, "idle", 3.14159265f);
    game::BellowsLadyAttackMission m(c);
    const bent::Vec3f start = c->position;
    const bent::Vec3f across = m.restPointFor(start + bent::Vec3f(0, -4, 0), start);
    EXPECT_NEAR(across.x, start.x, 1e-4f) << "a child straight in front: where she stands";
    EXPECT_NEAR(across.y, start.y, 1e-4f);
    const bent::Vec3f aside = m.restPointFor(start + bent::Vec3f(3, -4, 0.5f), start);
    EXPECT_NEAR(aside.x, start.x + 3, 1e-4f);
    EXPECT_NEAR(aside.y, start.y, 1e-4f);
    EXPECT_EQ(aside.z, start.z) << "at her own height";
    m.sideAxis = bent::Vec3f(0, 0, 1);
    m.restPoint = bent::Vec3f(7, 8, 9);
    EXPECT_EQ(m.restPointFor(start + bent::Vec3f(3, -4, 0), start).x, 7.0f)
        << "no side line: the rest point stays";
}

// "numBellowsPerAttack" as the blows of one attack, and the attack's
// blows each blast once; the attack ends once the child is beyond
// "detectDistance".
TEST_F(BlastAndHookKinds, TheBellowsBlowsTheirCountThenRestAndEndAwayFromTheChild) {
    const struct {
        const char* value;
        int blows;
    } counts[] = {{"0", 1}, {"-3", 1}, {"2.7", 2}, {"0/0", 3}, {"1e9", 1000}, {"nil", 3}};
    int n = 0;
    for (const auto& k : counts) {
        SCOPED_TRACE(k.value);
        // A table once read stays the species' own: a new name each.
        const std::string name = "t_count" + std::to_string(n++);
        game::Species* s = define(name.c_str(), std::string("numBellowsPerAttack = ") + k.value);
        game::Critter* c = spawn(s, 0.0f, 4.0f, "idle");
        game::BellowsLadyAttackMission m(c);
        EXPECT_EQ(m.blowsPerAttack, k.blows);
    }
    game::Species* s = define("t_bellows2",
                              "attackRange = 6, detectDistance = 7, numBellowsPerAttack = 2,"
                              " pauseBetweenBellows = 0.1, pauseBetweenAttacks = 1.5,"
                              " airBlastDamageAfterAnimProgress = 0.4, airBlastFXName = '" +
                                  std::string(kBlast) + "'");
    game::Critter* c = spawn(s, 0.0f, 4.0f, "idle", 3.14159265f);
    auto* m = run(c, new game::BellowsLadyAttackMission(c));
    EXPECT_EQ(c->alert, 1);
    int blasts = 0, live = game::Projectile::liveCount();
    for (int i = 0; i < 300 && m->state != game::BellowsLadyAttackMission::BETWEEN_ATTACKS; ++i) {
        ticks(1);
        const int now = game::Projectile::liveCount();
        if (now > live) ++blasts;
        live = now;
    }
    EXPECT_EQ(m->state, game::BellowsLadyAttackMission::BETWEEN_ATTACKS);
    EXPECT_EQ(m->blowsDone, 2);
    EXPECT_EQ(blasts, 2) << "one blast per blow";
    // Away beyond detectDistance, the attack ends and her alert with it.
    away(c);
    ASSERT_GT(distance(c, child), 7.0f);
    for (int i = 0; i < 120 && c->alert != 0; ++i) ticks(1);
    EXPECT_EQ(c->alert, 0);
}

// The cannon's arguments: a bounded copy, a period of at least a second,
// nothing without a space.
TEST(CannonArgumentsBounds, ACopyOfAtMost119CharactersAndAPeriodOfAtLeastASecond) {
    const std::string longName(200, 'n');
    const struct {
        std::string args;
        bool ok;
        float seconds;
        size_t nameLength;
    } cases[] = {
        {"3 target", true, 3.0f, 6},
        {"0 target", true, 1.0f, 6},
        {"2.5 target", true, 2.0f, 6},
        {"3 " + longName, true, 3.0f, 49},
        {std::string(130, '1') + " target", false, 0.0f, 0},
        {"target", false, 0.0f, 0},
        {"3", false, 0.0f, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.args.substr(0, 20));
        float seconds = 0.0f;
        char name[game::CannonAttackMission::kTargetSize] = {};
        EXPECT_EQ(game::AICannonMission::parseArgs(k.args.c_str(), &seconds, name), k.ok);
        if (!k.ok) continue;
        EXPECT_EQ(seconds, k.seconds);
        EXPECT_EQ(std::strlen(name), k.nameLength);
    }
}

// The egg thrower keeps one egg at a time and lets it go with the
// mission; an empty hand gives no handle; its carton rides at its hip;
// the run step runs at the child and pauses when "run" ends.
TEST_F(BlastAndHookKinds, TheEggThrowersHandAndCartonAndItsRun) {
    game::Species* s =
        define("t_eggs", "runSpeed = 3, runAnimSpeed = 3.5, missileFX = '" + std::string(kEgg) +
                             "', detectDistance = 6, detectAngle = 360");
    game::Critter* c = spawn(s, 0.0f, 5.0f, "thrower_patrol", 3.14159265f);
    ticks(1);
    EXPECT_NE(c->getInvention(), nullptr) << "the carton at m_eggcarton";
    game::Critter* plain = spawn(s, 3.0f, 5.0f, "idle", 3.14159265f);
    auto* m = run(plain, new game::EggThrowerAttackMission(plain));
    EXPECT_EQ(m->removeWeaponFromHand(), nullptr) << "an empty hand";
    const int before = looseGraphs(kEgg);
    m->putWeaponInHand(kEgg);
    m->putWeaponInHand(kEgg);
    EXPECT_TRUE(m->isWeaponInHand());
    ticks(10);
    EXPECT_EQ(looseGraphs(kEgg), before + 1) << "replaced, not doubled";
    // The run step.
    m->state = game::ThrowerAttackMission::MOVE;
    const float far = distance(plain, child);
    ticks(5);
    EXPECT_EQ(plain->animId, game::EggThrowerAttackMission::kRunAnim);
    EXPECT_LT(distance(plain, child), far);
    for (int i = 0; i < 120 && m->state == game::ThrowerAttackMission::MOVE; ++i) ticks(1);
    EXPECT_EQ(m->state, game::ThrowerAttackMission::PAUSE);
    // The mission goes, and its egg with it.
    dispatchOf(plain)->killOtherThreads();
    dispatchOf(plain)->spawnMissions("idle");
    ticks(10);
    EXPECT_EQ(looseGraphs(kEgg), before);
}

// Hooks alternate, the left first, each with its own clip and pause; a
// barrel leaves the hook; a child within the cower distance keeps him
// crouching.
TEST_F(BlastAndHookKinds, TheHookThrowerAlternatesHandsAndCrouchesWhileTheChildIsClose) {
    game::Species* s = define(
        "t_hook", "missileFX = '" + std::string(kBarrel) +
                      "', pickTime = 0.1, throwTime = 0.4, attackPauseL = 0.5,"
                      " attackPauseR = 0.9, cowerDistance = 2, barrelSpeed = 7, barrelAngle = 20,"
                      " attackTurnSpeed = 360");
    game::Critter* c = spawn(s, 0.0f, 5.0f, "idle", 3.14159265f);
    auto* m = run(c, new game::HookThrowerAttackMission(c));
    struct Throw {
        int left;
        int anim;
        float pause;
    };
    std::vector<Throw> throws;
    int launches = 0;
    for (int i = 0; i < 240 && throws.size() < 3; ++i) {
        const int was = m->state;
        ticks(1);
        if (m->state == game::ThrowerAttackMission::THROW && was != m->state)
            throws.push_back({m->leftHand, c->animId, 0.0f});
        if (m->state == game::ThrowerAttackMission::PAUSE && !throws.empty())
            throws.back().pause = m->attackPause;
        launches = m->launches;
    }
    ASSERT_GE(throws.size(), 3u);
    const int left = game::critteranim::find("throw_left");
    const int right = game::critteranim::find("throw_right");
    EXPECT_EQ(throws[0].left, 1);
    EXPECT_EQ(throws[0].anim, left);
    EXPECT_FLOAT_EQ(throws[0].pause, 0.5f);
    EXPECT_EQ(throws[1].left, 0);
    EXPECT_EQ(throws[1].anim, right);
    EXPECT_FLOAT_EQ(throws[1].pause, 0.9f);
    EXPECT_EQ(throws[2].left, 1);
    EXPECT_GE(launches, 2);
    EXPECT_FLOAT_EQ(m->calculateThrowDistance(), 0.5f * distance(c, child));

    // Close by, he crouches through the pause and does not throw.
    shift(c, child->position + bent::Vec3f(0, 1.5f, 0) - c->position);
    m->state = game::ThrowerAttackMission::PAUSE;
    ticks(60);
    const int crouch = game::critteranim::find("crouch");
    ASSERT_GE(crouch, 0);
    EXPECT_EQ(c->animId, crouch);
    EXPECT_EQ(m->state, game::ThrowerAttackMission::PAUSE);
}

// A barrel needs its kind: without one nothing is thrown and the effect
// from the hand is stopped, not left playing.
TEST_F(BlastAndHookKinds, AHookBarrelWithoutAKindIsNotThrownAndItsEffectStops) {
    game::Species* s = define("t_hook2", "missileFX = 'characters/yardhand/fx/fx_airblast_x'");
    game::Critter* c = spawn(s, 0.0f, 5.0f, "idle", 3.14159265f);
    auto* m = run(c, new game::HookThrowerAttackMission(c));
    twig::CellSet cells;
    c->getEffectCells(&cells);
    bent::Mat4f at;
    c->getWorldMatrix(&at);
    const int before = looseGraphs(kBarrel);
    auto* handle = new mud::EffectHandle();
    handle->init(kBarrel, cells, 0, nullptr, &at, -1);
    ASSERT_EQ(looseGraphs(kBarrel), before + 1);
    const int projectiles = game::Projectile::liveCount();
    m->launchWeapon(1.0f, handle);
    EXPECT_EQ(m->launches, 0);
    EXPECT_EQ(game::Projectile::liveCount(), projectiles);
    ticks(3);
    EXPECT_EQ(looseGraphs(kBarrel), before) << "stopped";
}

// The scarper runs from the child, keeps running panicTime after she was
// last close, then slows and stands until she comes close again.
TEST_F(BlastAndHookKinds, TheScarperPanicsCalmsAndStands) {
    game::Species* s = define("t_scarper",
                              "runSpeed = 3.5, runAnimSpeed = 3.5, turnSpeed = 360,"
                              " trackingDistance = 4, panicTime = 1,"
                              " runScaredSpeed = 3.5, runScaredAnimSpeed = 0");
    game::Critter* c = spawn(s, 0.0f, 2.0f, "idle");
    game::AIDispatch* d = dispatchOf(c);
    d->killOtherThreads();
    auto* m = run(c, new game::HookScarperMission(d));
    const float near = distance(c, child);
    ticks(15);
    EXPECT_EQ(m->state, game::HookScarperMission::PANIC);
    EXPECT_GT(distance(c, child), near) << "away from her";
    EXPECT_EQ(c->animId, game::critteranim::find("run_scared"));
    // Out of reach: still running for the panic time, then calming, then
    // standing on idle_1.
    m->trackingDistance = 0.01f;
    int panicTicks = 0;
    for (int i = 0; i < 200 && m->state != game::HookScarperMission::STANDING; ++i) {
        ticks(1);
        if (m->state == game::HookScarperMission::PANIC) ++panicTicks;
    }
    EXPECT_EQ(m->state, game::HookScarperMission::STANDING);
    EXPECT_GE(panicTicks, 20) << "about a second of panic";
    EXPECT_LE(panicTicks, 40);
    const bent::Vec3f at = c->position;
    ticks(10);
    EXPECT_EQ(c->animId, game::HookScarperMission::kStandAnim);
    EXPECT_NEAR(c->position.x, at.x, 1e-3f);
    EXPECT_NEAR(c->position.y, at.y, 1e-3f);
}

}  // namespace
