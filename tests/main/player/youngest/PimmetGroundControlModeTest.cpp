/*
 * Runs the child's walking mode on small made-up levels and checks its state, position and
 * animation after a number of ticks. Each test lays the ground first, then calls start(), which
 * makes the child and spawns the mode on the dispatcher, and from there feeds it through the stick
 * and the buttons before ticking. The targeter is global, so what a test sets there outlives the
 * mode. Deleting the thread ends the mode early, where a test looks at what is left behind or goes
 * on to spawn another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "YoungestWorld.h"
#include "elem/bent/math/Vec2f.h"
#include "elem/mud/world/Coords.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/player/youngest/PimmetGroundControlMode.h"
#include "main/player/youngest/PimmetJetPackJump.h"

namespace {

using namespace youngest;

// Counts the damage it is sent.
struct Target : mud::Thing {
    void onMessage(const mud::Message& m) override {
        if (m.type != game::TandrelDamageMessage::kType) return;
        ++hits;
        kind = m.as<game::TandrelDamageMessage>().damageType;
    }
    // kind stays -1 until a hit arrives, so a damage type of 0 could not pass for no hit.
    int hits = 0, kind = -1;
};

class PimmetGround : public YoungestWorld {
protected:
    void start(const Vec3f& at, const char* table = kSpecies) {
        child(at, table);
        ground = new game::PimmetGroundControlMode(&d);
        thread = d.dispatcher.spawn(ground);
    }
    // A jump puts its own frame on top of the thread and the ground mode shows again once she
    // lands, so the top frame tells the two apart.
    bool onGround() const { return thread->topFrame == ground; }

    game::PimmetGroundControlMode* ground = nullptr;
    bent::DispatchThread* thread = nullptr;
};

TEST_F(PimmetGround, OutsideSideScrollerSheWalksWhereTheStickPoints) {
    floor();
    start(Vec3f(0, 0, 0.5f));
    game::Targeter* t = game::Targeter::getGlobalTargeter();
    t->defaultDetectRange = 3.0f;
    d.controller.mainStick = bent::Vec2f(1, 0);
    tick(40);
    EXPECT_EQ(ground->state, game::PimmetGroundControlMode::kStateWalk);
    EXPECT_GT(kid->getPos().x, 2.0f);
    EXPECT_NEAR(kid->getPos().y, 0.0f, 0.05f);
    EXPECT_NEAR(kid->getPos().z, 0.5f, 0.05f);
    EXPECT_NEAR(kid->getOrient().transformYAxis().x, 1.0f, 0.05f);
    EXPECT_FLOAT_EQ(t->detectRange, 0.5f);
    // The running mode narrows the global targeter's range to 0.5; its end puts back the default,
    // 3 here.
    delete thread;
    EXPECT_FLOAT_EQ(t->detectRange, 3.0f);
}

TEST_F(PimmetGround, AJumpWithoutTheJumperHopsAndWithItLaunches) {
    floor();
    start(Vec3f(0, 0, 0.5f));
    tick();
    press(game::BUTTON_JUMP, 1);
    // Without "jumper" the probe answers false and plays the hop itself, so the ground mode stays
    // on top.
    EXPECT_FALSE(ground->probeJump());
    EXPECT_EQ(kid->getAnimId(), game::critteranim::find("hop"));
    tick();
    EXPECT_TRUE(onGround());
    EXPECT_NE(d.controller.acknowledged[game::BUTTON_JUMP], 0);  // consumed
    // The button goes up for a tick so that the next press is a new one.
    press(game::BUTTON_JUMP, 0);
    tick();
    setState("jumper", 1);
    // Given a value first, so that its clearing by the launch can be seen.
    ground->slideVelocity = Vec3f(1, 0, 0);
    press(game::BUTTON_JUMP, 1);
    tick();
    ASSERT_FALSE(onGround());
    EXPECT_EQ(ground->slideVelocity, Vec3f());
    EXPECT_GT(kid->getPos().z, 0.5f);
    // The count ends the wait after 200 ticks, so a jump that never lands fails the check below
    // instead of hanging the test.
    int ticks = 0;
    while (!onGround() && ticks++ < 200) tick();
    EXPECT_TRUE(onGround());
    EXPECT_NEAR(kid->getPos().z, 0.5f, 0.05f);
    EXPECT_FALSE(game::deathSwitchWaiting());
}

TEST_F(PimmetGround, FidgetsNeverRepeatTheLastOne) {
    floor();
    start(Vec3f(0, 0, 0.5f));
    tick();
    std::vector<int> seen;
    for (int i = 0; i < 100; ++i) {
        // A timer just above zero runs out within this one update, which makes a fidget start on
        // each pass.
        ground->fidgetTimer = 1e-4f;
        ground->updateIdleAnim();
        seen.push_back(ground->lastFidget);
    }
    // The first pick is 1 to 3; from the second pick on, 4 is allowed as well.
    EXPECT_GE(seen[0], 1);
    EXPECT_LE(seen[0], 3);
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_NE(seen[i], seen[i - 1]);
        EXPECT_GE(seen[i], 1);
        EXPECT_LE(seen[i], 4);
    }
    // The timer is drawn again once the fidget has played.
    ground->fidgetTimer = 0.0f;
    ground->updateIdleAnim();
    EXPECT_GE(ground->fidgetTimer, 5.0f);
    EXPECT_LT(ground->fidgetTimer, 10.0f);
}

TEST_F(PimmetGround, FidgetTimesGivenTheWrongWayRoundAreSwapped) {
    floor();
    start(Vec3f(0, 0, 0.5f),
          "species = { pimmet = { baseCollisionRadius = 0.25, collisionAspectRatio = 2,"
          " fidgetMinTime = 8, fidgetMaxTime = 2 } }");
    // One draw could fall in range by luck, hence fifty: with 8 and 2 swapped each must lie
    // between 2 and 8.
    for (int i = 0; i < 50; ++i) {
        ground->calcTimeToFidget();
        EXPECT_GE(ground->fidgetTimer, 2.0f);
        EXPECT_LE(ground->fidgetTimer, 8.0f);
    }
}

TEST_F(PimmetGround, SheSlidesDownSteepGroundButStandsOnGentleGround) {
    struct Case {
        float degrees;
        bool slides;
    } cases[] = {{45, true}, {25, false}, {0, false}};
    // One slope per case side by side, downhill along +y, the way she faces.
    std::vector<reswrite::CollisionMeshDesc> slopes;
    for (int i = 0; i < 3; ++i) {
        // The surface is at height -k * y, so it passes through z = 0 at y = 0. The slopes are 40
        // wide and centred at x = 0, 50 and 100, which leaves gaps of 10 between them.
        const float k = std::tan(cases[i].degrees * kPi / 180.0f), x = 50.0f * float(i);
        slopes.push_back(quad(Vec3f(x - 20, -20, 20 * k), Vec3f(x + 20, -20, 20 * k),
                              Vec3f(x + 20, 20, -20 * k), Vec3f(x - 20, 20, -20 * k)));
    }
    level(slopes);
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.degrees);
        // Dividing by the cosine puts her centre 0.5 from the slope, measured at a right angle to
        // it: a height of 0.707 at 45 degrees, 0.5 on the level.
        start(Vec3f(50.0f * float(i), 0, 0.5f / std::cos(c.degrees * kPi / 180.0f)));
        tick(30);
        const float y = kid->getPos().y;
        EXPECT_EQ(y > 0.5f, c.slides) << y;
        if (!c.slides) {
            EXPECT_NEAR(y, 0.0f, 0.05f);
        }
        EXPECT_TRUE(std::isfinite(ground->slideVelocity.length()));
        // Ends this mode before the next pass spawns one for a new child.
        delete thread;
    }
}

TEST_F(PimmetGround, ABiteHurtsAThingButNeverACritter) {
    floor();
    start(Vec3f(0, 0, 0.5f));
    tick();
    Target thing;
    game::Targeter* t = game::Targeter::getGlobalTargeter();
    t->attackTarget = &thing;
    press(game::BUTTON_BITE, 1);
    tick(3);
    EXPECT_EQ(ground->state, game::PimmetGroundControlMode::kStateBite);
    // Without a body the bite is over at once, so a held button bites again.
    EXPECT_GE(thing.hits, 1);
    EXPECT_EQ(thing.kind, 3);
    press(game::BUTTON_BITE, 0);
    tick();
    EXPECT_EQ(ground->state, game::PimmetGroundControlMode::kStateIdle);

    game::Critter* other = make(kid->species, Vec3f(1, 0, 0.5f));
    const int hp = other->hitPoints;
    t->attackTarget = other;
    press(game::BUTTON_BITE, 1);
    tick(2);
    EXPECT_EQ(other->hitPoints, hp);
    // The targeter is global and would keep this pointer after the test.
    t->attackTarget = nullptr;
}

TEST_F(PimmetGround, InSideScrollerPlayTheStickTurnsHerOnTheSpot) {
    floor();
    setState("PimmetSideScroller", 1);
    pimmetPaths({{Vec3f(-5, 0, 0), Vec3f(5, 0, 0)}});
    start(Vec3f(0, 0, 0.5f));
    kid->warp(Vec3f(0, 0, 0.5f), mud::coords::orient(-kPi / 2, 0, 0), nullptr);  // faces +x
    // Set to match the warp, so that the turn seen below comes from the stick.
    d.desiredHeading = -kPi / 2;
    tick();
    d.controller.mainStick = bent::Vec2f(-1, 0);
    tick();
    // One tick is enough for the half turn, while she has hardly moved; the walk toward -x comes
    // in the ticks after.
    EXPECT_NEAR(kid->getOrient().transformYAxis().x, -1.0f, 1e-3f);
    EXPECT_NEAR(kid->getPos().x, 0.0f, 0.1f);
    EXPECT_NEAR(kid->getPos().z, 0.5f, 0.02f);
    tick(40);
    EXPECT_LT(kid->getPos().x, -2.0f);
    EXPECT_NEAR(kid->getPos().y, 0.0f, 1e-3f);
}

}  // namespace
