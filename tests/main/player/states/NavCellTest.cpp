/*
 * Checks that updateNavCell brings a critter's navigation cell back in step with its position and,
 * when a new cell is found, ends the path another squad member was following. The critters and a
 * one-row ground mesh are made by the fixture, the squad is filled by hand, and updateNavCell is
 * called directly without a tick.
 */
#include <gtest/gtest.h>

#include "main/critters/CritterWorld.h"
#include "main/nav/Mesh.h"
#include "main/nav/NavTestSupport.h"
#include "main/nav/Path.h"
#include "main/player/NewPlayerControl.h"
#include "main/player/SquadController.h"

namespace {

using bent::Vec3f;

// A strip of ground (x 0 .. 8, y 0 .. 1) at z = 0.
class NavCellTest : public CritterWorld {
protected:
    NavCellTest() : mesh(navtest::Ground().row(0, 8, 0)) {}
    game::Critter* child(const Vec3f& at) {
        game::Species* s = species(
            "species = { kid = { baseCollisionRadius = 0.25, collisionAspectRatio = 4 } }", "kid");
        game::CritterInit init;
        init.species = s;
        init.position = at;
        init.wantNavigation = 1;
        init.navMask = 1;
        return new game::Critter(init);
    }
    navtest::MeshFixture mesh;
};

TEST_F(NavCellTest, TheChildsCellFollowsItAndTheOtherChildsPathIsDropped) {
    game::Critter* eldest = child(Vec3f(0.5f, 0.5f, 1));
    game::Critter* middle = child(Vec3f(1.5f, 0.5f, 1));
    ASSERT_TRUE(eldest->isNavigationAvailable());
    ASSERT_TRUE(middle->buildNavPath(mesh.at(3.5f, 0.5f), Vec3f(3.5f, 0.5f, 0), 0));
    // updateNavCell takes no squad argument, so this object must exist with both slots filled
    // before the first call.
    game::SquadController squad;
    squad.activeIndex = 2;
    squad.members[2] = eldest;
    squad.members[1] = middle;
    game::nav::CellSearch search;

    // Near its cell: the search stays idle and nothing changes.
    const short before = middle->navPath->current;
    game::updateNavCell(eldest, search);
    EXPECT_EQ(search.next, -1);
    EXPECT_EQ(middle->navPath->current, before);

    // Far from a stale cell: found in the same tick.
    eldest->position = Vec3f(7.5f, 0.5f, 1);
    game::updateNavCell(eldest, search);
    EXPECT_EQ(eldest->navCell, mesh.at(7.5f, 0.5f));
    // One past last leaves no step to follow, which is how a dropped path shows.
    EXPECT_EQ(middle->navPath->current, middle->navPath->last + 1);
    // squad outlives both critters, so its slots are emptied before they are deleted.
    squad.members[1] = squad.members[2] = nullptr;
    delete middle;
    delete eldest;
}

}  // namespace
