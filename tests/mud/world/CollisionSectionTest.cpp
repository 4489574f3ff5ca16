/*
 * Runs a collision section's queries against small scenes built in memory, then checks that
 * damaged section bytes are reported by name. The fixture writes the scene, copies it into aligned
 * memory, has findFault pass it and only then takes the section pointer. The query tests walk
 * tables of cases and mostly hand results to expectContact; a hit reports its mesh's class bits
 * with 0x8000 added, so the floor reads 0x8001. The load tests at the end use no fixture: they
 * patch a valid blob, or write one by hand, and compare findFault's text.
 */
#include "elem/resdata/CollisionSectionResource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "elem/bent/geometry/Intersect.h"
#include "elem/bent/memory/StackMem.h"
#include "reswrite/CollisionWriter.h"
#include "support/DieTrap.h"

namespace {

using bent::BoundingBox;
using bent::DualMat4f;
using bent::Mat4f;
using bent::Vec3f;
using reswrite::CollisionMeshDesc;
using twig::CollisionSectionResource;
using twig::TwigCollisionResult;

// Class bits of the scene's meshes.
enum : unsigned {
    FLOOR = 0x1,     // z = 0 over [-10, 10]^2, front up
    CEILING = 0x2,   // z = 10 over the same square, front down
    LOWER = 0x4,     // z = -2, front up
    CORNER = 0x8,    // a wall at x = 3 facing +x and a floor from x = 3.5 on
    SLIVERS = 0x10,  // faces of zero area
    FLAGGED = 0x20,  // z = -4, one face of class 0x10 and one of 0x20
    ALL = 0xffffffffu,
};

// Two triangles share the diagonal from (-10, -10) to (10, 10): the first covers the half where x
// >= y and takes flags0, the second the other half and flags1. Cases that expect one face's point
// or flags depend on this split.
CollisionMeshDesc square(unsigned classBits, float z, bool up, uint8_t flags0 = 0,
                         uint8_t flags1 = 0) {
    CollisionMeshDesc m;
    m.classBits = classBits;
    m.vertices = {Vec3f(-10, -10, z), Vec3f(10, -10, z), Vec3f(10, 10, z), Vec3f(-10, 10, z)};
    if (up) {
        m.faces = {{{0, 1, 2}, flags0}, {{0, 2, 3}, flags1}};
    } else {
        m.faces = {{{0, 2, 1}, flags0}, {{0, 3, 2}, flags1}};
    }
    return m;
}

// The two faces of the corner mesh, in their stored order.
const Vec3f kWall[3] = {Vec3f(3, -100, -100), Vec3f(3, 100, -100), Vec3f(3, 0, 100)};
// The ledge narrows to a point at x = 100; at x = 90 it reaches only about 10 to each side of y =
// 0. A box around (90, 90) is therefore within the range of its corners but off the triangle,
// which tells the two box queries apart.
const Vec3f kLedge[3] = {Vec3f(3.5f, -100, 0), Vec3f(100, 0, 0), Vec3f(3.5f, 100, 0)};

std::vector<CollisionMeshDesc> scene() {
    CollisionMeshDesc corner;
    corner.classBits = CORNER;
    corner.vertices = {kWall[0], kWall[1], kWall[2], kLedge[0], kLedge[1], kLedge[2]};
    // The wall must stay face 0 and the ledge face 1, since the sphere tests rely on the wall
    // being tested first.
    corner.faces = {{{0, 1, 2}, 0}, {{3, 4, 5}, 0}};
    CollisionMeshDesc slivers;
    slivers.classBits = SLIVERS;
    slivers.vertices = {Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(2, 0, 0)};
    slivers.faces = {{{0, 1, 2}, 0}, {{2, 1, 0}, 0}};
    return {square(FLOOR, 0, true),
            square(CEILING, 10, false),
            square(LOWER, -2, true),
            corner,
            slivers,
            square(FLAGGED, -4, true, 0x10, 0x20)};
}

// The section in memory aligned as a loaded resource is.
class CollisionSection : public ::testing::Test {
protected:
    // The scratch buffer is static and never resized, so the memory given to the stack allocator
    // outlives each test.
    void SetUp() override {
        static std::vector<char> scratch(0x10000);
        bent::stackAllocInitThread(scratch.data(), static_cast<unsigned>(scratch.size()));
        load(reswrite::makeCollisionSection(scene()));
    }

