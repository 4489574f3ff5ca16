/*
 * Exercises moving platforms: how they are made by name, how they carry a rider, and how they
 * answer collision queries while turned, scaled or flattened. The fixture supplies a simulated
 * world, a flat floor as the collision mesh and an allocator, and each test drives a platform by
 * setting its matrix. Velocity comes from the matrix change within a frame, so a test must enter a
 * new frame before each move it wants measured.
 */
#include "elem/mud/world/Platform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "elem/bent/math/Mat4f.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/mud/world/MovingSphereCollisionData.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/resdata/CollisionSectionResource.h"
#include "mud/world/TestWorld.h"
#include "reswrite/CollisionWriter.h"

namespace {

using bent::Mat4f;
using bent::Quat4f;
using bent::Vec3f;

constexpr float kPi = 3.14159265f;

// A floor z = 0 over [-10, 10]^2 that platform queries see.
class Floor {
public:
    // Two triangles sharing the diagonal from corner 0 to corner 2 make the square, both wound so
    // that the normal points up.
    Floor() {
        reswrite::CollisionMeshDesc m;
        m.classBits = 0x8000;
        m.vertices = {Vec3f(-10, -10, 0), Vec3f(10, -10, 0), Vec3f(10, 10, 0), Vec3f(-10, 10, 0)};
        m.faces = {{{0, 1, 2}, 0}, {{0, 2, 3}, 0}};
        reswrite::Blob b = reswrite::makeCollisionSection({m});
        // The section needs a 32-byte aligned block, and aligned_alloc wants a size that is a
        // multiple of the alignment. The mask rounds up, so 100 bytes become 128.
        bytes.reset(static_cast<uint8_t*>(std::aligned_alloc(32, (b.size() + 31) & ~size_t{31})));
        std::memcpy(bytes.get(), b.bytes.data(), b.size());
    }
    // The result points into the bytes held here, so the Floor must outlive every platform built
    // on it.
    const twig::CollisionSectionResource* section() const {
        return twig::CollisionSectionResource::at(bytes.get());
    }

private:
    // Memory from aligned_alloc has to go back through free, not through delete, which unique_ptr
    // would use by default.
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t, Free> bytes;
};

// Turns about z, scales, and sets the translation last, so the platform's origin ends up at t
// whatever the angle and scale.
Mat4f turnAndMove(float angle, const Vec3f& t, float scale = 1.0f) {
    Mat4f m;
    m.loadRotate(Vec3f(0, 0, 1), angle);
    m.localScale(scale);
    m.setTranslation(t);
    return m;
}

class Platforms : public ::testing::Test {
protected:
    // The platform keeps using the fixture's floor and allocator, so it must not outlive the test
    // body. The flags 0xC050 are what the collision test later expects back in its result.
    std::unique_ptr<mud::Platform> make() {
        mud::PlatformInit init;
        init.collideWith = 0x7FFFFFFF;
        init.collision = floor.section();
        init.allocator = &allocator;
        auto p = std::make_unique<mud::Platform>(init);
        twig::GroundType g;
        g.flags = 0xC050;
        p->setGroundType(g);
        return p;
    }

    worldtest::TestWorld world;
    Floor floor;
    bent::MallocAllocator allocator;
};

// The value of pushRadial marks which factory ran. The object comes from init.allocator, which is
// why the test gives it back with deleteObj on the same allocator.
mud::Platform* makeTagged(const mud::PlatformInit& init) {
    mud::Platform* p = bent::newObj<mud::Platform>(*init.allocator, init);
    p->pushRadial = 7.0f;
    return p;
}
mud::Platform* makeOther(const mud::PlatformInit& init) {
    mud::Platform* p = bent::newObj<mud::Platform>(*init.allocator, init);
    p->pushRadial = 9.0f;
    return p;
}

TEST_F(Platforms, KindsAreMadeByTheFirstWordOfTheTypeName) {
    mud::registerPlatformFactory("lift", makeOther);
    // Registering a name again replaces the earlier factory, so "lift" gives 7 and not 9.
    mud::registerPlatformFactory("lift", makeTagged);
    mud::PlatformInit init;
    init.allocator = &allocator;
    // The whole first word has to match: "lift slow and steady" finds "lift", but "liftoff" does
    // not. Unmatched and null names still give a platform, with pushRadial left at 0.
    const std::pair<const char*, float> cases[] = {
        {"lift slow and steady", 7.0f}, {"lift", 7.0f}, {"liftoff", 0.0f}, {nullptr, 0.0f}};
    for (auto c : cases) {
        init.typeName = c.first;
        mud::Platform* p = mud::makePlatform(init);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->pushRadial, c.second) << (c.first ? c.first : "null");
        bent::deleteObj(allocator, p);
    }
    // A factory registered under null serves the names that match no other.
    mud::registerPlatformFactory(nullptr, makeOther);
    init.typeName = "unknown";
    mud::Platform* p = mud::makePlatform(init);
    EXPECT_EQ(p->pushRadial, 9.0f);
    bent::deleteObj(allocator, p);
    // The registry is shared by the whole process, so the fallback is cleared to keep it from
    // later tests.
    mud::registerPlatformFactory(nullptr, nullptr);
}

