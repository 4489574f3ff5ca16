#include "gltf/LevelImporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "elem/bent/memory/StackMem.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/resdata/CollisionSectionResource.h"
#include "elem/resdata/LevelResource.h"
#include "elem/resdata/RenderMeshData.h"
#include "gltf/GltfWriter.h"
#include "mud/render/TestLevel.h"
#include "reswrite/CollisionWriter.h"
#include "support/GltfSceneBuilding.h"

namespace {

using bent::Vec3f;

// Two floors along the engine's y (glTF -z): "room" from 0 to 10 and
// "hall" from 10 to 20, a doorway between them wound the wrong way round,
// and an occluder in the room. glTF (x, y, z) is the engine's (x, -z, y).
gltf::GltfScene twoRooms() {
    gltf::GltfScene s;
    s.meshes.push_back(meshOf({-5, 0, 0, 5, 0, 0, 5, 0, -10, -5, 0, -10}, {0, 1, 2, 0, 2, 3}));
    s.meshes.push_back(meshOf({-5, 0, -10, 5, 0, -10, 5, 0, -20, -5, 0, -20}, {0, 1, 2, 0, 2, 3}));
    // The doorway at engine y = 10, x -2..2, z 0..4, as two triangles.
    s.meshes.push_back(meshOf({-2, 0, -10, 2, 0, -10, 2, 4, -10, -2, 4, -10}, {0, 1, 2, 0, 2, 3}));
    s.meshes.push_back(meshOf({-1, 0, -5, -1, 2, -5, 1, 2, -5}, {0, 1, 2}));
    addNode(s, "cell:room", 0);
    addNode(s, "cell:hall", 1);
    addNode(s, "portal:hall:room", 2);
    addNode(s, "antiportal:room", 3);
    addNode(s, "sky:hall", -1);
    addNode(s, "lamp", -1);  // ignored
    return s;
}

TEST(LevelImporter, NamedNodesBecomeCellsPortalsAndCollision) {
    gltf::ImportedLevel level;
    std::string error;
    ASSERT_TRUE(gltf::importLevel(twoRooms(), &level, &error)) << error;
    const reswrite::LevelDesc& d = level.desc;
    ASSERT_EQ(d.cells.size(), 2u);
    EXPECT_EQ(d.cells[1].name, "hall");
    EXPECT_EQ(d.skyCell, 1);
    ASSERT_EQ(d.portals.size(), 2u);
    const reswrite::LevelPortalDesc& door = d.portals[0];
    EXPECT_EQ(door.front, 1);
    EXPECT_EQ(door.back, 0);
    ASSERT_EQ(door.vertices.size(), 4u);
    EXPECT_EQ(door.vertices[0].y, 10.0f);
    // Turned so that the hall (y beyond 10) is in front.
    Vec3f n = bent::cross(door.vertices[1] - door.vertices[0], door.vertices[2] - door.vertices[0]);
    EXPECT_GT(n.y, 0.0f);
    EXPECT_EQ(d.portals[1].flags, uint32_t(reswrite::PORTAL_ANTI));
    EXPECT_EQ(d.portals[1].front, 0);
    ASSERT_EQ(d.meshes.size(), 2u);
    EXPECT_EQ(d.meshes[1].cells, std::vector<uint16_t>{1});
    EXPECT_EQ(d.meshes[1].boundsMax, Vec3f(5, 20, 0));
    EXPECT_EQ(level.collisionTriangles.size(), 12u);

    // The level and its collision load, and the graph sees the hall
    // through the doorway from the room.
    AlignedBytes bytes(reswrite::makeLevel(d));
    ASSERT_EQ(twig::LevelResource::findFault(bytes.data(), bytes.size()), nullptr);
    mud::CellPortalGraph graph;
    graph.initializeGraph(twig::LevelResource::at(bytes.data()), 8);
    EXPECT_EQ(graph.cells[0].getNextCell(Vec3f(0, 5, 1), Vec3f(0, 15, 1)), &graph.cells[1]);
    EXPECT_EQ(graph.cells[0].antiPortals.size(), 1u);
    AlignedBytes tern(
        reswrite::makeCollisionSection(reswrite::splitIntoMeshes(level.collisionTriangles, 0)));
    EXPECT_EQ(twig::CollisionSectionResource::findFault(tern.data(), tern.size()), nullptr);
}

// A projected shadow falls along its whole line, so only ground takes it:
// a wall would show a streak, a ceiling the side toward the light.
TEST(LevelImporter, OnlyMeshesFacingUpTakeShadows) {
    gltf::GltfScene s;
    gltf::GltfMesh room = meshOf({-5, 0, 0, 5, 0, 0, 5, 0, -10, -5, 0, -10}, {0, 1, 2, 0, 2, 3});
    const struct {
        std::vector<float> points;
        uint32_t flags;
    } pieces[] = {
        // A wall at engine y = 10 facing back into the room.
        {{-5, 0, -10, -5, 4, -10, 5, 4, -10}, 0},
        // The ceiling, facing down.
        {{-5, 4, 0, 5, 4, -10, 5, 4, 0}, 0},
        // A slope of 45 degrees and one of about 70, facing up.
        {{-5, 0, -2, 5, 0, -2, 5, 2, -4}, 1},
        {{-5, 0, -6, 5, 0, -6, 5, 2.75f, -7}, 0},
    };
    for (const auto& p : pieces)
        room.primitives.push_back(meshOf(p.points, {0, 1, 2}).primitives[0]);
    s.meshes.push_back(room);
    addNode(s, "cell:room", 0);
    gltf::ImportedLevel level;
    std::string error;
    ASSERT_TRUE(gltf::importLevel(s, &level, &error)) << error;
    ASSERT_EQ(level.desc.meshes.size(), 5u);
    EXPECT_EQ(level.desc.meshes[0].flags, 1u) << "the floor";
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(level.desc.meshes[i + 1].flags, pieces[i].flags) << i;
}

// A corner of one piece inside another's edge (a ramp's side against a
// wall, in another material) leaves pixels between them, as the two sides
// of the line are drawn between different ends: the importer splits the
// edge there, in the cell and in its surfaces, so that no edge holds a
// corner of the level inside it.
TEST(LevelImporter, EdgesThatHoldACornerOfAnotherPieceAreSplitThere) {
    gltf::GltfScene s;
    // A wall at engine y = 10 (x 0..4, z 0..4), and beside it a ramp's side
    // rising to z 2 against the wall's edge at x 4, both facing -y.
    gltf::GltfMesh room = meshOf({0, 0, -10, 4, 0, -10, 4, 4, -10, 0, 4, -10}, {0, 1, 2, 0, 2, 3});
    room.primitives.push_back(meshOf({4, 0, -10, 8, 0, -10, 4, 2, -10}, {0, 1, 2}).primitives[0]);
    room.primitives[1].material = 0;
    s.materials.resize(1);
    s.meshes.push_back(room);
    addNode(s, "cell:room", 0);
    // A surface whose corner lies inside the wall's top edge.
    s.meshes.push_back(meshOf({2, 4, -10, 3, 4, -9, 1, 4, -9}, {0, 1, 2}));
    const int ledge = addNode(s, "surface:room", 1);
    s.nodes[size_t(ledge)].numberExtras = {{"collisionClass", double(gltf::kWaterCollisionClass)}};
    gltf::ImportedLevel level;
    std::string error;
    ASSERT_TRUE(gltf::importLevel(s, &level, &error)) << error;
    const std::vector<Vec3f>& tris = level.collisionTriangles;
    // The wall's two triangles become four: its right edge meets the
    // ramp's top corner, its top edge the surface's corner.
    EXPECT_EQ(tris.size(), 3u * (4 + 1));
    std::vector<Vec3f> corners(tris);
    for (const Vec3f& v : level.surfaceTriangles[gltf::kWaterCollisionClass]) corners.push_back(v);
    float area = 0.0f;
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        const Vec3f n = bent::cross(tris[t + 1] - tris[t], tris[t + 2] - tris[t]);
        EXPECT_LT(n.y, 0.0f) << "the winding is kept";
        area += n.length() * 0.5f;
        for (int e = 0; e < 3; ++e) {
            const Vec3f a = tris[t + size_t(e)], b = tris[t + size_t((e + 1) % 3)];
            for (const Vec3f& p : corners) {
                const float along = bent::dot(p - a, b - a) / (b - a).lengthSquared();
                const Vec3f off = p - a - (b - a) * along;
                EXPECT_FALSE(along > 1e-4f && along < 1 - 1e-4f && off.lengthSquared() < 1e-8f)
                    << "a corner inside an edge of triangle " << t / 3;
            }
        }
    }
    EXPECT_NEAR(area, 16.0f + 4.0f, 1e-4f) << "the same wall and ramp";
}