    // Replaces the section under test. Pointers to an earlier section or its meshes lead into the
    // old memory, which reset() frees, so they must be fetched again afterwards.
    void load(const reswrite::Blob& blob) {
        size = blob.size();
        // aligned_alloc wants a multiple of the alignment, so the size is rounded up to 32: 100
        // bytes become 128. The padding is not filled, and findFault gets the true size.
        memory.reset(static_cast<uint8_t*>(std::aligned_alloc(32, (size + 31) & ~size_t{31})));
        std::memcpy(memory.get(), blob.bytes.data(), size);
        ASSERT_EQ(CollisionSectionResource::findFault(memory.get(), size), nullptr);
        section = CollisionSectionResource::at(memory.get());
    }

    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t, Free> memory;
    size_t size = 0;
    const CollisionSectionResource* section = nullptr;
};

constexpr float kEps = 1e-4f;

void expectVec(const Vec3f& a, const Vec3f& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, kEps) << what;
    EXPECT_NEAR(a.y, b.y, kEps) << what;
    EXPECT_NEAR(a.z, b.z, kEps) << what;
}

struct Contact {
    int hit;
    Vec3f point, normal;
    float time, depth;
    uint32_t flags;
};

const Contact kMiss{0, Vec3f(), Vec3f(), 0, 0, 0};

// The ASSERT leaves only this helper when the hit code differs: the field checks are skipped, but
// the calling loop goes on. After a miss no field is looked at.
void expectContact(const TwigCollisionResult& r, int hit, const Contact& c, const char* what) {
    ASSERT_EQ(hit, c.hit) << what;
    if (c.hit == 0) return;
    expectVec(r.point, c.point, what);
    expectVec(r.normal, c.normal, what);
    EXPECT_NEAR(r.time, c.time, kEps) << what;
    EXPECT_NEAR(r.depth, c.depth, kEps) << what;
    EXPECT_EQ(r.groundType.flags, c.flags) << what;
    EXPECT_EQ(r.groundType.push, Vec3f()) << what;
    EXPECT_EQ(r.groundType.name, nullptr) << what;
}

// Places the section at offset t within the query's frame: with t = (100, 0, 0) the floor over x =
// -10..10 is met at 90..110. The second matrix has to be the inverse of the first, hence the
// negated offset.
DualMat4f translation(const Vec3f& t) {
    Mat4f to, back;
    to.loadTranslate(t);
    back.loadTranslate(-t);
    return DualMat4f(to, back);
}

// Time is the fraction of the sweep at which the sphere of radius 1 touches. Falling from z = 2 to
// -1 it touches with its centre at 1, after 1 of 3 units, so 1/3; falling to -4, the same contact
// comes at 1/6. Depth is 0 unless the sphere overlaps the face at the start, and reaching contact
// only at the very end is a miss.
TEST_F(CollisionSection, MovingSphere) {
    const Vec3f up(0, 0, 1);
    struct Case {
        const char* what;
        Vec3f from, to;
        DualMat4f xf;
        unsigned mask;
        Contact expect;
    };
    const Case cases[] = {
        {"drop onto the floor",
         Vec3f(0, 0, 2),
         Vec3f(0, 0, -1),
         DualMat4f::identity,
         FLOOR,
         {1, Vec3f(0, 0, 0), up, 1.0f / 3, 0, 0x8001}},
        {"in a frame 100 along x",
         Vec3f(100, 0, 2),
         Vec3f(100, 0, -1),
         translation(Vec3f(100, 0, 0)),
         FLOOR,
         {1, Vec3f(100, 0, 0), up, 1.0f / 3, 0, 0x8001}},
        {"the nearer of two floors",
         Vec3f(0, 0, 2),
         Vec3f(0, 0, -4),
         DualMat4f::identity,
         FLOOR | LOWER,
         {1, Vec3f(0, 0, 0), up, 1.0f / 6, 0, 0x8001}},
        {"touching only at the end", Vec3f(0, 0, 2), Vec3f(0, 0, 1), DualMat4f::identity, FLOOR,
         kMiss},
        {"zero-length sweep inside the floor", Vec3f(0, 0, 0.5f), Vec3f(0, 0, 0.5f),
         DualMat4f::identity, FLOOR, kMiss},
        {"mask meets no mesh", Vec3f(0, 0, 2), Vec3f(0, 0, -1), DualMat4f::identity, SLIVERS,
         kMiss},
        {"rising away from the floor", Vec3f(0, 0, 0.5f), Vec3f(0, 0, 2), DualMat4f::identity,
         FLOOR, kMiss},
        // The wall (depth 0.2) is met first; the floor is then tested with
        // the radius less that depth, so its depth is 0.8 - 0.5.
        {"starting inside a wall and a floor",
         Vec3f(3.8f, 0, 0.5f),
         Vec3f(3.7f, 0, -0.5f),
         DualMat4f::identity,
         CORNER,
         {1, Vec3f(3.8f, 0, 0), up, 0, 0.3f, 0x8008}},
    };
    for (const Case& c : cases) {
        TwigCollisionResult r;
        // A marker that shows whether the query wrote to the result; a miss has to leave it
        // standing.
        r.queryFlags = 0x2;
        int hit = section->collideMovingSphere(c.from, c.to, 1.0f, c.xf, &r, c.mask);
        expectContact(r, hit, c.expect, c.what);
        // A hit copies the whole contact record, query flags 0 included.
        EXPECT_EQ(r.queryFlags, hit ? 0u : 0x2u) << c.what;
    }
}