// A rider (a sphere of radius 1 standing on the floor at (2, 0)) on a
// platform that turns 30 degrees and moves 1 along x each tick. Each tick
// the rider sweeps a little down with carrying on and stands where it
// touched; its facing turns with the platform.
TEST_F(Platforms, AMovingTurningPlatformCarriesWhatStandsOnIt) {
    std::unique_ptr<mud::Platform> p = make();
    mud::Thing rider;
    Vec3f at(2, 0, 1.001f);
    Quat4f facing;
    Quat4f lastOrient = p->getOrient();
    for (int tick = 0; tick <= 3; ++tick) {
        // Each move gets a frame of its own, since velocity is only reported for a move made in
        // the current frame.
        world.enterFrame(10 + tick);
        p->setMatrix(turnAndMove(tick * kPi / 6, Vec3f(static_cast<float>(tick), 0, 0)));
        if (tick == 0) {
            // The first move is no motion.
            EXPECT_EQ(p->getVelocity(), Vec3f());
            continue;
        }
        // One unit in a frame of 1/30 s is 30 units per second.
        EXPECT_NEAR(p->getVelocity().x, 30.0f, 1e-3f);
        mud::MovingSphereCollisionData d;
        d.mover = &rider;
        d.carry = 1.0f;
        d.radius = 1.0f;
        d.mask = 0x8000;
        d.start = d.sphereStart = at;
        // The centre sweeps from 1.001 down to 0.501 and so passes height 1, where a sphere of
        // radius 1 touches the floor.
        d.end = d.sphereEnd = at - Vec3f(0, 0, 0.5f);
        mud::SimCollisionResult r;
        ASSERT_TRUE(p->collideMovingSphere(d, &r)) << "tick " << tick;
        EXPECT_EQ(r.groundType.flags, 0xC050u);
        // The contact lies straight below the centre on a flat floor, so its x and y are the
        // rider's new place. The height goes back to just clear of the floor for the next sweep.
        at = Vec3f(r.point.x, r.point.y, 1.001f);
        Quat4f now = p->getOrient();
        // The conjugate of a unit quaternion is its inverse, so now times the inverse of
        // lastOrient is this tick's turn alone. It is applied on top of the facing gathered so
        // far.
        facing = now * Quat4f(-lastOrient.x, -lastOrient.y, -lastOrient.z, lastOrient.w) * facing;
        lastOrient = now;
    }
    // (2, 0) turned 90 degrees is (0, 2); the platform moved 3 along x.
    EXPECT_NEAR(at.x, 3.0f, 0.02f);
    EXPECT_NEAR(at.y, 2.0f, 0.02f);
    // Three turns of 30 degrees make 90 about z, and a quaternion holds the sine and cosine of
    // half the angle: both are 0.7071 at 45 degrees.
    EXPECT_NEAR(facing.z, 0.70710678f, 1e-4f);
    EXPECT_NEAR(facing.w, 0.70710678f, 1e-4f);

    // Between moves nothing is carried; a platform that stopped reports no
    // motion.
    world.enterFrame(20);
    // The last move was in frame 13, so in frame 20 it no longer counts.
    EXPECT_EQ(p->getVelocity(), Vec3f());
    EXPECT_EQ(p->getPointVelocity(at), Vec3f());
    // A zero-length frame reports no velocity instead of inf.
    world.enterFrame(21);
    p->setMatrix(turnAndMove(0, Vec3f(5, 0, 0)));
    world.scheduler.frameSeconds = 0.0f;
    EXPECT_EQ(p->getVelocity(), Vec3f());
}

