#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../critters/CritterWorld.h"
#include "main/critters/AIDispatch.h"
#include "main/enemies/EnemiesModule.h"
#include "main/enemies/ThrowerAttackMission.h"

namespace {

// A thrower that records the timer each handler sees and throws nowhere.
class Recorder : public game::ThrowerAttackMission {
public:
    using ThrowerAttackMission::ThrowerAttackMission;
    float calculateThrowDistance() const override { return 3.0f; }
    bent::DispatchResult handleThrow() override {
        seen.push_back({state, timer});
        return ThrowerAttackMission::handleThrow();
    }
    bent::DispatchResult handlePause() override {
        seen.push_back({state, timer});
        return ThrowerAttackMission::handlePause();
    }
    struct Seen {
        int state;
        float timer;
    };
    std::vector<Seen> seen;
};

// The cycle in a world with no squad: no active child.
class ThrowerWorld : public CritterWorld {
protected:
    ThrowerWorld() {
        game::initEnemiesModule();
        mud::g_secondsPerUpdateTick = 1.0f / 29.97f;
    }
    ScopedValue<float> savedTick_{mud::g_secondsPerUpdateTick};
    game::Critter* thrower(const char* extra) {
        const std::string table =
            "species = { pitcher = { turnSpeed = 90, " + std::string(extra) + " } }";
        game::Critter* c = make(species(table.c_str(), "pitcher"), bent::Vec3f(0, 0, 1));
        dispatch = static_cast<game::AIDispatch*>(c->control);
        return c;
    }
    Recorder* push(game::Critter* c) {
        auto* m = new Recorder(c);
        bent::Dispatcher::ScopedSpawn scope(dispatch);
        dispatch->push(m);
        return m;
    }
    game::AIDispatch* dispatch = nullptr;
};

// Init runs with the first frame of the throw, whose timer is 0; without
// a child the throw still plays out and the pause then ends the mission.
TEST_F(ThrowerWorld, EachStateStartsAtTimerZeroAndNoChildEndsItFromThePause) {
    game::Critter* c = thrower("attackPause = 0.5");
    Recorder* m = push(c);
    EXPECT_EQ(c->alert, 1) << "alerted while it lives";
    EXPECT_EQ(m->update(), bent::DISPATCH_YIELD);
    ASSERT_EQ(m->seen.size(), 1u);
    EXPECT_EQ(m->seen[0].state, game::ThrowerAttackMission::THROW);
    EXPECT_EQ(m->seen[0].timer, 0.0f);
    // The throw plays out, then the pause finds no child.
    bent::DispatchResult r = bent::DISPATCH_YIELD;
    for (int i = 0; i < 300 && r == bent::DISPATCH_YIELD; ++i) r = m->update();
    EXPECT_EQ(r, bent::DISPATCH_POP);
    ASSERT_GE(m->seen.size(), 3u);
    EXPECT_GT(m->seen[1].timer, 0.0f);
    EXPECT_EQ(m->seen.back().state, game::ThrowerAttackMission::PAUSE);
    EXPECT_EQ(m->seen.back().timer, 0.0f) << "the pause's first call";
    EXPECT_EQ(m->seen[m->seen.size() - 2].state, game::ThrowerAttackMission::THROW);
    EXPECT_EQ(m->launches, 0);

    m->state = 9;
    EXPECT_EQ(m->update(), bent::DISPATCH_YIELD) << "a state out of range only yields";
    EXPECT_EQ(m->state, 9);
    dispatch->killOtherThreads();
    EXPECT_EQ(c->alert, 0) << "cleared with it";
}

// With no child, and with no marker on a body-less critter, the launch
// direction is the facing, and nothing is ever launched.
TEST_F(ThrowerWorld, WithoutAChildItThrowsAlongItsFacingAndWithoutAMarkerNotAtAll) {
    game::Critter* c = thrower("missileFX = \"fx/none\"");
    Recorder* m = push(c);
    m->setDispatch(dispatch);
    const bent::Vec3f f = m->calculateLaunchDirection(0.2f);
    const bent::Vec3f facing = c->orientation.transformYAxis();
    EXPECT_FLOAT_EQ(f.x, facing.x);
    EXPECT_FLOAT_EQ(f.y, facing.y);
    ASSERT_NE(m->whyNoLaunch(), nullptr);
    EXPECT_NE(std::string(m->whyNoLaunch()).find("marker"), std::string::npos);
    m->launchWeapon(3.0f, nullptr);
    EXPECT_EQ(m->launches, 0);
    EXPECT_EQ(game::EggThrowerAttackMission::rangeAtLaunchHeight(
                  bent::Vec3f(0, 0, 1), bent::Vec3f(0, 0, 3), 0.349f, 20.0f),
              0.0f)
        << "straight above: no arc";
    EXPECT_EQ(game::EggThrowerAttackMission::rangeAtLaunchHeight(
                  bent::Vec3f(0, 0, 1), bent::Vec3f(3, 0, 1), 0.349f, 0.0f),
              0.0f)
        << "no gravity: no arc";
    EXPECT_NEAR(game::EggThrowerAttackMission::rangeAtLaunchHeight(
                    bent::Vec3f(0, 0, 1), bent::Vec3f(3, 0, 1), 0.349f, -20.0f),
                3.0f, 1e-3f)
        << "level ground: the range is the distance, whatever the sign";
    const bent::Vec3f still = game::EggThrowerAttackMission::leadPoint(
        bent::Vec3f(0, 0, 1), bent::Vec3f(3, 0, 0), bent::Vec3f(NAN, 0, 0), 0.349f, 20.0f);
    EXPECT_EQ(still.x, 3.0f) << "a velocity that is no number is not led";
}

}  // namespace
