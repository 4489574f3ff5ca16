/*
 * Tests the henchmen of the finale: the runner, the one that flees to an exit, the posers on their
 * marks, and the flash. The words passed to spawnAt choose the mission and its parameters, and the
 * mission object is then fetched from the critter with missionOf. Some tests let ticks carry the
 * henchman along; others write state, timer or target directly to reach a late moment at once.
 * Hits arrive as exceptions whose name is a number, and they act on the boss health or the squad's
 * health.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "StageTestSupport.h"
#include "main/bosses/PosingHenchman.h"
#include "main/bosses/StageHenchmanBoid.h"
#include "main/levels/LevelSwitch.h"
#include "main/shell/Globals.h"

namespace {

using game::StageHenchmanBoid;
using game::StageHenchmanPose;
using game::StageHenchmanScarper;

class StageHenchmen : public StageTest {
protected:
    static bent::Vec2f markAt(int index) {
        mud::LocatorNode* l = spot(StageHenchmanPose::s_stagePositions[index]);
        const bent::Vec3f p = l->getWorldPosition();
        return {p.x, p.y};
    }
    // Null when the critter has no stage mission or has one that is not a pose; the tests read it
    // as the poser having left.
    StageHenchmanPose* poser(game::Critter* c) {
        StageHenchmanBoid* b = missionOf<StageHenchmanBoid>(c);
        return b != nullptr ? b->isStageHenchmanPose() : nullptr;
    }
    // Spawns on a mark and then moves the critter, keeping that mark's height and cell, so x and y
    // should lie on the same stage floor.
    game::Critter* poserAt(float x, float y, const char* args = "finale_r1_pose attachCert") {
        game::Critter* c = spawnAt("stage_henchman", "plStagePosition04", args);
        c->warp(bent::Vec3f(x, y, c->position.z), c->orientation, c->getThingCell());
        return c;
    }
};

TEST_F(StageHenchmen, ADamageMessageBecomesTheExceptionTheRunnerAnswers) {
    game::Critter* c = spawnAt("stage_henchman", "plStagePosition04", "finale_r1_run stage_dance");
    tick(3);
    StageHenchmanBoid* runner = missionOf<StageHenchmanBoid>(c);
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->hurt, 0);
    hit(c, 3);
    EXPECT_EQ(runner->hurt, 1);
    // The result names the henchman that was hit by its id, not the damage of 3.
    EXPECT_EQ(state("finale_r1_result"), float(c->uniqueId));
    // Running on after the hit checks that the reaction never turns the position into a NaN or an
    // infinity.
    tick(60);
    EXPECT_TRUE(std::isfinite(c->position.x) && std::isfinite(c->position.y));
}

TEST_F(StageHenchmen, AFleeingHenchmanRunsForTheNearerExitAndVanishesThere) {
    game::Critter* c =
        spawnAt("stage_henchman", "prop_home_1", "finale_r1_scarper stage_exit_r stage_exit_l");
    tick();
    StageHenchmanBoid* b = missionOf<StageHenchmanBoid>(c);
    ASSERT_NE(b, nullptr);
    // The cast is unchecked and relies on the finale_r1_scarper mission named at the spawn.
    auto* scarper = static_cast<StageHenchmanScarper*>(b);
    const bent::Vec3f left = spot("stage_exit_l")->getWorldPosition();
    // The right exit is named first in the parameters, so a pick by order instead of distance
    // would fail here.
    EXPECT_FLOAT_EQ(scarper->target.x, left.x);
    EXPECT_FLOAT_EQ(scarper->target.y, left.y);
    int ticks = 0;
    while (isLive(c) && ticks < 600) {
        tick();
        ++ticks;
    }
    EXPECT_FALSE(isLive(c));
}

TEST_F(StageHenchmen, WithoutExitsOrTerritoryItVanishesWhereItStands) {
    game::Critter* c = spawnAt("stage_henchman", "prop_home_1", "finale_r1_scarper");
    tick(4);
    EXPECT_FALSE(isLive(c));
}

TEST_F(StageHenchmen, AnExitItCannotReachEndsTheFlightInTime) {
    game::Critter* c = spawnAt("stage_henchman", "prop_home_1", "finale_r1_scarper stage_exit_l");
    tick();
    auto* scarper = static_cast<StageHenchmanScarper*>(missionOf<StageHenchmanBoid>(c));
    ASSERT_NE(scarper, nullptr);
    // Set after the first tick, when the henchman has already picked its exit, so the choice does
    // not overwrite it. The point is too far off to reach, which leaves the time limit to end the
    // flight.
    scarper->target = bent::Vec2f(5000.0f, 5000.0f);
    tick(int((StageHenchmanScarper::kMaxFlightSeconds + 1.0f) * mud::g_updateTicksPerSecond));
    EXPECT_FALSE(isLive(c));
}

TEST_F(StageHenchmen, MarksGoToPosersInXOrderAndNoMoreThanSeven) {
    const bent::Vec3f centre = spot("plStagePosition04")->getWorldPosition();
    struct Case {
        int posers;
        int firstMark;
    };
    // The posers take the middle marks: three of them leave two free on each side and use 2 to 4,
    // five use 1 to 5, seven use 0 to 6. With nine, the last two in x order get none.
    for (const Case& k : {Case{3, 2}, Case{5, 1}, Case{7, 0}, Case{9, 0}}) {
        SCOPED_TRACE(k.posers);
        std::vector<game::Critter*> posers;
        // Made right to left, two of them at the same x.
        for (int i = 0; i < k.posers; ++i) {
            // An odd i takes the x of the one before it: 0 and 1 stand at centre + 8, 2 and 3 at
            // centre + 4. The y still differs, so a pair never shares a point.
            const float x = centre.x + 8.0f - 2.0f * float(i / 2 * 2 == i ? i : i - 1);
            posers.push_back(poserAt(x, centre.y - 4.0f - 0.8f * float(i)));
        }
        std::vector<game::Critter*> byX = posers;
        // The expected order: by x, and by the lower id where x is equal, so that a tie always
        // gives the same marks.
        std::stable_sort(byX.begin(), byX.end(), [](game::Critter* a, game::Critter* b) {
            return a->position.x != b->position.x ? a->position.x < b->position.x
                                                  : a->uniqueId < b->uniqueId;
        });
        tick(2);
        for (int i = 0; i < k.posers; ++i) {
            StageHenchmanPose* p = poser(byX[size_t(i)]);
            const int mark = k.firstMark + i;
            if (mark >= StageHenchmanPose::kMarks) {
                EXPECT_EQ(p, nullptr) << "the poser without a mark has gone";
                continue;
            }
            ASSERT_NE(p, nullptr) << i;
            EXPECT_TRUE(p->hasTarget);
            EXPECT_FLOAT_EQ(p->target.x, markAt(mark).x) << i;
            EXPECT_TRUE(std::isfinite(p->runTime));
        }
        for (game::Critter* c : posers) delete c;
        // The critters were just deleted, so the fixture must not keep pointers to them. The tick
        // that follows lets them go before the next case is counted.
        made.clear();
        tick();
    }
}

TEST_F(StageHenchmen, OnlyAWholeNumberIsAHit) {
    game::Critter* c = poserAt(220.0f, 12.0f);
    tick(2);
    StageHenchmanPose* p = poser(c);
    ASSERT_NE(p, nullptr);
    // A leading digit is not enough: "3x" must be refused as a whole, and so must null and the
    // empty string.
    for (const char* name : {(const char*)nullptr, "", "ouch", "3x", "hurt"}) {
        SCOPED_TRACE(name != nullptr ? name : "null");
        EXPECT_FALSE(p->handleException(name));
        EXPECT_EQ(p->hit, 0);
    }
    // A monitor has to exist for the hit to count. It starts at 10, and the hit takes off one
    // whatever its number, so "2" leaves 9.
    game::stageBattleInitFn(game::StageBattleArgs());
    EXPECT_TRUE(p->handleException("2"));
    EXPECT_EQ(p->hit, 1);
    EXPECT_EQ(p->hurt, 1);
    EXPECT_EQ(game::s_bossHealthTask->bossHealth, 9) << "a certificate counts while running";
}

TEST_F(StageHenchmen, AMirrorShotWhilePosingHurtsTheSquadAndCanKillIt) {
    game::Critter* c = poserAt(220.0f, 12.0f, "finale_r1_pose attachMirror");
    tick(2);
    StageHenchmanPose* p = poser(c);
    ASSERT_NE(p, nullptr);
    // State 2 is the struck pose; setting it here skips the run to the mark.
    p->state = 2;
    const float full = game::globals.getGroupHealth();
    EXPECT_TRUE(p->handleException("2"));
    // With a mirror the number is the damage to the squad, and the henchman stays unhurt.
    EXPECT_EQ(game::globals.getGroupHealth(), full - 2.0f);
    EXPECT_EQ(p->hurt, 0);
    EXPECT_FALSE(game::deathSwitchWaiting());
    // Exactly the damage of the next hit, so the squad lands on zero, which must already count as
    // death.
    game::globals.setGroupHealth(2.0f);
    p->handleException("2");
    EXPECT_TRUE(game::deathSwitchWaiting());
}

TEST_F(StageHenchmen, APoserDoesNotWaitForOneThatCannotReachItsMark) {
    game::Critter* a = poserAt(216.0f, 12.0f, "finale_r1_pose poseTime=0.1");
    game::Critter* b = poserAt(224.0f, 12.0f, "finale_r1_pose poseTime=0.1");
    tick(2);
    StageHenchmanPose* pa = poser(a);
    StageHenchmanPose* pb = poser(b);
    ASSERT_TRUE(pa != nullptr && pb != nullptr);
    // Puts the first poser in its pose with its 0.1 seconds long over, so that only the other can
    // hold it back.
    pa->state = 2;
    pa->timer = 1.0f;
    pb->runTime = 0.0f;
    EXPECT_FALSE(pa->areAllPosersDone());
    // At a runTime of 0 the late one was still waited for; a tenth of a second beyond the
    // allowance it no longer is.
    pb->runTime = -StageHenchmanPose::kStuckSeconds - 0.1f;
    EXPECT_TRUE(pa->areAllPosersDone());
}

TEST_F(StageHenchmen, PosersRunToTheirMarksAndStrikeTheirPose) {
    game::Critter* c = poserAt(220.0f, 14.0f, "finale_r1_pose attachCert poseTime=1 wobbleTime=1");
    int ticks = 0;
    StageHenchmanPose* p = nullptr;
    while (ticks < 600) {
        frames(1);
        ++ticks;
        p = poser(c);
        // Stops at the pose or when the poser is gone; the null check after the loop tells the two
        // apart.
        if (p == nullptr || p->state == 2) break;
    }
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->state, 2);
    EXPECT_LE(p->distanceToTarget, 0.5f);
    // One second of pose and one of wobble, with half a second to spare.
    tick(int(2.5f * mud::g_updateTicksPerSecond));
    EXPECT_EQ(poser(c), nullptr) << "a certificate holder leaves once its time is up";
}

TEST_F(StageHenchmen, AFlashWithoutDelaysNeverReflects) {
    game::StageHenchmanFlash flash(-1);
    EXPECT_EQ(flash.reflectDelay, -1.0f);
    EXPECT_EQ(flash.reflectDistance, 0.0f);
    // The NaN must be refused and leave the delay at -1, while the valid parameters after it still
    // apply.
    flash.setupParams("reflectDelay=nan");
    flash.setupParams("flashDelay=0.5");
    flash.setupParams("reflectDistance=3");
    flash.setupParams("tween=0.1");
    EXPECT_EQ(flash.reflectDelay, -1.0f);
    EXPECT_EQ(flash.flashDelay, 0.5f);
    EXPECT_EQ(flash.reflectDistance, 3.0f);
    EXPECT_FLOAT_EQ(flash.blendTime, 0.1f);
}

}  // namespace
