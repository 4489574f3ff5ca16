// The shooting gallery's rules that need no level: the target's hit
// points and splashes, the egg's elevation, the shooters' choices, the
// reticle's moves and the pellet's aim, and the controller without a
// heads-up display.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "elem/bent/gamecube/Controller.h"
#include "main/levels/MiniGameLevelRules.h"
#include "main/levels/ShootingGalleryLevel.h"
#include "main/minigames/GalleryEggAttackMission.h"
#include "main/minigames/GalleryShooterMission1.h"
#include "main/minigames/GalleryShooterMission3.h"
#include "main/minigames/ShootingGalleryController.h"

namespace {

using game::GalleryTargetMission;
using game::ShootingGalleryController;
using game::ShootingGalleryLevel;

// The squad health becomes whole hit points, never 0 while any is left.
TEST(GalleryTargetMission, HitPointsComeFromTheSquadHealthRoundedUpAndAtLeastOne) {
    const struct {
        float health;
        int points;
    } cases[] = {{10.0f, 10},     {2.2f, 3},  {0.5f, 1},
                 {0.0f, 1},       {-4.0f, 1}, {std::numeric_limits<float>::quiet_NaN(), 1},
                 {1e30f, 1000000}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.health);
        EXPECT_EQ(GalleryTargetMission::hitPointsFor(k.health), k.points);
    }
}

TEST(GalleryTargetMission, TheSplashFollowsTheThrowersFirstLetter) {
    const struct {
        const char* species;
        const char* splash;
    } cases[] = {{"butler_shooter", "characters/butler_shooter_2/fx_fish_splat"},
                 {"crab", "menus/shooting_gallery/fx_clawswipe"},
                 {"gallery_runner", "menus/shooting_gallery/fx_egg_splat"},
                 {"", "menus/shooting_gallery/fx_egg_splat"},
                 {nullptr, "menus/shooting_gallery/fx_egg_splat"}};
    for (const auto& k : cases) EXPECT_STREQ(GalleryTargetMission::splashFor(k.species), k.splash);
}

// Below the hand the egg flies flat; above it at the straight line's
// angle raised; straight above or below, or raised to the vertical, none.
TEST(GalleryEggAttackMission, TheEggsElevationNeedsAGroundOffsetAndStaysBelowTheVertical) {
    const bent::Vec3f hand(0, 0, 1);
    const struct {
        bent::Vec3f aim;
        float raise;
        bool thrown;
        float elevation;
    } cases[] = {
        {{4, 0, 0}, 0.3f, true, 0.05f},
        {{4, 0, 1}, 0.3f, true, 0.05f},
        {{3, 0, 4}, 0.2f, true, std::acos(3.0f / std::sqrt(18.0f)) + 0.2f},
        {{0, 0, 5}, 0.2f, false, 0},
        {{0, 0, -5}, 0.2f, false, 0},
        {{0.1f, 0, 9}, 0.35f, false, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.aim.x << "," << k.aim.y << "," << k.aim.z);
        float e = -1.0f;
        ASSERT_EQ(game::galleryEggElevation(hand, k.aim, k.raise, &e), k.thrown);
        if (k.thrown) {
            EXPECT_NEAR(e, k.elevation, 1e-5f);
        }
    }
}

// Ten points: it runs on at least to point 7, may stop from there on (a
// draw of 0) and always stops at the last.
TEST(GalleryShooterMission1, TheRunnerStopsOnlyNearTheEndOfItsPath) {
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(game::GalleryShooterMission1::runOn(i, 10, 0)) << i;
    for (int i = 7; i < 9; ++i) {
        EXPECT_FALSE(game::GalleryShooterMission1::runOn(i, 10, 0)) << i;
        EXPECT_TRUE(game::GalleryShooterMission1::runOn(i, 10, 2)) << i;
    }
    EXPECT_FALSE(game::GalleryShooterMission1::runOn(9, 10, 1));
    EXPECT_FALSE(game::GalleryShooterMission1::runOn(0, 1, 1)) << "a single point is the last";
}

