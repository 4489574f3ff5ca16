/*
 * Checks what a hit does to the youngest: the brake on her speed, the knock-back, the lost health
 * and the spell of grace. The brake is tried on a bare dispatch; the other tests put a child in a
 * small level, hit her and tick the world until the flight, the grace or her death shows. Health
 * and the debug options are shared game state, so the order of hits within a test matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "YoungestWorld.h"
#include "elem/bent/core/DebugOption.h"
#include "elem/mud/world/LevelSwitchRequest.h"
#include "elem/mud/world/SimSignals.h"
#include "main/player/modes/FallMode.h"
#include "main/player/youngest/InvulnerableMode.h"
#include "main/player/youngest/PimmetKnockBack.h"
#include "main/player/youngest/PlayerOuchMode.h"

namespace {

using namespace youngest;

using PlayerOuch = YoungestWorld;

TEST(PlayerBrake, TheImpulseTakesSpeedAndKeepsTheDirection) {
    struct Case {
        Vec3f v;
        float impulse;
        Vec3f want;
    } cases[] = {
        {Vec3f(4, 0, 0), 5, Vec3f()},          // stops dead
        {Vec3f(0, 8, 0), 5, Vec3f(0, 3, 0)},   // continues at 3
        {Vec3f(0, 8, 0), -3, Vec3f(0, 8, 0)},  // a negative impulse speeds nothing up
        {Vec3f(), 0, Vec3f()},                 // no speed, no division
        {Vec3f(1e-7f, 0, 0), -1, Vec3f()},
    };
    for (const Case& c : cases) {
        game::PlayerDispatch d;
        d.velocity = c.v;
        game::applyBrakeImpulse(&d, c.impulse);
        EXPECT_NEAR(d.velocity.x, c.want.x, 1e-5f);
        EXPECT_NEAR(d.velocity.y, c.want.y, 1e-5f);
        // The comparisons allow 1e-5, more than the last case's whole speed; what that case really
        // guards is that a tiny length does not turn into infinity or NaN.
        EXPECT_TRUE(std::isfinite(d.velocity.length()));
    }
}

// The hit's direction is flattened and scaled to a speed of 10, so (3, 4, 0) gives (6, 8, 0). In
// the third case 1e-30 squared underflows to zero in a float, so the sideways length counts as
// none and she flies backwards.
TEST_F(PlayerOuch, TheKnockBackFliesAlongTheHitOrBackwardsWhenItHasNoSideways) {
    floor();
    struct Case {
        Vec3f direction, want;
    } cases[] = {
        {Vec3f(1, 0, 0), Vec3f(1, 0, 0)},
        {Vec3f(3, 4, 0), Vec3f(0.6f, 0.8f, 0)},
        {Vec3f(0, 1e-30f, 5), Vec3f(0, -1, 0)},  // from straight above: backwards
        {Vec3f(), Vec3f(0, -1, 0)},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        // A new child for every case, 10 further along x, so no flight starts where an earlier one
        // ended.
        child(Vec3f(x += 10.0f, 0, 0.5f));
        game::pimmetKnockBack(&d, c.direction);
        tick();
        const Vec3f v = d.velocity;
        ASSERT_TRUE(std::isfinite(v.length()));
        EXPECT_NEAR(v.x, 10 * c.want.x, 1e-3f) << c.direction.x << "," << c.direction.y;
        EXPECT_NEAR(v.y, 10 * c.want.y, 1e-3f);
        // Landed, slumped and up again: the flight ends by itself.
        tick(10);
        EXPECT_TRUE(idle());
    }
}

TEST_F(PlayerOuch, KnockedIntoADeepPitSheFallsToHerDeath) {
    // Only the pit's floor, far below: the flight never lands.
    level({quad(Vec3f(-50, -50, -200), Vec3f(50, -50, -200), Vec3f(50, 50, -200),
                Vec3f(-50, 50, -200))});
    child(Vec3f(0, 0, 0.5f));
    d.dispatcher.spawn(new game::PimmetKnockBack(&d, Vec3f(1, 0, 0)));
    int ticks = 0;
    while (!game::deathSwitchWaiting() && ticks++ < 400) tick();
    EXPECT_TRUE(game::deathSwitchWaiting());
    // The loop stops in the tick the death is asked for, so her height here shows that it came
    // deep in the fall and not at the edge.
    EXPECT_LT(kid->getPos().z, -150.0f);
}

TEST_F(PlayerOuch, AHitCostsHealthThrowsHerAndGivesThreeSecondsOfGrace) {
    floor();
    child(Vec3f(0, 0, 0.5f));
    game::playerOuchMode(&d, 10, Vec3f(1, 0, 0));
    EXPECT_FLOAT_EQ(game::globals.getGroupHealth(), 90.0f);
    tick();
    EXPECT_EQ(kid->invulnerable, 1);
    EXPECT_EQ(kid->targetable, 0);
    EXPECT_GT(kid->getPos().x, 0.1f);  // thrown along the hit
    // 3 x 29.97 is 89.91, cut to 89. One tick has passed, so the next 87 make 88 with the grace
    // still on, and two more make 90 with it over.
    const int grace = int(3.0f * 29.97f);
    tick(grace - 2);
    EXPECT_EQ(kid->invulnerable, 1);
    tick(2);
    EXPECT_EQ(kid->invulnerable, 0);
    EXPECT_EQ(kid->targetable, 1);

    // God mode keeps the grace for as long as it is on.
    bent::DebugOptionShared* god = bent::DebugOption::findShared("cheater cheater/god mode");
    ASSERT_NE(god, nullptr);
    god->value = 1;
    game::playerOuchMode(&d, 10, Vec3f(1, 0, 0));
    tick(grace + 10);
    EXPECT_EQ(kid->invulnerable, 1);
    god->value = 0;
    // The three seconds ran out long ago, so a single tick without god mode ends the grace.
    tick();
    EXPECT_EQ(kid->invulnerable, 0);
}

TEST_F(PlayerOuch, NoHitLandsDuringALevelSwitchAndTheLastOneRestartsTheLevel) {
    floor();
    child(Vec3f(0, 0, 0.5f));
    LevelSwitchRequest waiting{};
    sim.signals->pendingLevelSwitch = &waiting;
    game::playerOuchMode(&d, 10, Vec3f(1, 0, 0));
    // The request is a local of this test, so the pointer to it is cleared as soon as the hit has
    // been refused.
    sim.signals->pendingLevelSwitch = nullptr;
    EXPECT_FLOAT_EQ(game::globals.getGroupHealth(), 100.0f);
    EXPECT_TRUE(idle());

    // The refused hit left health at 100, so this one takes exactly all of it. The level restarts
    // in place of a throw.
    game::playerOuchMode(&d, 100, Vec3f(1, 0, 0));
    EXPECT_TRUE(game::deathSwitchWaiting());
    EXPECT_TRUE(idle());  // no grace, no flight
}

}  // namespace
