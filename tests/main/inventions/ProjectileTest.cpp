/*
 * Checks the lob calculation by itself, then the projectile kinds read from Lua, then live
 * projectiles stepped by the scheduler. A kind must be loaded with ProjectileData::init before
 * initWithEffectHandle starts a projectile with it; from then on the ticks move it, turn it
 * towards a target, handle impacts and remove it once it has stopped. Flying tests need a look
 * that runs, which LiveLooks supplies, and obstacles come from Ground, whose answers are plain
 * arithmetic. Live projectiles and kinds are global, so the fixtures clear them.
 */
#include "main/inventions/Projectile.h"

#include <gtest/gtest.h>

#include <cmath>

extern "C" {
#include <lua.h>
}

#include "LiveLook.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "main/critters/CritterWorld.h"
#include "main/inventions/ProjectileGoo.h"
#include "main/inventions/WhackableProjectile.h"
#include "main/player/SquadController.h"

namespace {

using bent::Vec3f;

class ProjectileTest : public CritterWorld {
protected:
    ~ProjectileTest() override {
        game::Projectile::cleanup();
        game::ProjectileData::clear();
    }
};

TEST(ProjectileImpulseTest, ALobReachesItsTargetOrHasNoSolution) {
    // At 45 degrees and gravity 20, a range of 10 needs a speed squared of 20 * 10 = 200, which is
    // 10 along and 10 up. The target 50 up and 10 away is out of reach because a 45 degree line is
    // only 10 up at that distance, even before gravity bends it. Every unsolved case expects a
    // zero velocity.
    const struct {
        const char* what;
        Vec3f to;
        float angle, gravity;
        bool solved;
        Vec3f velocity;
    } cases[] = {
        {"45 degrees, 10 away", {10, 0, 0}, 0.7853982f, 20.0f, true, {10, 0, 10}},
        {"gravity given negative", {0, 10, 0}, 0.7853982f, -20.0f, true, {0, 10, 10}},
        {"out of reach", {10, 0, 50}, 0.7853982f, 20.0f, false, {0, 0, 0}},
        {"straight above", {0, 0, 5}, 0.7853982f, 20.0f, false, {0, 0, 0}},
        {"from the same point", {0, 0, 0}, 0.0f, 20.0f, false, {0, 0, 0}},
        {"vertical angle", {10, 0, 0}, 1.5707964f, 20.0f, false, {0, 0, 0}},
        {"no gravity", {10, 0, 0}, 0.7853982f, 0.0f, false, {0, 0, 0}},
        {"NaN angle", {10, 0, 0}, std::nanf(""), 20.0f, false, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Starts as the wrong answer, so the check fails if calcImpulse leaves the flag untouched.
        bool solved = !c.solved;
        const Vec3f v =
            game::Projectile::calcImpulse(Vec3f(0, 0, 0), c.to, c.angle, c.gravity, &solved);
        EXPECT_EQ(solved, c.solved) << c.what;
        EXPECT_NEAR(v.x, c.velocity.x, 1e-3f) << c.what;
        EXPECT_NEAR(v.y, c.velocity.y, 1e-3f) << c.what;
        EXPECT_NEAR(v.z, c.velocity.z, 1e-3f) << c.what;
        if (!c.solved) continue;
        // Under the gravity it lands on the target after the flight time.
        const float T = 1.0f;
        // Rising at 10 against gravity 20 takes 0.5 seconds and falling as long, so T is 1 and the
        // height is 10 - 0.5 * 20 = 0.
        const Vec3f at = v * T + Vec3f(0, 0, -0.5f * std::fabs(c.gravity) * T * T);
        EXPECT_NEAR((at - c.to).x, 0.0f, 1e-3f) << c.what;
        EXPECT_NEAR((at - c.to).z, 0.0f, 1e-3f) << c.what;
    }
}

TEST_F(ProjectileTest, KindsComeFromTheTableWithSafeNumbers) {
    ASSERT_EQ(mud::lua_dostring(g_LuaState,
                                "projectiles = { egg = { damage = 2, size = 3, wallhit = 'fx/w',"
                                "  mass = 2 }, rock = { mass = 0, damage = 0/0 },"
                                "  cloud = { mass = -4, ignoreCollisionTicks = 5 } }"),
              0);
    game::ProjectileData::init();
    const game::ProjectileData* egg = game::ProjectileData::find("egg");
    ASSERT_NE(egg, nullptr);
    EXPECT_EQ(egg->damage, 2);
    EXPECT_EQ(egg->size, 3.0f);
    EXPECT_EQ(egg->mass, 2.0f);
    EXPECT_EQ(egg->wallHit, "fx/w");
    EXPECT_TRUE(egg->critterHit.empty());
    EXPECT_EQ(game::ProjectileData::find("rock")->mass, 1.0f) << "mass 0 would divide by 0";
    EXPECT_EQ(game::ProjectileData::find("rock")->damage, 0);
    EXPECT_EQ(game::ProjectileData::find("cloud")->mass, 1.0f) << "negative mass reverses";
    EXPECT_EQ(game::ProjectileData::find("cloud")->ignoreCollisionTicks, 5);
    EXPECT_EQ(game::ProjectileData::find("nothing"), nullptr);
    // Reading the kinds must leave the Lua stack as it found it.
    EXPECT_EQ(lua_gettop(g_LuaState), 0);
}

TEST_F(ProjectileTest, StoppedProjectilesGoOnTheirNextTickAndTheRestWithTheLevel) {
    ASSERT_EQ(mud::lua_dostring(g_LuaState, "projectiles = { egg = { mass = 2 } }"), 0);
    game::ProjectileData::init();
    scheduler.secondsPerTick = 1.0f / 30.0f;
    // No kind: inert, not scheduled, deleted with the level.
    game::Projectile* inert =
        game::Projectile::make(Vec3f(0, 0, 0), nullptr, Vec3f(1, 0, 0), Vec3f(0, 0, 0), nullptr);
    inert->initWithEffectHandle(nullptr, game::ProjectileData::find("missing"), 3, 0);
    EXPECT_FALSE(inert->isScheduled());
    // A kind whose look cannot start ends at once.
    game::Projectile* egg =
        game::Projectile::make(Vec3f(0, 0, 0), nullptr, Vec3f(4, 0, 0), Vec3f(0, 0, 0), nullptr);
    egg->initWithEffectHandle(nullptr, game::ProjectileData::find("egg"), 3, 0);
    EXPECT_EQ(egg->velocity, Vec3f(2, 0, 0)) << "the impulse divided by the mass";
    // Even without a look it is not deleted inside the init call; a later tick does that, which is
    // why the count is still 2.
    EXPECT_TRUE(egg->isScheduled());
    EXPECT_EQ(game::Projectile::liveCount(), 2);
    scheduler.runTo(scheduler.nextFrame + 2, 1.0f / 30.0f);
    EXPECT_EQ(game::Projectile::liveCount(), 1);
    for (int i = 0; i < 3; ++i)
        game::Projectile::make(Vec3f(0, 0, 0), nullptr, Vec3f(0, 0, 0), Vec3f(0, 0, 0), nullptr);
    game::Projectile::cleanup();
    EXPECT_EQ(game::Projectile::liveCount(), 0);
}

// Ground at z = 0 (or a wall at x = wallX) that the world queries meet.
class Ground : public mud::Thing {
public:
    explicit Ground(float x = 1e9f) : wallX(x) {
        // World queries find things by their bounds, so these must cover the space the shots fly
        // in.
        setBooBounds(bent::BoundingBox(Vec3f(-50, -50, -1), Vec3f(50, 50, 10)));
    }
    bool collideSegment(const Vec3f& a, const Vec3f& b, unsigned,
                        mud::SimCollisionResult* out) const override {
        // Only crossings towards +x count, so b.x - a.x is above 0 and cannot divide by zero. With
        // wallX 1, a step from 0.5 to 1.5 meets the wall half way. The wall is tried before the
        // floor.
        if (a.x < wallX && b.x >= wallX) {
            out->point = a + (b - a) * ((wallX - a.x) / (b.x - a.x));
            out->normal = Vec3f(-1, 0, 0);
            return true;
        }
        // A step from z 0.5 to -0.5 meets the floor at 0.5 / 1, half way; a start exactly on the
        // floor, going down, is a hit at its first point.
        if (!(a.z >= 0 && b.z < 0)) return false;
        out->point = a + (b - a) * (a.z / (a.z - b.z));
        out->normal = Vec3f(0, 0, 1);
        return true;
    }
    bool collideSphere(const Vec3f& c, float r, unsigned,
                       mud::SimCollisionResult* out) const override {
        if (c.z - r > 0) return false;
        out->point = Vec3f(c.x, c.y, 0);
        out->normal = Vec3f(0, 0, 1);
        return true;
    }
    float wallX;
};

// Projectiles with a look that runs.
class FlightTest : public ProjectileTest {
protected:
    FlightTest() {
        scheduler.secondsPerTick = 1.0f / 30.0f;
        EXPECT_EQ(mud::lua_dostring(g_LuaState,
                                    "projectiles = { spit = { damage = 1, size = 1,"
                                    " stickduration = 5 }, dart = {} }"),
                  0);
        game::ProjectileData::init();
    }
    // Needed although the base destructor does the same: looks is a member and is destroyed before
    // the base destructor runs, and projectiles must not outlive the graphs they show.
    ~FlightTest() override { game::Projectile::cleanup(); }
    mud::EffectHandle* look() { return looks.look(&scheduler); }
    // The projectile goes by itself when it ends, or with cleanup, so the caller must not delete
    // the returned pointer, and it may dangle after a tick.
    template <class P>
    P* launch(const Vec3f& at, const Vec3f& v, const Vec3f& a, const char* kind) {
        P* p = new P(at, nullptr, v, a, nullptr);
        p->initWithEffectHandle(look(), game::ProjectileData::find(kind), 3, 0);
        return p;
    }
    void ticks(int n) { scheduler.runTo(scheduler.nextFrame + unsigned(n), 1.0f); }

    LiveLooks looks;
};

TEST_F(FlightTest, HomingTurnsTowardItsTargetAndOnlyItsTargetStopsIt) {
    game::Critter* prey =
        make(species("species = { prey = { baseCollisionRadius = 0.5 } }", "prey"), Vec3f(6, 6, 1));
    auto* dart = launch<game::Projectile>(Vec3f(0, 0, 1), Vec3f(0, 6, 0), Vec3f(0, 0, 0), "dart");
    Ground wall(1.0f);  // would stop a dart that does not home
    dart->trackTarget(&wall, 0);
    EXPECT_EQ(dart->tracking, 0) << "only critters are tracked";
    EXPECT_TRUE(dart->findTarget(20.0f));
    EXPECT_EQ(dart->target.get(), prey);
    // 25 ticks are 0.83 seconds, at most 5 units at speed 6, while the prey is about 8.5 away, so
    // the dart must still be flying.
    ticks(25);
    ASSERT_EQ(game::Projectile::liveCount(), 1);
    EXPECT_GT(dart->position.x, 1.0f) << "through the wall";
    // Turning costs a little speed; it never gains any.
    EXPECT_GT(std::sqrt(dart->velocity.lengthSquared()), 4.0f);
    EXPECT_LE(std::sqrt(dart->velocity.lengthSquared()), 6.001f);
    EXPECT_GT(dart->velocity.x, 0.5f) << "turned toward the prey";
    EXPECT_LT(dart->position.z, 1.01f);
    // A target that goes ends the homing.
    delete prey;
    ticks(1);
    EXPECT_EQ(dart->tracking, 0);
}

TEST_F(FlightTest, GooSticksToTheFloorThenTimesOutAndGoes) {
    Ground ground;
    auto* goo =
        launch<game::Projectile_Goo>(Vec3f(0, 0, 0.5f), Vec3f(0, 3, -15), Vec3f(0, 0, -20), "spit");
    // At speed 15 downwards the goo covers half a unit a tick, so it lands within the first few;
    // the limit keeps a miss from looping for ever.
    int tick = 0;
    while (goo->stuck == 0 && tick++ < 10) ticks(1);
    ASSERT_EQ(goo->stuck, 1);
    EXPECT_EQ(goo->velocity, Vec3f(0, 0, 0));
    EXPECT_NEAR(goo->position.z, 0.0f, 1e-4f);
    mud::EffectIOArray in;
    goo->getEffectIOArrayInput(&in);
    EXPECT_EQ(in[0], 0.0f);
    // stickduration is 5: after 4 ticks the goo still holds, and 2 more, 6 in all, are past it.
    // Input 0 then changes from 0 to 1 to tell the graph.
    ticks(4);
    EXPECT_EQ(goo->timedOut, 0) << "sticks for its five ticks";
    ticks(2);
    EXPECT_EQ(goo->timedOut, 1);
    goo->getEffectIOArrayInput(&in);
    EXPECT_EQ(in[0], 1.0f);
    // Without a goo graph to end it, it goes by itself.
    ticks(3);
    EXPECT_EQ(game::Projectile::liveCount(), 0);
}

TEST_F(FlightTest, GooSlidesDownWallsAndMissesAChildWithoutAnAnchor) {
    Ground wall(1.0f);
    auto* goo =
        launch<game::Projectile_Goo>(Vec3f(0, 0, 5), Vec3f(15, 0, 0), Vec3f(0, 0, 0), "spit");
    // Half a unit a tick from x = 0 meets the wall at 1 within these three ticks. Unlike on the
    // floor, the goo does not stick: it loses its speed into the wall and lives on.
    ticks(3);
    ASSERT_EQ(game::Projectile::liveCount(), 1);
    EXPECT_EQ(goo->stuck, 0);
    EXPECT_EQ(goo->velocity.x, 0.0f) << "no longer into the wall";

    // A child with no "m_anchor" takes no goo, and the goo goes.
    game::SquadController squad;
    game::Critter* kid =
        make(species("species = { kid = { baseCollisionRadius = 0.5 } }", "kid"), Vec3f(3, 0, 1));
    squad.members[2] = kid;
    auto* spit =
        new game::Projectile_Goo(Vec3f(0, 0, 1), nullptr, Vec3f(1, 0, 0), Vec3f(0, 0, 0), nullptr);
    spit->initWithEffectHandle(look(), game::ProjectileData::find("spit"), 3, 0);
    // The impact is handed over directly instead of being flown, and onImpact removes the goo
    // without waiting for a tick, so spit must not be used afterwards.
    mud::SimCollisionResult hit;
    hit.thing = kid;
    hit.point = Vec3f(2.5f, 0, 1);
    const int before = game::Projectile::liveCount();
    spit->onImpact(hit);
    EXPECT_EQ(game::Projectile::liveCount(), before - 1);
    delete kid;
}

TEST_F(FlightTest, AWhackedProjectileGoesOnItsNextTickNotInsideItsGraph) {
    auto* egg =
        launch<game::WhackableProjectile>(Vec3f(0, 0, 5), Vec3f(1, 0, 0), Vec3f(0, 0, 0), "dart");
    egg->outputIndex = 2;
    mud::EffectIOArray out;
    out[2] = 0.5f;
    egg->onEffectOutputChanged(out);
    EXPECT_EQ(egg->stopped, 0);
    out[2] = 1.0f;
    egg->onEffectOutputChanged(out);
    // The graph is still at work when it reports its output, so deleting the projectile there
    // would take the graph away under it; it is only stopped, and the next ticks remove it.
    EXPECT_EQ(game::Projectile::liveCount(), 1) << "still alive inside the callback";
    ticks(2);
    EXPECT_EQ(game::Projectile::liveCount(), 0);
}

}  // namespace
