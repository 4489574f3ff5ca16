/*
 * Checks the plane geometry of a navigation cell on one right triangle with legs of 4, so that the
 * expected numbers can be worked out by hand. Each test first builds a mesh fixture from that
 * triangle, then fetches cell 0 through the static Mesh; the fixture has to stay alive as long as
 * the cell is used. Table rows pair inputs with the integer code a query returns, and those codes
 * tell inside, crossing and parallel cases apart.
 */
#include "main/nav/Cell.h"

#include <gtest/gtest.h>

#include <cmath>

#include "NavTestSupport.h"
#include "main/nav/Mesh.h"

namespace {

using bent::Vec2f;
using bent::Vec3f;
using game::nav::Cell;
using game::nav::Mesh;
using twig::nav::CELL_SIDE;

// One cell (0,0) (0,4) (4,0), clockwise from above: side 0 on x = 0, side
// 1 the diagonal, side 2 on y = 0.
reswrite::NavMeshDesc oneCell(uint32_t kind = 0) {
    reswrite::NavMeshDesc d =
        reswrite::buildNavMesh({Vec3f(0, 0, 0), Vec3f(0, 4, 0), Vec3f(4, 0, 0)}, {kind});
    return d;
}

TEST(NavCellGeometry, PointsInTheColumnAndTracesThroughTheCell) {
    navtest::MeshFixture f(oneCell());
    const Cell* c = Mesh::getCell(0);
    ASSERT_NE(c, nullptr);
    struct In {
        Vec2f p;
        bool inside;
    };
    // The column reaches slightly past its sides: 0.002 outside still counts, 0.02 does not.
    // Points exactly on the diagonal or on a vertex are inside.
    const In columns[] = {{{1, 1}, true},       {{0.005f, 1}, true}, {{-0.002f, 1}, true},
                          {{-0.02f, 1}, false}, {{2, 2}, true},      {{2.1f, 2.1f}, false},
                          {{1, -0.5f}, false},  {{0, 0}, true}};
    for (const In& t : columns)
        EXPECT_EQ(c->isInCellColumn(t.p), t.inside) << t.p.x << "," << t.p.y;

    struct Trace {
        const char* what;
        Vec2f from, to;
        bool strict;
        int result;
        int side;
        Vec2f exit;
    };
    const Vec2f none = game::nav::s_infinitePt;
    // Result 1 means the move ends in the cell, 2 that it leaves through a side, 0 that neither
    // was found. Strict turns an end exactly on a side from 1 into 2. The fallback row meets the
    // line x + y = 4 at 0.3 of the way: (-5 + 1.8, 6 + 1.2).
    const Trace traces[] = {
        {"end inside", {1, 1}, {1.5f, 0.5f}, false, 1, 3, none},
        {"out through side 2", {1, 1}, {1, -1}, false, 2, 2, {1, 0}},
        {"out through the diagonal", {1, 1}, {3, 3}, false, 2, 1, {2, 2}},
        {"out through side 0", {1, 1}, {-1, 1}, false, 2, 0, {0, 1}},
        {"end on a side", {1, 1}, {0, 1}, false, 1, 3, none},
        {"end on a side, strict", {1, 1}, {0, 1}, true, 2, 0, {0, 1}},
        // Both ends outside side 2: no side is tried.
        {"outside throughout", {1, -1}, {2, -2}, false, 0, 3, none},
        // Beyond side 1 only, crossing its line past vertex 1: the fallback.
        {"fallback", {-5, 6}, {1, 10}, false, 2, 1, {-3.2f, 7.2f}},
    };
    for (const Trace& t : traces) {
        SCOPED_TRACE(t.what);
        CELL_SIDE side = twig::nav::CELL_SIDE_NONE;
        Vec2f exit = none;
        EXPECT_EQ(c->findPathThruCell(t.from, t.to, side, &exit, nullptr, t.strict), t.result);
        if (t.result == 2) {
            EXPECT_EQ(int(side), t.side);
            if (t.exit.x != 0 || t.exit.y != 0) {
                EXPECT_NEAR(exit.x, t.exit.x, 1e-4f);
                EXPECT_NEAR(exit.y, t.exit.y, 1e-4f);
            }
        }
    }
}

TEST(NavCellGeometry, PullingSlidingAndHeights) {
    reswrite::NavMeshDesc d = oneCell();
    // A slope: z = x.
    d.vertices[2].z = 4;
    navtest::MeshFixture f(d);
    const Cell* c = Mesh::getCell(0);
    // 95 per cent of the way from the centre to the border.
    Vec2f p(-100, c->centre.y);
    c->forceToCellColumn(&p);
    EXPECT_NEAR(p.x, c->centre.x * 0.05f, 1e-4f);
    Vec2f inside(1, 1);
    EXPECT_EQ(c->forceToCellColumn(&inside), 1);
    EXPECT_EQ(inside, Vec2f(1, 1));
    // A move into the wall at x = 0 slides along it, 0.05 inside.
    Vec2f from(0, 1), to(-2, 3);
    c->projectPathOnCellWall(twig::nav::CELL_SIDE_0, &from, &to);
    EXPECT_NEAR(to.x, 0.05f, 1e-5f);
    EXPECT_NEAR(to.y, 3.0f, 1e-5f);
    EXPECT_NEAR(game::nav::getHeightOnCellPlane(c, Vec2f(3, 0.5f)), 3.0f, 1e-5f);
    EXPECT_NEAR(game::nav::getCellDistanceSquared(Mesh::getCell(0), Vec3f(1, 1, 3)), 4.0f, 1e-4f);
    // 4.08 is measured to (1.2, 0, 1.2), where the line from the centroid to the point crosses
    // side 2: 0.04 + 4 + 0.04. The closer border point (1, 0, 1) would give 4.
    EXPECT_NEAR(game::nav::getCellDistanceSquared(Mesh::getCell(0), Vec3f(1, -2, 1)), 4.08f, 1e-3f);

    struct Cross {
        Vec2f a, b, c, d;
        int result;
    };
    // The lines meet within both segments for 2, past the end of the first for 3, of the second
    // for 4, and of both for 1. Lines that never meet give 5, and 0 when they coincide.
    const Cross crossings[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, 2},       {{0, 0}, {0.5f, 0.5f}, {0, 2}, {2, 0}, 3},
        {{0, 0}, {2, 2}, {0, 2}, {0.5f, 1.5f}, 4}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, 0},
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, 5},       {{0, 0}, {0.5f, 0.5f}, {3, 1}, {4, 0}, 1},
    };
    for (const Cross& t : crossings) {
        // A value no row produces, so an output written for parallel lines would show.
        Vec2f out(7, 7);
        EXPECT_EQ(game::nav::findIntersection(t.a, t.b, t.c, t.d, &out), t.result);
        if (t.result == 0 || t.result == 5) {
            EXPECT_EQ(out, Vec2f(7, 7));
        }
    }
}

