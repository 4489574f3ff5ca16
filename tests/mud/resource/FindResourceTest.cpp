/*
 * Checks lookup by name and tag in files that hold a level and a script together. A small scene is
 * imported into a level, written out with a script whose name sorts before, equals or sorts after
 * the level's, then loaded and searched. Both orders of names matter because the index is searched
 * by name, and the equal name leaves the tag as the sole difference.
 */
#include "elem/mud/resource/FindResource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elem/mud/resource/TDResourceManager.h"
#include "elem/resdata/IndexResource.h"
#include "elem/resdata/LevelResource.h"
#include "gltf/LevelImporter.h"
#include "reswrite/LuaScriptWriter.h"
#include "reswrite/ResourceWriter.h"
#include "support/DiscFolder.h"

namespace {

// One floor "cell:room" and a locator in it, so the level brings its collision
// and its node graph under its own name.
gltf::ImportedLevel oneRoom() {
    // Two triangles make a floor 10 units square at y = 0, wound so that its normal points up.
    gltf::GltfPrimitive p;
    p.positions = {-5, 0, 0, 5, 0, 0, 5, 0, -10, -5, 0, -10};
    p.vertexCount = 4;
    p.indices = {0, 1, 2, 0, 2, 3};
    gltf::GltfScene s;
    s.meshes.emplace_back();
    s.meshes.back().primitives.push_back(p);
    gltf::GltfNode cell;
    cell.name = "cell:room";
    cell.mesh = 0;
    s.nodes.push_back(cell);
    s.roots.push_back(0);
    gltf::GltfNode spot;
    spot.name = "locator:start";
    // The middle of the floor, which spans z from -10 to 0, so the locator lies inside the room.
    spot.translation = {0, 0, -5};
    s.nodes.push_back(spot);
    s.roots.push_back(1);
    gltf::ImportedLevel level;
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return a level.
    EXPECT_TRUE(gltf::importLevel(s, &level, &error)) << error;
    EXPECT_FALSE(level.nodes.nodes.empty());
    return level;
}

class FindResourceTest : public ::testing::Test {
protected:
    void SetUp() override { tandrel::initResourceManager(); }
    void TearDown() override { tandrel::shutdownResourceManager(); }
    DiscFolder disc;
};

// A level's file may hold scripts beside the level, under any name: the
// lookup finds each resource by name and tag wherever the index search lands.
TEST_F(FindResourceTest, ALevelIsFoundBesideScriptsOfAnyName) {
    const std::vector<std::string> scriptNames = {"a/script", "rooms", "z/script"};
    for (bool withGraph : {false, true}) {
        for (const std::string& script : scriptNames) {
            SCOPED_TRACE(script + (withGraph ? " with a node graph" : ""));
            gltf::ImportedLevel level = oneRoom();
            // Without nodes the written level has no node graph, which the check of getNodeGraph
            // below relies on.
            if (!withGraph) level.nodes.nodes.clear();
            reswrite::ResourceFileWriter w;
            gltf::addLevel(w, "rooms", level);
            w.addResource(script, reswrite::tag("lua!"), reswrite::makeLuaScript("x = 1", true));
            // Gives the six combinations different file names, from rooms_0a.res to rooms_1z.res.
            const std::string file = "rooms_" + std::to_string(withGraph) + script[0] + ".res";
            disc.write(file, w.build());
            tandrel::loadResFile(file.c_str(), 1, 0);

            const auto* found = mud::findResource<twig::LevelResource>("rooms");
            ASSERT_NE(found, nullptr);
            EXPECT_NE(found->getCollisionSection(), nullptr);
            EXPECT_EQ(found->getNodeGraph() != nullptr, withGraph);
            EXPECT_NE(mud::findResource<twig::LuaScriptResource>(script.c_str()), nullptr);
            // The name exists but no surface bears it, so a match by name alone would be caught
            // here.
            EXPECT_EQ(mud::findResource<twig::SurfaceResource>("rooms"), nullptr);
            tandrel::unloadResFile(file.c_str());
        }
    }
}

}  // namespace
