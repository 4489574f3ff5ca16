// The bobble-head meter on its own: the head's swing, the zone's move and
// the score of a shot.

#include <gtest/gtest.h>

#include <limits>

#include "elem/mud/script/LuaState.h"
#include "elem/mud/world/Sim.h"
#include "main/minigames/BobbleHeadBG.h"
#include "main/minigames/BobbleHeadItem.h"
#include "main/minigames/BobbleHeadMeter.h"
#include "main/minigames/TargetZoneItem.h"

namespace {

using game::BobbleHeadMeter;

class BobbleHeadMeterTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_tick = mud::g_secondsPerUpdateTick;
        mud::g_secondsPerUpdateTick = 1.0f / 30.0f;
    }
    void TearDown() override { mud::g_secondsPerUpdateTick = m_tick; }
    // Ticks until the head turns, from its start.
    static int ticksToTurn(BobbleHeadMeter& m) {
        int n = 0;
        while (m.getHead()->isOutward() && n < 10000) {
            m.swingStep();
            ++n;
        }
        return n;
    }
    float m_tick = 0.0f;
};

TEST_F(BobbleHeadMeterTest, TheHeadSwingsEndToEndAtItsSpeed) {
    BobbleHeadMeter m(twig::CellID::INVALID);
    EXPECT_EQ(m.getHead()->getSpeed(), 0.5f);
    m.setupRound(1.0f, 0.5f);
    // 1.5 rail units at 1 a second: 45 ticks of a thirtieth (one more where
    // the steps' sum falls short of the end), and it stops at the end.
    EXPECT_NEAR(ticksToTurn(m), 45, 1);
    EXPECT_EQ(m.getHead()->getCurrent(), -1.5f);
    int back = 0;
    while (!m.getHead()->isOutward() && back < 1000) {
        m.swingStep();
        ++back;
    }
    EXPECT_NEAR(back, 45, 1);
    EXPECT_EQ(m.getHead()->getCurrent(), 0.0f);
    // A speed that is no speed is refused.
    m.setupRound(std::numeric_limits<float>::quiet_NaN(), 0.5f);
    m.setupRound(-2.0f, 0.5f);
    EXPECT_EQ(m.getHead()->getSpeed(), 1.0f);
}

TEST_F(BobbleHeadMeterTest, TheZoneMovesToItsGoalAtTheRepositionRate) {
    BobbleHeadMeter m(twig::CellID::INVALID);
    EXPECT_FLOAT_EQ(m.getZone()->getZoneSize(), 0.4f);
    EXPECT_FLOAT_EQ(m.getZone()->getRepositionRate(), 1.6f);
    EXPECT_FALSE(m.isZoneBusy());
    m.setupRound(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(m.getZone()->getGoal(), -1.5f);
    EXPECT_TRUE(m.isZoneBusy());
    int ticks = 0;
    while (m.isZoneBusy() && ticks < 1000) {
        m.zoneStep();
        ++ticks;
    }
    // 1.5 at 1.6 a second: 0.9375 s, 29 ticks of a thirtieth.
    EXPECT_NEAR(ticks, 29, 1);
    EXPECT_EQ(m.getZone()->getCurrent(), -1.5f);
    EXPECT_EQ(m.getZone()->getInput(6), -1.5f);
}

TEST_F(BobbleHeadMeterTest, TheTuningComesFromTheScriptTable) {
    mud::initLua();
    ASSERT_EQ(
        mud::lua_dostring(g_LuaState,
                          "BopperHeadGame = { zone_size = 0.25, target_reposition_rate = 0/0 }"),
        0);
    {
        BobbleHeadMeter m(twig::CellID::INVALID);
        EXPECT_FLOAT_EQ(m.getZone()->getZoneSize(), 0.25f);
        EXPECT_FLOAT_EQ(m.getZone()->getRepositionRate(), 1.6f) << "not a number: the default";
    }
    mud::closeLua();
}

TEST_F(BobbleHeadMeterTest, AShotScoresItsDistanceFromTheZone) {
    // The head at the near end (0) or, after one long step, at the far end
    // (-1.5); the zone's centre z with half width 0.4.
    struct Case {
        float zone;
        bool far;
        float score;
    };
    const Case cases[] = {
        {-0.4f, false, 0.0f},           // the zone's near edge at 0: a hit
        {-1.1f, true, 0.0f},            // its far edge at -1.5: a hit
        {-0.75f, false, 1.0f},          // short of the zone
        {-0.75f, true, -1.5f + 1.15f},  // beyond its far edge
        {0.0f, true, -1.5f + 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.zone << (c.far ? " far" : " near"));
        BobbleHeadMeter m(twig::CellID::INVALID);
        m.getZone()->setGoal(c.zone);
        while (m.isZoneBusy()) m.zoneStep();
        m.setupRound(1000.0f, std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ(m.getZone()->getGoal(), c.zone) << "a centre that is no number is refused";
        if (c.far) m.swingStep();
        EXPECT_EQ(m.getHead()->getCurrent(), c.far ? -1.5f : 0.0f);
        EXPECT_FLOAT_EQ(m.score(), c.score);
    }
}

TEST_F(BobbleHeadMeterTest, HitsAndMissesAreOneFrameTriggers) {
    BobbleHeadMeter m(twig::CellID::INVALID);
    m.showHit();
    EXPECT_EQ(m.getHead()->getInput(6), 1.0f);
    EXPECT_EQ(m.getZone()->getInput(7), 1.0f);
    m.showMiss();
    EXPECT_EQ(m.getHead()->getInput(6), -1.0f);
    m.flyOff(game::MENUITEM_FLY_MINUS);
    EXPECT_EQ(m.getShelf()->getInput(3), -1.0f);
    EXPECT_EQ(m.getHead()->getInput(3), -1.0f);
}

}  // namespace
