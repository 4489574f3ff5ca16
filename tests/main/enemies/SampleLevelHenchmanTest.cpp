#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../script/ScriptLevel.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/bent/memory/StackArray.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/world/AIPath.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/ThingTree.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/HenchmenAttackMission.h"
#include "main/enemies/HenchmenControl.h"
#include "main/inventions/Item.h"
#include "main/player/SquadController.h"
#include "main/shell/GameLoop.h"
#include "main/shell/Globals.h"

namespace {

constexpr float kPi = 3.14159265f;

// The rooms level's henchman, the grumbler, in its end room (x -5..5,
// y 20.5..29.5 in the engine's axes; its beat from (-3, 27.5) to
// (3, 27.5)), with the squad brought there.
class SampleLevelHenchman : public ScriptLevel {
protected:
    void SetUp() override {
        ScriptLevel::SetUp();
        script("warp_critter(find_player(), \"end\")");
        for (int i = 0; i < 120 && grumbler() == nullptr; ++i) tickWithCamera();
        ASSERT_NE(grumbler(), nullptr);
        ASSERT_NE(squad(), nullptr);
    }
    void TearDown() override {
        lua("species.grumbler.quitDistance = 9");
        lua("species.grumbler.detectAngle = 120");
        ScriptLevel::TearDown();
    }
    static void tickWithCamera() {
        tick();
        static_cast<game::GameLevel*>(game::BaseLevel::activeLevel)
            ->cameraUpdate(mud::g_secondsPerUpdateTick);
    }
    static game::Critter* grumbler() {
        return game::Critter::findByGenerator("generator:grumbler:3:1:10", -1);
    }
    static game::SquadController* squad() { return game::SquadController::getController(); }
    static game::Critter* child() { return game::getActiveChild(); }
    // A detectAngle of 0 is blind: the grumbler's patrol started again
    // with it never sees the squad.
    static void blind() {
        lua("species.grumbler.detectAngle = 0");
        auto* d = static_cast<game::AIDispatch*>(grumbler()->control);
        d->killOtherThreads();
        d->spawnMissions("henchman_patrol grumbler_patrol");
    }
    static void put(game::Critter* c, const bent::Vec3f& at, float heading) {
        mud::Cell* from = c->getThingCell();
        c->warp(at, mud::coords::orient(heading, 0.0f, 0.0f),
                from != nullptr ? from->getNextCell(c->getPos(), at) : nullptr);
    }
    // A point `distance` from the critter, `degrees` off its heading.
    static bent::Vec3f ahead(const game::Critter* c, float distance, float degrees) {
        const float h = mud::coords::heading(c->orientation) + degrees * kPi / 180.0f;
        const bent::Vec3f f = mud::coords::forwardAxis(h, 0.0f);
        return c->position + bent::Vec3f(f.x, f.y, 0.0f) * distance;
    }
    static int healthItemsNear(const bent::Vec3f& p) {
        bent::StackArray<mud::Thing*> found;
        mud::g_sim->thingTree->find(
            bent::BoundingBox(p - bent::Vec3f(3, 3, 3), p + bent::Vec3f(3, 3, 3)), found);
        int n = 0;
        for (mud::Thing* t : found)
            if ((t->getFeatures() & game::Item::kItemFeature) != 0 &&
                std::string(static_cast<game::Item*>(t)->name.c_str()) == "health")
                ++n;
        return n;
    }
    // Puts the child in front of the grumbler and runs until its first
    // swing has ended; what it saw on the way.
    struct Fight {
        bool detected = false, ran = false, swung = false;
        std::vector<float> drops;
        int swings = 0;
    };
    Fight fightUntilSwung(int limit) {
        Fight f;
        game::Critter* g = grumbler();
        game::Critter* c = child();
        put(c, ahead(g, 3.5f, 0.0f), mud::coords::heading(g->orientation) + kPi);
        float health = game::globals.getGroupHealth();
        int last = -1;
        for (int i = 0; i < limit; ++i) {
            tickWithCamera();
            g = grumbler();
            if (g == nullptr) break;
            if (g->animId == 122) f.detected = true;
            if (g->animId == 40) f.ran = true;
            if (g->animId == 100 && last != 100) ++f.swings;
            if (last == 100 && g->animId != 100) f.swung = true;
            last = g->animId;
            const float now = game::globals.getGroupHealth();
            if (now < health) f.drops.push_back(health - now);
            health = now;
            if (f.swung) break;
        }
        return f;
    }
};

// The grumbler made as the level loads, before the level's path node has
// registered its path, still finds its beat and walks it (after its
// first idles at the end it starts from; drawn, so that it stays awake).
class SampleLevelStart : public ScriptLevel {};

TEST_F(SampleLevelStart, TheGrumblerMadeWithTheLevelWalksItsBeat) {
    bool walkedOnBeat = false;
    for (int i = 0; i < 60 * 30 && !walkedOnBeat; ++i) {
        tick();
        static_cast<game::GameLevel*>(game::BaseLevel::activeLevel)
            ->cameraUpdate(mud::g_secondsPerUpdateTick);
        if (i % 2 == 0) game::gameRenderFrame(mud::g_secondsPerUpdateTick);
        const game::Critter* g = game::Critter::findByGenerator("generator:grumbler:3:1:10", -1);
        if (g == nullptr) continue;
        walkedOnBeat = g->animId == game::HenchmenControl::kWalkAnim &&
                       std::fabs(g->position.y - 27.5f) < 0.05f && g->position.x < 2.7f;
    }
    EXPECT_TRUE(walkedOnBeat);
}

// Blind, the grumbler walks its beat end to end and idles at the ends.
TEST_F(SampleLevelHenchman, ItPatrolsItsBeatAndIdlesAtItsEnds) {
    blind();
    float west = 10.0f, east = -10.0f, offLine = 0.0f;
    bool walked = false, idled = false;
    // Two minutes: its stands at an end are runs of random length.
    for (int i = 0; i < 120 * 30; ++i) {
        tickWithCamera();
        game::Critter* g = grumbler();
        ASSERT_NE(g, nullptr);
        west = std::fmin(west, g->position.x);
        east = std::fmax(east, g->position.x);
        offLine = std::fmax(offLine, std::fabs(g->position.y - 27.5f));
        walked = walked || g->animId == game::HenchmenControl::kWalkAnim;
        idled = idled || g->animId == 2;
        EXPECT_EQ(g->alert, 0);
    }
    EXPECT_LT(west, -2.5f);
    EXPECT_GT(east, 2.5f);
    EXPECT_LT(offLine, 0.3f);
    EXPECT_TRUE(walked);
    EXPECT_TRUE(idled);
}

// The kit's sight test with the grumbler's own tuning: 6 units, 120
// degrees in all.
TEST_F(SampleLevelHenchman, ItSeesTheChildWithinItsDistanceAndAngle) {
    game::Critter* g = grumbler();
    game::Critter* c = child();
    const float dist = g->species->config.getFloat("detectDistance", 0.0f);
    const float half = game::detectHalfAngle(g->species->config.getFloat("detectAngle", 0.0f));
    ASSERT_EQ(dist, 6.0f);
    struct Case {
        float distance, degrees;
        bool hidden;
        float half;
        bool seen;
    } cases[] = {
        {3.0f, 0.0f, false, half, true},    {5.5f, 55.0f, false, half, true},
        {3.0f, -55.0f, false, half, true},  {3.0f, 65.0f, false, half, false},
        {6.5f, 0.0f, false, half, false},   {3.0f, 0.0f, true, half, false},
        {3.0f, 180.0f, false, half, false}, {3.0f, 180.0f, false, kPi, true},
        {3.0f, 0.0f, false, 0.0f, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.distance << " at " << k.degrees << " hidden "
                                        << k.hidden << " half " << k.half);
        c->position = ahead(g, k.distance, k.degrees);
        c->position.z = g->position.z;
        c->stealth = k.hidden ? 1 : 0;
        EXPECT_EQ(game::isPlayerVisibleToCritter(g, dist, k.half), k.seen);
    }
    c->stealth = 0;
    c->position = ahead(g, 3.0f, 0.0f);
    EXPECT_FALSE(game::isPlayerVisibleToCritter(g, 0.0f, half)) << "a detect distance of 0";
}

// In its view it detects the child, runs at it and swings; the swing
// lowers the squad's health by the grumbler's damage, once.
TEST_F(SampleLevelHenchman, ItDetectsChasesAndHitsTheChildOncePerSwing) {
    const Fight f = fightUntilSwung(30 * 15);
    EXPECT_TRUE(f.detected) << "it plays detect";
    EXPECT_TRUE(f.ran) << "and runs at the child";
    ASSERT_TRUE(f.swung);
    EXPECT_EQ(f.swings, 1);
    ASSERT_EQ(f.drops.size(), 1u) << "one swing, one hit";
    EXPECT_FLOAT_EQ(f.drops[0], float(grumbler()->species->damage));
    EXPECT_EQ(grumbler()->alert, 1) << "alerted while it attacks";
}

// Out of its quit distance it gives up, and with the child out of sight
// walks back to its beat.
TEST_F(SampleLevelHenchman, ItGivesUpBeyondItsQuitDistanceAndReturnsToItsBeat) {
    lua("species.grumbler.quitDistance = 5");
    game::Critter* g = grumbler();
    game::Critter* c = child();
    put(c, ahead(g, 4.0f, 0.0f), mud::coords::heading(g->orientation) + kPi);
    int ticks = 0;
    for (; ticks < 30 * 5 && grumbler()->alert == 0; ++ticks) tickWithCamera();
    ASSERT_EQ(grumbler()->alert, 1) << "it attacks";
    tickWithCamera();
    g = grumbler();
    const bent::Vec3f far(g->position.x > 0.0f ? -4.5f : 4.5f, 20.8f, c->position.z);
    ASSERT_GT(std::sqrt(game::flatDistanceSquared(far, g->position)), 6.0f);
    put(c, far, 0.0f);
    for (ticks = 0; ticks < 10 && grumbler()->alert != 0; ++ticks) tickWithCamera();
    EXPECT_EQ(grumbler()->alert, 0) << "the attack ended";
    bool back = false;
    // Its stands at the ends of the beat are runs of random length.
    for (ticks = 0; ticks < 120 * 30 && !back; ++ticks) {
        tickWithCamera();
        g = grumbler();
        ASSERT_NE(g, nullptr);
        back = std::fabs(g->position.y - 27.5f) < 0.2f &&
               g->animId == game::HenchmenControl::kWalkAnim;
    }
    EXPECT_TRUE(back) << "it walks its beat again";
}

// Hits hurt it and push it back; the third defeats it: it falls, fades,
// is gone and leaves a health pick-up, once, whatever hits it after.
TEST_F(SampleLevelHenchman, HitsHurtKnockBackAndDefeatItAndItDropsHealth) {
    blind();
    game::Critter* g = grumbler();
    game::Critter* c = child();
    put(c, ahead(g, 1.2f, 0.0f), mud::coords::heading(g->orientation) + kPi);
    tickWithCamera();
    g = grumbler();
    const bent::Vec3f push = c->orientation.transformYAxis();
    const auto hit = [&] {
        g->onMessage(
            game::TandrelDamageMessage(c, g->position, 1, -1, 4, g->position - c->position));
    };
    const bent::Vec3f before = g->position;
    hit();
    EXPECT_EQ(g->hitPoints, 2);
    EXPECT_EQ(g->invulnerable, 1);
    hit();
    EXPECT_EQ(g->hitPoints, 2) << "not while it winces";
    for (int i = 0; i < 30 && g->invulnerable != 0; ++i) tickWithCamera();
    EXPECT_EQ(g->invulnerable, 0);
    const bent::Vec3f moved = g->position - before;
    EXPECT_GT(moved.x * push.x + moved.y * push.y, 0.3f) << "knocked back the way the child faces";

    hit();
    for (int i = 0; i < 30 && g->invulnerable != 0; ++i) tickWithCamera();
    hit();
    EXPECT_EQ(g->hitPoints, 0);
    EXPECT_EQ(g->defeated, 1);
    tickWithCamera();
    EXPECT_EQ(g->animId, 124) << "defeat";
    EXPECT_EQ(g->solid, 0);
    const bent::Vec3f at = g->position;
    EXPECT_EQ(healthItemsNear(at), 1) << "its drop";
    g->onMessage(game::TandrelDamageMessage(c, at, 5, -1, 6));
    hit();
    // Counted dead, it no longer answers for its generator: follow it.
    bent::WeakPtr<mud::Thing> alive(g);
    int ticks = 0;
    float alpha = 1.0f;
    for (; ticks < 30 * 4 && alive.get() != nullptr; ++ticks) {
        alpha = std::fmin(alpha, g->alpha);
        tickWithCamera();
    }
    EXPECT_EQ(alive.get(), nullptr) << "gone after its fade";
    EXPECT_LT(alpha, 0.5f);
    EXPECT_GE(ticks, 55) << "two seconds of fade";
    EXPECT_EQ(healthItemsNear(at), 1) << "one drop only";
}

// On the level's second patrol, two points in one place, it walks there
// and stays; a path that is not there leaves it idling where it stands.
TEST_F(SampleLevelHenchman, BadPathsLeaveItStandingRatherThanSpinning) {
    blind();
    const mud::AIPath* loop = mud::AIPath::find("grumbler_loop");
    ASSERT_NE(loop, nullptr);
    ASSERT_EQ(loop->numPathPoints(), 2);
    const bent::Vec3f spot = loop->getPathPoint(0);
    EXPECT_EQ((loop->getPathPoint(1) - spot).lengthSquared(), 0.0f);
    game::Critter* g = grumbler();
    auto* d = static_cast<game::AIDispatch*>(g->control);
    d->killOtherThreads();
    d->spawnMissions("henchman_patrol grumbler_loop");
    for (int i = 0; i < 30 * 20; ++i) tickWithCamera();
    g = grumbler();
    ASSERT_NE(g, nullptr);
    EXPECT_LT(std::sqrt(game::flatDistanceSquared(g->position, spot)), 0.2f);

    d = static_cast<game::AIDispatch*>(g->control);
    d->killOtherThreads();
    d->spawnMissions("henchman_patrol no_such_path");
    const bent::Vec3f here = g->position;
    for (int i = 0; i < 30 * 3; ++i) tickWithCamera();
    EXPECT_LT(std::sqrt(game::flatDistanceSquared(grumbler()->position, here)), 0.05f);
}

// The same fight from the same start gives the same states.
TEST_F(SampleLevelHenchman, TheSameRunTwiceGivesTheSameStates) {
    const auto run = [this] {
        std::vector<std::string> lines;
        static const unsigned seed[bent::RandomStream::kWords] = {7};
        bent::RandomStream stream(seed);
        bent::RandomStream* old = bent::setDefaultRandomStream(&stream);
        game::postLevelSwitch("loc/levels/rooms", "end");
        tick();
        for (int i = 0; i < 120 && grumbler() == nullptr; ++i) tickWithCamera();
        game::Critter* g = grumbler();
        if (g == nullptr) return lines;
        put(g, bent::Vec3f(0.0f, 27.5f, g->position.z), kPi);
        auto* d = static_cast<game::AIDispatch*>(g->control);
        d->killOtherThreads();
        d->spawnMissions("henchman_patrol grumbler_patrol");
        put(child(), bent::Vec3f(0.0f, 23.0f, child()->position.z), kPi);
        game::globals.setGroupHealth(game::globals.maxHealth);
        for (int i = 0; i < 30 * 8; ++i) {
            tickWithCamera();
            g = grumbler();
            if (g == nullptr) break;
            char line[160];
            std::snprintf(line, sizeof line, "%d %.4f %.4f %.4f %d %d %.1f", i, g->position.x,
                          g->position.y, mud::coords::heading(g->orientation), g->animId,
                          g->hitPoints, game::globals.getGroupHealth());
            lines.push_back(line);
        }
        bent::setDefaultRandomStream(old);
        return lines;
    };
    const std::vector<std::string> first = run();
    const std::vector<std::string> second = run();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "tick " << i;
    EXPECT_LT(game::globals.getGroupHealth(), game::globals.maxHealth) << "a fight took place";
}

TEST_F(SampleLevelHenchman, StartUpRegistersTheKitsNames) {
    for (const char* n : {"henchman_message", "message", "squashable_message"})
        EXPECT_NE(game::AIDispatch::findMessageFactory(n), nullptr) << n;
    for (const char* n : {"face_kids_for_anim", "henchman_patrol"})
        EXPECT_NE(game::AIDispatch::findMissionFactory(n), nullptr) << n;
}

}  // namespace

