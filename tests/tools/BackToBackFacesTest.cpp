#include <gtest/gtest.h>

#include <vector>

#include "gltf/LevelImporter.h"

namespace {

using bent::Vec3f;

// A wall at x = 0 from y 0 to 4 and z 0 to 3, as two triangles, facing +x
// (front = true) or -x; shifted along y by dy.
std::vector<Vec3f> wall(bool facesPlusX, float dy = 0.0f, float x = 0.0f) {
    const Vec3f a(x, dy, 0), b(x, dy + 4, 0), c(x, dy + 4, 3), d(x, dy, 3);
    // (b - a) x (c - a) points along +x for a, b, c.
    if (facesPlusX) return {a, b, c, a, c, d};
    return {a, c, b, a, d, c};
}

// Faces that lie back to back with another's stand out along their own
// fronts; every other face stays where it is.
TEST(BackToBackFaces, OnlyFacesBackToBackWithAnotherMoveOutAlongTheirFronts) {
    struct Case {
        const char* what;
        std::vector<Vec3f> second;
        float firstMoves, secondMoves;  // along +x
    } cases[] = {
        {"the same wall facing the other way", wall(false), 0.1f, -0.1f},
        {"facing the other way and overlapping in part", wall(false, 3.0f), 0.1f, -0.1f},
        {"facing the other way beside it, meeting at an edge", wall(false, 4.0f), 0, 0},
        {"facing the other way, apart", wall(false, 0.0f, -0.5f), 0, 0},
        {"facing the same way in the same place", wall(true), 0, 0},
        {"across it", {Vec3f(-1, 2, 0), Vec3f(1, 2, 0), Vec3f(1, 2, 3)}, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<Vec3f> corners = wall(true);
        const size_t firstCount = corners.size();
        corners.insert(corners.end(), k.second.begin(), k.second.end());
        const std::vector<Vec3f> before = corners;
        gltf::separateBackToBackFaces(&corners, 0.1f);
        ASSERT_EQ(corners.size(), before.size());
        for (size_t i = 0; i < corners.size(); ++i) {
            const float moves = i < firstCount ? k.firstMoves : k.secondMoves;
            EXPECT_NEAR(corners[i].x, before[i].x + moves, 1e-6f) << i;
            EXPECT_EQ(corners[i].y, before[i].y) << i;
            EXPECT_EQ(corners[i].z, before[i].z) << i;
        }
    }
}

}  // namespace
