/*
 * Runs the intersection routines for rays, points, segments, boxes, triangles and moving spheres
 * through tables of named cases with answers worked out by hand. The triangle and box test is also
 * compared with an independent clipping routine on random triangles. Outputs are filled beforehand
 * with values that no case expects, so the tables also establish which fields a hit writes and
 * which a miss leaves alone. Several tables pin down conventions that callers depend on: times are
 * fractions of the given direction or movement, touching is decided case by case, and some
 * routines respond to the front side only.
 */
#include "elem/bent/geometry/Intersect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elem/bent/math/RandomStream.h"

namespace bent {
namespace {

// Front side +z.
const Vec3f kTri[3] = {Vec3f(0, 0, 0), Vec3f(2, 0, 0), Vec3f(0, 2, 0)};
// The right angle is at (-4, -4) and the long edge runs along x + y = 0, with the front side
// towards +z. The point (-1, -1) used below is well inside.
const Vec3f kBig[3] = {Vec3f(-4, -4, 0), Vec3f(4, -4, 0), Vec3f(-4, 4, 0)};
// Three different points on one line, so the area is zero although no two corners coincide.
const Vec3f kFlat[3] = {Vec3f(0, 0, 0), Vec3f(1, 1, 0), Vec3f(3, 3, 0)};
const BoundingBox kBox(Vec3f(0, 0, 0), Vec3f(1, 1, 1));

void expectVec(const Vec3f& got, const Vec3f& want, const char* what, float tol = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

// A result whose fields a test must not touch unless it names them.
CollisionResult untouched() {
    // All markers are negative, and no expected time or depth is, so a stray write to either shows
    // up.
    CollisionResult r;
    r.point.set(-9, -9, -9);
    r.normal.set(-8, -8, -8);
    r.time = -7;
    r.depth = -6;
    return r;
}

TEST(IntersectTest, RayTriangle) {
    // t is measured in lengths of dir, u is the weight of corner 1 and v that of corner 2. From
    // height 1 a direction of length 2 gives t = 0.5, and the point (0.5, 0.5) has weights of 0.25
    // because the legs are 2 long. A plane behind the origin still counts as a hit with t = -1, so
    // a caller that wants only what lies ahead has to check the sign.
    struct Case {
        const char* what;
        Vec3f origin, dir;
        bool front, either;  // hits one-sided, hits two-sided
        float t, u, v;
    } cases[] = {
        {"inside", Vec3f(0.5f, 0.5f, 1), Vec3f(0, 0, -1), true, true, 1, 0.25f, 0.25f},
        {"through a vertex", Vec3f(2, 0, 1), Vec3f(0, 0, -1), true, true, 1, 1, 0},
        {"through an edge", Vec3f(1, 0, 1), Vec3f(0, 0, -2), true, true, 0.5f, 0.5f, 0},
        {"through the long edge", Vec3f(1, 1, 1), Vec3f(0, 0, -1), true, true, 1, 0.5f, 0.5f},
        {"outside", Vec3f(1.5f, 1.5f, 1), Vec3f(0, 0, -1), false, false, 0, 0, 0},
        {"back side", Vec3f(0.5f, 0.5f, -1), Vec3f(0, 0, 1), false, true, 1, 0.25f, 0.25f},
        {"behind the origin", Vec3f(0.5f, 0.5f, -1), Vec3f(0, 0, -1), true, true, -1, 0.25f, 0.25f},
        {"parallel", Vec3f(0.5f, 0.5f, 1), Vec3f(1, 0, 0), false, false, 0, 0, 0},
        // The threshold applies to the unscaled determinant.
        {"short direction", Vec3f(0.5f, 0.5f, 1), Vec3f(0, 0, -1e-7f), false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        float t = 99;
        Vec2f uv(99, 99);
        EXPECT_EQ(collideRayTriangle(c.origin, c.dir, kTri, &t, &uv), c.front) << c.what;
        if (c.front) {
            EXPECT_FLOAT_EQ(t, c.t) << c.what;
            EXPECT_FLOAT_EQ(uv.x, c.u) << c.what;
            EXPECT_FLOAT_EQ(uv.y, c.v) << c.what;
        } else {
            // On a miss t keeps its old value, so callers must look at the return value first.
            EXPECT_EQ(t, 99) << c.what;
        }
        t = 99;
        uv.set(99, 99);
        EXPECT_EQ(intersectRayTriangle_2sided(c.origin, c.dir, kTri, &t, &uv), c.either) << c.what;
        if (c.either) {
            EXPECT_FLOAT_EQ(t, c.t) << c.what;
            EXPECT_FLOAT_EQ(uv.x, c.u) << c.what;
            EXPECT_FLOAT_EQ(uv.y, c.v) << c.what;
        }
    }
    // The outputs are optional.
    EXPECT_TRUE(collideRayTriangle(Vec3f(0.5f, 0.5f, 1), Vec3f(0, 0, -1), kTri, nullptr, nullptr));
    // Collinear corners make the determinant zero, which is treated like a parallel ray.
    EXPECT_FALSE(
        collideRayTriangle(Vec3f(0.5f, 0.5f, 1), Vec3f(0, 0, -1), kFlat, nullptr, nullptr));
}

TEST(IntersectTest, PointTriangleDistance) {
    // d2 is the squared distance, and s and t are the weights along P0 P1 and P0 P2 of the nearest
    // point. For (2, 1, 0) that point is (1.5, 0.5, 0) on the long edge, which gives 0.25 + 0.25 =
    // 0.5, s = 0.75 and t = 0.25.
    struct Case {
        const char* what;
        Vec3f x;
        float d2, s, t;
    } cases[] = {
        {"in the plane, inside", Vec3f(0.5f, 0.5f, 0), 0, 0.25f, 0.25f},
        {"above the inside", Vec3f(0.5f, 0.5f, 3), 9, 0.25f, 0.25f},
        {"below the inside", Vec3f(1, 0.5f, -2), 4, 0.5f, 0.25f},
        {"beyond P0", Vec3f(-1, -1, 0), 2, 0, 0},
        {"beyond P1", Vec3f(3, -1, 0), 2, 1, 0},
        {"beyond P2", Vec3f(-1, 3, 0), 2, 0, 1},
        {"beyond P2 along its edge", Vec3f(0, 3, 0), 1, 0, 1},
        {"off edge P0 P1", Vec3f(1, -2, 0), 4, 0.5f, 0},
        {"off edge P0 P2", Vec3f(-2, 1, 1), 5, 0, 0.5f},
        {"off edge P1 P2", Vec3f(2, 2, 0), 2, 0.5f, 0.5f},
        {"near P0, towards edge P0 P2", Vec3f(-1, 0.5f, 0), 1, 0, 0.25f},
        {"near P0, towards edge P0 P1", Vec3f(0.5f, -1, 0), 1, 0.25f, 0},
        {"off edge P1 P2, near P1", Vec3f(2, 1, 0), 0.5f, 0.75f, 0.25f},
    };
    for (const Case& c : cases) {
        Vec2f st(99, 99);
        EXPECT_FLOAT_EQ(min2PointTriangle(c.x, kTri[0], kTri[1], kTri[2], &st), c.d2) << c.what;
        EXPECT_NEAR(st.x, c.s, 1e-6f) << c.what;
        EXPECT_NEAR(st.y, c.t, 1e-6f) << c.what;
        // The weights are optional and leaving them out must not change the distance.
        EXPECT_FLOAT_EQ(min2PointTriangle(c.x, kTri[0], kTri[1], kTri[2], nullptr), c.d2);
    }
}

// A triangle of zero area is never near anything.
TEST(IntersectTest, ZeroAreaTrianglesMakeNoContact) {
    const Vec3f point[3] = {Vec3f(1, 1, 1), Vec3f(1, 1, 1), Vec3f(1, 1, 1)};
    // Covers both ways to lose the area: parallel edges in kFlat, and edges of length zero when
    // all corners coincide.
    for (const Vec3f* tri : {kFlat, point}) {
        Vec2f st(99, 99);
        // The largest float stands for "no nearest point", and the weights stay unwritten.
        EXPECT_EQ(min2PointTriangle(Vec3f(1, 1, 0), tri[0], tri[1], tri[2], &st), 3.4028235e38f);
        EXPECT_EQ(st, Vec2f(99, 99));
        // A centre at z = 0.5 would overlap at once with radius 1, while those at 3 and -3 would
        // pass the corners when moving down and up by 6. All must miss, with and without a radius.
        for (const Vec3f& centre : {Vec3f(1, 1, 0.5f), Vec3f(1, 1, 3), Vec3f(1, 1, -3)}) {
            CollisionResult r = untouched();
            EXPECT_FALSE(collideMovingSphereTriangle(tri, centre, 1, Vec3f(0, 0, -6), 1, &r));
            EXPECT_FALSE(collideMovingSphereTriangle(tri, centre, 0, Vec3f(0, 0, 6), 1, &r));
            EXPECT_EQ(r.time, -7);
        }
    }
}

TEST(IntersectTest, TriangleBox) {
    // The plane x + y + z = 3 just touches the box corner (1, 1, 1), whereas at 3.1 it is clear of
    // it. For the vertical edge, the near side of the first triangle runs along x + y = 2.1,
    // beyond the box's largest sum of 2; the second one's runs along 1.95 and cuts the corner off.
    struct Case {
        const char* what;
        Vec3f tri[3];
        bool overlaps;
    } cases[] = {
        {"inside",
         {Vec3f(0.2f, 0.2f, 0.5f), Vec3f(0.8f, 0.2f, 0.5f), Vec3f(0.2f, 0.8f, 0.5f)},
         true},
        {"bigger than the box", {Vec3f(-5, -5, 0.5f), Vec3f(5, -5, 0.5f), Vec3f(0, 5, 0.5f)}, true},
        {"touching one corner", {Vec3f(1, 1, 1), Vec3f(2, 1, 2), Vec3f(1, 2, 2)}, true},
        {"lying on a face", {Vec3f(0, 0, 1), Vec3f(3, 0, 1), Vec3f(0, 3, 1)}, true},
        {"far off", {Vec3f(5, 5, 5), Vec3f(6, 5, 5), Vec3f(5, 6, 5)}, false},
        {"plane touching the far corner", {Vec3f(3, 0, 0), Vec3f(0, 3, 0), Vec3f(0, 0, 3)}, true},
        {"plane beyond the far corner",
         {Vec3f(3.1f, 0, 0), Vec3f(0, 3.1f, 0), Vec3f(0, 0, 3.1f)},
         false},
        // The plane cuts the box and the bounds overlap: only an edge axis
        // separates.
        {"past a vertical edge",
         {Vec3f(1.2f, 0.9f, 0.5f), Vec3f(0.9f, 1.2f, 0.5f), Vec3f(2, 2, 0.5f)},
         false},
        {"round a vertical edge",
         {Vec3f(1.05f, 0.9f, 0.5f), Vec3f(0.9f, 1.05f, 0.5f), Vec3f(2, 2, 0.5f)},
         true},
    };
    for (const Case& c : cases) {
        // With false as the last argument the box axes are tested as well; true leaves them out,
        // which presumes that the bounds are already known to overlap.
        EXPECT_EQ(collideAABBTriangle(c.tri, kBox, false), c.overlaps) << c.what;
        // Both windings.
        Vec3f back[3] = {c.tri[0], c.tri[2], c.tri[1]};
        EXPECT_EQ(collideAABBTriangle(back, kBox, false), c.overlaps) << c.what;
    }
}

// The triangle clipped by the six planes of a box: a slow, exact test that
// shares nothing with the separating axes.
bool clipsToSomething(const Vec3f* tri, const BoundingBox& box) {
    // Starts with the triangle and cuts the polygon by one face after another; whatever is left
    // lies in the box. The loop ends early once nothing remains.
    std::vector<Vec3f> poly(tri, tri + 3);
    for (int face = 0; face < 6 && !poly.empty(); ++face) {
        // Faces 0 to 2 are the minimum sides in x, y and z, faces 3 to 5 the maximum sides; face
        // 4, for example, is max.y.
        int k = face % 3;
        bool atMax = face >= 3;
        auto inside = [&](const Vec3f& p) {
            return atMax ? p[k] <= box.max[k] : p[k] >= box.min[k];
        };
        float bound = atMax ? box.max[k] : box.min[k];
        std::vector<Vec3f> next;
        for (size_t i = 0; i < poly.size(); ++i) {
            const Vec3f& a = poly[i];
            const Vec3f& b = poly[(i + 1) % poly.size()];
            if (inside(a)) next.push_back(a);
            // An edge that changes sides contributes its crossing point. The divisor cannot be
            // zero here, because a and b lie on different sides of the bound and so differ in
            // coordinate k.
            if (inside(a) != inside(b)) next.push_back(lerp((bound - a[k]) / (b[k] - a[k]), a, b));
        }
        poly.swap(next);
    }
    return !poly.empty();
}

TEST(IntersectTest, TriangleBoxAgreesWithClipping) {
    RandomStream rs;
    RandomStream* prev = setDefaultRandomStream(&rs);
    const float margin = 1e-3f;
    // The real box lies between the shrunk and the grown one. If clipping gives the same answer
    // for both, it also holds for the real box, whatever the rounding; triangles on which the two
    // disagree are skipped.
    const BoundingBox grown(kBox.min - Vec3f(margin, margin, margin),
                            kBox.max + Vec3f(margin, margin, margin));
    const BoundingBox shrunk(kBox.min + Vec3f(margin, margin, margin),
                             kBox.max - Vec3f(margin, margin, margin));
    int hits = 0, checked = 0, skipMatters = 0;
    for (int n = 0; n < 20000; ++n) {
        Vec3f tri[3];
        Vec3f centre(rrand(-1, 2), rrand(-1, 2), rrand(-1, 2));
        for (Vec3f& p : tri) p = centre + Vec3f(rrand(-1, 1), rrand(-1, 1), rrand(-1, 1));
        bool loose = clipsToSomething(tri, grown);
        bool tight = clipsToSomething(tri, shrunk);
        if (loose != tight) continue;  // too close to call
        EXPECT_EQ(collideAABBTriangle(tri, kBox, false), tight) << n;
        BoundingBox bounds;
        for (const Vec3f& p : tri) bounds.addPoint(p);
        // When the bounds overlap, no box axis can separate the shapes, so leaving those axes out
        // must not change the answer. When they are apart the true answer is a miss, and each hit
        // reported is one that the skipped axes would have prevented.
        if (bounds.overlaps(kBox))
            EXPECT_EQ(collideAABBTriangle(tri, kBox, true), tight) << n;
        else
            skipMatters += collideAABBTriangle(tri, kBox, true);
        hits += tight;
        ++checked;
    }
    // rs is a local, so the earlier default stream has to be back in place before the test ends.
    setDefaultRandomStream(prev);
    // Hits must make up between a tenth and nine tenths of the checked triangles; otherwise a
    // routine that always gives the same answer could almost pass.
    EXPECT_GT(hits, checked / 10);
    EXPECT_LT(hits, checked * 9 / 10);
    // Skipping the box axes does change answers when the bounds are apart.
    EXPECT_GT(skipMatters, 0);
}

TEST(IntersectTest, SegmentBox) {
    // A segment that starts in or on the box reports its own start, with its unit direction as the
    // normal: (3, 4, 0) becomes (0.6, 0.8, 0). Otherwise the normal is that of the face entered.
    // Where two faces are met at once only one is reported: -x at the edge x = y = 0, but -y at
    // the edge x = 1, y = 0.
    struct Case {
        const char* what;
        Vec3f a, b;
        bool hit;
        Vec3f point, normal;
    } cases[] = {
        {"starting inside", Vec3f(0.5f, 0.5f, 0.5f), Vec3f(0.5f, 0.5f, 3), true,
         Vec3f(0.5f, 0.5f, 0.5f), Vec3f(0, 0, 1)},
        {"starting on a face", Vec3f(1, 0.5f, 0.5f), Vec3f(4, 4.5f, 0.5f), true,
         Vec3f(1, 0.5f, 0.5f), Vec3f(0.6f, 0.8f, 0)},
        {"through -x", Vec3f(-1, 0.5f, 0.5f), Vec3f(2, 0.5f, 0.5f), true, Vec3f(0, 0.5f, 0.5f),
         Vec3f(-1, 0, 0)},
        {"through +z", Vec3f(0.5f, 0.25f, 2), Vec3f(0.5f, 0.25f, -1), true, Vec3f(0.5f, 0.25f, 1),
         Vec3f(0, 0, 1)},
        // Crosses the -y plane inside its face first, but meets +y earlier.
        {"through +y at a slant", Vec3f(0, 3, 0.5f), Vec3f(1, -1, 0.5f), true, Vec3f(0.5f, 1, 0.5f),
         Vec3f(0, 1, 0)},
        {"through the edge x = y = 0", Vec3f(-1, -1, 0.5f), Vec3f(2, 2, 0.5f), true,
         Vec3f(0, 0, 0.5f), Vec3f(-1, 0, 0)},
        {"through the edge x = 1, y = 0", Vec3f(2, -1, 0.5f), Vec3f(-1, 2, 0.5f), true,
         Vec3f(1, 0, 0.5f), Vec3f(0, -1, 0)},
        {"ending on +z", Vec3f(0.5f, 0.5f, 3), Vec3f(0.5f, 0.5f, 1), true, Vec3f(0.5f, 0.5f, 1),
         Vec3f(0, 0, 1)},
        {"along the top face", Vec3f(-1, 0.5f, 1), Vec3f(2, 0.5f, 1), true, Vec3f(0, 0.5f, 1),
         Vec3f(-1, 0, 0)},
        {"passing by", Vec3f(-1, 2, 0.5f), Vec3f(2, 2, 0.5f), false, Vec3f(), Vec3f()},
        {"stopping short", Vec3f(-3, 0.5f, 0.5f), Vec3f(-0.01f, 0.5f, 0.5f), false, Vec3f(),
         Vec3f()},
        {"parallel to a face, outside", Vec3f(-1, 0.5f, 1.01f), Vec3f(2, 0.5f, 1.01f), false,
         Vec3f(), Vec3f()},
    };
    for (const Case& c : cases) {
        CollisionResult r = untouched();
        EXPECT_EQ(collideAABBSegment(c.a, c.b, kBox, &r), c.hit) << c.what;
        if (c.hit) {
            expectVec(r.point, c.point, c.what);
            expectVec(r.normal, c.normal, c.what);
        } else {
            // A miss leaves the point as it was.
            EXPECT_EQ(r.point, Vec3f(-9, -9, -9)) << c.what;
        }
        // Never the time or the depth.
        EXPECT_EQ(r.time, -7) << c.what;
        EXPECT_EQ(r.depth, -6) << c.what;
    }
}

TEST(IntersectTest, MovingSpheres) {
    const Vec3f o(0, 0, 0);
    // The time is a fraction of the step: head on, the centres are 5 apart, touch at 2 and close
    // by 10, giving 0.3. The normal points from b to a. Spheres that overlap at the start report
    // time 0, the depth ra + rb minus the distance, and a point midway through the overlap, unless
    // they are parting. Concentric spheres have no direction between them and get +z. Contact
    // reached only at the very end of the step does not count.
    struct Case {
        const char* what;
        Vec3f a0, a1;
        float ra;
        Vec3f b0, b1;
        float rb;
        bool hit;
        Vec3f point, normal;
        float time, depth;
    } cases[] = {
        {"head on", Vec3f(-5, 0, 0), Vec3f(5, 0, 0), 1, o, o, 1, true, Vec3f(-1, 0, 0),
         Vec3f(-1, 0, 0), 0.3f, 0},
        {"both moving", Vec3f(-4, 0, 0), o, 1, Vec3f(4, 0, 0), o, 1, true, o, Vec3f(-1, 0, 0),
         0.75f, 0},
        {"unequal radii", Vec3f(0, 0, 10), Vec3f(0, 0, 0), 3, o, o, 1, true, Vec3f(0, 0, 1),
         Vec3f(0, 0, 1), 0.6f, 0},
        {"touching at the start, closing", Vec3f(-2, 0, 0), o, 1, o, o, 1, true, Vec3f(-1, 0, 0),
         Vec3f(-1, 0, 0), 0, 0},
        {"touching at the end", Vec3f(-4, 0, 0), Vec3f(-2, 0, 0), 1, o, o, 1, false, o, o, 0, 0},
        {"passing by", Vec3f(-5, 3, 0), Vec3f(5, 3, 0), 1, o, o, 1, false, o, o, 0, 0},
        {"same velocity", Vec3f(-5, 0, 0), Vec3f(-4, 0, 0), 1, o, Vec3f(1, 0, 0), 1, false, o, o, 0,
         0},
        {"overlapping, at rest", Vec3f(-1, 0, 0), Vec3f(-1, 0, 0), 1, o, o, 1, true,
         Vec3f(-0.5f, 0, 0), Vec3f(-1, 0, 0), 0, 1},
        {"overlapping, closing", Vec3f(0, 1.5f, 0), Vec3f(0, 1, 0), 1, o, o, 1, true,
         Vec3f(0, 0.75f, 0), Vec3f(0, 1, 0), 0, 0.5f},
        {"overlapping, parting", Vec3f(-1, 0, 0), Vec3f(-3, 0, 0), 1, o, o, 1, false, o, o, 0, 0},
        {"concentric", o, Vec3f(1, 0, 0), 1, o, o, 1, true, o, Vec3f(0, 0, 1), 0, 2},
    };
    for (const Case& c : cases) {
        CollisionResult r = untouched();
        EXPECT_EQ(collideMovingSpheres(c.a0, c.a1, c.ra, c.b0, c.b1, c.rb, &r), c.hit) << c.what;
        if (!c.hit) {
            // Skipping the rest after a miss is needed because the table holds only placeholders
            // for the other fields.
            EXPECT_EQ(r.time, -7) << c.what;
            continue;
        }
        expectVec(r.point, c.point, c.what);
        expectVec(r.normal, c.normal, c.what);
        EXPECT_NEAR(r.time, c.time, 1e-5f) << c.what;
        EXPECT_NEAR(r.depth, c.depth, 1e-5f) << c.what;
    }
}

TEST(IntersectTest, MovingSphereTriangle) {
    const Vec3f down(0, 0, -4);
    const Vec3f p1 = kBig[1];
    // Time is a fraction of move, and limit is the latest fraction accepted. For the vertex, the
    // sideways offset (0.36, -0.48) has length 0.6, so a sphere of radius 1 touches at height 0.8,
    // after falling 2.2 of 4, or 0.55. A sphere that already overlaps is a hit only if it moves
    // against the contact normal, even with limit 0; sliding, leaving and coming from behind are
    // misses. The depth is then the overlap plus 1e-6.
    struct Case {
        const char* what;
        Vec3f centre;
        float radius;
        Vec3f move;
        float limit;
        bool hit;
        Vec3f point, normal;
        float time, depth;
    } cases[] = {
        {"onto the face", Vec3f(-1, -1, 3), 1, down, 1, true, Vec3f(-1, -1, 0), Vec3f(0, 0, 1),
         0.5f, 0},
        {"onto the face, slanting", Vec3f(-2, -1, 5), 2, Vec3f(2, 0, -6), 1, true, Vec3f(-1, -1, 0),
         Vec3f(0, 0, 1), 0.5f, 0},
        {"face beyond the limit", Vec3f(-1, -1, 3), 1, down, 0.4f, false, Vec3f(), Vec3f(), 0, 0},
        {"onto a vertex", p1 + Vec3f(0.36f, -0.48f, 3), 1, down, 1, true, p1,
         Vec3f(0.36f, -0.48f, 0.8f), 0.55f, 0},
        {"onto an edge", Vec3f(0, -4.6f, 3), 1, down, 1, true, Vec3f(0, -4, 0),
         Vec3f(0, -0.6f, 0.8f), 0.55f, 0},
        {"beside the triangle", Vec3f(0, -5.1f, 3), 1, down, 1, false, Vec3f(), Vec3f(), 0, 0},
        {"a moving point", Vec3f(-1, -1, 2), 0, down, 1, true, Vec3f(-1, -1, 0), Vec3f(0, 0, 1),
         0.5f, 0},
        {"a moving point with no time", Vec3f(-1, -1, 2), 0, down, 0, false, Vec3f(), Vec3f(), 0,
         0},
        {"resting on it, pressing", Vec3f(-1, -1, 1), 1, Vec3f(0, 0, -1), 1, true, Vec3f(-1, -1, 0),
         Vec3f(0, 0, 1), 0, 1e-6f},
        {"resting on it, pressing, no time", Vec3f(-1, -1, 1), 1, Vec3f(0, 0, -1), 0, true,
         Vec3f(-1, -1, 0), Vec3f(0, 0, 1), 0, 1e-6f},
        {"resting on it, lifting", Vec3f(-1, -1, 1), 1, Vec3f(0, 0, 1), 1, false, Vec3f(), Vec3f(),
         0, 0},
        {"deep in it", Vec3f(-1, -1, 0.5f), 1, Vec3f(0, 0, -0.1f), 1, true, Vec3f(-1, -1, 0),
         Vec3f(0, 0, 1), 0, 0.5f + 1e-6f},
        {"over an edge, pressing", Vec3f(0, -4.6f, 0.5f), 1, Vec3f(0, 0.1f, -0.1f), 1, true,
         Vec3f(0, -4, 0), Vec3f(0, -0.6f / std::sqrt(0.61f), 0.5f / std::sqrt(0.61f)), 0,
         1 + 1e-6f - std::sqrt(0.61f)},
        {"over an edge, leaving", Vec3f(0, -4.6f, 0.5f), 1, Vec3f(0, -0.5f, -0.1f), 1, false,
         Vec3f(), Vec3f(), 0, 0},
        {"sliding along it", Vec3f(-1, -1, 0.5f), 1, Vec3f(1, 0, 0), 1, false, Vec3f(), Vec3f(), 0,
         0},
        {"sliding above it", Vec3f(-1, -1, 1.5f), 1, Vec3f(1, 0, 0), 1, false, Vec3f(), Vec3f(), 0,
         0},
        {"from behind", Vec3f(-1, -1, -3), 1, Vec3f(0, 0, 4), 1, false, Vec3f(), Vec3f(), 0, 0},
        {"stopping short", Vec3f(-1, -1, 3), 1, Vec3f(0, 0, -1.5f), 1, false, Vec3f(), Vec3f(), 0,
         0},
    };
    for (const Case& c : cases) {
        CollisionResult r = untouched();
        EXPECT_EQ(collideMovingSphereTriangle(kBig, c.centre, c.radius, c.move, c.limit, &r), c.hit)
            << c.what;
        if (!c.hit) {
            // A miss must leave the time alone, and the table's remaining fields have no meaning
            // for it.
            EXPECT_EQ(r.time, -7) << c.what;
            continue;
        }
        expectVec(r.point, c.point, c.what, 1e-4f);
        expectVec(r.normal, c.normal, c.what, 1e-4f);
        EXPECT_NEAR(r.time, c.time, 1e-5f) << c.what;
        // The tolerance stays below 1e-6 for every depth in the table, so the extra 1e-6 is really
        // checked: at depth 0.5 it is 7e-7, and at depth 1e-6 about 2e-7. A looser one would
        // accept a result without it.
        EXPECT_NEAR(r.depth, c.depth, 2e-7f + 1e-6f * c.depth) << c.what;
    }
}

}  // namespace
}  // namespace bent