TEST(LevelImporter, NodesThatBreakTheRulesAreRefused) {
    struct Case {
        const char* name;
        int mesh;
        const char* expect;
    };
    const Case cases[] = {
        {"portal:hall", 2, "a portal is portal:FRONT:BACK"},
        {"portal:hall:attic", 2, "no cell \"attic\""},
        {"portal:hall:room", -1, "a portal needs a mesh"},
        {"antiportal:room", 4, "its first three vertices lie in a line"},
        {"cell:room", 0, "cell names are unique"},
    };
    for (const Case& c : cases) {
        gltf::GltfScene s = twoRooms();
        s.meshes.push_back(meshOf({0, 0, 0, 1, 0, 0, 2, 0, 0, 2, 1, 0}, {0, 1, 2, 3}));
        addNode(s, c.name, c.mesh);
        gltf::ImportedLevel level;
        std::string error;
        EXPECT_FALSE(gltf::importLevel(s, &level, &error)) << c.name;
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }
    gltf::ImportedLevel level;
    std::string error;
    EXPECT_FALSE(gltf::importLevel(gltf::GltfScene(), &level, &error));
    EXPECT_NE(error.find("names no cell"), std::string::npos);
}

// Surfaces are drawn in their cell and collide with their own class: a
// query for plain ground meets the floor, one for water the pool above it.
TEST(LevelImporter, SurfacesCollideWithTheirOwnClass) {
    gltf::GltfScene s = twoRooms();
    // A pool in the room one unit above its floor (engine z 1).
    s.meshes.push_back(meshOf({-5, 1, 0, 5, 1, 0, 5, 1, -10, -5, 1, -10}, {0, 1, 2, 0, 2, 3}));
    const int pool = addNode(s, "surface:room", int(s.meshes.size()) - 1);
    s.nodes[size_t(pool)].numberExtras = {{"collisionClass", double(gltf::kWaterCollisionClass)}};
    gltf::ImportedLevel level;
    std::string error;
    ASSERT_TRUE(gltf::importLevel(s, &level, &error)) << error;
    ASSERT_EQ(level.desc.meshes.size(), 3u);
    EXPECT_EQ(level.desc.meshes[2].cells, std::vector<uint16_t>{0});
    EXPECT_EQ(level.collisionTriangles.size(), 12u);
    ASSERT_EQ(level.surfaceTriangles.count(gltf::kWaterCollisionClass), 1u);
    EXPECT_EQ(level.surfaceTriangles[gltf::kWaterCollisionClass].size(), 6u);

    AlignedBytes tern(reswrite::makeCollisionSection(gltf::collisionMeshes(level)));
    // The section's lookups take their lists from the thread's stack memory.
    static std::vector<char> scratch(0x10000);
    bent::stackAllocInitThread(scratch.data(), static_cast<unsigned>(scratch.size()));
    ASSERT_EQ(twig::CollisionSectionResource::findFault(tern.data(), tern.size()), nullptr);
    const twig::CollisionSectionResource* c = twig::CollisionSectionResource::at(tern.data());
    struct Case {
        unsigned mask;
        float hitZ;
        uint32_t flags;
    };
    const Case cases[] = {{gltf::kLevelCollisionClass, 0.0f, 0x8010}, {0x100, 1.0f, 0x8100}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mask);
        twig::TwigCollisionResult hit;
        ASSERT_TRUE(c->collideSegment(Vec3f(1, 3, 3), Vec3f(1, 3, -1), &hit, k.mask));
        EXPECT_NEAR(3.0f - 4.0f * hit.time, k.hitZ, 1e-4f);
        EXPECT_EQ(hit.groundType.flags, k.flags);
    }
}