TEST(NavCellGeometry, ALineAgainstTheCellsPlaneAndTriangle) {
    navtest::MeshFixture f(oneCell());
    Cell* c = Mesh::getCell(0);
    const Vec3f down(0, 0, -1);
    struct Hit {
        Vec3f origin;
        int result;
    };
    // Codes 4 to 6 name vertices 0 to 2; 7 and 9 are points on sides 0 and 2. The diagonal's
    // midpoint reports 3, like the interior, and a miss of the triangle 2.
    const Hit hits[] = {{{1, 1, 5}, 3}, {{0, 0, 5}, 4}, {{0, 4, 5}, 5}, {{4, 0, 5}, 6},
                        {{0, 2, 5}, 7}, {{2, 2, 5}, 3}, {{2, 0, 5}, 9}, {{3, 3, 5}, 2}};
    for (const Hit& h : hits) {
        Vec3f out;
        EXPECT_EQ(game::nav::findIntersectionWithCell(h.origin, down, c, &out), h.result)
            << h.origin.x << "," << h.origin.y;
    }
    Vec3f untouched(9, 9, 9);
    EXPECT_EQ(game::nav::findIntersectionWithCell(Vec3f(1, 1, 1), Vec3f(1, 0, 0), c, &untouched),
              0);
    EXPECT_EQ(untouched, Vec3f(9, 9, 9));
    EXPECT_EQ(
        game::nav::testLineSegmentWithPlane(Vec3f(0, 0, 1), Vec3f(0, 0, -1), c->centre, c->normal),
        1);
    EXPECT_EQ(
        game::nav::testLineSegmentWithPlane(Vec3f(0, 0, 2), Vec3f(0, 0, 3), c->centre, c->normal),
        2);
    // A segment lying in the plane counts as parallel, not as a hit.
    EXPECT_EQ(
        game::nav::testLineSegmentWithPlane(Vec3f(0, 0, 0), Vec3f(1, 0, 0), c->centre, c->normal),
        0);
}

}  // namespace