TEST_F(Platforms, SphereQueriesOnTurnedAndScaledPlatforms) {
    std::unique_ptr<mud::Platform> p = make();
    struct Case {
        float angle, scale, centreZ;
        bool hit;
    };
    // The radius goes into the platform's frame by the length of an axis
    // row: a turn changes nothing, a scale of 2 halves it.
    const Case cases[] = {
        {0, 1, 0.8f, true},        {kPi / 2, 1, 0.8f, true}, {kPi, 1, 0.8f, true},
        {kPi / 2, 1, 1.2f, false}, {kPi / 2, 2, 0.8f, true}, {kPi / 2, 2, 1.1f, false},
    };
    // A hit needs the centre nearer to the floor than the radius. At scale 2, height 0.8 becomes
    // 0.4 against a radius of 0.5 and hits, while 1.1 becomes 0.55 and misses. The point (4, 1)
    // stays well inside the floor's edges, so only the height decides.
    for (const Case& c : cases) {
        p->setMatrix(turnAndMove(c.angle, Vec3f(3, 0, 0), c.scale));
        mud::SimCollisionResult r;
        EXPECT_EQ(p->collideSphere(Vec3f(4, 1, c.centreZ), 1.0f, 0x8000, &r), c.hit)
            << "angle " << c.angle << " scale " << c.scale << " z " << c.centreZ;
        if (c.hit) {
            // A turn about z leaves the floor's normal upright, and the scale must not change its
            // length.
            EXPECT_NEAR(r.normal.z, 1.0f, 1e-4f);
        }
    }
    // A platform scaled to nothing answers no question and does not move.
    p->setMatrix(turnAndMove(0, Vec3f(), 0.0f));
    mud::SimCollisionResult r;
    EXPECT_FALSE(p->collideSphere(Vec3f(0, 0, 0.1f), 1.0f, 0x8000, &r));
    EXPECT_FALSE(p->collideSegment(Vec3f(0, 0, 1), Vec3f(0, 0, -1), 0x8000, &r));
    EXPECT_EQ(p->getVelocity(), Vec3f());
}

TEST_F(Platforms, GroundTypesDecideTreeMembershipAndObstacles) {
    std::unique_ptr<mud::Platform> p = make();
    EXPECT_NE(p->getTree(), nullptr);
    EXPECT_NE(p->getFeatures() & mud::Platform::kObstacleFeature, 0u);
    twig::GroundType g;
    // Without the bits that 0xC050 had beyond 0x8000, the platform leaves the thing tree and is no
    // obstacle. With 0x8008 below it is back in the tree.
    g.flags = 0x8000;
    p->setGroundType(g);
    EXPECT_EQ(p->getTree(), nullptr);
    EXPECT_EQ(p->getFeatures() & mud::Platform::kObstacleFeature, 0u);
    // Push in the platform's frame, turned with it.
    g.flags = 0x8008;
    g.push = Vec3f(1, 0, 0);
    p->setGroundType(g);
    EXPECT_NE(p->getTree(), nullptr);
    p->setMatrix(turnAndMove(kPi / 2, Vec3f()));
    Vec3f v = p->getPointVelocity(Vec3f());
    // The push (1, 0, 0) turned by 90 degrees points along y. This was the platform's first move,
    // which counts as no motion, so the push is all that remains.
    EXPECT_NEAR(v.y, 1.0f, 1e-5f);
}

TEST_F(Platforms, DynamicCellsSkipIDsThatNameNoCell) {
    std::unique_ptr<mud::Platform> p = make();
    twig::CellSet cells;
    // The row level has cells 0 to 2. The valid ID comes last, so the search has to step over both
    // bad ones to reach it.
    for (uint16_t id : {uint16_t(0xFFFF), uint16_t(9999), uint16_t(2)}) cells.add({id});
    p->setDynamicCells(cells);
    EXPECT_EQ(p->getThingCell(), world.sim.getCell(2));
}

}  // namespace
