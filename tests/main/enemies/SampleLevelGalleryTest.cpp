#include <cmath>
#include <cstring>
#include <string>

#include "../script/ScriptLevel.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/FlashlightStagehandControl.h"
#include "main/enemies/SwordmenDefeatMission.h"
#include "main/inventions/Invention.h"
#include "main/inventions/Projectile.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/SquadController.h"
#include "main/shell/GameLoop.h"
#include "main/shell/Globals.h"
#include "support/ScopedValue.h"

namespace {

constexpr float kPi = 3.14159265f;

// The gallery off the wing (x 5..37, y 32.75..48 in the engine's axes):
// one of each of the later enemy kinds, met by the child the player
// controls.
class SampleLevelGallery : public ScriptLevel {
protected:
    void SetUp() override {
        ScriptLevel::SetUp();
        lua("gamestate.gallery_kinds = 0");
        script("warp_critter(find_player(), \"gallery\")");
        for (int i = 0; i < 10; ++i) tickWithCamera();
        ASSERT_NE(child(), nullptr);
        // In through the doorway: the gallery's enemies are made.
        put(child(), bent::Vec3f(8.5f, 34.0f, child()->position.z), kPi);
        for (int i = 0; i < 60 && state("gallery_kinds") != 7.0f; ++i) tickWithCamera();
        ASSERT_EQ(state("gallery_kinds"), 7.0f);
    }
    static void tickWithCamera() {
        tick();
        static_cast<game::GameLevel*>(game::BaseLevel::activeLevel)
            ->cameraUpdate(mud::g_secondsPerUpdateTick);
    }
    static game::Critter* child() { return game::getActiveChild(); }
    static game::Critter* kind(const char* species) {
        for (game::Critter* c : game::Critter::getCritterList())
            if (c->species != nullptr && std::strcmp(c->species->name.c_str(), species) == 0)
                return c;
        return nullptr;
    }
    static void put(game::Critter* c, const bent::Vec3f& at, float heading) {
        mud::Cell* from = c->getThingCell();
        c->warp(at, mud::coords::orient(heading, 0.0f, 0.0f),
                from != nullptr ? from->getNextCell(c->getPos(), at) : nullptr);
    }
    // The child brought to (x, y) on the gallery's floor, facing along
    // heading; the kind's critter once it woke there (null if it did not).
    static game::Critter* meet(const char* species, float x, float y, float heading) {
        game::Critter* c = child();
        put(c, bent::Vec3f(x, y, c->position.z), heading);
        for (int i = 0; i < 120 && kind(species) == nullptr; ++i) tickWithCamera();
        return kind(species);
    }
    static bent::Vec3f ahead(const game::Critter* c, float distance) {
        const bent::Vec3f f = mud::coords::forwardAxis(mud::coords::heading(c->orientation), 0.0f);
        return c->position + bent::Vec3f(f.x, f.y, 0.0f) * distance;
    }
    // The child stands `distance` in front of the critter, facing it.
    static void faceOff(game::Critter* k, float distance) {
        game::Critter* c = child();
        bent::Vec3f at = ahead(k, distance);
        at.z = c->position.z;
        put(c, at, mud::coords::heading(k->orientation) + kPi);
    }
    static void hit(game::Critter* k) {
        game::Critter* c = child();
        k->onMessage(
            game::TandrelDamageMessage(c, k->position, 1, -1, 4, k->position - c->position));
    }
    // Ticks until the squad's health falls (true) or the limit.
    static bool childHurtWithin(int ticks) {
        const float before = game::globals.getGroupHealth();
        for (int i = 0; i < ticks; ++i) {
            tickWithCamera();
            if (game::globals.getGroupHealth() < before) return true;
        }
        return false;
    }
    // Ticks until the kind's critter is gone (true) or the limit.
    static bool goneWithin(const char* species, int ticks) {
        for (int i = 0; i < ticks; ++i) {
            tickWithCamera();
            if (kind(species) == nullptr) return true;
        }
        return false;
    }
    static int anim(const char* name) { return game::critteranim::find(name); }
};

// The swordsman walks its beat with its weapon; seeing the child it runs at
// it and its swing hurts; a hit knocks it down and it gets up and patrols
// again; the second defeats it.
TEST_F(SampleLevelGallery, TheSwordsmanChasesSwingsFallsAndIsDefeated) {
    game::Critter* s = meet("swordsman", 8.0f, 34.5f, 0.0f);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->getInvention(), nullptr) << "armed";
    EXPECT_STREQ(s->getInvention()->getName(), "umbrella");
    faceOff(s, 3.0f);
    EXPECT_TRUE(childHurtWithin(30 * 15)) << "its swing hurts the child";
    s = kind("swordsman");
    ASSERT_NE(s, nullptr);
    // Out of its way, the child hits it: it is knocked down and gets up.
    put(child(), bent::Vec3f(6.0f, 34.0f, child()->position.z), 0.0f);
    s->invulnerable = 0;
    hit(s);
    EXPECT_EQ(s->hitPoints, 1);
    EXPECT_EQ(s->invulnerable, 1);
    EXPECT_EQ(s->animId, anim("sword_hit_flight_idle"));
    bool gotUp = false;
    for (int i = 0; i < 30 * 10 && !gotUp; ++i) {
        tickWithCamera();
        s = kind("swordsman");
        ASSERT_NE(s, nullptr);
        gotUp = s->invulnerable == 0 && s->animId != anim("sword_hit_flight_idle");
    }
    EXPECT_TRUE(gotUp);
    for (int i = 0; i < 30 * 3; ++i) tickWithCamera();
    s = kind("swordsman");
    ASSERT_NE(s, nullptr);
    s->invulnerable = 0;
    hit(s);
    EXPECT_EQ(s->hitPoints, 0);
    EXPECT_EQ(s->defeated, 1);
    EXPECT_TRUE(goneWithin("swordsman", 30 * 10)) << "faded out and removed";
}

