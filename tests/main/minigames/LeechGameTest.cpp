// The leech game: the controller's jump spots, bites and lines, the level's
// reticle, view turn and shots, and the lake played to its end.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "elem/bent/math/RandomStream.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/rancid/frame/Rancid.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/levels/LeechGameLevel.h"
#include "main/levels/LevelTestSupport.h"
#include "main/minigames/Aunt_LeechGame_Mission.h"
#include "main/minigames/LeechMissionController.h"
#include "main/ui/hud/HUD_HealthItem.h"

namespace {

using game::LeechMissionController;

float state(const char* name) { return mud::GameStateVar(name).get(); }

// Rounds draw from their spots (2, 4, then 6), held within the spots there
// are; none without spots.
TEST(LeechMissionController, TheStartSpotComesFromTheRoundWithinTheSpots) {
    const struct {
        int round, count, expectedMax;
    } cases[] = {{0, 6, 1}, {1, 6, 3}, {2, 6, 5}, {7, 6, 5}, {2, 3, 2}, {1, 1, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << "round " << k.round << ", " << k.count << " spots");
        std::set<int> seen;
        for (int i = 0; i < 400; ++i)
            seen.insert(LeechMissionController::pickSpotIndex(k.round, k.count));
        EXPECT_EQ(*seen.begin(), 0);
        EXPECT_EQ(*seen.rbegin(), k.expectedMax);
    }
    EXPECT_EQ(LeechMissionController::pickSpotIndex(0, 0), -1);
    EXPECT_EQ(LeechMissionController::pickSpotIndex(2, -3), -1);
}

TEST(LeechMissionController, BiteAndIdleLinesFollowTheDrawAndTheRound) {
    using L = LeechMissionController;
    const int bite[3][3] = {// previous 0, 1, 2
                            {L::BITE_1, L::BITE_0, L::BITE_0},
                            {L::BITE_1, L::BITE_2, L::BITE_1},
                            {L::BITE_2, L::BITE_2, L::BITE_2}};
    for (int draw = 0; draw < 3; ++draw)
        for (int prev = 0; prev < 3; ++prev)
            EXPECT_EQ(L::chooseBiteLine(draw, prev), bite[draw][prev]) << draw << " after " << prev;
    const int idle[3][3] = {// round 0, 1, 2
                            {L::NO_LINE, L::NO_LINE, L::IDLE_C},
                            {L::NO_LINE, L::IDLE_A, L::IDLE_A},
                            {L::IDLE_B, L::IDLE_B, L::IDLE_B}};
    for (int draw = 0; draw < 3; ++draw)
        for (int round = 0; round < 3; ++round)
            EXPECT_EQ(L::chooseIdleLine(draw, round), idle[draw][round]);
    EXPECT_EQ(L::lineResource(L::NO_LINE), nullptr);
    EXPECT_STREQ(L::lineResource(L::FINAL_BITE), "loc/dialog/english/yse_tyingame_26");
}

TEST(LeechGameLevel, TheEyeRayNeedsABufferAndAFieldOfView) {
    bent::Vec3f v;
    EXPECT_FALSE(game::LeechGameLevel::rayDirection({0, 0}, {0, 480}, 60, &v));
    EXPECT_FALSE(game::LeechGameLevel::rayDirection({0, 0}, {640, 0}, 60, &v));
    ASSERT_TRUE(game::LeechGameLevel::rayDirection({320, 240}, {640, 480}, 90, &v));
    EXPECT_NEAR(v.x, 0.25f, 1e-5f);
    EXPECT_NEAR(v.y, 0.25f, 1e-5f);
    EXPECT_NEAR(v.z, 0.25f * 0.75f, 1e-5f);
    // A field of view of 180 or more is held below it: the ray stays finite.
    ASSERT_TRUE(game::LeechGameLevel::rayDirection({100, 0}, {640, 480}, 720, &v));
    EXPECT_TRUE(std::isfinite(v.x));
}

class LeechLevelTest : public LevelTest {
protected:
    void TearDown() override {
        lua("LeechMiniGame.aunt_health = 5");
        mud::GameStateVar::set("completed_round", 0.0f);
        LevelTest::TearDown();
    }
    static game::LeechGameLevel* level() {
        return static_cast<game::LeechGameLevel*>(game::BaseLevel::activeLevel);
    }
};

// The lake's spots and target; five counted bites empty the meter by
// fifths, bites within the hurt delay do not count, the last plays the
// final line and the level then reads 5. An aunt that goes leaves the
// controller without her.
TEST_F(LeechLevelTest, CountedBitesEmptyTheAuntsMeterAndLoseTheGame) {
    start("loc/levels/leechlake");
    ASSERT_EQ(active(), "loc/levels/leechlake");
    EXPECT_EQ(state("mini_mission_score"), -1.0f);
    LeechMissionController* lmc = LeechMissionController::getLeechMissionController();
    ASSERT_NE(lmc, nullptr);
    EXPECT_EQ(lmc->jumpSpotPositions.size(), 6u);
    EXPECT_NEAR(lmc->target.y, 13.5f, 1e-4f);
    EXPECT_EQ(lmc->auntHealth, 5.0f);
    // The lake's own aunt out of the way: this one is the test's.
    quiet({"auntyselde", "leech"});
    {
        game::Aunt_LeechGame_Mission aunt;
        lmc->assignAunt(&aunt);
        const float meter[] = {80, 60, 40, 20, 0};
        int previous = -1;
        for (float expected : meter) {
            lmc->biteAunt();
            EXPECT_EQ(aunt.hurtDelay, LeechMissionController::kHurtDelay);
            EXPECT_EQ(aunt.state, int(game::Aunt_LeechGame_Mission::CAUGHT));
            EXPECT_FLOAT_EQ(lmc->auntMeter->getTarget(), expected);
            lmc->biteAunt();  // within the delay: nothing
            EXPECT_FLOAT_EQ(lmc->auntMeter->getTarget(), expected);
            const bool repeatable = previous != LeechMissionController::BITE_0 &&
                                    previous != LeechMissionController::BITE_1;
            if (lmc->auntHealth > 0.0f && !repeatable) {
                EXPECT_NE(lmc->previousBiteLine, previous) << "a first or second line twice";
            }
            previous = lmc->previousBiteLine;
            aunt.hurtDelay = 0;
        }
        EXPECT_EQ(lmc->auntHealth, 0.0f);
        tick();
        EXPECT_EQ(state("mini_mission_score"), 5.0f);
        // Written once: a listener put back to -1 stays so.
        mud::GameStateVar::set("mini_mission_score", -1.0f);
        tick(3);
        EXPECT_EQ(state("mini_mission_score"), -1.0f);
        // A dead aunt takes no more bites.
        lmc->biteAunt();
        EXPECT_EQ(lmc->auntHealth, 0.0f);
    }
    EXPECT_EQ(lmc->aunt, nullptr) << "the gone aunt is no longer registered";
    lmc->biteAunt();  // nobody to bite: nothing, no write into her
}

// An aunt_health of 0 or less is read as 1; without the level there is no
// controller and the missions ask for none.
TEST_F(LeechLevelTest, TheAuntHasAtLeastOnePointAndOnlyTheLevelMakesTheController) {
    start("loc/levels/leechlake");
    ASSERT_NE(LeechMissionController::getLeechMissionController(), nullptr);
    lua("LeechMiniGame.aunt_health = 0");
    LeechMissionController::clean();
    LeechMissionController::make();
    EXPECT_EQ(LeechMissionController::getLeechMissionController()->auntHealth, 1.0f);
    start("loc/levels/rooms");
    ASSERT_EQ(active(), "loc/levels/rooms");
    EXPECT_EQ(LeechMissionController::getLeechMissionController(), nullptr);
}

// The stick moves the reticle; against the right edge it turns the view a
// degree a frame up to 30; a shot button fires once per press.
TEST_F(LeechLevelTest, TheReticleTurnsTheViewAndAPressFiresOnePellet) {
    start("loc/levels/leechlake");
    frames(20);
    ASSERT_NE(level(), nullptr);
    ASSERT_NE(level()->getCamera(), nullptr);
    bent::sControllers[0].mainStick = bent::Vec2f(1.0f, 0.0f);
    tick(24);  // 12.5 a frame: the edge at 300
    EXPECT_FLOAT_EQ(level()->getCursor().x, 300.0f);
    const float turned = level()->getViewTurn();
    tick(10);
    EXPECT_NEAR(level()->getViewTurn() - turned, -10.0f, 1e-3f);
    tick(40);
    EXPECT_FLOAT_EQ(level()->getViewTurn(), -30.0f);
    bent::sControllers[0].mainStick = bent::Vec2f(0.0f, 0.0f);
    tick(5);
    EXPECT_FLOAT_EQ(level()->getViewTurn(), -30.0f) << "letting go leaves the view";
    const int before = level()->getShotsFired();
    press(0, game::BUTTON_ATTACK);
    tick(5);
    EXPECT_EQ(level()->getShotsFired(), before + 1) << "held: one shot";
    release(0, game::BUTTON_ATTACK);
    tick();
    press(0, game::BUTTON_ATTACK);
    tick();
    EXPECT_EQ(level()->getShotsFired(), before + 2);
}

// Played by nobody, the leeches reach the boat and bite until the aunt is
// lost; the lake's script takes the squad back to the rooms.
TEST_F(LeechLevelTest, LeftAloneTheAuntIsLostAndTheSquadGoesBack) {
    start("loc/levels/leechlake");
    const int ticks = tickUntilLeft("loc/levels/leechlake", 1200);
    ASSERT_GT(ticks, 0) << "still on the lake";
    EXPECT_EQ(active(), "loc/levels/rooms");
    EXPECT_EQ(state("leech_result"), 2.0f);
    EXPECT_EQ(state("completed_round"), 0.0f);
}

// Shooting every leech that comes: each takes two pellets, and the aunt is
// afloat when the time is up, so the next round follows.
TEST_F(LeechLevelTest, ShootingTheLeechesSavesTheAunt) {
    start("loc/levels/leechlake");
    frames(10);
    int kills = 0;
    for (int i = 0; i < 1200 && active() == "loc/levels/leechlake"; ++i) {
        for (game::Critter* c : game::Critter::getCritterList()) {
            if (c->species == nullptr || c->species->name != "leech" || c->hitPoints <= 0) continue;
            if (i % 20 != 0) continue;
            const int before = c->hitPoints;
            c->onMessage(game::TandrelDamageMessage(nullptr, c->position, 1, i, 4, bent::Vec3f()));
            if (before == 1 && c->hitPoints == 0) ++kills;
        }
        tick();
    }
    EXPECT_EQ(active(), "loc/levels/rooms");
    EXPECT_EQ(state("leech_result"), 1.0f);
    EXPECT_EQ(state("completed_round"), 1.0f);
    EXPECT_GE(kills, 2);
}

// Played as a player would: the stick brings the reticle onto the nearest
// leech and the shot button fires while it is there; the pellets kill the
// leeches (the generator sends new ones for the dead), and the aunt is
// afloat when the time is up.
TEST_F(LeechLevelTest, AimingThePopperAtTheLeechesSavesTheAunt) {
    start("loc/levels/leechlake");
    frames(5);
    game::LeechGameLevel* l = level();
    ASSERT_NE(l, nullptr);
    // The leeches seen (the generator replaces the dead) and the shots. A
    // new leech may take a dead one's memory, so one is counted as new when
    // it was not in the last tick's list or its hit points went up.
    std::map<game::Critter*, int> last;
    size_t born = 0;
    int shots = 0;
    for (int i = 0; i < 1200 && active() == "loc/levels/leechlake"; ++i) {
        mud::Camera* cam = l->getCamera();
        const bent::Vec2f buffer = rancid::getUpdateBufferSize();
        game::Critter* nearest = nullptr;
        bent::Vec2f want;
        float best = 1e9f;
        std::map<game::Critter*, int> now;
        for (game::Critter* c : game::Critter::getCritterList()) {
            if (c->species == nullptr || c->species->name != "leech") continue;
            const auto was = last.find(c);
            if (was == last.end() || c->hitPoints > was->second) ++born;
            now[c] = c->hitPoints;
            if (c->hitPoints <= 0 || cam == nullptr) continue;
            const bent::Quat4f q = cam->getOrient();
            bent::Vec3f v;
            bent::Quat4f(-q.x, -q.y, -q.z, q.w).transform(c->position - cam->getPos(), &v);
            if (!(v.y > 0.5f)) continue;
            const float t = std::tan(cam->getFOV() * 0.5f * 0.0174533f);
            const bent::Vec2f at(v.x / v.y / t * buffer.x * 0.5f,
                                 v.z / v.y / (t * buffer.y / buffer.x) * buffer.y * 0.5f);
            if (v.y < best) {
                best = v.y;
                nearest = c;
                want = at;
            }
        }
        last.swap(now);
        shots = l->getShotsFired();
        bent::Vec2f stick(0, 0);
        bool onIt = false;
        if (nearest != nullptr) {
            const bent::Vec2f d = want - l->getCursor();
            stick = bent::Vec2f(std::max(-1.0f, std::min(1.0f, d.x / 12.5f)),
                                std::max(-1.0f, std::min(1.0f, d.y / 12.5f)));
            onIt = std::fabs(d.x) < 15.0f && std::fabs(d.y) < 15.0f;
        }
        bent::sControllers[0].mainStick = stick;
        if (onIt && i % 6 == 0)
            press(0, game::BUTTON_ATTACK);
        else
            release(0, game::BUTTON_ATTACK);
        tick();
    }
    bent::sControllers[0].mainStick = bent::Vec2f(0, 0);
    EXPECT_GE(born, 4u) << "the dead were replaced";
    EXPECT_GT(shots, 0);
    EXPECT_EQ(active(), "loc/levels/rooms");
    EXPECT_EQ(state("leech_result"), 1.0f) << "saved";
}

// A species that cannot run does not swim: the leeches stay where they
// landed, with finite places, and nothing is bitten from afar.
TEST_F(LeechLevelTest, LeechesWithoutARunSpeedDoNotSwim) {
    start("loc/levels/leechlake");
    game::Species* leech = game::Species::byName("leech");
    ASSERT_NE(leech, nullptr);
    const float run = leech->runSpeed;
    leech->runSpeed = 0.0f;
    tick(90);
    std::vector<bent::Vec3f> at;
    for (game::Critter* c : game::Critter::getCritterList())
        if (c->species == leech) at.push_back(c->position);
    tick(60);
    size_t i = 0;
    for (game::Critter* c : game::Critter::getCritterList()) {
        if (c->species != leech || i >= at.size()) continue;
        EXPECT_TRUE(std::isfinite(c->position.x) && std::isfinite(c->position.y));
        EXPECT_NEAR(c->position.x, at[i].x, 1e-3f);
        EXPECT_NEAR(c->position.y, at[i].y, 1e-3f);
        ++i;
    }
    EXPECT_GT(i, 0u);
    EXPECT_EQ(LeechMissionController::getLeechMissionController()->auntHealth, 5.0f);
    leech->runSpeed = run;
}

}  // namespace
