#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "elem/resdata/LevelResource.h"
#include "gltf/LevelImporter.h"
#include "main/nav/Mesh.h"
#include "main/nav/Path.h"
#include "support/SampleLevelSource.h"

namespace {

using bent::Vec3f;
using game::nav::Mesh;

// The sample disc's rooms: a navigation mesh over all three, with cells of
// the special kinds off the way, and two paths that meet at the hall's
// centre.
TEST(NavSampleLevel, TheRoomsCarryAMeshOfEveryKindAndTwoJoinedPaths) {
    gltf::ImportedLevel level;
    ASSERT_TRUE(importSampleLevel(&level));
    reswrite::Blob bytes = reswrite::makeLevel(level.desc);
    ASSERT_EQ(twig::LevelResource::findFault(bytes.bytes.data(), bytes.size()), nullptr);
    Mesh::setup(twig::LevelResource::at(bytes.bytes.data())->getNavMeshData());
    ASSERT_GT(Mesh::getCellCount(), 0);
    std::set<uint32_t> kinds;
    for (const game::nav::Cell& c : Mesh::s_cells) kinds.insert(c.getAttribute());
    EXPECT_EQ(kinds, (std::set<uint32_t>{0, 2, 3, 4, 5}));

    // Through both doors on plain ground, as the companions walk; the vert
    // cell beside the hall's way is left out of a ground-only path.
    const Vec3f entry(3, 2, 0), end(3, 27, 0);
    game::nav::Cell* from = Mesh::findNearestCell(entry, 1);
    game::nav::Cell* to = Mesh::findNearestCell(end, 1);
    game::nav::Path p;
    ASSERT_EQ(Mesh::buildPath(&p, from, entry, to, end, 1, 1), 1);
    EXPECT_GT(p.last, 4);
    for (int i = 0; i <= p.last; ++i) EXPECT_FALSE(Mesh::getCell(p.cells[i])->isVertCell());

    // Into the wing east of the end room and on to its far end: through its
    // doorway, round the pillar and along the strip beside the gap and the
    // pit, on ground the children may take, never lower than the floor.
    const Vec3f wing(30, 22.75f, 0);
    game::nav::Cell* far = Mesh::findNearestCell(wing, 0x21);
    ASSERT_NE(far, nullptr);
    game::nav::Path q;
    ASSERT_EQ(Mesh::buildPath(&q, to, end, far, wing, 0x21, 1), 1);
    EXPECT_GT(q.last, 8);
    for (int i = 0; i <= q.last; ++i) {
        const game::nav::Cell* c = Mesh::getCell(q.cells[i]);
        EXPECT_TRUE(game::nav::isAllowed(c->getAttribute(), 0x21));
    }

    // The wing's follow path leads round the pillar: each leg between its
    // points runs on the mesh, and the straight way past the pillar does not.
    auto wingPath =
        std::find_if(level.nodes.nodes.begin(), level.nodes.nodes.end(),
                     [](const reswrite::NodeDesc& n) { return n.name == "path:navigation_wing"; });
    ASSERT_NE(wingPath, level.nodes.nodes.end());
    const Vec3f round[] = {{8, 22.75f, 0}, {10, 25.85f, 0}, {16, 25.85f, 0}, {16, 22.75f, 0}};
    for (const Vec3f& at : round) {
        game::nav::Cell* c = Mesh::findNearestCell(at, 0x21);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->isInCellColumn(bent::Vec2f(at.x, at.y))) << at.x << "," << at.y;
    }
    EXPECT_FALSE(
        Mesh::findNearestCell(Vec3f(13, 22.75f, 0), 0x21)->isInCellColumn(bent::Vec2f(13, 22.75f)));

    // The two paths, the squad's spots in the rooms, the level's scripts:
    // the rooms', the wing clock's, the music room's, the HUD's, the
    // stage's, the gallery's, the boss arena's and the hall searchlight's
    // sweep (other nodes follow).
    ASSERT_GE(level.nodes.nodes.size(), 6u);
    EXPECT_EQ(std::count_if(level.nodes.nodes.begin(), level.nodes.nodes.end(),
                            [](const reswrite::NodeDesc& n) { return n.type == "luaScript"; }),
              8);
    EXPECT_EQ(level.nodes.nodes[0].type, "critterGenerator");
    EXPECT_EQ(level.nodes.nodes[0].name.rfind("path:navigation", 0), 0u);
    EXPECT_EQ(level.nodes.nodes[1].name.rfind("path:pimmet", 0), 0u);
    const char* const spots[] = {"startspot", "hall", "end"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(level.nodes.nodes[size_t(2 + i)].type, "playerLocation");
        EXPECT_EQ(level.nodes.nodes[size_t(2 + i)].name, spots[i]);
    }
    // The start spot stands on the floor of the first room.
    EXPECT_FLOAT_EQ(level.nodes.nodes[2].values[2], 3.0f);
    EXPECT_FLOAT_EQ(level.nodes.nodes[2].values[3], 0.0f);
    Mesh::setup(nullptr);
}

TEST(NavSampleLevel, TheImporterRefusesBadNavigationNodes) {
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"nav:x", "nav:x: a navigation node is nav:KIND, KIND 0 to 63"},
        {"nav:64", "nav:64: a navigation node is nav:KIND, KIND 0 to 63"},
        {"path:navigation_a", "path:navigation_a: a path needs two points (children)"},
    };
    for (const Case& c : cases) {
        gltf::GltfScene scene;
        gltf::GltfNode cell;
        cell.name = "cell:a";
        gltf::GltfNode bad;
        bad.name = c.name;
        scene.nodes = {cell, bad};
        gltf::ImportedLevel level;
        std::string error;
        EXPECT_FALSE(gltf::importLevel(scene, &level, &error));
        EXPECT_EQ(error, c.message);
    }
}

}  // namespace