TEST_F(CollisionSection, MovingSphereTiesAtTheStartKeepTheEarlierFaceUnlessDeeper) {
    // A sphere of radius 1 starts inside the wall (0.8 from it) and the
    // ledge (z from it): both contacts come at time 0. The ledge, the later
    // face, is tested with the radius less the wall's depth, so its depth is
    // about 0.8 - z against the wall's 0.2.
    const Vec3f move(-0.1f, 0, -1);
    // Repeats the two triangle tests by hand, so that the exact depths are known and a tie can be
    // searched for. It returns false if either face is missed or either contact comes later than
    // time 0.
    auto depths = [&](float z, float* wall, float* ledge) {
        bent::CollisionResult a, b;
        const Vec3f from(3.8f, 0, z);
        if (!bent::collideMovingSphereTriangle(kWall, from, 1.0f, move, 1.0f, &a)) return false;
        // For z = 0.5 the wall gives depth 0.2, so the ledge is tested with radius 0.8 and gives
        // 0.8 - 0.5 = 0.3. The wall's time takes the place of the 1 passed before.
        if (!bent::collideMovingSphereTriangle(kLedge, from, 1.0f - a.depth, move, a.time, &b))
            return false;
        *wall = a.depth;
        *ledge = b.depth;
        return a.time == 0 && b.time == 0;
    };
    // A height where the two depths are exactly equal, found float by float
    // about 0.6.
    float tie = 0.6f;
    // Floats just below 0.6 lie about 6e-8 apart, so 2000 steps cover roughly 0.00012, each
    // deepening the ledge contact a little. If no step gives equality, the sign check in the case
    // loop fails for the tie.
    for (int n = 0; n < 2000; ++n, tie = std::nextafter(tie, 0.0f)) {
        float w, l;
        if (depths(tie, &w, &l) && w == l) break;
    }
    struct Case {
        const char* what;
        float z;
        int ledgeVsWall;  // sign of ledge depth - wall depth
        bool ledgeWins;
    };
    const Case cases[] = {
        {"the later face deeper wins", 0.5f, 1, true},
        {"a shallower later face loses", 0.7f, -1, false},
        {"equal time and depth: the earlier stays", tie, 0, false},
    };
    for (const Case& c : cases) {
        float wall = 0, ledge = 0;
        ASSERT_TRUE(depths(c.z, &wall, &ledge)) << c.what;
        // Confirms that the case is what its name says before the query is judged. The expression
        // gives 1, 0 or -1: at z = 0.7, a ledge depth of 0.1 against the wall's 0.2 gives -1.
        ASSERT_EQ((ledge > wall) - (ledge < wall), c.ledgeVsWall) << c.what << " z " << c.z;
        const Vec3f from(3.8f, 0, c.z);
        TwigCollisionResult r;
        int hit =
            section->collideMovingSphere(from, from + move, 1.0f, DualMat4f::identity, &r, CORNER);
        // Both faces belong to one mesh and report 0x8008 at time 0, so the point and the normal
        // show which contact won.
        Contact expect = c.ledgeWins
                             ? Contact{1, Vec3f(3.8f, 0, 0), Vec3f(0, 0, 1), 0, ledge, 0x8008}
                             : Contact{1, Vec3f(3, 0, c.z), Vec3f(1, 0, 0), 0, wall, 0x8008};
        expectContact(r, hit, expect, c.what);
    }
}

