#include <gtest/gtest.h>

#include "NavTestSupport.h"
#include "main/nav/Mesh.h"
#include "main/nav/Path.h"

namespace {

using bent::Vec2f;
using bent::Vec3f;
using game::nav::Cell;
using game::nav::Mesh;

TEST(NavMeshQuery, TheCellUnderAPointIsTheNearestInHeightElseTheNearestCentre) {
    // A floor at z 0 and a bridge over it at z 3; a vert cell beside.
    navtest::Ground g;
    g.square(0, 0).square(0, 0, 0, 3.0f).square(1, 0, 2);
    navtest::MeshFixture f(g);
    Cell* floor = Mesh::findNearestCell(Vec3f(0.2f, 0.2f, 0.5f), ~0u);
    Cell* bridge = Mesh::findNearestCell(Vec3f(0.2f, 0.2f, 2.0f), ~0u);
    ASSERT_NE(floor, nullptr);
    ASSERT_NE(bridge, nullptr);
    EXPECT_FLOAT_EQ(floor->centre.z, 0.0f);
    EXPECT_FLOAT_EQ(bridge->centre.z, 3.0f);
    // Over the vert cell only: the nearest plain centre, never the vert cell.
    Cell* beside = Mesh::findNearestCell(Vec3f(1.8f, 0.8f, 0), ~0u);
    ASSERT_NE(beside, nullptr);
    EXPECT_FALSE(beside->isVertCell());
    EXPECT_EQ(Mesh::findNearestCell(Vec3f(0.2f, 0.2f, 0), 1u << 5), nullptr);
}

TEST(NavMeshQuery, MovesSlideAlongWallsAndStraightMovesNeedTheirClearance) {
    // A corridor 1 wide along x from 0 to 4, with a vert cell square at 4 and
    // plain ground after it.
    navtest::Ground g;
    g.row(0, 4, 0).square(4, 0, 2).row(5, 7, 0);
    navtest::MeshFixture f(g);
    Cell* start = f.at(0.5f, 0.2f);

    Vec2f to(0.5f, 0.2f);
    EXPECT_EQ(Mesh::findNextCell(start, Vec2f(0.5f, 0.2f), &to, 1 | 4), start);
    // Into the wall at y = 0: slides along it and ends 0.05 inside.
    to = Vec2f(2.0f, -1.0f);
    Cell* end = Mesh::findNextCell(start, Vec2f(0.5f, 0.2f), &to, 1 | 4);
    ASSERT_NE(end, nullptr);
    EXPECT_NEAR(to.y, 0.05f, 1e-4f);
    EXPECT_NEAR(to.x, 2.0f, 1e-4f);
    EXPECT_EQ(end, f.at(to.x, to.y));
    // Across the vert cell: ends beyond it, never in it.
    to = Vec2f(5.5f, 0.5f);
    end = Mesh::findNextCell(start, Vec2f(0.5f, 0.2f), &to, 1 | 4);
    EXPECT_EQ(end, f.at(5.5f, 0.5f));

    EXPECT_EQ(Mesh::testDirectMove(start, Vec2f(0.5f, 0.2f), Vec2f(0.2f, 0.5f), 0.3f, 1), start);
    EXPECT_EQ(Mesh::testDirectMove(start, Vec2f(0.5f, 0.5f), Vec2f(3.5f, 0.5f), 0.3f, 1),
              f.at(3.5f, 0.5f));
    // Hugging the wall closer than the clearance to a vertex on it.
    EXPECT_EQ(Mesh::testDirectMove(start, Vec2f(0.5f, 0.05f), Vec2f(3.5f, 0.05f), 0.3f, 1),
              nullptr);
    EXPECT_NE(Mesh::testDirectMove(start, Vec2f(0.5f, 0.05f), Vec2f(3.5f, 0.05f), 0.01f, 1),
              nullptr);
    // The vert cell only under a mask that allows it.
    EXPECT_EQ(Mesh::testDirectMove(start, Vec2f(0.5f, 0.5f), Vec2f(5.5f, 0.5f), 0.1f, 1), nullptr);
    EXPECT_EQ(Mesh::testDirectMove(start, Vec2f(0.5f, 0.5f), Vec2f(5.5f, 0.5f), 0.1f, 1 | 4),
              f.at(5.5f, 0.5f));

    struct Sight {
        Vec2f to;
        bool seen;
    };
    const Sight sights[] = {{{3.5f, 0.5f}, true}, {{6.5f, 0.5f}, true}, {{2.0f, 2.0f}, false}};
    for (const Sight& s : sights)
        EXPECT_EQ(Mesh::testLineOfSight(start, Vec2f(0.5f, 0.5f), s.to), s.seen) << s.to.x;

    // Collision: along the floor into the wall at the far end.
    bent::CollisionResult r;
    const Vec3f from(6.5f, 0.5f, 0.5f), into(8.0f, 0.5f, 0.5f);
    Cell* last = f.at(6.5f, 0.5f);
    EXPECT_EQ(Mesh::testCollision(last, from, into, 1, &r, Mesh::COLLIDE_PLANES), 0);
    ASSERT_EQ(Mesh::testCollision(last, from, into, 1, &r, Mesh::COLLIDE_WALLS), 1);
    EXPECT_NEAR(r.point.x, 7.0f, 1e-4f);
    EXPECT_NEAR(r.normal.x, -1.0f, 1e-4f);
    EXPECT_EQ(r.time, 0.0f);
    EXPECT_EQ(Mesh::testCollision(last, from, into, 1, nullptr, Mesh::COLLIDE_WALLS), 1);
    // Down through the floor: the contact lies on the plane; without a
    // record the hit is still told.
    ASSERT_EQ(Mesh::testCollision(last, Vec3f(6.5f, 0.5f, 0.5f), Vec3f(6.6f, 0.5f, -0.5f), 1, &r,
                                  Mesh::COLLIDE_ALL),
              1);
    EXPECT_NEAR(r.point.z, 0.0f, 1e-4f);
    EXPECT_EQ(Mesh::testCollision(last, Vec3f(6.5f, 0.5f, 0.5f), Vec3f(6.6f, 0.5f, -0.5f), 1,
                                  nullptr, Mesh::COLLIDE_ALL),
              1);
}

TEST(NavMeshQuery, WalksOverNeighboursThatLoopEnd) {
    // Three cells in a row whose outer sides name each other round in a
    // loop: a check-passing block cannot hold it, so the records are
    // written straight into the block after set-up.
    navtest::MeshFixture f(navtest::Ground().row(0, 1, 0).square(1, 0));
    ASSERT_EQ(Mesh::getCellCount(), 4);
    reswrite::Blob& b = f.bytes;
    const size_t cells = 20 + static_cast<int32_t>(b.get32(20));
    // Every wall of cell 3 leads back to cell 0, whose walls lead to 3.
    for (int k = 0; k < 3; ++k) {
        if (b.bytes[cells + 16 * 3 + 6 + 2 * k] == 0xFF) b.set16(cells + 16 * 3 + 6 + 2 * k, 0);
        if (b.bytes[cells + 6 + 2 * k] == 0xFF) b.set16(cells + 6 + 2 * k, 3);
    }
    Cell* start = Mesh::getCell(0);
    const Vec2f from = Vec2f(start->centre.x, start->centre.y);
    Vec2f to(50, 0.5f);
    Mesh::findNextCell(start, from, &to, ~0u);
    EXPECT_EQ(Mesh::testDirectMove(start, from, Vec2f(50, 0.5f), 0.0f, ~0u), nullptr);
    EXPECT_FALSE(Mesh::testLineOfSight(start, from, Vec2f(50, 0.5f)));
    EXPECT_EQ(Mesh::testCollision(start, Vec3f(from.x, from.y, 1), Vec3f(50, 0.5f, 1), ~0u, nullptr,
                                  Mesh::COLLIDE_WALLS),
              1);
}

TEST(NavPathFollowing, TheFollowerCutsCornersAndWaitsWhereItCannotSee) {
    // An L: along x to 3, then up along y from the square at (3, 0).
    navtest::Ground g;
    g.row(0, 4, 0).square(3, 1).square(3, 2).square(3, 3);
    navtest::MeshFixture f(g);
    game::nav::Path p;
    // Not filled yet: nothing to follow.
    EXPECT_EQ(p.setFurthestReachablePosn(f.at(0.2f, 0.5f), Vec2f(0.2f, 0.5f), 0.1f, 1), nullptr);
    EXPECT_EQ(p.getPoint(-1), p.goal);

    const Vec3f start(0.2f, 0.5f, 0), goal(3.5f, 3.5f, 0);
    ASSERT_EQ(Mesh::buildPath(&p, f.at(0.2f, 0.5f), start, f.at(3.5f, 3.5f), goal, 1, 1), 1);
    EXPECT_EQ(p.getPoint(0), f.at(0.2f, 0.5f)->centre);
    EXPECT_EQ(p.getPoint(p.last + 1), goal);
    // From the start the corner hides the goal: current stops on the last
    // entry in sight, and moves on to the goal from the corner.
    Cell* reached = p.setFurthestReachablePosn(f.at(0.2f, 0.5f), Vec2f(0.2f, 0.5f), 0.1f, 1);
    EXPECT_EQ(reached, nullptr);
    EXPECT_GT(p.current, 0);
    EXPECT_LE(p.current, p.last);
    Vec3f next = p.getPoint(p.current);
    EXPECT_LT(next.y, 1.05f);
    Cell* corner = f.at(3.5f, 0.5f);
    EXPECT_EQ(p.setFurthestReachablePosn(corner, Vec2f(3.5f, 0.5f), 0.1f, 1), f.at(3.5f, 3.5f));
    EXPECT_EQ(p.current, p.last + 1);
    EXPECT_EQ(p.getPoint(p.current), goal);
}

TEST(NavPathFollowing, EntryPointsStayOnPlainGround) {
    navtest::Ground g;
    g.square(0, 0).square(1, 0, 1);
    navtest::MeshFixture f(g);
    Cell* plain = f.at(0.8f, 0.8f);
    Cell* other = f.at(1.2f, 0.2f);
    ASSERT_EQ(plain->getNeighbor(plain->getSide(short(Mesh::indexOf(other)))), other);
    const twig::nav::CELL_SIDE intoOther = other->getSide(short(Mesh::indexOf(plain)));
    const twig::nav::CELL_SIDE intoPlain = plain->getSide(short(Mesh::indexOf(other)));
    // The border lies at x = 1: both points sit 10 per cent back on the
    // plain side.
    EXPECT_LT(game::nav::getSafeEntryPoint(other, intoOther).x, 1.0f);
    EXPECT_LT(game::nav::getSafeEntryPoint(plain, intoPlain).x, 1.0f);
    EXPECT_EQ(game::nav::getSafeEntryPoint(plain, twig::nav::CELL_SIDE_NONE), plain->centre);
}

TEST(NavPathFollowing, JumpsAcrossAGapOfAnotherKind) {
    // Plain ground to x 3, a gap of kind 3 to x 5, plain ground to x 8, and
    // a square of kind 1 apart.
    navtest::Ground g;
    g.row(0, 3, 0).row(3, 5, 0, 3).row(5, 8, 0).square(20, 0, 1);
    navtest::MeshFixture f(g);
    struct Case {
        Vec2f from;
        float minDistance, jumpLength;
        bool jump;
    };
    // The gap is 2 wide: a jump of 4 may start up to 1 before it.
    const Case cases[] = {{{2.5f, 0.5f}, 0.1f, 4.0f, true},
                          {{0.5f, 0.5f}, 0.1f, 4.0f, false},
                          {{0.5f, 0.5f}, 3.0f, 4.0f, true},
                          {{2.5f, 0.5f}, 0.1f, 2.0f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(game::nav::testForJump(f.at(c.from.x, c.from.y), c.from, Vec2f(7, 0.5f),
                                         c.minDistance, c.jumpLength, 1),
                  c.jump)
            << c.from.x << " " << c.jumpLength;
    EXPECT_TRUE(
        game::nav::testForJump(f.at(20.5f, 0.5f), Vec2f(20.5f, 0.5f), Vec2f(30, 0.5f), 0, 0, 1));
    EXPECT_FALSE(game::nav::testForJump(nullptr, Vec2f(), Vec2f(1, 0), 0, 4, 1));

    // The landing lies halfway between where the ground starts again and
    // where it ends along the way.
    Vec3f out(9, 9, 9);
    ASSERT_EQ(game::nav::findJumpPoint(f.at(2.5f, 0.5f), Vec2f(2.5f, 0.5f), Vec2f(7, 0.5f), &out,
                                       4.0f, 1),
              1);
    EXPECT_NEAR(out.x, 6.5f, 1e-4f);
    EXPECT_NEAR(out.y, 0.5f, 1e-4f);
    // No ground after the gap: no landing.
    EXPECT_EQ(game::nav::findJumpPoint(f.at(6.5f, 0.5f), Vec2f(6.5f, 0.5f), Vec2f(7.5f, 0.5f), &out,
                                       4.0f, 1),
              0);
}

}  // namespace