// The hider never shoots twice in a row and peeks after idling.
TEST(GalleryShooterMission3, TheHiderNeverShootsTwiceInARow) {
    using H = game::GalleryShooterMission3;
    const int expected[5][4] = {// last: none, idled, peeked, shot
                                {H::SHOOT, H::SHOOT, H::SHOOT, H::WAIT},
                                {H::SHOOT, H::SHOOT, H::SHOOT, H::WAIT},
                                {H::PEEK, H::PEEK, H::PEEK, H::PEEK},
                                {H::WAIT, H::PEEK, H::WAIT, H::WAIT},
                                {H::WAIT, H::PEEK, H::WAIT, H::WAIT}};
    const int last[4] = {H::NONE, H::IDLED, H::PEEKED, H::SHOT};
    for (unsigned draw = 0; draw < 5; ++draw)
        for (int l = 0; l < 4; ++l)
            EXPECT_EQ(H::chooseNext(draw, last[l]), expected[draw][l]) << draw << " after " << l;
}

TEST(GalleryShooterMission3, TheArgumentsNameTheVariants) {
    const struct {
        const char* args;
        int hider, jumper;
    } cases[] = {{nullptr, 0, 0}, {"", 0, 0},      {"duck", 0, 1},
                 {"left", 1, 0},  {"right", 2, 1}, {"anything", 3, 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.args != nullptr ? k.args : "null");
        EXPECT_EQ(game::hiderVariant(k.args), k.hider);
        EXPECT_EQ(game::jumperVariant(k.args), k.jumper);
    }
}

// 20.5 pixels a frame at full deflection, twice with a camera-reset
// button, held within the buffer; a stick that is not a number is still.
TEST(ShootingGalleryLevel, TheReticleMovesByTheStickAndStaysOnTheScreen) {
    const bent::Vec2f buffer(640, 480);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        bent::Vec2f from, stick;
        bool fast;
        bent::Vec2f to;
    } cases[] = {
        {{0, 0}, {1, 0}, false, {20.5f, 0}},       {{0, 0}, {0, -1}, true, {0, -41}},
        {{310, 0}, {1, 1}, false, {320, 20.5f}},   {{0, -230}, {-1, -1}, true, {-41, -240}},
        {{5, 5}, {nan, 0.5f}, false, {5, 15.25f}}, {{100, 50}, {0, 0}, false, {100, 50}},
    };
    for (const auto& k : cases) {
        const bent::Vec2f c = ShootingGalleryLevel::moveCursor(k.from, k.stick, k.fast, buffer);
        EXPECT_FLOAT_EQ(c.x, k.to.x);
        EXPECT_FLOAT_EQ(c.y, k.to.y);
    }
    // No buffer yet: the reticle stays at the centre.
    const bent::Vec2f c = ShootingGalleryLevel::moveCursor({0, 0}, {1, 1}, false, {0, 0});
    EXPECT_EQ(c.x, 0.0f);
    EXPECT_EQ(c.y, 0.0f);
}

// The pellet flies at the segment's hit, unless that lies at the start;
// a ray of no length fires nothing.
TEST(ShootingGalleryLevel, ThePelletFliesAtTheHitUnlessItLiesAtTheStart) {
    const bent::Vec3f start(1, 2, 3), ray(0, 30, 0);
    bent::Vec3f u;
    ASSERT_TRUE(ShootingGalleryLevel::pelletDirection(start, ray, true, {4, 6, 3}, &u));
    EXPECT_NEAR(u.x, 0.6f, 1e-6f);
    EXPECT_NEAR(u.y, 0.8f, 1e-6f);
    ASSERT_TRUE(ShootingGalleryLevel::pelletDirection(start, ray, true, start, &u));
    EXPECT_NEAR(u.y, 1.0f, 1e-6f) << "a hit at the start keeps the ray";
    ASSERT_TRUE(ShootingGalleryLevel::pelletDirection(start, ray, false, {9, 9, 9}, &u));
    EXPECT_NEAR(u.y, 1.0f, 1e-6f);
    EXPECT_FALSE(ShootingGalleryLevel::pelletDirection(start, {0, 0, 0}, false, start, &u));
}

// The reticle's place on the overlay and the ray through it: the centre
// looks straight ahead, the right edge sits at overlay x -3.2.
TEST(ShootingGalleryLevel, TheRayAndTheOverlayFollowTheCursor) {
    bent::Mat4f m;
    ASSERT_TRUE(game::minigamerules::overlayPlacement({320, -240}, {640, 480}, &m));
    EXPECT_FLOAT_EQ(m.getRow(3).x, -3.2f);
    EXPECT_FLOAT_EQ(m.getRow(3).y, 0.0f);
    EXPECT_FLOAT_EQ(m.getRow(3).z, -2.4f) << "the overlay's top is its +z";
    EXPECT_FALSE(game::minigamerules::overlayPlacement({0, 0}, {640, 0}, &m));
    bent::Vec3f v;
    ASSERT_TRUE(game::minigamerules::rayDirection({0, 0}, {640, 480}, 70, &v));
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_FALSE(game::minigamerules::rayDirection({0, 0}, {0, 0}, 70, &v));
}