// Time is the fraction along the segment: from z = 5 to -5 the floor at 0 gives 0.5 and the lower
// one at -2 gives 0.7; from -5 to 15 the ceiling at 10 gives 15/20 = 0.75. Only fronts are hit,
// and unlike the sphere sweep, ending exactly on a face counts.
TEST_F(CollisionSection, Segment) {
    const Vec3f up(0, 0, 1), down(0, 0, -1);
    struct Case {
        const char* what;
        Vec3f a, b;
        unsigned mask;
        Contact expect;
    };
    const Case cases[] = {
        {"down through the floor",
         Vec3f(1, 1, 5),
         Vec3f(1, 1, -5),
         FLOOR,
         {1, Vec3f(1, 1, 0), up, 0.5f, 7.0f, 0x8001}},
        {"nearest of two floors",
         Vec3f(1, 1, 5),
         Vec3f(1, 1, -5),
         LOWER | FLOOR,
         {1, Vec3f(1, 1, 0), up, 0.5f, 7.0f, 0x8001}},
        {"the lower floor alone",
         Vec3f(1, 1, 5),
         Vec3f(1, 1, -5),
         LOWER,
         {1, Vec3f(1, 1, -2), up, 0.7f, 7.0f, 0x8004}},
        {"up through the floor's back", Vec3f(1, 1, -5), Vec3f(1, 1, 5), FLOOR, kMiss},
        {"up into the ceiling's front",
         Vec3f(1, 1, -5),
         Vec3f(1, 1, 15),
         CEILING | FLOOR,
         {1, Vec3f(1, 1, 10), down, 0.75f, 7.0f, 0x8002}},
        {"ending exactly on the floor",
         Vec3f(1, 1, 5),
         Vec3f(1, 1, 0),
         FLOOR,
         {1, Vec3f(1, 1, 0), up, 1.0f, 7.0f, 0x8001}},
        {"lying in the floor's plane", Vec3f(-1, -1, 0), Vec3f(1, 1, 0), FLOOR, kMiss},
        {"of zero length", Vec3f(1, 1, 0), Vec3f(1, 1, 0), FLOOR, kMiss},
    };
    for (const Case& c : cases) {
        TwigCollisionResult r;
        // A segment query does not write depth, so hits expect this 7 back; the query flags
        // likewise survive hits and misses.
        r.depth = 7.0f;
        r.queryFlags = 0x2;
        int hit = section->collideSegment(c.a, c.b, &r, c.mask);
        expectContact(r, hit, c.expect, c.what);
        EXPECT_EQ(r.queryFlags, 0x2u) << c.what;
    }
}

// This overload goes by the range of a face's corners, and the hit cases expect the box's centre
// as the point, in the query's frame. In the shifted case x = 189..191 becomes 89..91 in the
// section, while the point is given at 190.
TEST_F(CollisionSection, BoxInAQueryFrame) {
    const Vec3f up(0, 0, 1);
    struct Case {
        const char* what;
        BoundingBox box;
        DualMat4f xf;
        unsigned mask;
        Contact expect;
    };
    const Case cases[] = {
        {"over the floor",
         BoundingBox(Vec3f(-9, 8, -1), Vec3f(-8, 9, 1)),
         DualMat4f::identity,
         FLOOR,
         {1, Vec3f(-8.5f, 8.5f, 0), up, 0, 0, 0x8001}},
        // The corners' range meets the box though the triangle does not.
        {"inside the corner floor's range only",
         BoundingBox(Vec3f(89, 89, -1), Vec3f(91, 91, 1)),
         DualMat4f::identity,
         CORNER,
         {1, Vec3f(90, 90, 0), up, 0, 0, 0x8008}},
        {"the same 100 along x",
         BoundingBox(Vec3f(189, 89, -1), Vec3f(191, 91, 1)),
         translation(Vec3f(100, 0, 0)),
         CORNER,
         {1, Vec3f(190, 90, 0), up, 0, 0, 0x8008}},
        {"above everything", BoundingBox(Vec3f(-1, -1, 20), Vec3f(1, 1, 21)), DualMat4f::identity,
         ALL, kMiss},
    };
    for (const Case& c : cases) {
        TwigCollisionResult r;
        int hit = section->collideBox(c.box, c.xf, &r, c.mask);
        expectContact(r, hit, c.expect, c.what);
    }
}