// The butler walks with his bottle, chases the child and hits it; two
// hits defeat him.
TEST_F(SampleLevelGallery, TheButlerChasesWithHisBottleAndIsDefeated) {
    game::Critter* b = meet("butler", 17.0f, 38.5f, 0.0f);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->getInvention(), nullptr);
    EXPECT_STREQ(b->getInvention()->getName(), "butlerbottle");
    faceOff(b, 3.0f);
    EXPECT_TRUE(childHurtWithin(30 * 15));
    b = kind("butler");
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < 2; ++i) {
        b->invulnerable = 0;
        hit(b);
        for (int t = 0; t < 30 * 2 && kind("butler") != nullptr; ++t) tickWithCamera();
        b = kind("butler");
        if (b == nullptr) break;
    }
    EXPECT_TRUE(b == nullptr || goneWithin("butler", 30 * 10));
}

// The seamstress throws yarn that hurts the child; two hits defeat her.
TEST_F(SampleLevelGallery, TheSeamstressThrowsYarnThatHurtsAndIsDefeated) {
    game::Critter* s = meet("seamstress", 28.0f, 40.0f, 0.0f);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->getInvention(), nullptr);
    EXPECT_STREQ(s->getInvention()->getName(), "yarn");
    const int before = game::Projectile::liveCount();
    bool thrown = false;
    const float health = game::globals.getGroupHealth();
    bool hurt = false;
    for (int i = 0; i < 30 * 20 && !hurt; ++i) {
        tickWithCamera();
        thrown = thrown || game::Projectile::liveCount() > before;
        hurt = game::globals.getGroupHealth() < health;
    }
    EXPECT_TRUE(thrown) << "yarn balls fly";
    EXPECT_TRUE(hurt) << "and one hurts the child";
    s = kind("seamstress");
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < 2 && (s = kind("seamstress")) != nullptr; ++i) {
        s->invulnerable = 0;
        hit(s);
        for (int t = 0; t < 30 * 2 && kind("seamstress") != nullptr; ++t) tickWithCamera();
    }
    EXPECT_TRUE(kind("seamstress") == nullptr || goneWithin("seamstress", 30 * 10));
}