// Button indices from the tables: one past the pad's buttons is never
// pressed.
TEST(ShootingGalleryLevel, AButtonIndexPastThePadIsNeverPressed) {
    bent::ControllerState pad;
    pad.initControllerState();
    pad.buttons[3] = 1.0f;
    EXPECT_TRUE(game::minigamerules::buttonFresh(&pad, 3));
    pad.acknowledgeAll();
    EXPECT_TRUE(game::minigamerules::buttonDown(&pad, 3));
    EXPECT_FALSE(game::minigamerules::buttonFresh(&pad, 3));
    EXPECT_FALSE(game::minigamerules::buttonDown(&pad, bent::kControllerButtonCount));
    EXPECT_FALSE(game::minigamerules::buttonDown(&pad, 255));
    EXPECT_FALSE(game::minigamerules::buttonDown(nullptr, 3));
}

// Without a heads-up display there is no meter, and hits change no squad
// health; a target mission that goes leaves no target behind.
TEST(ShootingGalleryController, WithoutAHudThereIsNoMeterAndAGoneTargetIsForgotten) {
    ASSERT_EQ(ShootingGalleryController::getShootingGalleryController(), nullptr)
        << "only a level makes the gallery";
    EXPECT_EQ(ShootingGalleryController::galleryTarget(), nullptr);
    ShootingGalleryController* g = ShootingGalleryController::make();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(ShootingGalleryController::make(), g) << "one at a time";
    EXPECT_EQ(g->meter, nullptr);
    {
        GalleryTargetMission target;
        g->assignTargetCritter(&target);
        EXPECT_EQ(g->getTarget(), nullptr) << "a mission without a critter aims at nothing";
        EXPECT_FALSE(g->isGameOver());
        target.state = GalleryTargetMission::REPORTED;
        EXPECT_TRUE(g->isGameOver());
        g->targetHurt();
    }
    EXPECT_EQ(g->target, nullptr);
    EXPECT_FALSE(g->isGameOver());
    ShootingGalleryController::clean();
    EXPECT_EQ(ShootingGalleryController::getShootingGalleryController(), nullptr);
}

// The target's states: hurt once dead changes nothing; any name is taken.
TEST(GalleryTargetMission, DeadStaysDeadAndEveryConditionIsHandled) {
    GalleryTargetMission m;
    m.state = GalleryTargetMission::TRACKING;
    EXPECT_TRUE(m.handleException(nullptr));
    EXPECT_TRUE(m.handleException("other"));
    EXPECT_EQ(m.state, int(GalleryTargetMission::TRACKING));
    EXPECT_TRUE(m.handleException("hurt"));
    EXPECT_EQ(m.state, int(GalleryTargetMission::HURT));
    m.handleException("dead");
    EXPECT_EQ(m.state, int(GalleryTargetMission::DEAD));
    m.handleException("hurt");
    EXPECT_EQ(m.state, int(GalleryTargetMission::DEAD));
    m.state = GalleryTargetMission::REPORTED;
    m.handleException("hurt");
    m.handleException("dead");
    EXPECT_EQ(m.state, int(GalleryTargetMission::REPORTED));
}

// The jumper: hit during its jump it dies at once, otherwise it flinches.
TEST(GalleryShooterMission4, AHitDuringTheJumpKills) {
    using J = game::GalleryShooterMission4;
    const struct {
        int from;
        const char* name;
        int to;
    } cases[] = {{J::J_JUMP, "hurt", J::J_DEAD}, {J::J_LANDED, "hurt", J::J_DEAD},
                 {J::J_IDLE, "hurt", J::J_HURT}, {J::J_SHOOT, "hurt", J::J_HURT},
                 {J::J_IDLE, "dead", J::J_DEAD}, {J::J_FADE, "hurt", J::J_FADE},
                 {J::J_DEAD, "dead", J::J_DEAD}, {J::J_IDLE, nullptr, J::J_IDLE}};
    for (const auto& k : cases) {
        J m(nullptr, 0);
        m.state = k.from;
        EXPECT_TRUE(m.handleException(k.name));
        EXPECT_EQ(m.state, k.to) << k.from << " " << (k.name != nullptr ? k.name : "null");
    }
}

}  // namespace
