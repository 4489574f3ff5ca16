/*
 * Checks how the navigation mesh is built, replaced and cleared, and what a search spread over
 * several calls does when the mesh changes under it. The mesh is static state, so the MeshFixture
 * built last decides what Mesh and CellSearch read. A fixture's destructor clears that mesh even
 * if an older fixture is still alive, so the fixtures' scopes and order matter.
 */
#include "main/nav/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "NavTestSupport.h"
#include "main/nav/CellSearch.h"

namespace {

using bent::Vec3f;
using game::nav::Mesh;

TEST(NavMesh, SetUpBuildsOneCellPerRecordAndNullOrABrokenBlockGivesNone) {
    {
        navtest::MeshFixture f(navtest::Ground().row(0, 3, 0));
        ASSERT_EQ(Mesh::getCellCount(), 6);
        game::nav::Cell* c = Mesh::getCell(0);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(Mesh::indexOf(c), 0);
        // The first triangle has its corners at x 0, 0 and 1.
        EXPECT_FLOAT_EQ(c->centre.x, 1.0f / 3.0f);
        // Clockwise cells: the normal points down.
        EXPECT_FLOAT_EQ(c->normal.z, -1.0f);
        // The path search's session number is never 0, so a new cell can't look reached already.
        EXPECT_EQ(c->session, 0);
        // 6 is the first index past the end.
        for (short bad : {short(-2), short(-1), short(6), short(32767)})
            EXPECT_EQ(Mesh::getCell(bad), nullptr) << bad;
    }
    EXPECT_EQ(Mesh::getCellCount(), 0);
    EXPECT_EQ(Mesh::s_data, nullptr);

    // A block that breaks its records' rules (here a one-way neighbour)
    // leaves no mesh rather than one that reads astray.
    reswrite::NavMeshDesc d =
        reswrite::buildNavMesh(navtest::Ground().row(0, 1, 0).corners, {0, 0});
    // Cell 0 still names cell 1 as its neighbour across the square's diagonal.
    d.cells[1].neighbours[0] = -1;
    navtest::MeshFixture broken(d);
    EXPECT_EQ(Mesh::getCellCount(), 0);
    EXPECT_EQ(Mesh::findNearestCell(Vec3f(0.2f, 0.2f, 0), ~0u), nullptr);
}

TEST(NavMesh, ASmallerMeshKeepsTheStorageAndACollinearCellHasNoNormal) {
    navtest::MeshFixture big(navtest::Ground().row(0, 10, 0));
    const size_t storage = Mesh::s_cells.capacity();
    reswrite::NavMeshDesc d;
    d.vertices = {Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(2, 0, 0)};
    d.cells.resize(1);
    d.cells[0].vertices[0] = 0, d.cells[0].vertices[1] = 1, d.cells[0].vertices[2] = 2;
    // Replaces the 20 cells of the first mesh while its fixture is still alive.
    navtest::MeshFixture line(d);
    ASSERT_EQ(Mesh::getCellCount(), 1);
    EXPECT_EQ(Mesh::s_cells.capacity(), storage);
    const game::nav::Cell* c = Mesh::getCell(0);
    EXPECT_EQ(c->normal, Vec3f(0, 0, 0));
    // The sides' midpoints lie at x 0.5, 1.5 and 1, so they are 0.5 or 1 apart.
    EXPECT_FLOAT_EQ(c->midPointDistances[1], 0.5f);
    EXPECT_FLOAT_EQ(c->midPointDistances[2], 1.0f);
    // No inf or NaN from a plane without height.
    EXPECT_FLOAT_EQ(game::nav::getHeightOnCellPlane(c, bent::Vec2f(5, 5)), 0.0f);
    EXPECT_TRUE(std::isfinite(game::nav::getCellDistanceSquared(Mesh::getCell(0), Vec3f(3, 3, 3))));
}

TEST(NavMesh, ACellSearchStartedOnAnOlderMeshForgetsIt) {
    navtest::MeshFixture f(navtest::Ground().row(0, 125, 0));
    ASSERT_EQ(Mesh::getCellCount(), 250);
    game::nav::CellSearch s;
    EXPECT_FALSE(s.isFinished());
    s.start(Vec3f(100.2f, 0.2f, 0.5f), ~0u, 10.0f);
    s.searchSomeCells(100);
    s.searchSomeCells(100);
    EXPECT_FALSE(s.isFinished());
    // 200 of the 250 cells are done; this call needs only 50 of its 100.
    s.searchSomeCells(100);
    EXPECT_TRUE(s.isFinished());
    ASSERT_NE(s.found, nullptr);
    EXPECT_EQ(s.found, f.at(100.2f, 0.2f));
    s.searchSomeCells(100);
    EXPECT_TRUE(s.isFinished());

    // Under every height difference: nothing found.
    s.start(Vec3f(3.2f, 0.2f, 9.0f), ~0u, 1.0f);
    s.searchSomeCells(1000);
    EXPECT_TRUE(s.isFinished());
    EXPECT_EQ(s.found, nullptr);

    s.start(Vec3f(3.2f, 0.2f, 0.0f), ~0u, 1.0f);
    s.searchSomeCells(200);
    // The search stands 200 cells into a mesh that now has 4, so going on from there would read
    // past the end.
    navtest::MeshFixture other(navtest::Ground().row(0, 2, 0));
    EXPECT_FALSE(s.isFinished());
    s.searchSomeCells(1000);
    EXPECT_EQ(s.found, nullptr);
    // Dropped, not completed: it reads like a search never started, though 1000 cells would have
    // covered the new mesh.
    EXPECT_FALSE(s.isFinished());
}

}  // namespace
