#include <algorithm>
#include <cmath>
#include <vector>

#include "../script/ScriptLevel.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/AttachmentXform.h"
#include "main/critters/Species.h"
#include "main/enemies/CannonMissions.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/ThrowerAttackMission.h"
#include "main/inventions/Projectile.h"
#include "main/player/SquadController.h"
#include "main/shell/Globals.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr const char* kEgg = "characters/thrower/fx/fx_egg";
constexpr const char* kBall = "characters/cannon/fx/fx_cannonball";

bool finite(const bent::Vec3f& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The rooms level's thrower in the hall and cannon in the end room.
class SampleLevelThrower : public ScriptLevel {
protected:
    void SetUp() override {
        ScriptLevel::SetUp();
        // Past the fade-in, which ignores damage.
        frames(20);
    }
    void TearDown() override {
        lua("species.thrower.missileFX = \"characters/thrower/fx/fx_egg\"");
        lua("species.thrower.missileGravity = 20");
        if (game::ProjectileData* d = game::ProjectileData::find(kBall)) {
            d->gravity = 5.0f;
            d->launchAngle = 22.5f;
        }
        ScriptLevel::TearDown();
    }
    static void tickWithCamera() {
        tick();
        static_cast<game::GameLevel*>(game::BaseLevel::activeLevel)
            ->cameraUpdate(mud::g_secondsPerUpdateTick);
    }
    static game::Critter* child() { return game::getActiveChild(); }
    static game::Critter* find(const char* generator) {
        return game::Critter::findByGenerator(generator, -1);
    }
    // Brings the squad to the locator and waits for the critter to wake.
    static game::Critter* meet(const char* locator, const char* generator) {
        lua(std::string("warp_critter(find_player(), \"") + locator + "\")");
        game::Critter* c = nullptr;
        for (int i = 0; i < 120 && (c = find(generator)) == nullptr; ++i) tickWithCamera();
        return c;
    }
    static game::Critter* thrower() { return find("generator:thrower:1:1:10"); }
    // Every critter but the squad and the one named stands idle, so the
    // only projectiles in flight are its own.
    static void quietAllBut(const game::Critter* keep) {
        game::SquadController* squad = game::SquadController::getController();
        for (game::Critter* c : game::Critter::getCritterList()) {
            bool member = false;
            for (int i = 0; squad != nullptr && i < game::SquadController::kMembers; ++i)
                member = member || squad->getPlayer(i) == c;
            if (member || c == keep || c->control == nullptr) continue;
            auto* d = static_cast<game::AIDispatch*>(c->control);
            d->killOtherThreads();
            d->spawnMissions("idle");
        }
    }
    static game::Critter* cannon() { return find("generator:cannon:1:1:10"); }
    static void put(game::Critter* c, const bent::Vec3f& at, float heading) {
        mud::Cell* from = c->getThingCell();
        c->warp(at, mud::coords::orient(heading, 0.0f, 0.0f),
                from != nullptr ? from->getNextCell(c->getPos(), at) : nullptr);
    }
    static void restart(game::Critter* c, const char* missions) {
        auto* d = static_cast<game::AIDispatch*>(c->control);
        d->killOtherThreads();
        d->spawnMissions(missions);
    }
    // The running graphs of an effect.
    static std::vector<mud::EffectGraph*> graphsOf(const char* effect) {
        std::vector<mud::EffectGraph*> out;
        const twig::NodeGraphResource* r = mud::findResource<twig::NodeGraphResource>(effect);
        for (mud::EffectGraph* g : mud::g_sim->liveEffectGraphs)
            if (r != nullptr && g->getResource() == r && !g->isDone()) out.push_back(g);
        return out;
    }
    static bent::Vec3f originOf(const mud::EffectGraph* g) {
        return g->getEffectOrigin().getWorldTransform().getRow(3);
    }
    // What a fight looked like: egg positions in flight, and health lost.
    struct Throw {
        std::vector<bent::Vec3f> flight;
        std::vector<float> drops;
        bool launched = false;
        bool allFinite = true;
    };
    // Runs until the first egg has gone (or the limit), calling move each
    // tick before the tick.
    template <class Move>
    Throw watchThrow(int limit, Move move) {
        Throw t;
        float health = game::globals.getGroupHealth();
        for (int i = 0; i < limit; ++i) {
            move(i);
            tickWithCamera();
            const float now = game::globals.getGroupHealth();
            if (now < health) t.drops.push_back(health - now);
            health = now;
            if (game::Projectile::liveCount() > 0) {
                t.launched = true;
                for (mud::EffectGraph* g : graphsOf(kEgg)) {
                    if (g->getEffectDriver() == nullptr) continue;
                    const bent::Vec3f p = originOf(g);
                    t.allFinite = t.allFinite && finite(p);
                    t.flight.push_back(p);
                }
            } else if (t.launched) {
                break;
            }
        }
        return t;
    }
    static float nearest(const std::vector<bent::Vec3f>& points, const bent::Vec3f& to) {
        float best = 1e9f;
        for (const bent::Vec3f& p : points)
            best = std::fmin(best, std::sqrt((p - to).lengthSquared()));
        return best;
    }
};

// Standing 4 units off, the child is hit by the first egg: it flies the
// arc the launch computes, passes through the child's centre and costs
// the squad the egg's damage, once.
TEST_F(SampleLevelThrower, AThrowLandsOnTheStillChildAndHurtsIt) {
    game::Critter* t = meet("hall", "generator:thrower:1:1:10");
    ASSERT_NE(t, nullptr);
    game::Critter* c = child();
    const bent::Vec3f at = t->position + bent::Vec3f(4.0f, 0.0f, 0.0f);
    put(c, bent::Vec3f(at.x, at.y, c->position.z), kPi * 0.5f);
    const bent::Vec3f centre = c->position;
    const Throw th = watchThrow(30 * 6, [](int) {});
    ASSERT_TRUE(th.launched);
    EXPECT_TRUE(th.allFinite);
    ASSERT_GE(th.flight.size(), 3u);
    EXPECT_LT(nearest(th.flight, centre), 0.6f) << "it reaches the child's centre";
    // The arc: constant horizontal speed, falling at missileGravity.
    const float dt = mud::g_sim->gameScheduler->secondsPerTick;
    const bent::Vec3f a = th.flight[0], b = th.flight[1], d = th.flight[2];
    EXPECT_NEAR((d.z - 2.0f * b.z + a.z) / (dt * dt), -20.0f, 0.5f);
    EXPECT_NEAR((d.x - b.x) - (b.x - a.x), 0.0f, 1e-3f);
    ASSERT_EQ(th.drops.size(), 1u);
    EXPECT_FLOAT_EQ(th.drops[0], 5.0f);
    EXPECT_EQ(game::Projectile::liveCount(), 0);
}

// A walking child is led: the egg meets it where it has got to, well away
// from where it was when the egg left the hand.
TEST_F(SampleLevelThrower, AMovingChildIsLed) {
    game::Critter* t = meet("hall", "generator:thrower:1:1:10");
    ASSERT_NE(t, nullptr);
    game::Critter* c = child();
    put(c, bent::Vec3f(t->position.x + 4.5f, t->position.y + 1.0f, c->position.z), 0.0f);
    bent::Vec3f atLaunch;
    bool seen = false;
    const Throw th = watchThrow(30 * 8, [&](int) {
        bent::sControllers[0].mainStick = bent::Vec2f(-0.7f, -0.7f);
        if (!seen && game::Projectile::liveCount() > 0) {
            seen = true;
            atLaunch = child()->position;
        }
    });
    bent::sControllers[0].mainStick = bent::Vec2f(0.0f, 0.0f);
    ASSERT_TRUE(th.launched);
    const bent::Vec3f atHit = child()->position;
    EXPECT_GT(std::sqrt(game::flatDistanceSquared(atHit, atLaunch)), 1.0f) << "it walked on";
    ASSERT_EQ(th.drops.size(), 1u) << "and was hit";
    EXPECT_LT(nearest(th.flight, atHit), 0.8f);

    // The lead itself: the arc to the lead point meets the moving target.
    const bent::Vec3f from(0.0f, 0.0f, 2.0f), now(4.0f, 0.0f, 0.5f), v(0.0f, 2.0f, 0.0f);
    const float el = game::ThrowerAttackMission::kLaunchElevation;
    const bent::Vec3f aim = game::EggThrowerAttackMission::leadPoint(from, now, v, el, 20.0f);
    bool solved = false;
    const bent::Vec3f impulse = game::Projectile::calcImpulse(from, aim, el, 20.0f, &solved);
    ASSERT_TRUE(solved);
    const float flight = std::sqrt(aim.x * aim.x + aim.y * aim.y) /
                         std::sqrt(impulse.x * impulse.x + impulse.y * impulse.y);
    const bent::Vec3f egg = from + impulse * flight + bent::Vec3f(0, 0, -10.0f * flight * flight);
    EXPECT_LT(std::sqrt((egg - (now + v * flight)).lengthSquared()), 0.05f);
    EXPECT_GT(aim.y - now.y, 0.5f) << "ahead of where it is";
}

// Beyond its sight (6) it never throws; once it throws, a child that goes
// beyond its quit distance (9) ends the attack from the pause.
TEST_F(SampleLevelThrower, AChildOutOfRangeIsNotThrownAt) {
    game::Critter* t = meet("hall", "generator:thrower:1:1:10");
    ASSERT_NE(t, nullptr);
    quietAllBut(t);
    game::Critter* c = child();
    const auto place = [&](float dx) {
        put(c, bent::Vec3f(thrower()->position.x + dx, thrower()->position.y, c->position.z),
            kPi * 0.5f);
    };
    place(6.5f);
    int eggs = 0;
    for (int i = 0; i < 30 * 4; ++i) {
        tickWithCamera();
        eggs = std::max(eggs, game::Projectile::liveCount());
    }
    EXPECT_EQ(eggs, 0);
    EXPECT_EQ(thrower()->alert, 0);
    place(4.0f);
    for (int i = 0; i < 30 * 4 && game::Projectile::liveCount() == 0; ++i) tickWithCamera();
    ASSERT_EQ(thrower()->alert, 1) << "it attacks";
    // Beyond the quit distance: back in the first room.
    put(c, bent::Vec3f(0.0f, 4.0f, c->position.z), 0.0f);
    int ticks = 0;
    for (; ticks < 30 * 5 && thrower()->alert != 0; ++ticks) tickWithCamera();
    EXPECT_EQ(thrower()->alert, 0) << "the attack ended";
    // Critters that wake near the first room start their scripts again.
    for (int i = 0; i < 30 * 2; ++i) {
        quietAllBut(t);
        tickWithCamera();
    }
    eggs = game::Projectile::liveCount();
    for (int i = 0; i < 30 * 3; ++i) {
        quietAllBut(t);
        tickWithCamera();
        eggs = std::max(eggs, game::Projectile::liveCount());
    }
    EXPECT_EQ(eggs, 0) << "and no more are thrown";
}

// Bad data: a missile with no projectiles record stays in the hand; a
// child straight above is out of every arc's reach, one on the thrower's
// own spot is thrown at along the facing; a gravity of the wrong sign is
// the default. Never a NaN.
TEST_F(SampleLevelThrower, BadThrowsLaunchSoundlyOrNotAtAll) {
    game::Critter* t = meet("hall", "generator:thrower:1:1:10");
    ASSERT_NE(t, nullptr);
    struct Case {
        const char* what;
        const char* setup;
        bent::Vec3f offset;
        bool launches;
    } cases[] = {
        {"no kind", "species.thrower.missileFX = \"inventions/inhaler/fx_inhaler_bag\"",
         bent::Vec3f(3.0f, 0.0f, 0.0f), false},
        {"no missile", "species.thrower.missileFX = nil", bent::Vec3f(3.0f, 0.0f, 0.0f), false},
        {"straight above", "", bent::Vec3f(0.0f, 0.0f, 2.5f), false},
        {"on its spot", "", bent::Vec3f(0.0f, 0.0f, 0.0f), true},
        {"gravity upward", "species.thrower.missileGravity = -20", bent::Vec3f(3.0f, 0.0f, 0.0f),
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        lua("species.thrower.missileFX = \"characters/thrower/fx/fx_egg\"");
        lua("species.thrower.missileGravity = 20");
        if (k.setup[0] != '\0') lua(k.setup);
        t = thrower();
        ASSERT_NE(t, nullptr);
        restart(t, "");
        auto* d = static_cast<game::AIDispatch*>(t->control);
        auto* m = new game::EggThrowerAttackMission(t);
        {
            bent::Dispatcher::ScopedSpawn scope(d);
            d->push(m);
        }
        game::Critter* c = child();
        c->position = t->position + k.offset;
        int launched = 0;
        bool sound = true;
        for (int i = 0; i < 30 * 2; ++i) {
            c->position = t->position + k.offset;
            tickWithCamera();
            launched = std::max(launched, game::Projectile::liveCount());
            for (mud::EffectGraph* g : graphsOf(kEgg)) sound = sound && finite(originOf(g));
            sound = sound && finite(thrower()->position);
        }
        EXPECT_TRUE(sound);
        EXPECT_EQ(launched > 0, k.launches);
        if (std::string(k.what) == "no kind") {
            EXPECT_TRUE(m->isWeaponInHand()) << "kept in hand";
        }
        restart(thrower(), "");
        for (int i = 0; i < 30 * 3 && game::Projectile::liveCount() > 0; ++i) tickWithCamera();
    }
}

// Tuning that would stall the cycle: a zero rate is raised, a pick window
// that is empty is kept (and reported).
TEST_F(SampleLevelThrower, ItsTuningIsReadWithinBounds) {
    game::Critter* t = meet("hall", "generator:thrower:1:1:10");
    ASSERT_NE(t, nullptr);
    lua("species.thrower.animRateMultiplier = 0");
    lua("species.thrower.missileGravity = -3");
    game::EggThrowerAttackMission m(t);
    EXPECT_EQ(m.animRateMultiplier, game::ThrowerAttackMission::kMinAnimRate);
    EXPECT_EQ(m.missileGravity, 20.0f);
    EXPECT_FLOAT_EQ(m.pickTime, 0.1f);
    EXPECT_FLOAT_EQ(m.throwTime, 0.35f);
    lua("species.thrower.animRateMultiplier = nil");
    // Nested in an attack that alerted it, it leaves the alert set.
    t->alert = 1;
    { game::EggThrowerAttackMission inner(t); }
    EXPECT_EQ(t->alert, 1);
    t->alert = 0;
    {
        game::EggThrowerAttackMission own(t);
        EXPECT_EQ(t->alert, 1);
    }
    EXPECT_EQ(t->alert, 0);
}

// The cannon waits its period, plays its attack up to the shot, fires at
// its locator, waits again; the ball comes down on the locator. It never turns, wherever the child
// is.
TEST_F(SampleLevelThrower, TheCannonFiresAtItsLocatorOnItsCycle) {
    game::Critter* k = meet("end", "generator:cannon:1:1:10");
    ASSERT_NE(k, nullptr);
    restart(k, "cannon 2 cannon_target");
    const float heading = mud::coords::heading(cannon()->orientation);
    mud::Node* n = mud::g_sim->getShapeNodeByName("cannon_target");
    ASSERT_NE(n, nullptr);
    const bent::Vec3f target = n->isLocatorNode()->getWorldPosition();
    std::vector<int> shots;
    std::vector<bent::Vec3f> hits;
    int last = 0;
    const float tps = mud::g_sim->gameScheduler->ticksPerSecond;
    // The grumbler's figure has no shot marker: the shot ends the attack.
    const float attack = 0.6f;
    for (int i = 0; i < int(tps * 8.5f); ++i) {
        child()->position = cannon()->position + bent::Vec3f(-3.0f, float(i % 60) * 0.05f, 0.0f);
        tickWithCamera();
        const int now = game::Projectile::liveCount();
        if (now > last) shots.push_back(i);
        last = now;
        for (mud::EffectGraph* g : graphsOf("fx/fx_cannonball_hit")) hits.push_back(originOf(g));
        EXPECT_NEAR(mud::coords::heading(cannon()->orientation), heading, 1e-5f) << i;
    }
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_GE(shots[0], int(2.0f * tps) - 1) << "not at once: after the first wait";
    for (size_t i = 1; i < shots.size(); ++i) {
        const float gap = float(shots[i] - shots[i - 1]) / tps;
        EXPECT_GE(gap, 2.0f + attack - 0.05f);
        EXPECT_LT(gap, 2.0f + attack + 0.15f);
    }
    ASSERT_FALSE(hits.empty());
    EXPECT_LT(std::sqrt(game::flatDistanceSquared(hits[0], target)), 0.5f) << "on its locator";
}

// Fire nothing: no such locator, a ball without gravity, a target above
// the launch angle's reach. A negative gravity still falls downward.
TEST_F(SampleLevelThrower, TheCannonFiresOnlyWhatCanFly) {
    game::Critter* k = meet("end", "generator:cannon:1:1:10");
    ASSERT_NE(k, nullptr);
    game::ProjectileData* ball = game::ProjectileData::find(kBall);
    ASSERT_NE(ball, nullptr);
    struct Case {
        const char* what;
        const char* missions;
        float gravity, angle;
        bool fires;
    } cases[] = {
        {"no locator", "cannon_attack no_such_spot", 5.0f, 22.5f, false},
        {"no gravity", "cannon_attack cannon_target", 0.0f, 22.5f, false},
        {"out of reach", "cannon_attack cannon_target", 5.0f, -60.0f, false},
        {"gravity upward", "cannon_attack cannon_target", -5.0f, 22.5f, true},
        {"no target name", "cannon_attack", 5.0f, 22.5f, false},
        {"no period", "cannon cannon_target", 5.0f, 22.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ball->gravity = c.gravity;
        ball->launchAngle = c.angle;
        restart(cannon(), c.missions);
        int fired = 0;
        float lowest = 1e9f, start = 0.0f;
        bool sound = true;
        for (int i = 0; i < 30 * 4; ++i) {
            tickWithCamera();
            fired = std::max(fired, game::Projectile::liveCount());
            for (mud::EffectGraph* g : graphsOf(kBall)) {
                const bent::Vec3f p = originOf(g);
                sound = sound && finite(p);
                if (lowest == 1e9f) start = p.z;
                lowest = std::fmin(lowest, p.z);
            }
        }
        EXPECT_TRUE(sound);
        EXPECT_EQ(fired > 0, c.fires);
        if (c.fires) {
            EXPECT_LT(lowest, start - 0.5f) << "it came down";
        }
    }
}

TEST(CannonArguments, APeriodAndALocatorOrNothing) {
    struct Case {
        const char* args;
        bool ok;
        float seconds;
        const char* target;
    } cases[] = {
        {"3 spot", true, 3.0f, "spot"},
        {"2.5 spot", true, 2.0f, "spot"},
        {"10 a b", true, 10.0f, "a b"},
        {"99999 spot", true, 3600.0f, "spot"},
        {"spot", false, 0, ""},
        {"3", false, 0, ""},
        {"3 ", false, 0, ""},
        {" 3 spot", false, 0, ""},
        {"-3 spot", false, 0, ""},
        {"", false, 0, ""},
        {nullptr, false, 0, ""},
        {"1 0123456789012345678901234567890123456789012345678901234", true, 1.0f,
         "0123456789012345678901234567890123456789012345678"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args != nullptr ? c.args : "(null)");
        float seconds = -1.0f;
        char target[game::CannonAttackMission::kTargetSize] = "";
        EXPECT_EQ(game::AICannonMission::parseArgs(c.args, &seconds, target), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(seconds, c.seconds);
        EXPECT_STREQ(target, c.target);
    }
}

}  // namespace
