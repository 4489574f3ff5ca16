#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "elem/bent/math/RandomStream.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterInit.h"
#include "main/critters/Species.h"
#include "main/enemies/RatMissionController.h"
#include "main/enemies/Rat_CellarMission.h"
#include "main/enemies/Rat_KitchenMission.h"
#include "main/levels/LevelTestSupport.h"
#include "main/levels/RatLevel.h"
#include "main/player/SquadController.h"
#include "main/shell/Globals.h"

namespace {

// The picks draw only from the clamped range of indices.
TEST(RatMissionController, PicksComeFromTheClampedRange) {
    game::RatMissionController c;
    for (int i = 0; i < 5; ++i) c.holes.push_back(bent::Vec3f(float(i), 0, 0));
    const struct {
        int first, last;
        std::set<int> allowed;
    } cases[] = {{2, 100, {2, 3, 4}}, {-3, 2, {0, 1}}, {3, 4, {3}}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.first);
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) {
            const bent::Vec3f h = c.pickHole(bent::Vec3f(2.0f, 0, 0), k.first, k.last);
            seen.insert(int(h.x));
        }
        for (int s : seen) EXPECT_TRUE(k.allowed.count(s)) << s;
        if (k.allowed.size() == 1) {
            EXPECT_EQ(seen, k.allowed);
        }
    }
    // The nearer of the two: from 4.0, hole 4 whenever it is drawn, so a
    // range of 3 and 4 never answers 3 when 4 is one of the two.
    int fours = 0;
    for (int i = 0; i < 200; ++i) fours += c.pickHole(bent::Vec3f(4, 0, 0), 3, 5).x == 4.0f;
    EXPECT_GT(fours, 120);
    // Nothing in range: the position itself, and no path.
    EXPECT_EQ(c.pickHole(bent::Vec3f(9, 9, 9), 5, 100).x, 9.0f);
    EXPECT_EQ(c.pickPath(0, 100), nullptr);
}

class KitchenRatTest : public LevelTest {
protected:
    std::vector<game::Critter*> ofSpecies(const char* name) {
        std::vector<game::Critter*> out;
        for (game::Critter* c : game::Critter::getCritterList())
            if (c->species != nullptr && c->species->name == name) out.push_back(c);
        return out;
    }
    // The rat's mission, the base frame of its dispatch's first thread.
    template <typename T>
    static T* missionOf(game::Critter* c) {
        auto* d = static_cast<game::AIDispatch*>(c->control);
        for (bent::Circular* t = d->bent::Dispatcher::next; t != d; t = t->next) {
            bent::DispatchFrame* f = static_cast<bent::DispatchThread*>(t)->topFrame;
            while (f != nullptr && f->lowerFrame != nullptr) f = f->lowerFrame;
            if (f != nullptr) return static_cast<T*>(f);
        }
        return nullptr;
    }
    static bool inKitchen(const bent::Vec3f& p) {
        return p.x > 17.9f && p.x < 28.1f && p.y > 2.9f && p.y < 12.85f && std::isfinite(p.z);
    }
};

// The factories' arguments: paths counted from 1, rounded halves upward;
// the biting rat reads two and only from a string longer than two.
TEST_F(KitchenRatTest, TheArgumentsChooseThePathAndHoleRanges) {
    start("loc/levels/ratkitchen");
    game::Critter* rat = ofSpecies("kitchenrat").at(0);
    auto* d = static_cast<game::AIDispatch*>(rat->control);
    const struct {
        bool cellar;
        const char* args;
        int firstPath, lastPath, firstHole, lastHole;
    } cases[] = {
        {false, "2 4 1 3", 1, 4, 1, 3},   {false, "2.5", 2, 100, 0, 100},
        {false, nullptr, 0, 100, 0, 100}, {false, "1e30 2", 2147483646, 2, 0, 100},
        {true, "1", 0, 100, 0, 100},      {true, "3 5 7 8", 2, 5, 0, 100},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.args != nullptr ? k.args : "(none)");
        d->killOtherThreads();
        std::string script = k.cellar ? "rat_cellar" : "rat_kitchen";
        if (k.args != nullptr) script += std::string(" ") + k.args;
        d->spawnMissions(script.c_str());
        auto* top = static_cast<game::Rat_KitchenMission*>(
            static_cast<bent::DispatchThread*>(d->bent::Dispatcher::next)->topFrame);
        EXPECT_EQ(top->firstPath, k.firstPath);
        EXPECT_EQ(top->lastPath, k.lastPath);
        EXPECT_EQ(top->firstHole, k.firstHole);
        EXPECT_EQ(top->lastHole, k.lastHole);
        EXPECT_EQ(top->state, int(game::Rat_KitchenMission::NEW_PATH));
    }
}

