#include <gtest/gtest.h>

#include "NavTestSupport.h"
#include "main/nav/Heap.h"
#include "main/nav/Mesh.h"
#include "main/nav/Path.h"

namespace {

using bent::Vec3f;
using game::nav::Cell;
using game::nav::Mesh;
using game::nav::Path;

// The cells of a route, start first.
std::vector<Cell*> route(const Path& p) {
    std::vector<Cell*> cells;
    for (int i = 0; i <= p.last; ++i) cells.push_back(Mesh::getCell(p.cells[i]));
    return cells;
}

int search(const navtest::MeshFixture& f, Path* p, bent::Vec2f from, bent::Vec2f to,
           unsigned allowed = 1, unsigned dest = 1) {
    return Mesh::buildPath(p, f.at(from.x, from.y), Vec3f(from.x, from.y, 0), f.at(to.x, to.y),
                           Vec3f(to.x, to.y, 0), allowed, dest);
}

TEST(NavPathSearch, RoutesRunFromTheCritterToTheDestinationOverUsableCells) {
    // A corridor along x; a U of three columns whose middle top square is
    // missing; an island; a square of kind 3 across a second corridor.
    navtest::Ground g;
    g.row(0, 6, 0);
    g.row(0, 3, 10).square(0, 11).square(2, 11);
    g.square(20, 20);
    g.row(0, 2, 30).square(2, 30, 3).row(3, 5, 30);
    navtest::MeshFixture f(g);

    Path p;
    ASSERT_EQ(search(f, &p, {0.2f, 0.2f}, {5.8f, 0.5f}), 1);
    EXPECT_EQ(p.current, 0);
    EXPECT_EQ(p.last, 11);
    EXPECT_EQ(route(p).front(), f.at(0.2f, 0.2f));
    EXPECT_EQ(route(p).back(), f.at(5.8f, 0.5f));
    EXPECT_EQ(p.goal, Vec3f(5.8f, 0.5f, 0));
    // Each entry is the neighbour of the one before.
    for (int i = 1; i <= p.last; ++i) EXPECT_NE(p.getEntrySide(i), 3) << i;

    // The U turns down through the bottom row.
    ASSERT_EQ(search(f, &p, {0.5f, 11.5f}, {2.5f, 11.5f}), 1);
    bool throughBottom = false;
    for (Cell* c : route(p)) {
        EXPECT_GT(c->centre.y, 9.9f);
        throughBottom |= c->centre.y < 11.0f;
    }
    EXPECT_TRUE(throughBottom);

    // No way to the island, and none past the cell of kind 3 unless the
    // mask allows it; a failed search leaves the path as it was.
    Path before = p;
    EXPECT_EQ(search(f, &p, {0.2f, 0.2f}, {20.5f, 20.5f}), 0);
    EXPECT_EQ(search(f, &p, {0.2f, 30.2f}, {4.5f, 30.5f}), 0);
    EXPECT_EQ(p.last, before.last);
    EXPECT_EQ(p.goal, before.goal);
    EXPECT_TRUE(game::nav::Heap::s_nodes.empty());
    EXPECT_EQ(search(f, &p, {0.2f, 30.2f}, {4.5f, 30.5f}, 1 | 8), 1);
    // A destination of kind 3 only when the request asks for it.
    EXPECT_EQ(search(f, &p, {0.2f, 30.2f}, {2.5f, 30.5f}, 1 | 8), 0);
    EXPECT_EQ(search(f, &p, {0.2f, 30.2f}, {2.5f, 30.5f}, 1 | 8, 1 | 8), 1);
    // No destination cell.
    EXPECT_EQ(Mesh::buildPath(&p, f.at(0.2f, 0.2f), Vec3f(), nullptr, Vec3f(), 1, 1), 0);

    // One cell, and two neighbours.
    ASSERT_EQ(search(f, &p, {0.1f, 0.2f}, {0.2f, 0.1f}), 1);
    EXPECT_EQ(p.last, 0);
    ASSERT_EQ(search(f, &p, {0.1f, 0.2f}, {0.9f, 0.8f}), 1);
    EXPECT_EQ(p.last, 1);
}

TEST(NavPathSearch, ARouteLongerThanAPathKeepsItsFirstEightyCells) {
    navtest::MeshFixture f(navtest::Ground().row(0, 41, 0));
    Path p;
    // 80 cells, destination included, fit.
    ASSERT_EQ(search(f, &p, {0.2f, 0.2f}, {39.8f, 0.8f}), 1);
    EXPECT_EQ(p.last, 79);
    EXPECT_EQ(Mesh::getCell(p.cells[79]), f.at(39.8f, 0.8f));
    // 81: the destination cell is left out, the goal stays.
    ASSERT_EQ(search(f, &p, {0.2f, 0.2f}, {40.2f, 0.2f}), 1);
    EXPECT_EQ(p.last, 79);
    EXPECT_EQ(Mesh::getCell(p.cells[79]), f.at(39.8f, 0.8f));
    EXPECT_EQ(p.goal, Vec3f(40.2f, 0.2f, 0));
}

TEST(NavPathSearch, SearchesGoOnWorkingPastTheSessionCounter) {
    navtest::MeshFixture f(navtest::Ground().row(0, 4, 0));
    Path p;
    // The far cells are reached by the first search only; when the 16-bit
    // counter comes back to that search's number they must not look
    // reached (and closed) already.
    for (int i = 0; i < 65540; ++i) {
        bool far = i == 0 || i >= 65535;
        ASSERT_EQ(
            search(f, &p, {0.2f, 0.2f}, far ? bent::Vec2f(3.8f, 0.8f) : bent::Vec2f(0.9f, 0.8f)), 1)
            << i;
        ASSERT_EQ(p.last, far ? 7 : 1) << i;
        ASSERT_NE(game::nav::Heap::s_seshID, 0);
    }
}

}  // namespace