// The web spider lets itself down its thread and climbs back; with the
// child near it pulls up to the top and stays; one hit defeats it.
TEST_F(SampleLevelGallery, TheWebSpiderDropsClimbsPullsUpAndIsDefeated) {
    game::Critter* w = meet("webspider", 28.0f, 37.0f, 0.0f);
    ASSERT_NE(w, nullptr);
    const float top = w->position.z;
    float lowest = top;
    for (int i = 0; i < 30 * 10; ++i) {
        tickWithCamera();
        w = kind("webspider");
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(std::isfinite(w->position.z));
        lowest = std::fmin(lowest, w->position.z);
    }
    EXPECT_LT(lowest, top - 2.0f) << "it lets itself down";
    put(child(), bent::Vec3f(33.0f, 38.5f, child()->position.z), 0.0f);
    for (int i = 0; i < 30 * 6; ++i) tickWithCamera();
    w = kind("webspider");
    ASSERT_NE(w, nullptr);
    EXPECT_NEAR(w->position.z, top, 0.6f) << "it pulled up to the top of its thread";
    w->invulnerable = 0;
    hit(w);
    EXPECT_TRUE(goneWithin("webspider", 30 * 10));
}

// The wall-walking spider runs over the floor and the wall for 10,000
// ticks and never leaves the gallery's east end.
TEST_F(SampleLevelGallery, TheWallSpiderStaysOnItsWall) {
    game::Critter* w = meet("wallspider", 34.0f, 43.0f, 0.0f);
    ASSERT_NE(w, nullptr);
    ScopedValue<float> awake(w->species->awakeDistance, 0.0f);
    // The child waits in the wing, out of the others' way.
    put(child(), bent::Vec3f(20.0f, 24.0f, child()->position.z), 0.0f);
    float highest = w->position.z;
    for (int i = 0; i < 10000; ++i) {
        tickWithCamera();
        w = kind("wallspider");
        ASSERT_NE(w, nullptr) << "tick " << i;
        const bent::Vec3f p = w->position;
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
        ASSERT_TRUE(p.x > 34.0f && p.x < 37.0f && p.y > 39.0f && p.y < 47.0f) << i;
        highest = std::fmax(highest, p.z);
    }
    EXPECT_GT(highest, 2.0f) << "it climbed the wall";
}

// The stagehand walks its beat and chases the child; the one with the
// flashlight falls to one hit, which knocks the flashlight away, and a
// light that catches the child makes the other stand caught.
TEST_F(SampleLevelGallery, TheStagehandsFallToAHitAndStandCaughtInALight) {
    game::Critter* f = meet("flashstagehand", 17.0f, 44.0f, 0.0f);
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 5; ++i) tickWithCamera();
    f = kind("flashstagehand");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->getInvention(), nullptr);
    EXPECT_STREQ(f->getInvention()->getName(), "flashlight");
    f->invulnerable = 0;
    hit(f);
    EXPECT_EQ(f->getInvention(), nullptr) << "the flashlight leaves its hand";
    EXPECT_TRUE(goneWithin("flashstagehand", 30 * 10)) << "one hit defeats it";

    // Caught in a light while it walks its beat, it stands caught.
    game::Critter* s = meet("stagehand", 6.5f, 43.0f, 0.0f);
    ASSERT_NE(s, nullptr);
    // Awake while the child stands off, out of its sight.
    ScopedValue<float> awake(s->species->awakeDistance, 0.0f);
    put(child(), bent::Vec3f(6.0f, 34.0f, child()->position.z), 0.0f);
    // On its beat, not after the child.
    for (int i = 0; i < 30 * 5; ++i) tickWithCamera();
    s = kind("stagehand");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->alert, 0);
    s = kind("stagehand");
    s->onMessage(game::LightFieldAlarmMessage(child(), nullptr));
    for (int i = 0; i < 10; ++i) tickWithCamera();
    s = kind("stagehand");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->animId, game::FlashlightSeesPlayerMission::kCaughtAnim);
    EXPECT_TRUE(game::FlashlightSeesPlayerMission::isCaught(s));
    const bent::Vec3f stood = s->position;
    for (int i = 0; i < 30 * 5; ++i) tickWithCamera();
    EXPECT_LT((kind("stagehand")->position - stood).lengthSquared(), 0.01f) << "it patrols no more";
    // Seen by the child, it chases it.
    faceOff(s, 3.0f);
    bool chased = false;
    for (int i = 0; i < 30 * 5 && !chased; ++i) {
        tickWithCamera();
        chased = kind("stagehand")->alert != 0;
    }
    EXPECT_FALSE(chased) << "caught, it no longer looks for the child";
}

}  // namespace