// Outside the rat level there is no controller: a rat's first update ends
// its mission, and it stays where it was made.
TEST_F(KitchenRatTest, WithoutTheRatLevelARatStaysPut) {
    start("loc/levels/rooms");
    EXPECT_EQ(game::g_ratctrl, nullptr);
    game::CritterInit init;
    init.species = game::Species::byName("kitchenrat");
    ASSERT_NE(init.species, nullptr);
    const game::Critter* child = game::SquadController::getController()->getActivePlayer();
    init.position = child->position + bent::Vec3f(6.0f, 0.0f, 0.0f);
    init.script = "rat_kitchen";
    game::Critter* rat = new game::Critter(init);
    const bent::Vec3f at = rat->position;
    tick(60);
    EXPECT_NEAR((rat->position - at).length(), 0.0f, 0.05f);
    auto* d = static_cast<game::AIDispatch*>(rat->control);
    EXPECT_EQ(d->bent::Dispatcher::next, static_cast<bent::Circular*>(d)) << "no mission left";
    delete rat;
}

// The rat level collects its three holes and paths; its rats take paths,
// stay in the kitchen with finite positions, and a rat the child comes
// near runs for a hole and comes out on a fresh path.
TEST_F(KitchenRatTest, TheKitchenRatsRunThePathsAndFleeIntoAHole) {
    start("loc/levels/ratkitchen");
    ASSERT_NE(game::g_ratctrl, nullptr);
    EXPECT_EQ(game::g_ratctrl->holes.size(), 3u);
    EXPECT_EQ(game::g_ratctrl->paths.size(), 3u);
    frames(20);
    std::vector<game::Critter*> rats = ofSpecies("kitchenrat");
    ASSERT_EQ(rats.size(), 3u);
    game::Critter* child = game::SquadController::getController()->getActivePlayer();
    ASSERT_NE(child, nullptr);
    // Far from the rats, so nothing startles them, and clear of the way out.
    child->warp(bent::Vec3f(19.0f, 12.3f, child->position.z), child->getOrient(),
                child->getThingCell());
    std::vector<bent::Vec3f> from;
    for (game::Critter* r : rats) from.push_back(r->position);
    float moved = 0.0f;
    for (int i = 0; i < 150; ++i) {
        tick();
        for (game::Critter* r : rats)
            ASSERT_TRUE(inKitchen(r->position))
                << i << ": " << r->position.x << " " << r->position.y << " " << r->position.z;
    }
    for (size_t i = 0; i < rats.size(); ++i) moved += (rats[i]->position - from[i]).length();
    EXPECT_GT(moved, 3.0f) << "the rats run";

    game::Critter* r = rats[0];
    auto* m = missionOf<game::Rat_KitchenMission>(r);
    ASSERT_NE(m, nullptr);
    bool startled = false, toHole = false;
    for (int i = 0; i < 200 && !toHole; ++i) {
        // Within its awareness (2.5) and beyond the bite distance (1.5).
        const bent::Vec3f at(r->position.x + 2.0f, r->position.y, child->position.z);
        if (!startled && inKitchen(at)) child->warp(at, child->getOrient(), child->getThingCell());
        tick();
        startled = startled || m->state >= game::Rat_KitchenMission::STARTLED;
        toHole = m->state == game::Rat_KitchenMission::PATH_DONE ||
                 (startled && m->state == game::Rat_KitchenMission::NEW_PATH);
    }
    EXPECT_TRUE(startled);
    EXPECT_TRUE(toHole);
    // Child away again: it comes out at the start of one of the paths.
    child->warp(bent::Vec3f(19.0f, 12.3f, child->position.z), child->getOrient(),
                child->getThingCell());
    bool onPath = false;
    for (int i = 0; i < 400 && !onPath; ++i) {
        tick();
        if (m->state == game::Rat_KitchenMission::RUN && m->path != nullptr) onPath = true;
    }
    EXPECT_TRUE(onPath);
    EXPECT_TRUE(inKitchen(r->position));
}

// The biting rat bites a child beside it once, then runs its path for the
// cooldown without biting again.
TEST_F(KitchenRatTest, TheCellarRatBitesOncePerApproach) {
    start("loc/levels/ratkitchen");
    frames(20);
    std::vector<game::Critter*> rats = ofSpecies("cellarrat");
    ASSERT_EQ(rats.size(), 1u);
    game::Critter* r = rats[0];
    auto* m = missionOf<game::Rat_CellarMission>(r);
    ASSERT_NE(m, nullptr);
    game::Critter* child = game::SquadController::getController()->getActivePlayer();
    const float before = game::globals.getGroupHealth();
    bool bit = false;
    for (int i = 0; i < 300 && !bit; ++i) {
        const bent::Vec3f at(r->position.x + 0.8f, r->position.y, child->position.z);
        if (inKitchen(at)) child->warp(at, child->getOrient(), child->getThingCell());
        tick();
        bit = game::globals.getGroupHealth() < before;
    }
    ASSERT_TRUE(bit);
    EXPECT_EQ(game::globals.getGroupHealth(), before - 5);
    for (int i = 0; i < 60; ++i) {
        const bent::Vec3f at(r->position.x + 0.8f, r->position.y, child->position.z);
        if (inKitchen(at)) child->warp(at, child->getOrient(), child->getThingCell());
        tick();
    }
    EXPECT_EQ(game::globals.getGroupHealth(), before - 5) << "no second bite in the cooldown";
    EXPECT_GT(m->biteCooldown, 0);
}

}  // namespace