// Without a frame the box is tested against the triangle itself, so the box around (90, 90) is a
// miss here. A box hit reports the face's centroid, a sphere hit its centre dropped onto the
// plane. Averaging the floor's two centroids, (3.3333, -3.3333) and (-3.3333, 3.3333), gives (0,
// 0).
TEST_F(CollisionSection, BoxAndSphereInTheSectionFrame) {
    const Vec3f up(0, 0, 1);
    const float third = 10.0f * 0.33333f;
    struct Case {
        const char* what;
        bool sphere;      // else a box
        BoundingBox box;  // for a sphere: centre in min, radius in max.x
        // An input here: 0x2 asks for the average over the faces met, while 0x4, 0x8 and 0x10 skip
        // faces flagged 0x10, 0x20 and 0x40.
        uint32_t queryFlags;
        unsigned mask;
        Contact expect;
    };
    const Case cases[] = {
        {"box on the floor: first face",
         false,
         BoundingBox(Vec3f(-1, -1, -0.5f), Vec3f(1, 1, 0.5f)),
         0,
         FLOOR,
         {1, Vec3f(third, -third, 0), up, 0, 0, 0x8001}},
        {"box on the floor: averaged",
         false,
         BoundingBox(Vec3f(-1, -1, -0.5f), Vec3f(1, 1, 0.5f)),
         0x2,
         FLOOR,
         {1, Vec3f(0, 0, 0), up, 0, 0, 0x8001}},
        {"box at the corner floor's far end", false,
         BoundingBox(Vec3f(89, 89, -1), Vec3f(91, 91, 1)), 0, CORNER, kMiss},
        {"box on zero-area faces, averaged", false, BoundingBox(Vec3f(-1, -1, -1), Vec3f(3, 1, 1)),
         0x2, SLIVERS, kMiss},
        {"box on the flagged floor skipping class 0x10",
         false,
         BoundingBox(Vec3f(-1, -1, -4.5f), Vec3f(1, 1, -3.5f)),
         0x4,
         FLAGGED,
         {1, Vec3f(-third, third, -4), up, 0, 0, 0x8020}},
        {"box on the flagged floor skipping both", false,
         BoundingBox(Vec3f(-1, -1, -4.5f), Vec3f(1, 1, -3.5f)), 0x4 | 0x8, FLAGGED, kMiss},
        {"sphere on the floor",
         true,
         BoundingBox(Vec3f(2, -5, 0.5f), Vec3f(1, 0, 0)),
         0,
         FLOOR,
         {1, Vec3f(2, -5, 0), up, 0, 0, 0x8001}},
        {"sphere over the diagonal, averaged",
         true,
         BoundingBox(Vec3f(0, 0, 0.5f), Vec3f(1, 0, 0)),
         0x2,
         FLOOR,
         {1, Vec3f(0, 0, 0), up, 0, 0, 0x8001}},
        {"sphere out of reach", true, BoundingBox(Vec3f(2, -5, 1.5f), Vec3f(1, 0, 0)), 0, FLOOR,
         kMiss},
        {"sphere on the flagged floor skipping class 0x20", true,
         BoundingBox(Vec3f(-2, 5, -3.5f), Vec3f(1, 0, 0)), 0x8, FLAGGED, kMiss},
        {"sphere on the flagged floor skipping class 0x40",
         true,
         BoundingBox(Vec3f(-2, 5, -3.5f), Vec3f(1, 0, 0)),
         0x10,
         FLAGGED,
         {1, Vec3f(-2, 5, -4), up, 0, 0, 0x8020}},
    };
    for (const Case& c : cases) {
        TwigCollisionResult r;
        r.time = 5.0f;
        r.queryFlags = c.queryFlags;
        int hit = c.sphere ? section->collideSphere(c.box.min, c.box.max.x, &r, c.mask)
                           : section->collideBox(c.box, &r, c.mask);
        expectContact(r, hit, c.expect, c.what);
    }
}

