/*
 * Checks an oriented box against points, axis-aligned boxes, other oriented boxes and pairs of
 * boxes. The first tests use hand-placed shapes whose answers can be worked out on paper. The
 * random ones compare overlaps() with a slow corner-projection test, and its axis-aligned form
 * with its general form. Those swap in a local random stream as the default and put the previous
 * one back at the end, because the local one dies with the test.
 */
#include "elem/bent/geometry/OrientedBoundingBox.h"

#include <gtest/gtest.h>

#include <cmath>

#include "elem/bent/math/RandomStream.h"

namespace bent {
namespace {

const float kQuarter = 1.5707964f;

// The centre is set as the frame's translation rather than multiplied in, so it is a world
// position that the rotation does not move.
OrientedBoundingBox turned(const Vec3f& axis, float angle, const Vec3f& centre, const Vec3f& half) {
    Mat4f f;
    f.loadRotate(axis, angle);
    f.setTranslation(centre);
    return OrientedBoundingBox(f, half);
}

// Half extents (10, 1, 1) turned a quarter about z, exactly: the long axis
// is world y.
OrientedBoundingBox makeRod() {
    // Row 0 is the box's own x axis, here (0, 1, 0), so the rod spans -1..1 in x, -10..10 in y and
    // -1..1 in z. Whole-number entries keep sine and cosine rounding out of the touching cases.
    const Mat4f quarter(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return OrientedBoundingBox(quarter, Vec3f(10, 1, 1));
}

// h is half the edge: cube(c, 0.5f) has edges of length 1.
BoundingBox cube(const Vec3f& c, float h) {
    return BoundingBox(c - Vec3f(h, h, h), c + Vec3f(h, h, h));
}

TEST(OrientedBoundingBoxTest, FromCorners) {
    // The centre is the midpoint, (-1 + 3) / 2 = 1 in x, and the half extent is half the size, (3
    // + 1) / 2 = 2. Points on the surface count as inside.
    OrientedBoundingBox b(Vec3f(-1, 0, 2), Vec3f(3, 4, 4));
    EXPECT_EQ(b.getCentre(), Vec3f(1, 2, 3));
    EXPECT_EQ(b.halfExtents, Vec3f(2, 2, 1));
    EXPECT_EQ(b.getAxis(0), Vec3f(1, 0, 0));
    EXPECT_EQ(b.getAxis(2), Vec3f(0, 0, 1));
    EXPECT_TRUE(b.contains(Vec3f(3, 4, 4)));   // a corner
    EXPECT_TRUE(b.contains(Vec3f(-1, 2, 3)));  // a face
    EXPECT_FALSE(b.contains(Vec3f(3.01f, 2, 3)));
}

TEST(OrientedBoundingBoxTest, ContainmentInItsOwnFrame) {
    // Long along x, turned 45 degrees about z.
    OrientedBoundingBox b = turned(Vec3f(0, 0, 1), kQuarter / 2, Vec3f(0, 0, 0), Vec3f(4, 1, 1));
    // The long axis points along (0.707, 0.707, 0). (2, 2, 0) lies 2.83 along it and 0 across,
    // within 4 and 1; (2, -2, 0) lies 2.83 across, and (3.5, 0, 0) lies 2.47 across, so both are
    // outside.
    EXPECT_TRUE(b.contains(Vec3f(2, 2, 0)));
    EXPECT_TRUE(b.contains(Vec3f(-2.8f, -2.8f, 0.9f)));
    EXPECT_FALSE(b.contains(Vec3f(2, -2, 0)));
    EXPECT_FALSE(b.contains(Vec3f(3.5f, 0, 0)));
}

TEST(OrientedBoundingBoxTest, AgainstAxisAlignedBoxes) {
    // Touching counts as overlap: the cube at y = -10.5 reaches up to -10, the rod's end, while
    // the one at -10.6 stops at -10.1. A default-constructed BoundingBox must overlap nothing.
    const OrientedBoundingBox rod = makeRod();
    struct Case {
        BoundingBox box;
        bool overlaps;
    } cases[] = {
        {cube(Vec3f(0, 5, 0), 0.5f), true},
        {cube(Vec3f(5, 0, 0), 0.5f), false},
        {cube(Vec3f(0, -10.5f, 0), 0.5f), true},  // touches the end
        {cube(Vec3f(0, -10.6f, 0), 0.5f), false},
        {cube(Vec3f(1.5f, 3, 0), 0.5f), true},  // touches a side
        {cube(Vec3f(0, 0, 1.6f), 0.5f), false},
        {BoundingBox(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rod.overlaps(c.box), c.overlaps) << c.box.min.x << " " << c.box.min.y;
}

TEST(OrientedBoundingBoxTest, AgainstOrientedBoxes) {
    // The box spans 0..2 on each axis. A unit-half-extent diamond reaches 1.414 from its centre,
    // so at x = 3.3 its corner is at 1.886, inside, and at 3.5 it is at 2.086, outside.
    OrientedBoundingBox a(Vec3f(0, 0, 0), Vec3f(2, 2, 2));
    struct Case {
        OrientedBoundingBox b;
        bool overlaps;
    } cases[] = {
        // Shares a face, shares an edge, a hair apart.
        {OrientedBoundingBox(Vec3f(2, 0, 0), Vec3f(3, 2, 2)), true},
        {OrientedBoundingBox(Vec3f(2, 2, 0), Vec3f(3, 3, 2)), true},
        {OrientedBoundingBox(Vec3f(2.001f, 0, 0), Vec3f(3, 2, 2)), false},
        // A diamond whose corner reaches in, and one that stops short.
        {turned(Vec3f(0, 0, 1), kQuarter / 2, Vec3f(3.3f, 1, 1), Vec3f(1, 1, 1)), true},
        {turned(Vec3f(0, 0, 1), kQuarter / 2, Vec3f(3.5f, 1, 1), Vec3f(1, 1, 1)), false},
        {turned(Vec3f(1, 1, 1), 1.0f, Vec3f(1, 1, 1), Vec3f(0.5f, 0.5f, 0.5f)), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(a.overlaps(c.b), c.overlaps) << c.b.getCentre().x;
        // The answer must not depend on which of the two boxes is asked.
        EXPECT_EQ(c.b.overlaps(a), c.overlaps) << c.b.getCentre().x;
    }

    // Two crossing sticks, one just above the other.
    OrientedBoundingBox s1 = turned(Vec3f(0, 0, 1), 0.3f, Vec3f(0, 0, 0), Vec3f(5, 0.1f, 0.1f));
    // Half thicknesses of 0.1 each need 0.2 between the centres in z, so 0.25 leaves a gap of
    // 0.05.
    OrientedBoundingBox s2 =
        turned(Vec3f(0, 0, 1), 0.3f + kQuarter, Vec3f(0, 0, 0.25f), Vec3f(5, 0.1f, 0.1f));
    EXPECT_FALSE(s1.overlaps(s2));
    // Only the centre moves and the turn stays. The sticks now just touch, which counts as
    // overlap.
    s2.frame.setTranslation(Vec3f(0, 0, 0.2f));
    EXPECT_TRUE(s1.overlaps(s2));
}

// The separating-axis test done the slow way: all eight corners of both
// boxes projected on each of the fifteen candidate axes.
void corners(const OrientedBoundingBox& b, Vec3f* out) {
    // Bit k of i picks the sign along axis k: i = 5, binary 101, is the corner at plus x, minus y,
    // plus z.
    for (int i = 0; i < 8; ++i) {
        out[i] = b.getCentre();
        for (int k = 0; k < 3; ++k)
            out[i] += b.getAxis(k) * (((i >> k) & 1) ? b.halfExtents[k] : -b.halfExtents[k]);
    }
}

// The axis need not be of unit length, since the margin grows with it as the projections do. A
// zero axis, the cross product of parallel axes, projects everything to 0 and so never separates.
bool separatedOn(const Vec3f& axis, const Vec3f* a, const Vec3f* b) {
    float amin = 1e30f, amax = -1e30f, bmin = 1e30f, bmax = -1e30f;
    for (int i = 0; i < 8; ++i) {
        float pa = dot(axis, a[i]), pb = dot(axis, b[i]);
        amin = std::fmin(amin, pa);
        amax = std::fmax(amax, pa);
        bmin = std::fmin(bmin, pb);
        bmax = std::fmax(bmax, pb);
    }
    // A margin keeps rounding out of the comparison.
    float margin = 1e-4f * std::sqrt(axis.lengthSquared());
    return amin > bmax + margin || bmin > amax + margin;
}

// 1 separated, 0 overlapping, -1 too close to call; *edgeOnly when only
// an edge axis separates.
int slowSeparated(const OrientedBoundingBox& a, const OrientedBoundingBox& b, bool* edgeOnly) {
    Vec3f ca[8], cb[8];
    corners(a, ca);
    corners(b, cb);
    bool face = false, edge = false;
    for (int i = 0; i < 3; ++i) {
        face = face || separatedOn(a.getAxis(i), ca, cb) || separatedOn(b.getAxis(i), ca, cb);
        for (int j = 0; j < 3; ++j)
            edge = edge || separatedOn(cross(a.getAxis(i), b.getAxis(j)), ca, cb);
    }
    *edgeOnly = edge && !face;
    if (face || edge) return 1;
    // Overlap must hold with the boxes shrunk a little too.
    OrientedBoundingBox sa = a, sb = b;
    // Shrinking also catches gaps too small for the margin. Two aligned boxes with half extents of
    // 0.1 and a gap of 0.00005 are not separated above, where more than 0.0001 is needed;
    // shrinking widens the gap to 0.00025 and the result is -1.
    sa.halfExtents *= 0.999f;
    sb.halfExtents *= 0.999f;
    // The corners are rebuilt from the shrunk copies, while the axes below still come from a and
    // b, as shrinking does not turn them.
    corners(sa, ca);
    corners(sb, cb);
    for (int i = 0; i < 3; ++i) {
        if (separatedOn(a.getAxis(i), ca, cb) || separatedOn(b.getAxis(i), ca, cb)) return -1;
        for (int j = 0; j < 3; ++j)
            if (separatedOn(cross(a.getAxis(i), b.getAxis(j)), ca, cb)) return -1;
    }
    return 0;
}

OrientedBoundingBox randomBox(bool aligned) {
    Vec3f centre(rrand(-2, 2), rrand(-2, 2), rrand(-2, 2));
    Vec3f half(rrand(0.1f, 1.5f), rrand(0.1f, 1.5f), rrand(0.1f, 1.5f));
    if (aligned) return OrientedBoundingBox(centre - half, centre + half);
    Vec3f axis(rrand(-1, 1), rrand(-1, 1), rrand(-1, 1) + 0.2f);
    return turned(axis, rrand(0.2f, 3.0f), centre, half);
}

// For unit axes, 0.999999 is an angle of about 0.0014 radians. Their cross product is then so
// short that rounding decides its direction. The absolute value catches opposite axes too.
bool nearlyParallel(const OrientedBoundingBox& a, const OrientedBoundingBox& b) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::fabs(dot(a.getAxis(i), b.getAxis(j))) > 0.999999f) return true;
    return false;
}

TEST(OrientedBoundingBoxTest, AgreesWithCornerProjections) {
    RandomStream rs;
    RandomStream* prev = setDefaultRandomStream(&rs);
    for (bool aligned : {false, true}) {
        int edgeOnly = 0, overlapping = 0, checked = 0;
        for (int n = 0; n < 4000; ++n) {
            OrientedBoundingBox a = randomBox(false);
            OrientedBoundingBox b = randomBox(aligned);
            if (nearlyParallel(a, b)) continue;
            bool edge = false;
            int slow = slowSeparated(a, b, &edge);
            if (slow < 0) continue;
            // An aligned b has the world axes as its own, so its centre and half extents give back
            // the same box for the BoundingBox overload, while the slow test works on b itself.
            bool fast = aligned ? a.overlaps(BoundingBox(b.getCentre() - b.halfExtents,
                                                         b.getCentre() + b.halfExtents))
                                : a.overlaps(b);
            EXPECT_EQ(fast, slow == 0) << n;
            edgeOnly += edge;
            overlapping += slow == 0;
            ++checked;
        }
        // The edge axes are really exercised, and both answers occur.
        EXPECT_GT(edgeOnly, 20) << aligned;
        // With 3000 pairs checked, between 301 and 2699 must overlap, so a test that gave one
        // constant answer could not pass.
        EXPECT_GT(overlapping, checked / 10) << aligned;
        EXPECT_LT(overlapping, checked * 9 / 10) << aligned;
    }
    setDefaultRandomStream(prev);
}

// With no axis nearly parallel to a world axis, the axis-aligned form agrees
// with the general form on the box built from the axis-aligned one.
TEST(OrientedBoundingBoxTest, AxisAlignedFormAgreesWithTheGeneralForm) {
    RandomStream rs;
    RandomStream* prev = setDefaultRandomStream(&rs);
    int overlaps = 0, tried = 0;
    // Rejected draws do not count, so exactly 2000 pairs are compared.
    while (tried < 2000) {
        Vec3f axis(rrand(-1, 1), rrand(-1, 1), rrand(-1, 1));
        // An axis shorter than 0.1 is drawn again.
        if (axis.lengthSquared() < 0.01f) continue;
        OrientedBoundingBox o =
            turned(axis, rrand(0.2f, 3.0f), Vec3f(rrand(-3, 3), rrand(-3, 3), rrand(-3, 3)),
                   Vec3f(rrand(0.1f, 2), rrand(0.1f, 2), rrand(0.1f, 2)));
        bool skewed = true;
        // Entry [i][k] is the component of box axis i along world axis k, so this is the
        // nearlyParallel() check against the world axes.
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                if (std::fabs(o.frame.m[i][k]) > 0.999999f) skewed = false;
        if (!skewed) continue;
        Vec3f lo(rrand(-3, 1), rrand(-3, 1), rrand(-3, 1));
        // Adding positive sizes to lo keeps min below max, so the box is never empty.
        BoundingBox box(lo, lo + Vec3f(rrand(0.1f, 3), rrand(0.1f, 3), rrand(0.1f, 3)));
        bool general = o.overlaps(OrientedBoundingBox(box.min, box.max));
        EXPECT_EQ(o.overlaps(box), general);
        overlaps += general;
        ++tried;
    }
    setDefaultRandomStream(prev);
    // Both answers occur often enough to mean something.
    EXPECT_GT(overlaps, 200);
    EXPECT_LT(overlaps, 1800);
}

TEST(OrientedBoundingBoxTest, DualBoxBits) {
    const OrientedBoundingBox rod = makeRod();
    DualBoundingBox d(cube(Vec3f(0, 5, 0), 0.5f), cube(Vec3f(5, 0, 0), 0.5f));
    // Bit n of the result stands for box[n]: 1 is the first alone, 2 the second alone, 3 both. An
    // empty box leaves its bit clear.
    EXPECT_EQ(rod.overlaps(d), 1);
    d.box[1] = cube(Vec3f(0, -9, 0), 0.5f);
    EXPECT_EQ(rod.overlaps(d), 3);
    d.box[0] = BoundingBox();
    EXPECT_EQ(rod.overlaps(d), 2);
}

}  // namespace
}  // namespace bent