TEST(LevelImporter, SurfacesThatBreakTheRulesAreRefused) {
    struct Case {
        const char* name;
        bool mesh;
        std::vector<std::pair<std::string, double>> numbers;
        std::vector<std::pair<std::string, std::string>> strings;
        const char* expect;
    };
    const Case cases[] = {
        {"surface:attic", true, {{"collisionClass", 256}}, {}, "surface:attic: no cell \"attic\""},
        {"surface:room",
         false,
         {{"collisionClass", 256}},
         {},
         "surface:room: a surface needs a mesh"},
        {"surface:room", true, {}, {}, "surface:room: a surface needs its collisionClass"},
        {"surface:room",
         true,
         {{"collisionClass", 0}},
         {},
         "surface:room: collisionClass is a whole number 1 to 0x7FFF"},
        {"surface:room",
         true,
         {{"collisionClass", 32768}},
         {},
         "surface:room: collisionClass is a whole number 1 to 0x7FFF"},
        {"surface:room",
         true,
         {{"collisionClass", 1.5}},
         {},
         "surface:room: collisionClass is a whole number 1 to 0x7FFF"},
        {"surface:room",
         true,
         {{"collisionClass", 17}, {"class", 1}},
         {},
         "surface:room: a surface has no attribute \"class\""},
        {"surface:room",
         true,
         {{"collisionClass", 17}},
         {{"ground", "ice"}},
         "surface:room: a surface has no attribute \"ground\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect);
        gltf::GltfScene s = twoRooms();
        const int n = addNode(s, c.name, c.mesh ? 0 : -1);
        s.nodes[size_t(n)].numberExtras = c.numbers;
        s.nodes[size_t(n)].stringExtras = c.strings;
        EXPECT_EQ(importError(s), c.expect);
    }
}

// Places a node (glTF axes; its matrix carries the translation).
void at(gltf::GltfScene& s, int node, float x, float y, float z) {
    gltf::GltfNode& n = s.nodes[size_t(node)];
    n.translation = {x, y, z};
    n.matrix[12] = x;
    n.matrix[13] = y;
    n.matrix[14] = z;
}

TEST(LevelImporter, CameraNodesAndCameraPathsGoIntoTheGraph) {
    gltf::GltfScene s = twoRooms();
    const int path = addNode(s, "path:camnavigation_hall", -1);
    for (float z : {-11.0f, -19.0f}) {
        const int c = addNode(s, "hall/" + std::to_string(int(-z)), -1);
        s.roots.pop_back();
        at(s, c, 3, 2, z);
        s.nodes[size_t(c)].parent = path;
        s.nodes[size_t(path)].children.push_back(c);
    }
    const int cam = addNode(s, "camera:hallcam", -1);
    at(s, cam, 3, 2, -12);
    s.nodes[size_t(cam)].numberExtras = {{"enable", 1}, {"tandrelCamZOffset", 0.5}};
    s.nodes[size_t(cam)].stringExtras = {{"tandrelCamPath", "camnavigation_hall"}};
    gltf::ImportedLevel level;
    std::string error;
    ASSERT_TRUE(gltf::importLevel(s, &level, &error)) << error;
    ASSERT_EQ(level.nodes.nodes.size(), 2u);
    const reswrite::NodeDesc& p = level.nodes.nodes[0];
    EXPECT_EQ(p.type, "critterGenerator");
    EXPECT_EQ(p.name, "path:camnavigation_hall");
    const reswrite::NodeDesc& c = level.nodes.nodes[1];
    EXPECT_EQ(c.type, "camera");
    EXPECT_EQ(c.name, "hallcam");
    // lodVisibility, the position in engine axes, enable, freezePlayer,
    // followPlayer, fov, then the custom number.
    const std::vector<float> values = {1, 3, 12, 2, 1, 1, 0, 1.2217305f, 0.5f};
    EXPECT_EQ(c.values, values);
    EXPECT_EQ(c.customNumeric, std::vector<std::string>{"tandrelCamZOffset"});
    ASSERT_EQ(c.customStrings.size(), 1u);
    EXPECT_EQ(c.customStrings[0].second, "camnavigation_hall");

    // A name the camera does not know is refused.
    s.nodes[size_t(cam)].numberExtras.push_back({"tandrelFov", 1});
    EXPECT_FALSE(gltf::importLevel(s, &level, &error));
    EXPECT_NE(error.find("no attribute \"tandrelFov\""), std::string::npos) << error;
}

TEST(LevelImporter, MarkerNodesAreLocatorsNamingTheirKind) {
    gltf::GltfScene s = twoRooms();
    struct Case {
        const char* node;
        std::vector<std::pair<std::string, double>> extras;
        const char* name;
        const char* distanceKey;
        float radius, enabled;
    };
    const Case cases[] = {
        {"marker:avoid:pit", {{"radius", 1.5}}, "pit", "tandrelAIAvoidDistance", 1.5f, 1},
        {"marker:lookatme:bell",
         {},
         "bell",
         "tandrelAILookAtMeDistance",
         gltf::kDefaultMarkerRadius,
         1},
        {"marker:safespot:nook",
         {{"enabled", 0}, {"radius", 0}},
         "nook",
         "tandrelAISafeSpotDistance",
         0,
         0},
    };
    for (const Case& c : cases) {
        const int m = addNode(s, c.node, -1);
        at(s, m, 1, 0, -12);
        s.nodes[size_t(m)].numberExtras = c.extras;
    }
    gltf::ImportedLevel level;
    std::string error;
    ASSERT_TRUE(gltf::importLevel(s, &level, &error)) << error;
    ASSERT_EQ(level.nodes.nodes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.node);
        const reswrite::NodeDesc& n = level.nodes.nodes[i];
        EXPECT_EQ(n.type, "locator");
        EXPECT_EQ(n.name, c.name);
        // lodVisibility, the position in engine axes, radius and switch.
        EXPECT_EQ(n.values, (std::vector<float>{1, 1, 12, 0, c.radius, c.enabled}));
        std::string enabledKey = c.distanceKey;
        enabledKey.replace(enabledKey.size() - 8, 8, "Enabled");
        EXPECT_EQ(n.customNumeric, (std::vector<std::string>{c.distanceKey, enabledKey}));
        // In the hall (cell 1) only: its locator data lists that cell.
        const reswrite::DataBlock hall = reswrite::locatorData(-1, {1});
        EXPECT_EQ(n.typeData.data.bytes, hall.data.bytes);
        ASSERT_EQ(n.typeData.targets.size(), 1u);
        EXPECT_EQ(n.typeData.targets[0].data.bytes, hall.targets[0].data.bytes);
    }

    const struct {
        const char* node;
        std::vector<std::pair<std::string, double>> extras;
        const char* expect;
    } bad[] = {
        {"marker:hide:pit", {}, "a marker is marker:avoid:NAME"},
        {"marker:avoid:", {}, "a marker is marker:avoid:NAME"},
        {"marker:avoid", {}, "a marker is marker:avoid:NAME"},
        {"marker:avoid:pit", {{"radius", -1}}, "radius is a number 0 or more"},
        {"marker:avoid:pit", {{"radius", std::nan("")}}, "radius is a number 0 or more"},
        {"marker:avoid:pit", {{"enabled", 2}}, "enabled is 0 or 1"},
        {"marker:avoid:pit", {{"distance", 2}}, "a marker has no attribute \"distance\""},
    };
    for (const auto& b : bad) {
        gltf::GltfScene t = twoRooms();
        t.nodes[size_t(addNode(t, b.node, -1))].numberExtras = b.extras;
        EXPECT_FALSE(gltf::importLevel(t, &level, &error)) << b.node;
        EXPECT_NE(error.find(b.expect), std::string::npos) << error;
    }
}