// The query looks straight up from the point for the nearest face: a front turned down gives 1, a
// front turned up -1, and no face 0. Time is the distance upwards and not a fraction: from z = 5
// the ceiling at 10 gives 5, from z = -1 it gives 11.
TEST_F(CollisionSection, ContainsPoint) {
    struct Case {
        const char* what;
        Vec3f p;
        unsigned mask;
        int inside;
        float time;
        float normalZ;
        uint32_t flags;
    };
    const Case cases[] = {
        {"under the ceiling", Vec3f(1, 1, 5), FLOOR | CEILING, 1, 5, -1, 0x8002},
        {"under the floor", Vec3f(1, 1, -1), FLOOR | CEILING, -1, 1, 1, 0x8001},
        {"on the floor: it does not count", Vec3f(1, 1, 0), FLOOR | CEILING, 1, 10, -1, 0x8002},
        {"the ceiling alone", Vec3f(1, 1, -1), CEILING, 1, 11, -1, 0x8002},
        {"above everything", Vec3f(1, 1, 20), ALL, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        TwigCollisionResult r;
        // The query reports no contact point, so this value has to come back unchanged.
        r.point = Vec3f(7, 7, 7);
        int inside = section->containsPoint(c.p, &r, c.mask);
        ASSERT_EQ(inside, c.inside) << c.what;
        EXPECT_EQ(r.point, Vec3f(7, 7, 7)) << c.what;
        if (inside == 0) continue;
        EXPECT_NEAR(r.time, c.time, kEps) << c.what;
        EXPECT_NEAR(r.normal.z, c.normalZ, kEps) << c.what;
        EXPECT_EQ(r.groundType.flags, c.flags) << c.what;
    }
}

TEST_F(CollisionSection, FaceRangesAndExtents) {
    // Four narrow faces at x = 0, 10, 20, 30, and one wide face at x = 100.
    CollisionMeshDesc m;
    for (int i = 0; i < 4; ++i) {
        uint8_t v = static_cast<uint8_t>(m.vertices.size());
        float x = 10.0f * i;
        m.vertices.insert(m.vertices.end(), {Vec3f(x, 0, 0), Vec3f(x + 1, 0, 0), Vec3f(x, 1, 0)});
        m.faces.push_back({{v, uint8_t(v + 1), uint8_t(v + 2)}, 0});
    }
    load(reswrite::makeCollisionSection({m}));
    const twig::CollisionMesh* mesh = section->getMesh(0);
    struct Case {
        float lo, hi;
        // The range is half open. The faces start at x = 0, 10, 20 and 30, so 15..25 begins at
        // face 1, the last to start at or below 15, and ends before face 3, which starts beyond
        // 25.
        int first, last;
    };
    const Case cases[] = {
        {15, 25, 1, 3},         // from the link of the last face at or below 15
        {-40000, 5, 0, 1},      // below -32768: from the first face
        {25, 40000, 2, 4},      // above 32767: up to the last face
        {-32768, 32767, 0, 4},  // the limits themselves take the whole mesh
        {50, 60, 3, 4},         // beyond every key: only the link's face
    };
    for (const Case& c : cases) {
        int first = -1, last = -1;
        mesh->findFaceRange(Vec3f(c.lo, 0, 0), Vec3f(c.hi, 0, 0), &first, &last);
        EXPECT_EQ(first, c.first) << c.lo << ".." << c.hi;
        EXPECT_EQ(last, c.last) << c.lo << ".." << c.hi;
    }
    EXPECT_EQ(twig::CollisionMesh::getFaceSortAxis(), 0);

    BoundingBox extents;
    section->getExtents(&extents);
    EXPECT_EQ(extents, BoundingBox(Vec3f(0, 0, 0), Vec3f(31, 1, 0)));
}

TEST_F(CollisionSection, CandidateMeshesComeFromTheTree) {
    bent::StackArray<const twig::CollisionMesh*> meshes;
    unsigned n = section->getMeshes(BoundingBox(Vec3f(-1, -1, 9), Vec3f(4, 1, 11)), meshes);
    // Of the meshes reaching z = 10, the ceiling and the corner's wall.
    ASSERT_EQ(n, 2u);
    // Joining the bits keeps the check free of the order in which the tree yields the meshes.
    unsigned bits = meshes[0]->getClassBits() | meshes[1]->getClassBits();
    EXPECT_EQ(bits, unsigned(CEILING | CORNER));
}

}  // namespace

