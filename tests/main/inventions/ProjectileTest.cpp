#include "main/inventions/Projectile.h"

#include <gtest/gtest.h>

#include <cmath>

extern "C" {
#include <lua.h>
}

#include "main/critters/CritterWorld.h"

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
    EXPECT_TRUE(egg->isScheduled());
    EXPECT_EQ(game::Projectile::liveCount(), 2);
    scheduler.runTo(scheduler.nextFrame + 2, 1.0f / 30.0f);
    EXPECT_EQ(game::Projectile::liveCount(), 1);
    for (int i = 0; i < 3; ++i)
        game::Projectile::make(Vec3f(0, 0, 0), nullptr, Vec3f(0, 0, 0), Vec3f(0, 0, 0), nullptr);
    game::Projectile::cleanup();
    EXPECT_EQ(game::Projectile::liveCount(), 0);
}

}  // namespace