// "transform:NAME" is a transform node at the node's point, found by its
// name; it needs a name.
TEST(LevelImporter, TransformNodesStandAtTheirPoints) {
    gltf::GltfScene s = twoRooms();
    at(s, addNode(s, "transform:hole_1", -1), 1, 0, -12);
    gltf::ImportedLevel level;
    std::string error;
    ASSERT_TRUE(gltf::importLevel(s, &level, &error)) << error;
    ASSERT_EQ(level.nodes.nodes.size(), 1u);
    const reswrite::NodeDesc& n = level.nodes.nodes[0];
    EXPECT_EQ(n.type, "transform");
    EXPECT_EQ(n.name, "hole_1");
    EXPECT_EQ(n.values, (std::vector<float>{1, 1, 12, 0, 0, 0, 0, 1, 1, 1}));
    reswrite::Blob bytes = reswrite::makeNodeGraph(level.nodes);
    EXPECT_EQ(mud::NodeResourceCheck::findFault(bytes.bytes.data(), bytes.size()), nullptr);

    gltf::GltfScene t = twoRooms();
    addNode(t, "transform:", -1);
    EXPECT_FALSE(gltf::importLevel(t, &level, &error));
    EXPECT_NE(error.find("a transform is transform:NAME"), std::string::npos) << error;
}

// Through a written .gltf file and the resource writer: the level points at
// its collision section.
TEST(LevelImporter, AFileBecomesALevelAndItsCollision) {
    std::filesystem::path path = std::filesystem::temp_directory_path() / "levelimport.gltf";
    std::string error;
    ASSERT_TRUE(gltf::writeGltf(twoRooms(), path.string(), &error)) << error;
    reswrite::ResourceFileWriter w;
    ASSERT_TRUE(gltf::importLevelFile(w, "levels/rooms", path.string(), &error)) << error;
    reswrite::Layout layout;
    std::vector<uint8_t> file = w.build(&layout);
    ASSERT_EQ(layout.locations.size(), 2u);
    // The level's first word reaches the collision section.
    const uint8_t* data = file.data() + layout.dataOffset;
    const uint8_t* levl = data + (layout.locations[1] & ~1u);
    const uint8_t* tern = data + (layout.locations[0] & ~1u);
    EXPECT_EQ(levl + int32_t(bent::loadBE32(levl)), tern);
    std::filesystem::remove(path);
}

}  // namespace
