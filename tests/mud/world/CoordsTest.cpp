#include "elem/mud/world/Coords.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using bent::Quat4f;
using bent::Vec2f;
using bent::Vec3f;
namespace coords = mud::coords;

constexpr float kPi = 3.14159265f;
constexpr float kEps = 1e-5f;

void expectNear(const Vec3f& a, const Vec3f& b, float eps = kEps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The same rotation: q or -q.
void expectSameTurn(const Quat4f& a, const Quat4f& b, float eps = kEps) {
    float s = bent::dot(a, b) < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(a.x, s * b.x, eps);
    EXPECT_NEAR(a.y, s * b.y, eps);
    EXPECT_NEAR(a.z, s * b.z, eps);
    EXPECT_NEAR(a.w, s * b.w, eps);
}

TEST(Coords, AnglesOfDirections) {
    EXPECT_FLOAT_EQ(coords::heading(Vec2f(1, 0)), -kPi / 2);
    EXPECT_FLOAT_EQ(coords::heading(Vec2f(-1, 0)), kPi / 2);
    EXPECT_FLOAT_EQ(coords::heading(Vec2f(0, -1)), -kPi);
    EXPECT_FLOAT_EQ(coords::heading(Vec3f(0, 1, 5)), 0.0f);
    EXPECT_NEAR(coords::pitch(Vec3f(0, 1, 1)), kPi / 4, kEps);
    EXPECT_FLOAT_EQ(coords::pitch(Vec3f(0, 0, 1)), kPi / 2);
    EXPECT_FLOAT_EQ(coords::pitch(Vec3f(0, 0, -3)), -kPi / 2);
    EXPECT_EQ(coords::pitch(Vec3f()), 0.0f);
    EXPECT_EQ(coords::heading(Vec3f()), 0.0f);
}

TEST(Coords, OrientAppliesRollThenPitchThenHeading) {
    Quat4f id = coords::orient(0, 0, 0);
    EXPECT_EQ(id, Quat4f(0, 0, 0, 1));
    expectNear(id.transformYAxis(), Vec3f(0, 1, 0));

    const float angles[][3] = {{0.3f, 0.2f, 0.1f}, {-2.0f, 1.0f, 3.0f}, {kPi / 2, -0.7f, 0.0f}};
    for (const auto& a : angles) {
        Quat4f q = coords::orient(a[0], a[1], a[2]);
        expectNear(coords::forwardAxis(a[0], a[1]), q.transformYAxis());
        EXPECT_NEAR(coords::heading(q), a[0], 1e-4f);
        EXPECT_NEAR(coords::pitch(q), a[1], 1e-4f);
    }
    // A quarter heading turns forward to -X; a quarter pitch lifts it to +Z.
    expectNear(coords::orient(kPi / 2, 0, 0).transformYAxis(), Vec3f(-1, 0, 0));
    expectNear(coords::orient(0, kPi / 2, 0).transformYAxis(), Vec3f(0, 0, 1));
    // Rolling about +Y leans up toward +X; roll() reads it with the other sign.
    Quat4f rolled = coords::orient(0, 0, 0.5f);
    EXPECT_NEAR(coords::roll(rolled), -0.5f, 1e-5f);
    expectNear(rolled.transformYAxis(), Vec3f(0, 1, 0));
}

TEST(Coords, AligningTheUpAxis) {
    Quat4f q = coords::orient(0.4f, 0.3f, 0.2f);
    Vec3f up = q.transformZAxis();
    expectSameTurn(coords::orient(q, up), q);
    expectSameTurn(coords::orient(q, up * 7.0f), q);

    // Opposite: half a circle about an axis perpendicular to the old up.
    Quat4f flipped = coords::orient(q, -up);
    expectNear(flipped.transformZAxis(), -up);
    Quat4f turn = flipped * Quat4f(-q.x, -q.y, -q.z, q.w);
    EXPECT_NEAR(turn.w, 0.0f, kEps);
    EXPECT_NEAR(bent::dot(Vec3f(turn.x, turn.y, turn.z), up), 0.0f, kEps);

    // Any other target: the new up axis is the target direction.
    Vec3f target(0.3f, -0.2f, 0.9f);
    expectNear(coords::orient(q, target).transformZAxis(), target.normalized(), 1e-4f);
}

TEST(Coords, OrientAlongADirectionWithUp) {
    const Vec3f dirs[] = {Vec3f(1, 2, 0), Vec3f(-3, 0.5f, 0), Vec3f(0, -1, 0)};
    for (const Vec3f& d : dirs) {
        expectSameTurn(coords::orient(d, Vec3f(0, 0, 1)), coords::orient(d, 0.0f));
    }
    // A tilted up vector rolls about the direction; forward stays on it.
    Vec3f dir(0, 1, 0);
    Quat4f q = coords::orient(dir, Vec3f(1, 0, 1));
    expectNear(q.transformYAxis(), dir);
    expectNear(q.transformZAxis(), Vec3f(1, 0, 1).normalized(), 1e-4f);
    // Up parallel to the direction changes nothing.
    expectSameTurn(coords::orient(dir, dir), coords::orient(dir, 0.0f));
}

}  // namespace
