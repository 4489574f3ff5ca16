/*
 * Checks the player tracking and wall avoidance of AIPlayerTrackingBoid against a real level, with
 * the squad's active child and the edge of the navigation mesh. The fixture starts the level, and
 * each test then calls make() to place one critter and build a boid on its dispatcher. The test
 * bodies never tick the level: they set position, heading and speed by hand and call the steering
 * methods directly. Tracking stores the distance to the child in the boid, so it has to be called
 * again after each move.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterInit.h"
#include "main/critters/Species.h"
#include "main/enemies/AIPlayerTrackingBoid.h"
#include "main/levels/GameLevel.h"
#include "main/levels/LevelTestSupport.h"
#include "main/nav/Cell.h"
#include "main/nav/Mesh.h"
#include "main/player/SquadController.h"

namespace {

struct LevelBoid : game::AIPlayerTrackingBoid {
    explicit LevelBoid(game::AIDispatch* d) : game::AIPlayerTrackingBoid(d, nullptr, nullptr) {}
    bent::DispatchResult update() override { return bent::DISPATCH_YIELD; }
    float getTargetSpeed() const override { return 3.0f; }
    float getMaxSpeed() const override { return 5.0f; }
};

// Boids beside the squad on the sample level's mesh.
class BoidSampleLevelTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        start("loc/levels/rooms");
        game::SquadController* squad = game::SquadController::getController();
        ASSERT_NE(squad, nullptr);
        child = squad->getActivePlayer();
        ASSERT_NE(child, nullptr);
    }
    void TearDown() override {
        // The boid was built on the critter's dispatcher, so it goes first, and the critter goes
        // before the level it stands in. If a test stops before make(), both are still null and
        // these two lines do nothing.
        boid.reset();
        delete critter;
        LevelTest::TearDown();
    }
    // Call it once per test: a second call would overwrite the critter pointer, and TearDown
    // deletes only the critter it holds. Sharing the child's species also gives the boid that
    // species' tuning.
    void make(const bent::Vec3f& at) {
        game::CritterInit init;
        init.species = child->species;
        init.position = at;
        critter = new game::Critter(init);
        boid = std::make_unique<LevelBoid>(static_cast<game::AIDispatch*>(critter->control));
    }
    game::Critter* child = nullptr;
    game::Critter* critter = nullptr;
    std::unique_ptr<LevelBoid> boid;
};

TEST_F(BoidSampleLevelTest, TheActiveChildIsTrackedWithinTheTrackingDistance) {
    const bent::Vec3f c = child->position;
    make({c.x + 3.0f, c.y, c.z});
    boid->trackPlayer();
    EXPECT_NEAR(boid->playerDistance, 3.0f, 1e-4f);
    // Half the full push at 3 units fits a linear fade that reaches zero at 6, so the 7 units
    // tried below give nothing. Avoiding and gravitating differ only in sign.
    EXPECT_NEAR(boid->avoidPlayer().x, 0.5f * boid->maxAcceleration(), 1e-4f);
    EXPECT_NEAR(boid->gravitateToPlayer().x, -0.5f * boid->maxAcceleration(), 1e-4f);
    game::HeadingPush away = boid->steerFromPlayer();
    EXPECT_NEAR(away.weight, 0.5f, 1e-4f);
    EXPECT_NEAR(away.heading, -3.14159265f / 2, 1e-4f);  // heading of +x
    // Out of reach: nothing.
    critter->position.x = c.x + 7.0f;
    boid->trackPlayer();
    EXPECT_EQ(boid->playerDistance, game::AIBoidControl::kMaxFloat);
    EXPECT_EQ(boid->steerFromPlayer().weight, 0.0f);
    // Below the child, the gap counts to the foot of its body column.
    critter->position = {c.x, c.y, c.z - 2.0f};
    boid->trackPlayer3D();
    EXPECT_NEAR(boid->playerDistance, 2.0f - child->bodyZRadius(), 1e-4f);
}

TEST_F(BoidSampleLevelTest, AWallAheadBuildsItsPushAndItFadesOnceTheWayIsClear) {
    make(child->position);
    // The mask is set before the search, which asks the critter for its attributes.
    critter->navMask = child->getNavAttributes();
    critter->navCell =
        game::nav::Mesh::findNearestCell(critter->position, critter->getNavAttributes());
    ASSERT_NE(critter->navCell, nullptr);
    // Forty units south of the start spot: beyond the level's edge.
    boid->setHeading(3.14159265f);
    boid->setVelocity(4.0f);
    boid->lookAheadTime = 10.0f;
    const bent::Vec2f first = boid->avoidWalls();
    ASSERT_GT(first.lengthSquared(), 0.0f);
    // Against the travel: the push points north.
    EXPECT_GT(first.y, 0.0f);
    const bent::Vec2f second = boid->avoidWalls();
    // The remembered push fades to 0.9 of itself and the new one is added: 0.9 + 1 = 1.9 times the
    // first.
    EXPECT_NEAR(second.y, first.y * 1.9f, 1e-4f);
    game::HeadingPush wall = boid->steerFromWalls();
    EXPECT_GT(wall.weight, 0.0f);
    // Unlike avoidWalls, repeated calls do not build up the weight while the wall stays ahead.
    EXPECT_EQ(boid->steerFromWalls().weight, wall.weight);
    // Standing still the look-ahead ends in the cell: the push decays.
    boid->setVelocity(0.0f);
    const bent::Vec2f fading = boid->avoidWalls();
    EXPECT_NEAR(fading.y, second.y * 0.9f, 1e-4f);
    // The heading form drops to zero at once, where the vector form above fades by a tenth per
    // call.
    EXPECT_EQ(boid->steerFromWalls().weight, 0.0f);
    EXPECT_EQ(boid->wallPushMemory.weight, 0.0f);
}

}  // namespace
