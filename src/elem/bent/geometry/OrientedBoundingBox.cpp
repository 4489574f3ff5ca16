/*
 * Tests a box with its own axes against points, other such boxes and axis-aligned boxes. The
 * overlap tests look for a separating axis: the offset between the centres is projected onto a
 * candidate axis and compared with the summed reach of both boxes, and one gap ends the test with
 * false. Face axes come first, then the cross products of edge pairs. Projections are compared
 * with halfExtents directly, so the frame's axes must be unit length and perpendicular.
 */
#include "elem/bent/geometry/OrientedBoundingBox.h"

#include <cmath>

namespace bent {

// Two axes closer than this to parallel make the edge axes meaningless.
static constexpr float kParallelCutoff = 0.999999f;

// Corners (0, 0, 0) and (2, 4, 6) give centre (1, 2, 3) and half extents (1, 2, 3).
OrientedBoundingBox::OrientedBoundingBox(const Vec3f& lo, const Vec3f& hi)
    : frame(Mat4f::identity), halfExtents((hi - lo) * 0.5f) {
    frame.setTranslation((lo + hi) * 0.5f);
}

bool OrientedBoundingBox::contains(const Vec3f& p) const {
    Vec3f d = p - getCentre();
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(dot(d, getAxis(i))) > halfExtents[i]) return false;
    }
    return true;
}

bool OrientedBoundingBox::overlaps(const OrientedBoundingBox& b) const {
    Vec3f A[3] = {getAxis(0), getAxis(1), getAxis(2)};
    Vec3f B[3] = {b.getAxis(0), b.getAxis(1), b.getAxis(2)};
    const Vec3f& a = halfExtents;
    const Vec3f& e = b.halfExtents;
    float R[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Cosines between the two sets of axes; they turn b's extents and axes into this box's
            // frame, so the edge tests below need no cross products.
            R[i][j] = dot(A[i], B[j]);
            absR[i][j] = std::fabs(R[i][j]);
        }
    }
    Vec3f D = getCentre() - b.getCentre();
    float t[3] = {dot(D, A[0]), dot(D, A[1]), dot(D, A[2])};

    for (int i = 0; i < 3; ++i) {
        // b's reach along A[i]: each half extent counts by how far its axis leans that way,
        // whatever the sign.
        float rb = e[0] * absR[i][0] + e[1] * absR[i][1] + e[2] * absR[i][2];
        if (std::fabs(t[i]) > a[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = a[0] * absR[0][j] + a[1] * absR[1][j] + a[2] * absR[2][j];
        if (std::fabs(dot(D, B[j])) > e[j] + ra) return false;
    }
    // The cross product of nearly parallel axes is close to zero, so rounding would decide the
    // edge tests. The six face axes have found no gap by now, and that is taken as overlap.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (absR[i][j] > kParallelCutoff) return true;
        }
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // Offset along A[i] x B[j]. The axis is not normalised, but dist and r grow by the
            // same length, so the comparison holds.
            float dist = std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]);
            float r = a[i1] * absR[i2][j] + a[i2] * absR[i1][j] + e[j1] * absR[i][j2] +
                      e[j2] * absR[i][j1];
            if (dist > r) return false;
        }
    }
    return true;
}

bool OrientedBoundingBox::overlaps(const BoundingBox& box) const {
    if (box.isEmpty()) return false;
    Vec3f c = (box.min + box.max) * 0.5f;
    Vec3f h = (box.max - box.min) * 0.5f;
    Vec3f A[3] = {getAxis(0), getAxis(1), getAxis(2)};
    const Vec3f& a = halfExtents;
    Vec3f D = getCentre() - c;

    for (int k = 0; k < 3; ++k) {
        float ra =
            a[0] * std::fabs(A[0][k]) + a[1] * std::fabs(A[1][k]) + a[2] * std::fabs(A[2][k]);
        if (std::fabs(D[k]) > h[k] + ra) return false;
    }
    for (int i = 0; i < 3; ++i) {
        float rb =
            h[0] * std::fabs(A[i][0]) + h[1] * std::fabs(A[i][1]) + h[2] * std::fabs(A[i][2]);
        if (std::fabs(dot(D, A[i])) > a[i] + rb) return false;
    }
    // Edge axes again, now world axis k crossed with A[i]; the zeros in a world axis leave two
    // products for the offset.
    for (int k = 0; k < 3; ++k) {
        int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
        for (int i = 0; i < 3; ++i) {
            int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
            float dist = std::fabs(D[k2] * A[i][k1] - D[k1] * A[i][k2]);
            float r = h[k1] * std::fabs(A[i][k2]) + h[k2] * std::fabs(A[i][k1]) +
                      a[i1] * std::fabs(A[i2][k]) + a[i2] * std::fabs(A[i1][k]);
            if (dist > r) return false;
        }
    }
    return true;
}

int OrientedBoundingBox::overlaps(const DualBoundingBox& d) const {
    int bits = 0;
    for (int n = 0; n < 2; ++n) {
        // An empty box would give infinite half extents and NaN products.
        if (d.box[n].isEmpty()) continue;
        // Both boxes overlapping gives 3, neither gives 0.
        if (overlaps(OrientedBoundingBox(d.box[n].min, d.box[n].max))) bits |= 1 << n;
    }
    return bits;
}

}  // namespace bent
