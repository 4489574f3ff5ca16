/*
 * Spawns rats around the squad's active child on a running level and checks how they bite, flee,
 * panic, suspend and fall. The fixture loads the level, adds a test species through Lua and owns
 * the critters that spawn() makes. A test spawns a rat, advances it with run(), then reads or
 * changes the mission found by missionOf(). The later tests give a rat a named path, which has to
 * be registered before the spawn and has to outlive the rat.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "elem/bent/core/DebugOption.h"
#include "elem/mud/render/GameShader.h"
#include "elem/mud/world/AIPath.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/CritterInit.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/enemies/RatRegistrations.h"
#include "main/enemies/RatWalkMission.h"
#include "main/enemies/ScaredyRatMission.h"
#include "main/levels/GameLevel.h"
#include "main/levels/LevelSwitch.h"
#include "main/levels/LevelTestSupport.h"
#include "main/player/SquadController.h"
#include "main/shell/Globals.h"

namespace {

// Rats beside the squad on the sample level, kept in sight (headless runs
// draw nothing) unless a test says otherwise.
class RatBoidTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        start("loc/levels/rooms");
        squad = game::SquadController::getController();
        ASSERT_NE(squad, nullptr);
        child = squad->getActivePlayer();
        ASSERT_NE(child, nullptr);
        // Hits count once the screen's fade-in, drawn with the frames, is over.
        frames(20);
        game::RatBoidMission::resetSharedSettings();
        // The tests place their rats by these numbers: 1.0 from the child is inside biteDistance
        // 1.5, 2.5 is inside panicDistance 3, and 8.0 is outside trackingDistance 6. Damage 7,
        // panicSpeed 5 and turnSpeed 360 are compared directly, so changing one here means
        // changing its test.
        lua("species.testrat = { baseCollisionRadius = 0.3, walkSpeed = 2, runSpeed = 4,"
            " turnSpeed = 360, trackingDistance = 6, biteDistance = 1.5, damage = 7,"
            " panicDistance = 3, panicSpeed = 5, panicTime = 1, specialAI = 'rat' }");
        game::Species::init();
        rat = game::Species::byName("testrat");
        ASSERT_NE(rat, nullptr);
    }
    void TearDown() override {
        // Critters go while the level still stands. A test that deletes its own has to clear the
        // list, or they would be deleted twice here.
        for (game::Critter* c : made) delete c;
        LevelTest::TearDown();
    }
    // The first word of the script picks the behaviour; a path name may follow after a space. The
    // fixture keeps ownership of the result.
    game::Critter* spawn(const bent::Vec3f& at, const char* script) {
        game::CritterInit init;
        init.species = rat;
        init.position = at;
        init.script = script;
        game::Critter* c = new game::Critter(init);
        made.push_back(c);
        return c;
    }
    // Searches every thread of the critter's dispatcher, each from its top frame down, and returns
    // the first rat mission, or null. The dispatcher itself closes the circular list, so reaching
    // it again ends the walk. T is not checked: it has to be the mission type that the critter's
    // script starts.
    template <typename T>
    static T* missionOf(game::Critter* c) {
        auto* d = static_cast<game::AIDispatch*>(c->control);
        for (bent::Circular* t = d->bent::Dispatcher::next; t != d; t = t->next)
            for (bent::DispatchFrame* f = static_cast<bent::DispatchThread*>(t)->topFrame;
                 f != nullptr; f = f->lowerFrame)
                if (T* m = dynamicMission<T>(f)) return m;
        return nullptr;
    }
    // Missions carry no type information; the rat list knows its own.
    template <typename T>
    static T* dynamicMission(bent::DispatchFrame* f) {
        // The cast to the frame base makes both pointers comparable. Only a frame found in the rat
        // list is cast down to T.
        for (game::RatBoidMission* r = game::RatBoidMission::head(); r != nullptr; r = r->next())
            if (static_cast<bent::DispatchFrame*>(r) == f) return static_cast<T*>(r);
        return nullptr;
    }
    // Level ticks with the rats in sight.
    void run(game::Critter*, int ticks) {
        for (int i = 0; i < ticks; ++i) {
            // Stamped before each tick, so no rat counts as unseen during it. This covers all of
            // the fixture's rats; the critter argument is ignored, which is why some tests pass
            // null.
            for (game::Critter* c : made) c->lastDrawFrame = uint32_t(mud::g_currentFrame);
            tick();
        }
    }
    // Measured from where the child is now, so repeated calls follow it if it moves.
    bent::Vec3f besideChild(float dx, float dy) const {
        return {child->position.x + dx, child->position.y + dy, child->position.z};
    }
    game::SquadController* squad = nullptr;
    game::Critter* child = nullptr;
    game::Species* rat = nullptr;
    std::vector<game::Critter*> made;
};

TEST_F(RatBoidTest, ARatBesideTheChildBitesOnceAndNotAgainDuringItsCooldown) {
    game::Critter* c = spawn(besideChild(1.0f, 0.0f), "rat_patrol");
    // Read before the first tick, since the bite may land in any of the next three.
    const int before = game::globals.getGroupHealth();
    run(c, 3);
    auto* m = missionOf<game::RatWalkMission>(c);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(game::globals.getGroupHealth(), before - 7);
    // The child stays close, but the cooldown holds off a second bite.
    for (int i = 0; i < 150; ++i) {
        // Held at 1.0, within bite reach, so distance cannot be what prevents a second bite.
        c->position = besideChild(1.0f, 0.0f);
        run(c, 1);
    }
    EXPECT_EQ(game::globals.getGroupHealth(), before - 7);
    // Still running after the 150 ticks, so the loop did not outlast the cooldown.
    EXPECT_GT(m->biteCooldown, 0);
    EXPECT_NE(m->state, int(game::RatBoidMission::RAT_BITE));
}

TEST_F(RatBoidTest, AWalkingRatHomesInAndFleesAfterABite) {
    game::Critter* c = spawn(besideChild(4.0f, 0.0f), "rat_patrol");
    run(c, 1);
    auto* m = missionOf<game::RatWalkMission>(c);
    ASSERT_NE(m, nullptr);
    m->trackPlayer3D();
    EXPECT_LT(m->gravitateToPlayer().x, 0.0f);  // toward the child at -x
    // Sets up the time after a bite without needing one. The rat stands at +x of the child, so
    // fleeing points to +x.
    m->biteCooldown = 100;
    EXPECT_GT(m->avoidPlayer().x, 0.0f);
}

TEST_F(RatBoidTest, AnUnseenRatStopsItsCritterAndResumesWhenDrawn) {
    game::Critter* c = spawn(besideChild(8.0f, 0.0f), "rat_patrol");
    run(c, 2);
    auto* m = missionOf<game::RatWalkMission>(c);
    ASSERT_NE(m, nullptr);
    mud::g_currentFrame += 200;
    // A plain tick, because run() would stamp the rat as drawn again and hide the jump of 200
    // frames.
    tick();
    EXPECT_EQ(m->suspended, 1);
    EXPECT_FALSE(c->isScheduled());
    run(c, 1);
    EXPECT_EQ(m->suspended, 0);
    EXPECT_TRUE(c->isScheduled());
}

TEST_F(RatBoidTest, ASquashDefeatsOnceWhateverTheHitPoints) {
    game::Critter* c = spawn(besideChild(8.0f, 0.0f), "rat_patrol");
    // Plenty of hit points left, so the defeat cannot come from their running out.
    c->hitPoints = 50;
    run(c, 1);
    auto* d = static_cast<game::AIDispatch*>(c->control);
    const game::TandrelDamageMessage squash(child, c->position, 1, -1, 6);
    d->onMessage(squash);
    run(c, 5);
    EXPECT_NE(c->defeated, 0);
    // A second squash after the defeat pushes nothing more.
    const int frames = [&] {
        // Counts the frames on all threads, as a newly pushed mission would add one.
        int n = 0;
        for (bent::Circular* t = d->bent::Dispatcher::next; t != d; t = t->next)
            for (bent::DispatchFrame* f = static_cast<bent::DispatchThread*>(t)->topFrame;
                 f != nullptr; f = f->lowerFrame)
                ++n;
        return n;
    }();
    // No tick runs between the two counts, so a difference could only come from this message.
    d->onMessage(squash);
    int after = 0;
    for (bent::Circular* t = d->bent::Dispatcher::next; t != d; t = t->next)
        for (bent::DispatchFrame* f = static_cast<bent::DispatchThread*>(t)->topFrame; f != nullptr;
             f = f->lowerFrame)
            ++after;
    EXPECT_EQ(after, frames);
}

TEST_F(RatBoidTest, AScaredyRatPanicsAwayFromTheChildThenSlowsDown) {
    game::Critter* c = spawn(besideChild(2.5f, 0.0f), "scaredy_rat_patrol");
    run(c, 1);
    auto* m = missionOf<game::ScaredyRatMission>(c);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->state, int(game::RatBoidMission::RAT_PANIC));
    EXPECT_FLOAT_EQ(m->getTargetSpeed(), 5.0f);
    // Degrees per second become radians per tick: 360 degrees is about 6.283 radians, which at 30
    // ticks a second would allow about 0.209 a tick.
    EXPECT_NEAR(m->getMaxTurn(), 360.0f * 0.017453292f / m->frameRate(), 1e-5f);
    // It runs off, away from the child.
    run(c, 8);
    EXPECT_GT((c->position - child->position).length(), 2.5f);
    // Keep the child far away and let the panic time run out.
    for (int i = 0; i < 40 && m->state == game::RatBoidMission::RAT_PANIC; ++i) {
        // Put back before every tick, well beyond the panicDistance of 3.
        c->position = besideChild(10.0f, 0.0f);
        run(c, 1);
    }
    EXPECT_TRUE(m->state == game::RatBoidMission::RAT_SLOW ||
                m->state == game::RatBoidMission::RAT_PAUSE ||
                m->state == game::RatBoidMission::RAT_RUN);
    // The panic may not end before its full time has passed.
    EXPECT_GE(m->clock - m->panicStart, m->panicTime);
}

TEST_F(RatBoidTest, WithItsAIOffARatStandsStill) {
    game::Critter* c = spawn(besideChild(5.0f, 0.0f), "rat_patrol");
    run(c, 1);
    game::RatBoidMission::disableAI().getSharedOption()->set(1);
    // Taken after the option is set, so movement from the first tick does not count.
    const bent::Vec3f at = c->position;
    run(c, 30);
    // The option is shared rather than the rat's own, so it is put back for the tests that follow.
    game::RatBoidMission::disableAI().getSharedOption()->set(0);
    EXPECT_EQ(c->position, at);
}

TEST_F(RatBoidTest, PositionsStayFiniteOverALongRun) {
    // Four rats at x offsets 3, 4, 5 and 6, alternating between the two kinds.
    for (int i = 0; i < 4; ++i)
        spawn(besideChild(3.0f + i, 1.0f), i % 2 == 0 ? "rat_patrol" : "scaredy_rat_patrol");
    for (int t = 0; t < 1500; ++t) {
        // Bitten again and again, the child must not die: a restart would
        // take the rats with the level.
        game::globals.setGroupHealth(game::globals.maxHealth);
        run(nullptr, 1);
        for (game::Critter* c : made)
            ASSERT_TRUE(std::isfinite(c->position.x) && std::isfinite(c->position.y) &&
                        std::isfinite(c->position.z))
                << "tick " << t;
    }
}

// A minimal path for the patrols. It lives on the test's stack, so the rats are deleted and the
// path unregistered before it goes out of scope.
struct TwoPoints : mud::AIPath {
    TwoPoints(const bent::Vec3f& a, const bent::Vec3f& b) : p{a, b} {}
    int numPathPoints() const override { return 2; }
    // The lowest bit picks the point, so any index is valid: 2 gives the first point again, 3 the
    // second.
    bent::Vec3f getPathPoint(int i) const override { return p[i & 1]; }
    bent::Vec3f p[2];
};

// Counts the dispatcher's threads, giving 0 when the script started nothing.
int threads(game::Critter* c) {
    auto* d = static_cast<game::AIDispatch*>(c->control);
    int n = 0;
    for (bent::Circular* t = d->bent::Dispatcher::next; t != d; t = t->next) ++n;
    return n;
}

TEST_F(RatBoidTest, TheYoungestsRatNeedsItsPathAndWatchesOnAThreadOfItsOwn) {
    // Neither a missing path name nor an unknown one starts a thread.
    EXPECT_EQ(threads(spawn(besideChild(6.0f, 0.0f), "pimmet_rat_patrol")), 0);
    EXPECT_EQ(threads(spawn(besideChild(6.0f, 0.0f), "pimmet_rat_patrol nosuchpath")), 0);
    TwoPoints path(besideChild(6.0f, 0.0f), besideChild(6.0f, 3.0f));
    path.registerAIPath("testratpath");
    game::Critter* c = spawn(besideChild(6.0f, 0.0f), "pimmet_rat_patrol testratpath");
    // Checked before any tick, so both threads are started by the spawn itself.
    EXPECT_EQ(threads(c), 2);
    run(nullptr, 30);
    EXPECT_GE(threads(c), 2);  // the watch, and the patrol's own
    for (game::Critter* k : made) delete k;
    made.clear();
    path.unregisterAIPath();
}

TEST_F(RatBoidTest, TouchingTheYoungestHurtsHerUnlessHerAttackSquashesTheRat) {
    // The youngest on her own feet: a start whose name holds only her.
    game::postLevelSwitch("loc/levels/rooms", "start_pimmet");
    frames(20);
    // Fetched again because the pointers taken in SetUp belong to the level before the switch.
    squad = game::SquadController::getController();
    ASSERT_NE(squad, nullptr);
    game::Critter* youngest = squad->getPlayer(0);
    ASSERT_NE(youngest, nullptr);
    // The points lie only 0.01 apart, so the patrol has a path but hardly any way to go.
    TwoPoints path(youngest->position, youngest->position + bent::Vec3f(0, 0.01f, 0));
    path.registerAIPath("testratpath");
    game::Critter* c = spawn(youngest->position, "pimmet_rat_patrol testratpath");
    const int before = game::globals.getGroupHealth();
    for (int i = 0; i < 5; ++i) {
        // Moved onto her before every tick, so the touch does not depend on where the patrol
        // walks.
        c->position = youngest->position;
        run(nullptr, 1);
    }
    EXPECT_LT(game::globals.getGroupHealth(), before);
    EXPECT_EQ(c->defeated, 0);
    // In her first attack the touch squashes the rat instead.
    for (int i = 0; i < 5 && c->defeated == 0; ++i) {
        // Set again before each tick, in case the tick before changed her animation.
        youngest->animId = game::anims::ATTACK_2;
        c->position = youngest->position;
        run(nullptr, 1);
    }
    EXPECT_NE(c->defeated, 0);
    for (game::Critter* k : made) delete k;
    made.clear();
    path.unregisterAIPath();
}

}  // namespace