namespace {

// A two-mesh section: the root holds both meshes as leaves.
reswrite::Blob twoMeshes() {
    return reswrite::makeCollisionSection({square(FLOOR, 0, true), square(CEILING, 10, false)});
}

// Offsets count from the field that holds them: the tree's field is at byte 8, so a value of 100
// there means byte 108. The signed cast lets a target lie before its field.
size_t treeAt(const reswrite::Blob& b) { return 8 + static_cast<int32_t>(b.get32(8)); }
size_t meshAt(const reswrite::Blob& b, unsigned m) {
    return 4 + static_cast<int32_t>(b.get32(4)) + 44 * m;
}
// Byte 40 of a mesh holds the offset to its faces, 8 bytes each, counted from that byte and not
// from the mesh's start.
size_t faceAt(const reswrite::Blob& b, unsigned m, unsigned f) {
    size_t field = meshAt(b, m) + 40;
    return field + static_cast<int32_t>(b.get32(field)) + 8 * f;
}

// Each case damages a fresh copy of one valid section and expects the exact fault text, numbers
// included. The cases rely on that section's layout: its tree has a single node, so any node index
// but 0 is out of range.
TEST(CollisionSectionLoad, FaultsThatWouldDriveAReadOutsideAreFound) {
    reswrite::Blob valid = twoMeshes();
    ASSERT_EQ(valid.get32(treeAt(valid)), 1u);
    // In a node, bytes 48 and 50 hold the two child indices and byte 52 the flags. With 0x4 and
    // 0x8 both set, the children are meshes; cases that clear one of these bits have that child's
    // index read as a node index.
    ASSERT_EQ(valid.bytes[treeAt(valid) + 4 + 52], 0xC);
    size_t root = treeAt(valid) + 4;

    struct Case {
        const char* fault;
        // A plain function pointer takes only lambdas without captures, so the root's offset is
        // passed in.
        void (*damage)(reswrite::Blob&, size_t root);
    };
    const Case cases[] = {
        {"20 bytes are too few for the header",
         [](reswrite::Blob& b, size_t) { b.bytes.resize(20); }},
        {"the box tree lies outside the section", [](reswrite::Blob& b, size_t) { b.set32(8, 1); }},
        {"the box tree lies outside the section",
         [](reswrite::Blob& b, size_t) { b.set32(8, 0x7ffffff0); }},
        {"the mesh array lies outside the section",
         [](reswrite::Blob& b, size_t) { b.set32(4, 0x10000); }},
        {"the 1000 tree nodes run outside the section",
         [](reswrite::Blob& b, size_t root) { b.set32(root - 4, 1000); }},
        {"tree node 0 names node 200 of 1",
         [](reswrite::Blob& b, size_t root) {
             b.set8(root + 52, 0x8);
             b.set16(root + 48, 200);
         }},
        {"tree node 0 is reached twice",
         [](reswrite::Blob& b, size_t root) {
             b.set8(root + 52, 0x8);
             // The index is within range but names the node itself, so a walk that did not notice
             // the repeat would never end.
             b.set16(root + 48, 0);
         }},
        // Low flag bits force overlaps: child 1 is then walked as a node.
        {"tree node 0 names node 1 of 1",
         [](reswrite::Blob& b, size_t root) { b.set8(root + 52, 0x6); }},
        {"mesh 5000 lies outside the section",
         [](reswrite::Blob& b, size_t root) { b.set16(root + 50, 5000); }},
        {"the tree names mesh 0 but there is no mesh array",
         [](reswrite::Blob& b, size_t) { b.set32(4, 1); }},
        {"the 100000 faces of mesh 1 run outside the section",
         [](reswrite::Blob& b, size_t) { b.set32(meshAt(b, 1) + 36, 100000); }},
        {"the 2 faces of mesh 0 run outside the section",
         [](reswrite::Blob& b, size_t) { b.set32(meshAt(b, 0) + 40, 1); }},
        {"face 0 of mesh 0 names vertex 0 outside the section",
         [](reswrite::Blob& b, size_t) { b.set32(meshAt(b, 0) + 32, 1); }},
        {"face 1 of mesh 1 names vertex 255 outside the section",
         [](reswrite::Blob& b, size_t) { b.set8(faceAt(b, 1, 1) + 2, 255); }},
        {"face 1 of mesh 0 has a bounds code naming corner 3",
         [](reswrite::Blob& b, size_t) { b.set8(faceAt(b, 0, 1) + 5, 0x0C); }},
    };
    for (const Case& c : cases) {
        reswrite::Blob b = valid;
        c.damage(b, root);
        const char* fault = CollisionSectionResource::findFault(b.bytes.data(), b.size());
        ASSERT_NE(fault, nullptr) << c.fault;
        EXPECT_STREQ(fault, c.fault);
    }
    // A mesh that counts no faces reads none.
    reswrite::Blob noFaces = valid;
    // The offset 1 is refused above for a mesh with 2 faces, so it is the count of 0 that makes it
    // acceptable here.
    noFaces.set32(meshAt(noFaces, 0) + 36, 0);
    noFaces.set32(meshAt(noFaces, 0) + 40, 1);
    EXPECT_EQ(CollisionSectionResource::findFault(noFaces.bytes.data(), noFaces.size()), nullptr);
}

TEST(CollisionSectionLoad, TooDeepATreeIsRefused) {
    // A chain of single-child nodes down to one mesh without faces.
    auto chain = [](unsigned depth) {
        reswrite::Blob b;
        b.put32(0);
        // This word and the next are placeholders for the offsets to the meshes and the tree,
        // filled in once both positions are known.
        b.put32(1);
        b.put32(1);
        for (int i = 0; i < 6; ++i) b.putF32(0);
        size_t tree = b.put32(depth);
        for (unsigned i = 0; i < depth; ++i) {
            // A node takes 56 bytes: two boxes of six floats, two child indices, a flag byte and
            // three bytes of padding.
            for (int k = 0; k < 6; ++k) b.putF32(k < 3 ? 0.0f : 1.0f);
            // The second box has its minimum above its maximum and is thus empty, as fits a node
            // with one child.
            for (int k = 0; k < 3; ++k) b.putF32(3.4028235e38f);
            for (int k = 0; k < 3; ++k) b.putF32(-3.4028235e38f);
            bool last = i + 1 == depth;
            // Inner nodes name the next node; the last names mesh 0, with 0x4 marking that child
            // as a mesh.
            b.put16(static_cast<uint16_t>(last ? 0 : i + 1));
            b.put16(0);
            b.put8(last ? 0x14 : 0x10);
            b.putZeros(3);
        }
        size_t mesh = b.putZeros(44);
        // The face count at byte 36 stays 0, so it does not matter that these two offsets lead
        // nowhere useful.
        b.set32(mesh + 32, 1);
        b.set32(mesh + 40, 1);
        b.selfRel(4, mesh);
        b.selfRel(8, tree);
        return b;
    };
    reswrite::Blob ok = chain(1024), deep = chain(1025);
    EXPECT_EQ(CollisionSectionResource::findFault(ok.bytes.data(), ok.size()), nullptr);
    EXPECT_STREQ(CollisionSectionResource::findFault(deep.bytes.data(), deep.size()),
                 "the tree is deeper than 1024 nodes");
    auto msg =
        catchDie([&] { CollisionSectionResource::validate(deep.bytes.data(), deep.size()); });
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg, "Bad collision section: the tree is deeper than 1024 nodes.");
}

}  // namespace