namespace {

// The chase runs the same pursuit but plays "detect" first and never hits;
// the smart attack on a critter without navigation pursues as the plain one.
TEST_F(SampleLevelHenchman, TheChaseNeverHitsAndTheSmartAttackPursuesWithoutNavigation) {
    struct Case {
        void (*factory)(game::AIDispatch*);
        bool hits;
    } cases[] = {{game::henchmenChaseMission, false}, {game::smartHenchmenAttackMission, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.hits ? "smart attack" : "chase");
        game::Critter* g = grumbler();
        auto* d = static_cast<game::AIDispatch*>(g->control);
        d->killOtherThreads();
        put(child(), ahead(g, 3.5f, 0.0f), mud::coords::heading(g->orientation) + kPi);
        {
            bent::Dispatcher::ScopedSpawn scope(d);
            k.factory(d);
        }
        game::globals.setGroupHealth(game::globals.maxHealth);
        int firstAnim = -1;
        float closest = 100.0f;
        for (int i = 0; i < 30 * 8; ++i) {
            tickWithCamera();
            if (firstAnim < 0 && grumbler()->animId != 2) firstAnim = grumbler()->animId;
            closest = std::fmin(closest, std::sqrt(game::flatDistanceSquared(grumbler()->position,
                                                                             child()->position)));
        }
        EXPECT_LT(closest, 1.6f) << "it came at the child";
        if (!k.hits) {
            EXPECT_EQ(firstAnim, 122) << "detect first";
            EXPECT_EQ(game::globals.getGroupHealth(), game::globals.maxHealth);
        } else {
            EXPECT_LT(game::globals.getGroupHealth(), game::globals.maxHealth);
        }
    }
}

}  // namespace
