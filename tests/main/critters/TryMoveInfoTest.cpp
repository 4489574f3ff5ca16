/*
 * A mover is pushed through small levels made of quads, and its end position, velocity and
 * reported ground are compared with numbers worked out by hand. The inputs are filled in by mover,
 * the level is built first, and probe then works in place, writing its results into the same
 * object. Positions are those of the mover's centre: with a half height of 1 it stands on the
 * floor z = 0 when its z is 1. Its side reaches 0.5 out from there.
 */
#include "main/critters/TryMoveInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "CritterWorld.h"

namespace {

using bent::Vec3f;

// The length of one full sub-step. Tests of a single move pass exactly this, so a move of d units
// needs a velocity of d / kStep.
constexpr float kStep = 1.0f / 60.0f;

// A mover of half height 1 with the popsicle of radius 0.5, ratio 2.
game::TryMoveInfo mover(const Vec3f& at, const Vec3f& velocity, float dt, bool snap) {
    game::TryMoveInfo m;
    m.zRadius = 1.0f;
    m.startPos = at;
    m.velocity = velocity;
    m.timeStep = dt;
    m.snapToGround = snap ? 1 : 0;
    // These numbers belong with zRadius: the box spans -0.6 to 1 about the position and the stick
    // of 0.4 ends at -1, where the feet are.
    m.popsicle.center = Vec3f(0, 0, 0.2f);
    m.popsicle.size = Vec3f(1, 1, 1.6f);
    m.popsicle.stickLength = 0.4f;
    return m;
}

class TryMoveInfoTest : public CritterWorld {
protected:
    // Floor z = 0 over x, y in [-20, 20].
    static reswrite::CollisionMeshDesc floorTo(float xEnd) {
        // The order of the corners decides which way a quad faces. Counter-clockwise seen from
        // above gives a floor facing up; the wall below follows the same rule.
        return quad(Vec3f(-20, -20, 0), Vec3f(xEnd, -20, 0), Vec3f(xEnd, 20, 0), Vec3f(-20, 20, 0));
    }
    // The plane x = 2 from z 0 to 5, facing -x.
    static reswrite::CollisionMeshDesc wall() {
        return quad(Vec3f(2, -20, 0), Vec3f(2, -20, 5), Vec3f(2, 20, 5), Vec3f(2, 20, 0));
    }
    // A ramp rising along +x from x = 0 at the given angle.
    static reswrite::CollisionMeshDesc ramp(float degrees) {
        // The rise per unit of x: a 15 degree ramp is about 2.68 high at its far end, x = 10.
        float t = std::tan(degrees * 3.14159265f / 180.0f);
        return quad(Vec3f(0, -20, 0), Vec3f(10, -20, 10 * t), Vec3f(10, 20, 10 * t),
                    Vec3f(0, 20, 0));
    }
};

TEST_F(TryMoveInfoTest, SubStepsFollowTheTimeStep) {
    level({floorTo(20)});
    const float inf = std::numeric_limits<float>::infinity();
    // At 1 unit a second the distance moved equals the time that was simulated. In the 0.02 case
    // the rest after 1/60 s is about 0.0033 s, which is above the minimum of 1/600 s and so gets
    // its own sub-step.
    struct Case {
        const char* what;
        float dt;
        float wantX;  // moving at 1 unit a second along x on the floor
    } cases[] = {
        {"below 1/600 s: no sub-step", 0.0015f, 0.0f},
        {"1/30 s: two sub-steps", 1.0f / 30.0f, 1.0f / 30.0f},
        {"0.02 s: 1/60 s and the rest", 0.02f, 0.02f},
        {"a stalled frame is cut to a quarter second", 1000.0f, 0.25f},
        {"an infinite step runs none", inf, 0.0f},
        {"a NaN step runs none", std::nanf(""), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::TryMoveInfo m = mover(Vec3f(0, 0, 1), Vec3f(1, 0, 0), c.dt, true);
        m.probe();
        EXPECT_NEAR(m.newPos.x, c.wantX, 1e-4f);
        // The probe uses up the time step. A NaN would fail this comparison, so an unusable step
        // has to be replaced and not just left unrun.
        EXPECT_LE(m.timeStep, game::TryMoveInfo::kMinStep);
        // With no sub-step the outputs still have to be filled: start position, given velocity,
        // and the ground type that stands for no ground.
        if (c.wantX == 0.0f) {
            EXPECT_EQ(m.newPos, Vec3f(0, 0, 1));
            EXPECT_EQ(m.newVelocity, Vec3f(1, 0, 0));
            EXPECT_EQ(m.groundType.flags, 0x8000u);
        } else {
            EXPECT_EQ(m.floor, map);
            EXPECT_EQ(m.groundNormal, Vec3f(0, 0, 1));
        }
    }
}

TEST_F(TryMoveInfoTest, VerticalMovesLandAndSnap) {
    level({floorTo(20)});
    // A speed of -6 moves 0.1 down in one sub-step, from 1.15 to 1.05, leaving the feet 0.05 above
    // the floor. At -60 the move is a whole unit and would end with the feet 0.95 below it.
    struct Case {
        const char* what;
        float z, vz;
        bool snap;
        float wantZ;
    } cases[] = {
        // The ground probe finds the floor below the feet.
        {"falling, snap off: where the move ended", 1.15f, -6.0f, false, 1.05f},
        {"falling, snap on: feet on the floor", 1.15f, -6.0f, true, 1.0f},
        // The segment hits the floor: the mover stops just above it.
        {"a fast fall is stopped by the floor", 1.05f, -60.0f, true, 1.0f},
        {"standing still stays", 1.0f, 0.0f, true, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::TryMoveInfo m = mover(Vec3f(0, 0, c.z), Vec3f(0, 0, c.vz), kStep, c.snap);
        m.probe();
        EXPECT_NEAR(m.newPos.z, c.wantZ, 1e-4f);
        EXPECT_EQ(m.floor, map);
        // The contact lies on the floor itself, even when the mover is left hovering above it.
        EXPECT_NEAR(m.contactPoint.z, 0.0f, 1e-5f);
    }
}

TEST_F(TryMoveInfoTest, WallsStopSlideOrDeflect) {
    level({floorTo(20), wall()});
    // Angles are measured from the wall, so the sine is the part going into it and the cosine the
    // part along it.
    const float d30s = std::sin(30 * 3.14159265f / 180), d30c = std::cos(30 * 3.14159265f / 180);
    const float d10s = std::sin(10 * 3.14159265f / 180), d10c = std::cos(10 * 3.14159265f / 180);
    // At 30 degrees the move has 0.6 toward the wall and would carry the side to 1.2 + 0.6 + 0.5 =
    // 2.3, past x = 2. That part is dropped and y keeps its full 1.04. At 10 degrees the part is
    // only 0.21 and is turned round instead, so x ends near 1.24.
    struct Case {
        const char* what;
        float x;
        Vec3f move;  // per sub-step
        Vec3f want;
        float wantVx;
    } cases[] = {
        {"straight into the wall stops", 1.2f, Vec3f(1, 0, 0), Vec3f(1.2f, 0, 1), 0.0f},
        {"30 degrees into the wall slides along it", 1.2f, Vec3f(d30s, d30c, 0) * 1.2f,
         Vec3f(1.2f, d30c * 1.2f, 1), 0.0f},
        {"10 degrees off the wall is mirrored", 1.45f, Vec3f(d10s, d10c, 0) * 1.2f,
         Vec3f(1.45f - d10s * 1.2f, d10c * 1.2f, 1), -d10s * 1.2f / kStep},
        // Overlapping at the start: pushed out by 1/12, which is no velocity.
        {"moving away from a wall it overlaps", 1.55f, Vec3f(-0.5f, 0, 0),
         Vec3f(1.55f - 1.0f / 12.0f - 0.5f, 0, 1), -0.5f / kStep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::TryMoveInfo m = mover(Vec3f(c.x, 0, 1), c.move * (1.0f / kStep), kStep, true);
        m.probe();
        EXPECT_NEAR(m.newPos.x, c.want.x, 1e-3f);
        EXPECT_NEAR(m.newPos.y, c.want.y, 1e-3f);
        EXPECT_NEAR(m.newPos.z, c.want.z, 1e-3f);
        // Looser than the positions, because dividing by the sub-step magnifies a position error
        // 60 times.
        EXPECT_NEAR(m.newVelocity.x, c.wantVx, 0.05f);
        // Whatever the case, the side of the mover must end in front of the wall.
        EXPECT_LT(m.newPos.x + 0.5f, 2.0f);
    }
}

TEST_F(TryMoveInfoTest, StepsSlopesAndTheEdge) {
    // Heights per unit of x on the two ramps. Starting at x = 1 with z = 1 + t puts the feet
    // exactly on the slope.
    const float t15 = std::tan(15 * 3.14159265f / 180), t40 = std::tan(40 * 3.14159265f / 180);
    struct Case {
        const char* what;
        std::function<std::vector<reswrite::CollisionMeshDesc>()> build;
        Vec3f start;
        float dx;
        Vec3f want;
        bool grounded;
    } cases[] = {
        {"a low step is climbed by the snap",
         [] {
             return std::vector<reswrite::CollisionMeshDesc>{
                 floorTo(3),
                 quad(Vec3f(3, -20, 0.3f), Vec3f(10, -20, 0.3f), Vec3f(10, 20, 0.3f),
                      Vec3f(3, 20, 0.3f)),
                 quad(Vec3f(3, -20, 0), Vec3f(3, -20, 0.3f), Vec3f(3, 20, 0.3f), Vec3f(3, 20, 0))};
         },
         Vec3f(2.4f, 0, 1), 0.8f, Vec3f(3.2f, 0, 1.3f), true},
        {"a gentle slope is walked up",
         [] { return std::vector<reswrite::CollisionMeshDesc>{ramp(15)}; }, Vec3f(1, 0, 1 + t15),
         0.5f, Vec3f(1.5f, 0, 1 + 1.5f * t15), true},
        // Its box already meets the slope: pushed out down the slope, not up.
        {"a steep slope blocks", [] { return std::vector<reswrite::CollisionMeshDesc>{ramp(40)}; },
         Vec3f(1, 0, 1 + t40), 0.5f, Vec3f(11.0f / 12, 0, 1 + 11.0f / 12 * t40), true},
        {"past the edge there is no ground",
         [] { return std::vector<reswrite::CollisionMeshDesc>{floorTo(5)}; }, Vec3f(4.9f, 0, 1),
         0.6f, Vec3f(5.5f, 0, 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a level of its own; quads left from the one before could stop the mover
        // or hold it up.
        cleaner.purge();
        level(c.build());
        game::TryMoveInfo m = mover(c.start, Vec3f(c.dx / kStep, 0, 0), kStep, true);
        m.probe();
        EXPECT_NEAR(m.newPos.x, c.want.x, 1e-3f);
        EXPECT_NEAR(m.newPos.z, c.want.z, 1e-3f);
        EXPECT_EQ(m.floor != nullptr, c.grounded);
        // With no floor found, the ground outputs hold fixed values rather than remains of an
        // earlier hit: a normal pointing down, a contact at the origin and the no-ground type.
        if (!c.grounded) {
            EXPECT_EQ(m.groundNormal, Vec3f(0, 0, -1));
            EXPECT_EQ(m.contactPoint, Vec3f(0, 0, 0));
            EXPECT_EQ(m.groundType.flags, 0x8000u);
        }
    }
}

TEST_F(TryMoveInfoTest, TheProbeAddsItsMaskBits) {
    level({floorTo(20)});
    game::TryMoveInfo m = mover(Vec3f(0, 0, 1), Vec3f(0, 0, 0), kStep, true);
    // The mask a new object starts with; the probe adds to it and does not replace it.
    EXPECT_EQ(m.collisionMask, 0x10u);
    m.navigating = 1;
    m.extraCollision = 1;
    m.probe();
    // Both flags are set together, so this fixes the sum of the added bits, not which flag brings
    // which.
    EXPECT_EQ(m.collisionMask, 0x10u | 0x800u | 0x2000u);
}

}  // namespace
