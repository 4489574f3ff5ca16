/*
 * Checks the boid steering arithmetic in a small mission world without a level: blending of
 * heading pushes, territory, avoidance, speed and turn limits, and the intrusive list of members.
 * The fixture fixes the frame time, spawns a critter from a Lua species table and builds a
 * TestBoid on its dispatcher. Steering methods return either a vector push or a HeadingPush, and
 * the calculateMovement overloads turn these into speed and heading. Headings are radians with 0
 * along +y and -pi/2 along +x.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../critters/missions/MissionWorld.h"
#include "main/enemies/AIBoidControl.h"
#include "main/enemies/AIPlayerTrackingBoid.h"
#include "main/enemies/HeadingPush.h"
#include "main/enemies/LinkedListMember.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// The least boid: its speeds are the test's.
struct TestBoid : game::AIPlayerTrackingBoid {
    TestBoid(game::AIDispatch* d, mud::AIPath* path)
        : game::AIPlayerTrackingBoid(d, path, nullptr) {}
    bent::DispatchResult update() override { return bent::DISPATCH_YIELD; }
    float getTargetSpeed() const override { return target; }
    float getMaxSpeed() const override { return top; }
    // Plain fields, so a test can change the speeds between calls; a top of 0 checks the divisions
    // by the top speed.
    float target = 3.0f;
    float top = 5.0f;
};

struct Points : mud::AIPath {
    explicit Points(std::vector<bent::Vec3f> p) : points(std::move(p)) {}
    int numPathPoints() const override { return static_cast<int>(points.size()); }
    // The index is not range-checked, so callers must stay within 0 to numPathPoints() - 1.
    bent::Vec3f getPathPoint(int i) const override { return points[static_cast<size_t>(i)]; }
    std::vector<bent::Vec3f> points;
};

class BoidSteeringTest : public MissionWorld {
protected:
    // Limits given per second are applied per frame, so the expected numbers depend on this tick
    // of 1/30 second: maxUrgency 60 becomes an acceleration of 2, and a turnSpeed of 360 degrees
    // becomes 0.2094 radians.
    BoidSteeringTest() { scheduler.frameSeconds = kTick; }
    // Tuning passed in replaces the default text whole, so a caller that sets only
    // territoryDetectDistance also drops maxUrgency and avoidDistance from the table.
    TestBoid* boid(const bent::Vec3f& at, mud::AIPath* path = nullptr,
                   const char* tuning = "maxUrgency = 60, avoidDistance = 2") {
        std::string table = std::string(
                                "species = { s = { baseCollisionRadius = 0.5, "
                                "turnSpeed = 360, runSpeed = 5, ") +
                            tuning + " } }";
        game::Critter* c = spawn(table.c_str(), at);
        boids.emplace_back(new TestBoid(dispatchOf(c), path));
        return boids.back().get();
    }
    // Holding pointers keeps each boid at a fixed address, so those handed out by boid() stay
    // valid when the vector grows.
    std::vector<std::unique_ptr<TestBoid>> boids;
};

TEST(HeadingPush, CompilingBlendsTheShortWayRound) {
    game::HeadingPush a{0.0f, 0.0f};
    a.compile({1.0f, 0.5f});
    EXPECT_FLOAT_EQ(a.heading, 1.0f);
    EXPECT_FLOAT_EQ(a.weight, 0.5f);
    // Across the seam at pi, not through 0.
    game::HeadingPush b{3.0f, 1.0f};
    b.compile({-3.0f, 1.0f});
    EXPECT_FLOAT_EQ(b.weight, 2.0f);
    // From 3 to -3 the short way is 2 pi - 6 = 0.283. Equal weights go half of it, 3 + 0.1416 =
    // pi, which is given as -pi.
    EXPECT_NEAR(b.heading, -kPi, 1e-5f);
    // No wish changes nothing.
    game::HeadingPush c{0.7f, 0.3f};
    c.compile({2.0f, 0.0f});
    EXPECT_FLOAT_EQ(c.heading, 0.7f);
    EXPECT_FLOAT_EQ(c.weight, 0.3f);
}

TEST_F(BoidSteeringTest, ATerritoryComesFromThePathsEndsOrThereIsNone) {
    Points path({{0, 0, 0}, {3, 7, 0}, {10, 0, 0}});
    TestBoid* b = boid({1, 1, 0.5f}, &path);
    // Only the first and last points count: the centre is midway between (0, 0) and (10, 0), and
    // the radius is half their distance. The middle point (3, 7) has no effect.
    EXPECT_FLOAT_EQ(b->territoryCentre.x, 5.0f);
    EXPECT_FLOAT_EQ(b->territoryCentre.y, 0.0f);
    EXPECT_FLOAT_EQ(b->territoryRadius, 5.0f);
    Points one({{4, 4, 0}});
    TestBoid* none = boid({2, 3, 0.5f}, &one);
    // A single point spans no circle. The radius of -1 marks that there is no territory, and the
    // centre falls back to the boid's own place.
    EXPECT_EQ(none->territoryRadius, -1.0f);
    EXPECT_FLOAT_EQ(none->territoryCentre.x, 2.0f);
    // Without a territory the territory steering does nothing.
    EXPECT_EQ(none->stayInTerritory().lengthSquared(), 0.0f);
    EXPECT_EQ(none->steerFromTerritoryEdge().weight, 0.0f);
    // The detect distance defaults to the avoid distance.
    EXPECT_FLOAT_EQ(none->territoryDetectDistance, 2.0f);
}

TEST_F(BoidSteeringTest, ThingsPushTheBoidAwayFadingToTheAvoidDistance) {
    TestBoid* b = boid({0, 0, 0.5f});
    EXPECT_FLOAT_EQ(b->maxAcceleration(), 2.0f);
    game::Critter* other = spawn(kPlain, {1, 0, 0.5f});
    bent::Vec2f push = b->avoidThing(other);
    // At distance 1 of an avoid distance of 2, half of the full acceleration of 2 is left,
    // pointing away from the other critter.
    EXPECT_NEAR(push.x, -1.0f, 1e-5f);
    EXPECT_NEAR(push.y, 0.0f, 1e-5f);
    EXPECT_NEAR(b->gravitateToThing(other).x, 1.0f, 1e-5f);
    game::HeadingPush away = b->steerFromThing(other);
    EXPECT_NEAR(away.weight, 1.0f, 1e-5f);
    EXPECT_NEAR(away.heading, kPi / 2, 1e-5f);  // heading of -x
    // Out of range, itself and null: nothing.
    game::Critter* far = spawn(kPlain, {3, 0, 0.5f});
    EXPECT_EQ(b->avoidThing(far).lengthSquared(), 0.0f);
    EXPECT_EQ(b->avoidThing(b->getCritter()).lengthSquared(), 0.0f);
    EXPECT_EQ(b->avoidThing(nullptr).lengthSquared(), 0.0f);
    // At the boid's own place: straight back, and the negated heading.
    game::Critter* same = spawn(kPlain, {0, 0, 0.5f});
    b->setHeading(0.5f);
    bent::Vec2f back = b->avoidThing(same);
    // With no offset there is no direction to normalise, so the boid's own facing is used, at the
    // full strength of 2.
    EXPECT_NEAR(back.x, -b->forward.x * 2.0f, 1e-5f);
    EXPECT_NEAR(back.y, -b->forward.y * 2.0f, 1e-5f);
    game::HeadingPush h = b->steerFromThing(same);
    EXPECT_FLOAT_EQ(h.weight, 1.0f);
    EXPECT_FLOAT_EQ(h.heading, -0.5f);
}

TEST_F(BoidSteeringTest, TheTerritoryPullsInItsBandAndCapsOutside) {
    Points path({{-10, 0, 0}, {10, 0, 0}});
    // The circle has radius 10 around the origin, so a detect distance of 2 starts the pull at x =
    // 8. It grows as (x - 8) / 2: 0.5 at 9 and 1 at 10. At 20 that would be 6, but it is capped at
    // 2. With a detect distance of 0 there is no band: nothing inside, the full cap outside.
    const struct {
        float x, pull;
        const char* tuning;
    } cases[] = {
        {8.0f, 0.0f, "territoryDetectDistance = 2"},  {9.0f, 0.5f, "territoryDetectDistance = 2"},
        {10.0f, 1.0f, "territoryDetectDistance = 2"}, {20.0f, 2.0f, "territoryDetectDistance = 2"},
        {9.9f, 0.0f, "territoryDetectDistance = 0"},  {10.1f, 2.0f, "territoryDetectDistance = 0"},
    };
    for (const auto& c : cases) {
        TestBoid* b = boid({c.x, 0, 0.5f}, &path, c.tuning);
        const bent::Vec2f pull = b->stayInTerritory();
        EXPECT_NEAR(pull.length(), c.pull, 1e-4f) << c.x << " " << c.tuning;
        if (c.pull > 0.0f) {
            EXPECT_LT(pull.x, 0.0f) << c.x;
            game::HeadingPush h = b->steerFromTerritoryEdge();
            EXPECT_NEAR(h.weight, c.pull, 1e-4f);
            EXPECT_NEAR(h.heading, kPi / 2, 1e-5f);  // toward the centre, -x
        }
        // Also guards the rows with a detect distance of 0, where dividing by the band's width
        // would give infinity or NaN.
        EXPECT_TRUE(std::isfinite(pull.x) && std::isfinite(pull.y));
    }
}

TEST_F(BoidSteeringTest, MovementIsLimitedByTheAccelerationAndTheTopSpeed) {
    TestBoid* b = boid({0, 0, 0.5f});
    // Limit 2 x 5 = 10: a push of 30 applies only 10, then the top speed.
    b->calculateMovement(bent::Vec2f(30.0f, 0.0f));
    EXPECT_FLOAT_EQ(b->speed, 5.0f);
    EXPECT_NEAR(b->velocity.x, 5.0f, 1e-5f);
    EXPECT_NEAR(b->heading, -kPi / 2, 1e-5f);
    EXPECT_NEAR(b->forward.x, 1.0f, 1e-5f);
    // Stopping keeps the last heading.
    b->calculateMovement(bent::Vec2f(-5.0f, 0.0f));
    EXPECT_EQ(b->speed, 0.0f);
    EXPECT_NEAR(b->heading, -kPi / 2, 1e-5f);
    // A boid at rest has nothing to cruise along; no top speed, no change.
    EXPECT_EQ(b->cruise().lengthSquared(), 0.0f);
    // The speed is laid along the heading kept from the stop, so the cruise push below points
    // along +x.
    b->setVelocity(1.0f);
    b->top = 0.0f;
    EXPECT_EQ(b->cruise().lengthSquared(), 0.0f);
    b->top = 5.0f;
    EXPECT_NEAR(b->cruise().x, 0.4f, 1e-5f);  // (3 - 1) / 5 along the velocity
}

TEST_F(BoidSteeringTest, AStepOutOfTheTerritoryEndsOnItsCircle) {
    Points path({{-5, 0, 0}, {5, 0, 0}});
    TestBoid* b = boid({4.9f, 0, 0.5f}, &path);
    b->setHeading(-kPi / 2);
    b->setVelocity(30.0f);  // 1 unit a frame, to x 5.9
    b->constrainMovementToTerritory();
    // The velocity is cut so that one frame ends on the circle: 0.1 units in 1/30 second is a
    // speed of 3.
    EXPECT_NEAR(4.9f + b->velocity.x * kTick, 5.0f, 1e-4f);
    EXPECT_NEAR(b->velocity.y, 0.0f, 1e-4f);
    // Standing on the circle point already: the boid stops, facing as it was.
    TestBoid* on = boid({5.0f, 0, 0.5f}, &path);
    on->setHeading(-kPi / 2);
    on->setVelocity(3.0f);
    on->constrainMovementToTerritory();
    EXPECT_EQ(on->speed, 0.0f);
    EXPECT_NEAR(on->heading, -kPi / 2, 1e-6f);
    // The remaining step has no length, and normalising it for a new facing would give NaN.
    EXPECT_TRUE(std::isfinite(on->forward.x) && std::isfinite(on->forward.y));
}

TEST_F(BoidSteeringTest, AHeadingPushTurnsByTheTurnRateAndStepsTheSpeed) {
    TestBoid* b = boid({0, 0, 0.5f});
    EXPECT_NEAR(b->getMaxTurn(), 0.2094f, 1e-4f);
    b->calculateMovement(game::HeadingPush{kPi / 2, 0.1f});
    // The wish is a quarter turn away, but one call turns by no more than the frame's limit.
    EXPECT_NEAR(b->heading, 0.2094f, 1e-4f);
    // (3 - 0) / 5 = 0.6 faster, not clamped to the top speed.
    EXPECT_NEAR(b->speed, 0.6f, 1e-5f);
    const float h = b->heading;
    b->calculateMovement(game::HeadingPush{2.0f, 0.0f});
    EXPECT_EQ(b->heading, h);
    // A push of weight 0 leaves the heading alone, yet the speed still steps towards the target:
    // 0.6 + (3 - 0.6) / 5 = 1.08.
    EXPECT_NEAR(b->speed, 1.08f, 1e-5f);
    b->top = 0.0f;
    b->calculateMovement(game::HeadingPush{2.0f, 0.0f});
    EXPECT_NEAR(b->speed, 1.08f, 1e-5f);
}

TEST_F(BoidSteeringTest, WithoutAChildNothingIsTracked) {
    TestBoid* b = boid({0, 0, 0.5f});
    // The largest float stands for no child: it lies beyond any tracking distance, so the player
    // steering returns zero without a separate check here.
    EXPECT_EQ(b->playerDistance, game::AIBoidControl::kMaxFloat);
    b->trackPlayer();
    b->trackPlayer3D();
    EXPECT_EQ(b->playerDistance, game::AIBoidControl::kMaxFloat);
    EXPECT_EQ(b->offsetToPlayer.lengthSquared(), 0.0f);
    EXPECT_EQ(b->avoidPlayer().lengthSquared(), 0.0f);
    EXPECT_EQ(b->steerFromPlayer().weight, 0.0f);
}

// Passing itself as the template argument lets head() and next() return Member pointers without a
// cast. Constructing a member links it in and deleting it unlinks it.
struct Member : game::LinkedListMember<Member> {
    explicit Member(int i) : id(i) {}
    int id;
};

std::vector<int> walk() {
    std::vector<int> ids;
    for (Member* m = Member::head(); m != nullptr; m = m->next()) ids.push_back(m->id);
    return ids;
}

TEST(LinkedListMember, MembersAreWalkedNewestFirstAndLeaveCleanly) {
    auto* a = new Member(1);
    auto* b = new Member(2);
    auto* c = new Member(3);
    EXPECT_EQ(walk(), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(Member::count(), 3);
    // The three deletions take a member from the middle, then from the front, then the last one
    // left, so each way of relinking is tried. The list is reached through static calls, so the
    // test has to leave it empty.
    delete b;
    EXPECT_EQ(walk(), (std::vector<int>{3, 1}));
    EXPECT_EQ(Member::count(), 2);
    delete c;
    EXPECT_EQ(Member::head(), a);
    delete a;
    EXPECT_EQ(Member::head(), nullptr);
    EXPECT_EQ(Member::count(), 0);
}

}  // namespace
