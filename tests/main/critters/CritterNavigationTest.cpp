/*
 * Moves critters over a flat navigation mesh and checks where they end up. The fixture builds the
 * mesh and walker() makes a critter with navigation switched on, starting near the strip's left
 * end. One test shows that moves are held to the mesh, the other which critters may leave it and
 * how their navigation attributes differ.
 */
#include <gtest/gtest.h>

#include "CritterWorld.h"
#include "main/nav/Mesh.h"
#include "main/nav/NavTestSupport.h"
#include "main/nav/Path.h"
#include "main/player/FollowPlayerMission.h"
#include "main/player/SquadController.h"

namespace {

using bent::Vec3f;

// A strip of ground five units long (x 0 .. 5, y 0 .. 1) at z = 0.
class CritterNavigationTest : public CritterWorld {
protected:
    CritterNavigationTest() : mesh(navtest::Ground().row(0, 5, 0)) {}
    // The half-height is 0.25 * 4 = 1, so a walker centred at z = 1 has its feet on the strip.
    game::Critter* walker() {
        game::Species* s = species(
            "species = { walker = { baseCollisionRadius = 0.25, collisionAspectRatio = 4 } }",
            "walker");
        game::CritterInit init;
        init.species = s;
        init.position = Vec3f(0.5f, 0.5f, 1);
        init.wantNavigation = 1;
        init.navMask = 1;
        return new game::Critter(init);
    }
    navtest::MeshFixture mesh;
};

TEST_F(CritterNavigationTest, MovesAreKeptOnTheMesh) {
    game::Critter* k = walker();
    ASSERT_TRUE(k->isNavigationAvailable());
    struct Case {
        const char* what;
        Vec3f to;
        Vec3f want;
    } cases[] = {
        {"along the strip", Vec3f(2.5f, 0.5f, 1), Vec3f(2.5f, 0.5f, 1)},
        {"stopped at the mesh edge", Vec3f(7, 0.5f, 1), Vec3f(5, 0.5f, 1)},
        {"raised onto the cell plane", Vec3f(3.5f, 0.5f, 0.2f), Vec3f(3.5f, 0.5f, 1)},
        {"left alone above it", Vec3f(3.5f, 0.5f, 3), Vec3f(3.5f, 0.5f, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from the same spot, and the warp has to find the cell there
        // before a move can be held to the mesh.
        k->warp(Vec3f(0.5f, 0.5f, 1), bent::Quat4f(), nullptr);
        ASSERT_NE(k->navCell, nullptr);
        k->move(1.0f / 30, c.to, bent::Quat4f());
        // The x tolerance is wide because a stopped critter may rest a little short of the edge;
        // the check below still forbids passing 5.
        EXPECT_NEAR(k->getPos().x, c.want.x, 0.06f);
        EXPECT_NEAR(k->getPos().y, c.want.y, 1e-3f);
        EXPECT_NEAR(k->getPos().z, c.want.z, 1e-3f);
        EXPECT_LE(k->getPos().x, 5.0f);
        // The lookup is shifted slightly left so that a critter standing exactly on the edge at x
        // = 5 is still inside a cell.
        EXPECT_EQ(k->navCell, mesh.at(k->getPos().x - 1e-3f, k->getPos().y));
        // The body is drawn at its feet.
        EXPECT_NEAR(k->origin.z, k->getPos().z, 1e-4f);
    }
    // The path starts at x = 3.5, where the last case left the critter.
    EXPECT_TRUE(k->buildNavPath(mesh.at(4.5f, 0.5f), Vec3f(4.5f, 0.5f, 0), 0));
    EXPECT_GE(k->navPath->last, 1);
}

TEST_F(CritterNavigationTest, ThePlayersChildAndAFreedCompanionAreNotClamped) {
    game::Critter* child = walker();
    game::Critter* companion = walker();
    game::SquadController squad;
    squad.members[1] = child;
    squad.members[2] = companion;
    squad.activeIndex = 1;
    // The child in the active slot gets the extra bits 46 on top of its own mask 1, and its move
    // to x = 7 is not stopped.
    EXPECT_EQ(child->getNavAttributes(), 1u | 46u);
    EXPECT_EQ(companion->getNavAttributes(), 1u);  // its cell's kind 0 is bit 1
    child->move(1.0f / 30, Vec3f(7, 0.5f, 1), bent::Quat4f());
    EXPECT_FLOAT_EQ(child->getPos().x, 7.0f);
    companion->move(1.0f / 30, Vec3f(7, 0.5f, 1), bent::Quat4f());
    EXPECT_LE(companion->getPos().x, 5.0f);
    game::FollowPlayerMission::setDisabled(true);
    // Back to the start first, since the clamped move left the companion at the mesh edge.
    companion->warp(Vec3f(0.5f, 0.5f, 1), bent::Quat4f(), nullptr);
    companion->move(1.0f / 30, Vec3f(7, 0.5f, 1), bent::Quat4f());
    EXPECT_FLOAT_EQ(companion->getPos().x, 7.0f);
    // The switch is static and would carry over into later tests.
    game::FollowPlayerMission::setDisabled(false);
    companion->navUnsafe = 1;
    EXPECT_EQ(companion->getNavAttributes() & 8u, 8u);
}

}  // namespace
