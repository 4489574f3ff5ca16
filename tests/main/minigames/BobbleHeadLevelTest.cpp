// The bobble-head level: shots judged by the meter, rounds from the script
// table, the track switch's moves and the win, played to its end.

#include <gtest/gtest.h>

#include "elem/mud/nodes/GameStateVar.h"
#include "main/levels/BobbleHeadGameLevel.h"
#include "main/levels/LevelTestSupport.h"
#include "main/minigames/BobbleHeadItem.h"
#include "main/minigames/BobbleHeadMeter.h"
#include "main/minigames/BobbleHeadMission.h"
#include "main/minigames/TargetZoneItem.h"
#include "main/minigames/TrackSwitchMission.h"

namespace {

float state(const char* name) { return mud::GameStateVar(name).get(); }

TEST(BobbleHeadMission, ClipsByRoundAndFireButtons) {
    const struct {
        int round;
        const char *hit, *recoil;
    } cases[] = {{0, "fire_hit", "fire_hit_recoil"},
                 {2, "fire_hit", "fire_hit_recoil"},
                 {3, "fire_hit_2", "fire_hit_recoil_2"},
                 {8, "fire_hit_3", "fire_hit_recoil_3"},
                 {9, nullptr, nullptr},
                 {-1, nullptr, nullptr}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.round);
        const char* hit = game::BobbleHeadMission::hitClip(k.round);
        const char* recoil = game::BobbleHeadMission::recoilClip(k.round);
        EXPECT_STREQ(hit != nullptr ? hit : "", k.hit != nullptr ? k.hit : "");
        EXPECT_STREQ(recoil != nullptr ? recoil : "", k.recoil != nullptr ? k.recoil : "");
    }
    bent::ControllerState pad;
    pad.initControllerState();
    EXPECT_FALSE(game::BobbleHeadMission::firePressed(&pad));
    pad.buttons[game::BUTTON_JUMP] = 1.0f;
    EXPECT_TRUE(game::BobbleHeadMission::firePressed(&pad));
    pad.acknowledgeAll();
    EXPECT_FALSE(game::BobbleHeadMission::firePressed(&pad)) << "a press counts once";
    // A binding past the pad's buttons never fires.
    const uint8_t attack = game::BUTTON_ATTACK;
    game::BUTTON_ATTACK = 200;
    pad.initControllerState();
    EXPECT_FALSE(game::BobbleHeadMission::firePressed(&pad));
    game::BUTTON_ATTACK = attack;
    EXPECT_FALSE(game::BobbleHeadMission::firePressed(nullptr));
}

class BobbleHeadLevelTest : public LevelTest {
protected:
    static game::BobbleHeadGameLevel* level() {
        game::BaseLevel* l = game::BaseLevel::activeLevel;
        return l != nullptr && l->isBobbleHeadGameLevel() != nullptr
                   ? static_cast<game::BobbleHeadGameLevel*>(l)
                   : nullptr;
    }
    // Presses the attack button on ticks where the head is in the zone and
    // no shot is under way (misses otherwise when miss is set), until the
    // level reads the score or n ticks went by; the ticks taken, -1 when
    // it never did.
    static int playUntil(float score, int n, bool miss = false) {
        for (int i = 1; i <= n; ++i) {
            game::BobbleHeadGameLevel* l = level();
            if (l == nullptr) return -1;
            const bool ready = !l->isTransition();
            if (ready && (l->getScore() == 0.0f || miss))
                press(0, game::BUTTON_ATTACK);
            else
                release(0, game::BUTTON_ATTACK);
            tick();
            if (state("mini_mission_score") == score) return i;
        }
        return -1;
    }
};

// Each hit is a round; the switch moves every third hit, and after the
// ninth and its last clip the level reads 11 and the script takes the
// squad back to the rooms.
TEST_F(BobbleHeadLevelTest, NineHitsMoveTheSwitchThreeTimesAndWin) {
    start("loc/levels/bobblehead");
    ASSERT_NE(level(), nullptr);
    EXPECT_EQ(state("mini_mission_score"), 0.0f);
    ASSERT_NE(level()->getMeter(), nullptr);
    tick(3);
    game::TrackSwitchMission* sw = level()->getTrackSwitch();
    ASSERT_NE(sw, nullptr) << "the track switch announced itself";
    // Round 0 of the table: the zone heads for 0.5 of the rail.
    EXPECT_FLOAT_EQ(level()->getMeter()->getZone()->getGoal(), -0.75f);
    ASSERT_GT(playUntil(1.0f, 2000), 0);
    EXPECT_EQ(level()->getRound(), 1);
    EXPECT_FLOAT_EQ(level()->getMeter()->getZone()->getGoal(), -1.5f * 0.3f);
    ASSERT_GT(playUntil(3.0f, 4000), 0);
    EXPECT_EQ(sw->hitCount, 3);
    tick(2);
    EXPECT_GE(sw->state, 2) << "moved once";
    ASSERT_GT(playUntil(11.0f, 12000), 0);
    EXPECT_EQ(level()->getRound(), 9);
    EXPECT_EQ(sw->hitCount, 9);
    EXPECT_EQ(sw->state, 7);
    release(0, game::BUTTON_ATTACK);
    EXPECT_GT(tickUntilLeft("loc/levels/bobblehead", 200), 0);
    EXPECT_EQ(active(), "loc/levels/rooms");
    EXPECT_EQ(state("bobblehead_script"), 2.0f);
}

// A miss shows on the meter and keeps the round; a shot while the level is
// in transition is not taken.
TEST_F(BobbleHeadLevelTest, AMissKeepsTheRound) {
    start("loc/levels/bobblehead");
    ASSERT_NE(level(), nullptr);
    for (int i = 0; i < 400; ++i) {
        game::BobbleHeadGameLevel* l = level();
        if (!l->isTransition() && l->getScore() != 0.0f) break;
        tick();
    }
    ASSERT_NE(level()->getScore(), 0.0f);
    press(0, game::BUTTON_ATTACK);
    tick();
    release(0, game::BUTTON_ATTACK);
    tick();
    EXPECT_TRUE(level()->isTransition()) << "the miss clip plays";
    tick(60);
    EXPECT_EQ(level()->getRound(), 0);
    EXPECT_EQ(state("mini_mission_score"), 0.0f);
}

// A track switch that goes takes itself out of the level; the level then
// reports the win itself after the ninth round.
TEST_F(BobbleHeadLevelTest, WithoutATrackSwitchTheNinthRoundWins) {
    start("loc/levels/bobblehead");
    tick(3);
    game::BobbleHeadGameLevel* l = level();
    ASSERT_NE(l, nullptr);
    ASSERT_NE(l->getTrackSwitch(), nullptr);
    for (game::Critter* c : game::Critter::getCritterList())
        if (c->species != nullptr && c->species->name == "trackswitch")
            static_cast<game::AIDispatch*>(c->control)->killOtherThreads();
    EXPECT_EQ(l->getTrackSwitch(), nullptr);
    for (int r = 1; r < 9; ++r) {
        l->newLevel();
        EXPECT_EQ(state("mini_mission_score"), float(r));
    }
    l->newLevel();
    EXPECT_EQ(state("mini_mission_score"), 11.0f);
    // Rounds past the table take its defaults: zone centre 0, speed 1.
    l->newLevel();
    EXPECT_FLOAT_EQ(l->getMeter()->getZone()->getGoal(), 0.0f);
    EXPECT_FLOAT_EQ(l->getMeter()->getHead()->getSpeed(), 1.0f);
}

}  // namespace
