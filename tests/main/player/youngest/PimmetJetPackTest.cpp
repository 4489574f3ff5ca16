/*
 * Checks the jet pack jump, the small squib, the bounce and the escape from goo by ticking them
 * over a floor or over nothing. A test either goes through start() and the buttons, with the
 * ground mode underneath, or makes the child alone and calls the function that begins the move.
 * The moves share one velocity and the child's position, and those are what the tests read. Loops
 * that wait for a landing or a death count their ticks, so a move that never ends fails instead of
 * hanging.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "YoungestWorld.h"
#include "main/inventions/ProjectileGoo.h"
#include "main/player/youngest/PimmetButtBounce.h"
#include "main/player/youngest/PimmetGroundControlMode.h"
#include "main/player/youngest/PimmetJetPackJump.h"
#include "main/player/youngest/PimmetStuckInGoo.h"
#include "main/player/youngest/PlayerOuchMode.h"

namespace {

using namespace youngest;

class PimmetJetPack : public YoungestWorld {
protected:
    // The jumper is on for each test here, since without it a jump press on the ground gives a
    // mere hop.
    PimmetJetPack() { setState("jumper", 1); }
    // A derived destructor runs before its base's, so the projectiles go before the world is torn
    // down.
    ~PimmetJetPack() override { game::Projectile::cleanup(); }
    void start(const Vec3f& at, const char* table = kSpecies) {
        child(at, table);
        ground = new game::PimmetGroundControlMode(&d);
        thread = d.dispatcher.spawn(ground);
        // One tick lets the mode run before a test presses anything.
        tick();
    }
    bool onGround() const { return thread->topFrame == ground; }
    // Presses and releases jump: one tick each.
    void tap(int button) {
        press(button, 1);
        tick();
        press(button, 0);
        tick();
    }

    game::PimmetGroundControlMode* ground = nullptr;
    bent::DispatchThread* thread = nullptr;
};

TEST_F(PimmetJetPack, ALaunchGoesForwardAndUpASquibStraightUp) {
    child(Vec3f(0, 0, 0.5f));
    // Speed 10 at 70 degrees is about 3.42 forward, along +y as she faces, and 9.40 up; the squib
    // is 5 straight up.
    const float a = 70.0f * kPi / 180.0f;
    struct Case {
        bool launch;
        Vec3f v;
    } cases[] = {{true, Vec3f(0, 10 * std::cos(a), 10 * std::sin(a))}, {false, Vec3f(0, 0, 5)}};
    for (const Case& c : cases) {
        game::pimmetJetPackJump(&d, c.launch);
        EXPECT_NEAR(d.velocity.x, c.v.x, 1e-4f);
        EXPECT_NEAR(d.velocity.y, c.v.y, 1e-4f);
        EXPECT_NEAR(d.velocity.z, c.v.z, 1e-4f);
        // Clears the jump just begun, so the next case starts without it.
        d.dispatcher.killOtherThreads();
    }
}

TEST_F(PimmetJetPack, TheBounceButtonIsAButtonOrTheAttackButton) {
    struct Case {
        const char* value;
        // 12 is still taken from the table; 13, a negative number, 0/0 (not a number) and a string
        // fall back to 4.
        int button;
    } cases[] = {{"7", 7}, {"12", 12}, {"13", 4}, {"-1", 4}, {"0/0", 4}, {"'x'", 4}};
    for (const Case& c : cases) {
        const std::string table =
            std::string("species = { pimmet = { buttBounceTrigger = ") + c.value + " } }";
        delete kid;  // no critter outlives its species
        kid = nullptr;
        game::Species::destroyAll();
        child(Vec3f(0, 0, 0.5f), table.c_str());
        EXPECT_EQ(game::pimmetBounceButton(kid), c.button) << c.value;
    }
}

TEST_F(PimmetJetPack, AHeldAttackArmsTheBounceOnlyOnceReleasedAndTheSlamLands) {
    floor();
    start(Vec3f(0, 0, 0.5f));
    press(game::BUTTON_ATTACK, 1);  // held from before the jump
    press(game::BUTTON_JUMP, 1);
    // Four ticks with attack held start no bounce: she is still rising. A release and a new press,
    // a tick apart, do start it.
    tick(4);
    ASSERT_FALSE(onGround());
    EXPECT_GT(d.velocity.z, 0.0f);
    press(game::BUTTON_ATTACK, 0);
    tick();
    press(game::BUTTON_ATTACK, 1);
    tick();
    game::PimmetButtBounce* bounce = static_cast<game::PimmetButtBounce*>(thread->topFrame);
    ASSERT_NE(thread->topFrame, ground);
    EXPECT_EQ(bounce->state, 1);  // hovering
    const float hover = kid->getPos().z;
    // State 1 holds her height for these five ticks; the drop follows.
    tick(5);
    EXPECT_FLOAT_EQ(kid->getPos().z, hover);
    int ticks = 0;
    while (!onGround() && ticks++ < 100) tick();
    ASSERT_TRUE(onGround());
    EXPECT_NEAR(kid->getPos().z, 0.5f, 0.02f);
    EXPECT_LT(ticks, 30);
}

TEST_F(PimmetJetPack, ASquibNeverBouncesAndLandsWhereItRose) {
    floor();
    child(Vec3f(0, 0, 0.5f));
    game::pimmetJetPackJump(&d, false);
    int ticks = 0;
    float top = 0.0f;
    while (!idle() && ticks++ < 100) {
        // Gives a fresh attack press on each even tick, which would start a bounce if the squib
        // allowed one.
        press(game::BUTTON_ATTACK, ticks % 2 == 0 ? 1.0f : 0.0f);
        tick();
        top = std::max(top, kid->getPos().z);
    }
    EXPECT_TRUE(idle());
    // The rise is 5 * 5 / (2 * 20) = 0.625; the tolerance leaves room for moving in whole ticks.
    EXPECT_NEAR(top - 0.5f, 25.0f / 40.0f, 0.1f);  // up at 5 under gravity 20
    EXPECT_NEAR(kid->getPos().x, 0.0f, 1e-3f);
    EXPECT_NEAR(kid->getPos().y, 0.0f, 1e-3f);
    EXPECT_NEAR(kid->getPos().z, 0.5f, 0.02f);
}

TEST_F(PimmetJetPack, ASlamOverAPitWithoutAFloorEndsInADeath) {
    // No floor() here, so the slam finds nothing to land on and has to end through the death
    // switch.
    child(Vec3f(0, 0, 10));
    game::pimmetButtBounce(&d);
    int ticks = 0;
    while (!game::deathSwitchWaiting() && ticks++ < 300) tick();
    EXPECT_TRUE(game::deathSwitchWaiting());
}

TEST_F(PimmetJetPack, TheThirdReleaseInGooBreaksHerFree) {
    floor();
    child(Vec3f(0, 0, 0.5f));
    // The test does not delete the goo itself; that is left to cleanup() in the fixture's
    // destructor.
    auto* goo = new game::Projectile_Goo(Vec3f(0, 0, 0.5f), nullptr, Vec3f(), Vec3f(), nullptr);
    game::stuckInGoo(&d, goo);
    EXPECT_NE(kid->getFeatures() & game::PimmetStuckInGoo::kStuckFeature, 0u);
    tick(2);
    // Two taps are one short: she stays down and the goo is not stopped. By the end of the third
    // tap the feature is cleared, the goo stopped and the squib under way.
    for (int i = 0; i < 2; ++i) {
        tap(game::BUTTON_JUMP);
        tick(2);  // "stuck_jump", then struggling again
    }
    EXPECT_NEAR(kid->getPos().z, 0.5f, 0.02f);  // still stuck
    EXPECT_EQ(goo->stopped, 0);
    tap(game::BUTTON_JUMP);
    EXPECT_EQ(kid->getFeatures() & game::PimmetStuckInGoo::kStuckFeature, 0u);
    EXPECT_EQ(goo->stopped, 1);
    EXPECT_GT(d.velocity.z, 0.0f);  // the squib
}

TEST_F(PimmetJetPack, GooThatWentFirstIsLeftAloneWhenAHitFreesHer) {
    floor();
    child(Vec3f(0, 0, 0.5f));
    auto* goo = new game::Projectile_Goo(Vec3f(0, 0, 0.5f), nullptr, Vec3f(), Vec3f(), nullptr);
    game::stuckInGoo(&d, goo);
    tick(2);
    game::Projectile::cleanup();  // the level let go of it
    // The goo is gone by now, yet the hit must still clear the feature, at once and without a
    // tick.
    game::playerOuchMode(&d, 1, Vec3f(1, 0, 0));
    EXPECT_EQ(kid->getFeatures() & game::PimmetStuckInGoo::kStuckFeature, 0u);
    tick(30);
    EXPECT_GT(kid->getPos().x, 0.2f);  // the knock-back ran, the escape ended
}

}  // namespace
