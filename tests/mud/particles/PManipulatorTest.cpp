/*
 * Applies single manipulators and sinks to hand-placed particles and compares the result with
 * numbers worked out by hand. Bench writes the particles straight into the block of a system and
 * then advances it one step, so the update delta is already dt when the test calls manipulate or
 * sink. No emitter takes part, which leaves position, velocity, age and order entirely to the
 * test. Where motion matters, the integrator is run after the manipulator.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elem/mud/particles/PManipulators.h"
#include "elem/mud/particles/PSink.h"
#include "mud/particles/ParticleTestSupport.h"

using mud::Particle;
using particletest::SystemFixture;

namespace {

// A system whose update delta is dt, holding the given particles.
struct Bench {
    explicit Bench(float dt, const std::vector<Particle>& ps) : f(dt) {
        f.system.init(1000, 0);
        Particle *first, *end;
        // Makes room for all the particles at once and returns where to write them; their order in
        // the block is the order of the list.
        f.system.block.getEmitRange(static_cast<int>(ps.size()), &first, &end);
        for (const Particle& p : ps) *first++ = p;
        // Without this step the system would have no update delta for the manipulators to work
        // with.
        f.advance(1);
    }
    const Particle& at(int i) { return f.system.block.begin()[i]; }
    mud::PBlock* block() { return &f.system.block; }
    SystemFixture f;
};

Particle particle(bent::Vec3f p, bent::Vec3f v, float age = 0) { return {p, v, age, 1, 0}; }

void expectNear(const bent::Vec3f& a, const bent::Vec3f& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(Manipulators, DeflectorsBounceOnlyWhatMovesIntoThem) {
    struct Case {
        const char* what;
        float normalFactor;
        bent::Vec3f p, v, after;
    } cases[] = {
        {"mirror", 1, {0, 0, 1}, {0, 0, -2}, {0, 0, 2}},
        {"half the normal", 0.5f, {0, 0, 1}, {1, 0, -2}, {1, 0, 1}},
        {"moving away", 1, {0, 0, 1}, {0, 0, 2}, {0, 0, 2}},
        {"behind, moving along the normal", 1, {0, 0, -1}, {0, 0, 1}, {0, 0, 1}},
        {"not reaching the plane", 1, {0, 0, 3}, {0, 0, -2}, {0, 0, -2}},
    };
    // The plane is z = 0 with its normal along +z. In 0.5 s a speed of -2 covers 1, so a particle
    // at height 1 just reaches it and bounces, while one at 3 gets to 2 and flies on. A factor of
    // 0.5 returns half the normal speed, -2 becoming 1, and leaves the sideways 1 as it was.
    for (const Case& c : cases) {
        Bench b(0.5f, {particle(c.p, c.v)});
        mud::PPlaneDeflector d;
        d.normalFactor = c.normalFactor;
        d.manipulate(b.block(), &b.f.system);
        expectNear(b.at(0).velocity, c.after, c.what);
    }
    // A scaled frame still bounces as a mirror, not by the scale squared.
    Bench b(0.5f, {particle({0, 0, 1}, {0, 0, -2})});
    mud::PPlaneDeflector d;
    bent::Mat4f scaled = bent::Mat4f::identity;
    scaled.localScale(3.0f);
    d.setTransform(scaled);
    d.manipulate(b.block(), &b.f.system);
    expectNear(b.at(0).velocity, {0, 0, 2}, "scaled");
    // The sphere deflector bounces off the outside.
    Bench s(0.5f, {particle({0, 0, 1.5f}, {0, 0, -2}), particle({0, 0, 3}, {0, 0, -2})});
    mud::PSphereDeflector sphere;
    // In one step the first particle would go from 1.5 to 0.5 and pass the surface at 1; the
    // second gets from 3 to 2 and stays outside.
    sphere.radius = 1.0f;
    sphere.manipulate(s.block(), &s.f.system);
    expectNear(s.at(0).velocity, {0, 0, 2}, "sphere");
    expectNear(s.at(1).velocity, {0, 0, -2}, "sphere, out of reach");
}

TEST(Manipulators, ForcesPushAndPullWithinTheirReach) {
    Bench b(0.5f, {particle({5, 0, 0}, {}), particle({0, 4, 0}, {}), particle({0, 2, 0}, {})});
    mud::PAccelerator acc;
    // The strength rises from 0 at the centre to 10 at distance 10, so the particle at 5 gets 5.
    // The push goes along z although the particle lies on x.
    acc.nearMagnitude = 0;
    acc.farMagnitude = 10;
    acc.maxDistance = 10;
    acc.manipulate(b.block(), &b.f.system);
    expectNear(b.at(0).velocity, {0, 0, 2.5f}, "graded: 5 along the axis for 0.5 s");

    Bench g(0.5f, {particle({0, 4, 0}, {}), particle({0, 2, 0}, {})});
    mud::PGravity gravity;
    gravity.magnitude = 2;
    gravity.maxDistance = 3;
    gravity.manipulate(g.block(), &g.f.system);
    expectNear(g.at(0).velocity, {}, "beyond the reach");
    // The divisor is the squared distance, 2 x 2, plus 0.001, which keeps the quotient finite at
    // the centre.
    EXPECT_NEAR(g.at(1).velocity.y, -2.0f / 4.001f, 1e-5f);
    // A distance of 0 means no limit: the particle at 4, left alone a moment ago, is now pulled as
    // well.
    gravity.maxDistance = 0;
    gravity.manipulate(g.block(), &g.f.system);
    EXPECT_LT(g.at(0).velocity.y, 0.0f);

    Bench i(0.5f, {particle({1, 1, 1}, {2, 0, -4}, 3)});
    mud::PIntegrator integrator;
    integrator.manipulate(i.block(), &i.f.system);
    // Each position moves by velocity x 0.5: x 1 + 1 and z 1 - 2.
    expectNear(i.at(0).position, {2, 1, -1}, "moved");
    EXPECT_FLOAT_EQ(i.at(0).age, 3.5f);
}

TEST(Manipulators, TheVortexTurnsTangentialMotionIntoCircles) {
    const float dt = 0.1f;
    // One particle circles, one sits 0.0005 from the axis, where dividing by the radius would give
    // an extreme turn, and one moves straight outward.
    Bench b(dt, {particle({2, 0, 5}, {0, 3, 1}), particle({0.0005f, 0, 0}, {0, 1, 0}),
                 particle({2, 0, 0}, {1, 0, 0})});
    mud::PVortex vortex;
    bent::Mat4f scaled = bent::Mat4f::identity;
    scaled.localScale(4.0f);  // a scaled frame must not change the circle
    vortex.setTransform(scaled);
    vortex.manipulate(b.block(), &b.f.system);
    mud::PIntegrator integrator;
    integrator.manipulate(b.block(), &b.f.system);
    // The circling particle stays 2 from the axis and keeps its height
    // speed; turned by 3 / 2 x 0.1 radians.
    const Particle& p = b.at(0);
    // A plain step of 0.3 along the tangent would end at sqrt(4 + 0.09), about 2.022, far outside
    // the tolerance.
    EXPECT_NEAR(std::hypot(p.position.x, p.position.y), 2.0f, 1e-4f);
    EXPECT_NEAR(p.position.z, 5.1f, 1e-5f);
    EXPECT_NEAR(std::atan2(p.position.y, p.position.x), 0.15f, 1e-4f);
    // The speed keeps its length, sqrt(3 x 3 + 1 x 1), and only its direction turns.
    EXPECT_NEAR(p.velocity.length(), std::sqrt(10.0f), 1e-4f);
    // On the axis: untouched; without tangential speed: straight on.
    expectNear(b.at(1).velocity, {0, 1, 0}, "on the axis");
    expectNear(b.at(2).position, {2.1f, 0, 0}, "radial only");
}

TEST(Sinks, RemoveMatchesAndKeepTheOthersInOrder) {
    std::vector<Particle> ps;
    const float ages[] = {1, 5.01f, 5, 7, 2};
    for (int i = 0; i < 5; ++i) ps.push_back(particle({float(i) * 2, 0, 0}, {}, ages[i]));
    Bench b(0.1f, ps);
    mud::PSink sink;
    // With the sink's default age limit 5.01 and 7 go, while 5 itself stays: a particle has to be
    // older than the limit. The survivors close up without changing places.
    sink.sink(b.block(), &b.f.system);
    ASSERT_EQ(b.block()->getLiveCount(), 3);
    EXPECT_EQ(b.at(0).age, 1.0f);
    EXPECT_EQ(b.at(1).age, 5.0f);
    EXPECT_EQ(b.at(2).age, 2.0f);
    EXPECT_EQ(sink.justSunk, 2u);
    EXPECT_EQ(sink.totalSunk, 2u);

    // Within a sphere only: the old particle at 6 stays.
    Bench s(0.1f, ps);
    // The same sink goes on with a reach of 3 around the origin. It takes the particle of age 5.01
    // at x 2, so justSunk starts again at 1 while totalSunk grows from 2 to 3.
    sink.maxDistance = 3;
    sink.sink(s.block(), &s.f.system);
    EXPECT_EQ(s.block()->getLiveCount(), 4);
    EXPECT_EQ(sink.justSunk, 1u);
    EXPECT_EQ(sink.totalSunk, 3u);

    // The box sink works in its own frame, bounds included.
    Bench x(0.1f, ps);
    mud::PBoxSink box;
    // The size is the full extent: 4 wide around x 4 gives 2 to 6. Age plays no part here, as the
    // particle of age 5 at x 4 goes too.
    box.size = bent::Vec3f(4, 1, 1);
    bent::Mat4f m = bent::Mat4f::identity;
    m.setTranslation(bent::Vec3f(4, 0, 0));
    box.setTransform(m);
    box.sink(x.block(), &x.f.system);
    ASSERT_EQ(x.block()->getLiveCount(), 2);  // 2, 4 and 6 lie in [2, 6]
    EXPECT_EQ(x.at(0).position.x, 0.0f);
    EXPECT_EQ(x.at(1).position.x, 8.0f);
}

}  // namespace
