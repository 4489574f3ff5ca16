#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "../levels/LevelTestSupport.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/render/GameShader.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/enemies/EnemyKit.h"
#include "main/inventions/Projectile.h"
#include "main/player/SquadController.h"
#include "main/shell/Globals.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr const char* kApple = "inventions/inhaler/fx_apple";

// The yard west of the hall (x -17..-5, y 10..20 in the engine's axes) as
// the player meets it: each kind at its generator, woken by the squad.
struct Kind {
    const char* species;
    const char* generator;
    // Where the child stands to meet it, and what it costs her there. The
    // scarper comes first: a stray apple meant for another would defeat it.
    float x, y;
    int damage;
    // The golden frame of its first shot, for the kinds that have one.
    const char* golden;
};
const Kind kKinds[] = {
    {"scarper", "generator:scarper:1:1:10", -10.5f, 13.0f, 0, nullptr},
    {"yardblaster", "generator:yardblaster:1:1:10", -10.0f, 15.0f, 5, "yard_air_blast"},
    {"bellows", "generator:bellows:1:1:10", -10.0f, 15.5f, 5, nullptr},
    {"yardcannon", "generator:yardcannon:1:1:10", -13.5f, 16.5f, 0, nullptr},
    {"yardthrower", "generator:yardthrower:1:1:10", -12.5f, 14.0f, 5, nullptr},
    {"hookthrower", "generator:hookthrower:1:1:10", -12.0f, 16.5f, 8, "yard_barrel"},
};

class SampleLevelYard : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        game::postLevelSwitch("loc/levels/rooms", "yard");
        tick();
        ASSERT_NE(game::getActiveChild(), nullptr);
        frames(20);
        // In the middle of the yard, within each kind's waking distance.
        stand(-11.0f, 15.5f, 0.0f);
        for (int i = 0; i < 240 && !allThere(); ++i) frames(1);
        ASSERT_TRUE(allThere()) << "every kind woke as the squad came in";
        quietAll();
    }
    static game::Critter* find(const Kind& k) {
        return game::Critter::findByGenerator(k.generator, -1);
    }
    static bool allThere() {
        for (const Kind& k : kKinds)
            if (find(k) == nullptr) return false;
        return true;
    }
    static void quietAll() {
        for (const Kind& k : kKinds) quiet({k.species});
        quiet({"thrower"});
    }
    static void wake(game::Critter* c) {
        auto* d = static_cast<game::AIDispatch*>(c->control);
        d->killOtherThreads();
        d->spawnMissions(c->species->defaultScript);
    }
    static void stand(float x, float y, float heading) {
        game::Critter* child = game::getActiveChild();
        const bent::Vec3f to(x, y, child->position.z);
        mud::Cell* from = child->getThingCell();
        child->warp(to, mud::coords::orient(heading, 0.0f, 0.0f),
                    from != nullptr ? from->getNextCell(child->getPos(), to) : nullptr);
    }
    // An apple from the child's inhaler at the critter.
    static void shootAt(const game::Critter* c) {
        game::Critter* child = game::getActiveChild();
        game::ProjectileData* kind = game::ProjectileData::find(kApple);
        ASSERT_NE(kind, nullptr);
        bent::Vec3f dir = c->position - child->position;
        const float len = std::sqrt(dir.lengthSquared());
        dir = dir * (1.0f / len);
        const bent::Vec3f from = child->position + dir * 0.6f;
        auto* p =
            game::Projectile::make(from, child->getThingCell(), dir * 12.0f, bent::Vec3f(), child);
        p->initWithEffectHandle(nullptr, kind, 3, 60);
    }
    static int health() { return int(game::globals.getGroupHealth()); }
};

// Each kind hurts the child who meets it in the yard (the scarper only
// runs, the cannon fires at its locator), and the children's apples
// defeat each but the cannon.
TEST_F(SampleLevelYard, EachKindHurtsTheChildAndApplesDefeatItButTheCannon) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.species);
        // One that slept while the child was elsewhere wakes as she comes.
        stand(k.x, k.y, 0.0f);
        for (int i = 0; i < 120 && find(k) == nullptr; ++i) frames(1);
        game::Critter* c = find(k);
        ASSERT_NE(c, nullptr);
        quiet({k.species});
        const bent::Vec3f spot(k.x, k.y, 0.0f);
        stand(k.x, k.y, mud::coords::heading(c->position - spot));
        const int hitPoints = c->hitPoints;
        game::globals.setGroupHealth(game::globals.maxHealth);
        const int before = health();
        const float near = std::sqrt(game::flatDistanceSquared(c->position, spot));
        wake(c);
        int hurtAt = -1, shots = 0, live = game::Projectile::liveCount();
        for (int i = 0; i < 30 * 8 && hurtAt < 0; ++i) {
            frames(1);
            if (health() < before) hurtAt = i;
            if (game::Projectile::liveCount() > live && ++shots == 1 && k.golden != nullptr) {
                // The attack in flight, as the player sees it.
                frames(4);
                EXPECT_TRUE(shown(k.golden));
            }
            live = game::Projectile::liveCount();
        }
        if (k.damage > 0) {
            ASSERT_GE(hurtAt, 0) << "it hurts the child";
            EXPECT_EQ(before - health(), k.damage);
        } else if (std::strcmp(k.species, "scarper") == 0) {
            EXPECT_EQ(hurtAt, -1);
            EXPECT_GT(std::sqrt(game::flatDistanceSquared(c->position, spot)), near)
                << "it ran from her";
        } else {
            EXPECT_GE(shots, 1) << "the cannon fires at its locator";
        }
        quiet({k.species});
        if (c->species->config.getBool("invulnerable", false)) {
            for (int i = 0; i < 3; ++i) {
                shootAt(c);
                frames(20);
            }
            EXPECT_EQ(find(k), c) << "the cannon stands";
            EXPECT_GT(c->hitPoints, 0);
            continue;
        }
        shots = 0;
        for (; shots < 12 && find(k) == c && c->hitPoints > 0; ++shots) {
            shootAt(c);
            frames(20);
        }
        EXPECT_TRUE(find(k) != c || c->hitPoints <= 0) << "apples defeat it";
        EXPECT_LE(shots, hitPoints + 2);
        for (int i = 0; i < 90 && find(k) == c; ++i) frames(1);
        quietAll();
    }
}

}  // namespace
