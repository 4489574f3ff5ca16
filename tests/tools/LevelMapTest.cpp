#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "gltf/LevelMap.h"
#include "reswrite/FontImporter.h"
#include "support/GltfSceneBuilding.h"
#include "support/GoldenImage.h"
#include "support/SampleLevelSource.h"

namespace {

uint32_t at(const reswrite::Picture& p, int x, int y) {
    return p.rgba[size_t(y) * size_t(p.width) + size_t(x)] & 0xFFFFFFu;
}
int red(uint32_t c) { return int(c & 0xFF); }
int green(uint32_t c) { return int((c >> 8) & 0xFF); }
int blue(uint32_t c) { return int((c >> 16) & 0xFF); }

// A room 10 x 10 (glTF x 0..10, z 0..-10) of a red floor with a wall along
// its west side up to its ceiling and a low step's side across it, a
// doorway in its north wall, a crate, a pickup and the start spot; drawn
// at 10 pixels a unit with a margin of 5.
TEST(LevelMap, APlanShowsFloorsWallsDoorwaysFeaturesAndSpots) {
    gltf::GltfScene s;
    s.meshes.push_back(meshOf({0, 0, 0, 10, 0, 0,   10, 0, -10, 0, 0, -10,  // floor
                               0, 0, 0, 0,  0, -10, 0,  4, -10, 0, 4, 0,    // west wall
                               5, 0, 0, 5,  1, 0,   5,  1, -10},            // a step's side
                              {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10}));
    s.meshes.push_back(meshOf({4, 0, -10, 6, 0, -10, 6, 3, -10, 4, 3, -10}, {0, 1, 2, 0, 2, 3}));
    s.meshes.push_back(meshOf({7, 0, -7, 8, 0, -7, 8, 1, -8, 7, 1, -8}, {0, 1, 2, 0, 2, 3}));
    gltf::GltfMaterial floor;
    floor.baseColourFactor = {0.8f, 0.1f, 0.1f, 1};
    s.materials.push_back(floor);
    s.meshes[0].primitives[0].material = 0;
    addNode(s, "cell:room", 0);
    addNode(s, "portal:room:room", 1);
    addNode(s, "platform:crate", 2);
    const float spots[][3] = {{2, 0, -2}, {2, 0, -8}};
    const char* names[] = {"locator:startspot", "generator:item:health"};
    for (int i = 0; i < 2; ++i) {
        const int n = addNode(s, names[i], -1);
        s.nodes[size_t(n)].translation = {spots[i][0], spots[i][1], spots[i][2]};
        s.nodes[size_t(n)].matrix = gltf::composeTrs(
            s.nodes[size_t(n)].translation, s.nodes[size_t(n)].rotation, s.nodes[size_t(n)].scale);
    }
    gltf::LevelMapOptions options;
    options.pixelsPerUnit = 10;
    options.margin = 5;
    reswrite::Picture map;
    std::string error;
    ASSERT_TRUE(gltf::drawLevelMap(s, options, &map, &error)) << error;
    ASSERT_EQ(map.width, 110);
    ASSERT_EQ(map.height, 110);
    auto px = [](float x) { return 5 + int(x * 10); };
    auto py = [](float z) { return 5 + int((z + 10) * 10); };  // north (-z) up
    // The floor in its colour, shaded by its height.
    const uint32_t f = at(map, px(3.5f), py(-4.5f));
    EXPECT_GT(red(f), 2 * green(f));
    EXPECT_GT(red(f), 100);
    // The wall up to the ceiling a thick dark line, the step's side a
    // thin one.
    EXPECT_LT(red(at(map, px(0), py(-5))) + red(at(map, px(0) + 1, py(-5))), 60);
    EXPECT_LT(red(at(map, px(5), py(-5))), 60);
    EXPECT_GT(red(at(map, px(5) + 3, py(-5))), 100);
    // The doorway a bright bar.
    const uint32_t door = at(map, px(5), py(-10));
    EXPECT_GT(red(door), 200);
    EXPECT_GT(green(door), 180);
    // The crate outlined in white.
    const uint32_t crate = at(map, px(7), py(-7.5f));
    EXPECT_GT(blue(crate), 200);
    // The start spot green, the pickup gold.
    const uint32_t start = at(map, px(2), py(-2));
    EXPECT_GT(green(start), 200);
    EXPECT_LT(blue(start), 120);
    const uint32_t pickup = at(map, px(2), py(-8));
    EXPECT_GT(red(pickup), 200);
    EXPECT_LT(blue(pickup), 100);

    // A room no doorway joins (another level's arena), with a crate in
    // it, is left out: the plan keeps its size.
    s.meshes.push_back(
        meshOf({100, 0, 0, 110, 0, 0, 110, 0, -10, 100, 0, -10}, {0, 1, 2, 0, 2, 3}));
    addNode(s, "cell:arena", int(s.meshes.size()) - 1);
    s.meshes.push_back(
        meshOf({104, 0, -4, 105, 0, -4, 105, 1, -5, 104, 1, -5}, {0, 1, 2, 0, 2, 3}));
    addNode(s, "platform:crate2", int(s.meshes.size()) - 1);
    ASSERT_TRUE(gltf::drawLevelMap(s, options, &map, &error)) << error;
    EXPECT_EQ(map.width, 110);
    EXPECT_EQ(map.height, 110);

    gltf::GltfScene none;
    EXPECT_FALSE(gltf::drawLevelMap(none, options, &map, &error));
    EXPECT_EQ(error, "the scene names no cell (a node \"cell:NAME\")");
}

TEST(LevelMap, NotesAreReadAndBadOnesRefused) {
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "notes.json";
    const struct {
        const char* text;
        size_t notes;
        const char* error;
    } cases[] = {
        {R"({"notes": [{"text": "pit", "at": [27, -22]}, {"text": "ledge", "at": [13, -21]}]})", 2,
         ""},
        {R"({"notes": [{"text": "pit", "at": [27]}]})", 0,
         ": a note is {\"text\": TEXT, \"at\": [X, Z]}"},
        {R"({"notes": [{"at": [1, 2]}]})", 0, ": a note is {\"text\": TEXT, \"at\": [X, Z]}"},
        {"[1, 2]", 0, ": not a JSON object with a \"notes\" list"},
        {"{", 0, ": not a JSON object with a \"notes\" list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        {
            std::ofstream out(file);
            out << c.text;
        }
        std::vector<gltf::LevelMapNote> notes;
        std::string error;
        const bool good = gltf::readMapNotes(file.string(), &notes, &error);
        EXPECT_EQ(good, c.error[0] == '\0');
        if (good) {
            ASSERT_EQ(notes.size(), c.notes);
            EXPECT_EQ(notes[0].text, "pit");
            EXPECT_FLOAT_EQ(notes[0].x, 27.0f);
            EXPECT_FLOAT_EQ(notes[0].z, -22.0f);
        } else {
            EXPECT_EQ(error, file.string() + c.error);
        }
    }
    std::filesystem::remove(file);
}

// The sample level's plan as the build draws it (build/map/rooms.png),
// with its labels and notes.
TEST(LevelMap, TheSampleLevelsPlan) {
    gltf::GltfScene scene;
    std::string error;
    ASSERT_TRUE(scene.load(sampleLevelSource(), &error)) << error;
    gltf::LevelMapOptions options;
    options.folder = std::filesystem::path(sampleLevelSource()).parent_path().string();
    options.facePath = reswrite::defaultFontFolder() + "/DejaVuSans-Bold.ttf";
    ASSERT_TRUE(gltf::readMapNotes(std::string(TANDREL_TESTS_DIR) + "/../tools/levels/map.json",
                                   &options.notes, &error))
        << error;
    reswrite::Picture map;
    ASSERT_TRUE(gltf::drawLevelMap(scene, options, &map, &error)) << error;
    EXPECT_TRUE(goldentest::matchesGoldenPicture("rooms_map", map));
}

}  // namespace
