/*
 * Round-trips a small skinned, animated scene through the glTF writer and loader, checks how a
 * matrix node is split, and checks that damaged files are refused. A hand-built scene supplies the
 * data: one test writes it intact and compares what is read back, another spoils a fresh copy for
 * each fault and looks for the matching message. Files go into a folder that the fixture makes
 * before a test and removes after it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "gltf/GltfScene.h"
#include "gltf/GltfWriter.h"

namespace {

namespace fs = std::filesystem;

class GltfSceneTest : public ::testing::Test {
protected:
    // The process id and the test's name are both in the folder name, so tests running at once in
    // separate processes do not overwrite or delete each other's files.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("gltf_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string file(const char* name) const { return (dir_ / name).string(); }
    std::string writeText(const char* name, const std::string& text) const {
        // The stream is a temporary, destroyed at the end of this statement, so the text is
        // flushed and closed before the caller gets the path to load.
        std::ofstream(file(name), std::ios::binary) << text;
        return file(name);
    }
    fs::path dir_;
};

// A quad skinned to two joints, the second joint animated.
gltf::GltfScene twoJointQuad() {
    gltf::GltfScene s;
    s.nodes.resize(3);
    s.nodes[0].name = "root";
    s.nodes[0].children = {1};
    // Quaternions are x, y, z, w: this is a quarter turn about z, with sin 45° and cos 45° in the
    // last two places.
    s.nodes[0].rotation = {0, 0, 0.70710678f, 0.70710678f};
    s.nodes[1].name = "tip";
    s.nodes[1].translation = {0, 2, 0};
    // Links are held both ways, so this must agree with the root's children list above.
    s.nodes[1].parent = 0;
    s.nodes[2].name = "skin";
    s.nodes[2].mesh = 0;
    s.nodes[2].skin = 0;
    s.roots = {0, 2};
    gltf::GltfPrimitive p;
    p.vertexCount = 4;
    p.positions = {0, 0, 0, 1, 0, 0, 1, 2, 0, 0, 2, 0};
    p.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    p.uvs = {0, 0, 1, 0, 1, 1, 0, 1};
    // Four joint slots per vertex, matched one to one with the weights below. The lower two
    // vertices follow joint 0 and the upper two name joint 1 first; the last one splits its weight
    // evenly between joints 1 and 0.
    p.joints = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    p.weights = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0.5f, 0.5f, 0, 0};
    p.indices = {0, 1, 2, 0, 2, 3};
    p.material = 0;
    s.meshes.push_back({"quad", {p}});
    gltf::GltfMaterial m;
    m.name = "skin";
    m.baseColourFactor = {1, 0.5f, 0.25f, 1};
    m.baseColourImage = 0;
    s.materials.push_back(m);
    s.images.push_back({"", "textures/checker.png", "", {}});
    gltf::GltfSkin k;
    k.name = "rig";
    // These are node indices, while the vertices' joint numbers index this list; here the two
    // happen to coincide.
    k.joints = {0, 1};
    // One matrix per joint, column by column, so the -2 at element 13 is a y translation that
    // cancels the tip's offset of 2.
    k.inverseBindMatrices = {gltf::Mat4{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                             gltf::Mat4{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -2, 0, 1}};
    s.skins.push_back(k);
    gltf::GltfAnimation a;
    a.name = "wave";
    gltf::GltfSampler sm;
    sm.times = {0, 0.5f, 1.25f};
    // One quaternion per key time: no turn, 45 degrees about z, then no turn again. Three times by
    // four components makes the 12 values.
    sm.values = {0, 0, 0, 1, 0, 0, 0.38268343f, 0.92387953f, 0, 0, 0, 1};
    sm.components = 4;
    a.samplers.push_back(sm);
    // Sampler 0 drives the rotation of node 1, the tip.
    a.channels.push_back({0, 1, gltf::AnimPath::Rotation});
    s.animations.push_back(a);
    return s;
}

TEST_F(GltfSceneTest, WrittenSceneReadsBack) {
    gltf::GltfScene src = twoJointQuad();
    std::string error;
    ASSERT_TRUE(gltf::writeGltf(src, file("quad.gltf"), &error)) << error;
    gltf::GltfScene s;
    ASSERT_TRUE(s.load(file("quad.gltf"), &error)) << error;

    ASSERT_EQ(s.nodes.size(), 3u);
    EXPECT_EQ(s.nodes[1].name, "tip");
    EXPECT_EQ(s.nodes[1].parent, 0);
    EXPECT_EQ(s.findNode("skin"), 2);
    EXPECT_EQ(s.roots, (std::vector<int>{0, 2}));
    // The tip sits 2 up its parent's rotated y axis: at x = -2.
    gltf::Mat4 w = s.worldMatrix(1);
    EXPECT_NEAR(w[12], -2, 1e-5);
    EXPECT_NEAR(w[13], 0, 1e-5);

    ASSERT_EQ(s.meshes.size(), 1u);
    const gltf::GltfPrimitive& p = s.meshes[0].primitives[0];
    EXPECT_EQ(p.vertexCount, 4u);
    // Compared exactly, without a tolerance: the arrays must come back as the same floats in the
    // same order.
    EXPECT_EQ(p.positions, src.meshes[0].primitives[0].positions);
    EXPECT_EQ(p.uvs, src.meshes[0].primitives[0].uvs);
    EXPECT_EQ(p.joints, src.meshes[0].primitives[0].joints);
    EXPECT_EQ(p.weights, src.meshes[0].primitives[0].weights);
    EXPECT_EQ(p.indices, src.meshes[0].primitives[0].indices);
    EXPECT_TRUE(p.colours.empty());

    ASSERT_EQ(s.materials.size(), 1u);
    EXPECT_EQ(s.materials[0].baseColourFactor[1], 0.5f);
    // The name expected is the image path's file name without folder or extension:
    // textures/checker.png gives checker.
    EXPECT_EQ(s.materials[0].baseColourImageName, "checker");

    ASSERT_EQ(s.skins.size(), 1u);
    EXPECT_EQ(s.skins[0].joints, (std::vector<int>{0, 1}));
    EXPECT_EQ(s.skins[0].inverseBindMatrices[1][13], -2);

    ASSERT_EQ(s.animations.size(), 1u);
    EXPECT_EQ(s.animations[0].channels[0].path, gltf::AnimPath::Rotation);
    EXPECT_EQ(s.animations[0].channels[0].node, 1);
    EXPECT_EQ(s.animations[0].samplers[0].components, 4);
    // The duration is the last key time, 1.25, not the number of keys or the spacing between them.
    EXPECT_FLOAT_EQ(s.animations[0].duration(), 1.25f);
}

// A node given by a matrix keeps it and has it split into its parts.
TEST_F(GltfSceneTest, MatrixNodeIsDecomposed) {
    // Read column by column, x goes to 2y and y to -2x, which is a quarter turn about z with a
    // uniform scale of 2; the last column moves it to 5, 6, 7.
    std::string path = writeText("m.gltf",
                                 R"({"asset":{"version":"2.0"},"nodes":[{"name":"m","matrix":
        [0,2,0,0, -2,0,0,0, 0,0,2,0, 5,6,7,1]}]})");
    gltf::GltfScene s;
    std::string error;
    ASSERT_TRUE(s.load(path, &error)) << error;
    const gltf::GltfNode& n = s.nodes[0];
    EXPECT_EQ(s.roots, (std::vector<int>{0}));
    EXPECT_FLOAT_EQ(n.translation[2], 7);
    EXPECT_FLOAT_EQ(n.scale[0], 2);
    EXPECT_NEAR(n.rotation[2], 0.70710678f, 1e-6);
    EXPECT_NEAR(n.rotation[3], 0.70710678f, 1e-6);
    // Putting the parts together again must give the stored matrix, which catches parts that look
    // right singly but disagree in order or sign.
    gltf::Mat4 back = gltf::composeTrs(n.translation, n.rotation, n.scale);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(back[size_t(i)], n.matrix[size_t(i)], 1e-5) << i;
}

// Each bad file is refused with a message naming what is wrong.
TEST_F(GltfSceneTest, BadFilesAreRefused) {
    std::string error;
    gltf::GltfScene s;
    EXPECT_FALSE(s.load(file("missing.gltf"), &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;

    EXPECT_FALSE(s.load(writeText("junk.gltf", "not json"), &error));
    // Only the file name prefix is checked, leaving the wording of the parse error free to change.
    EXPECT_NE(error.find("junk.gltf: "), std::string::npos) << error;

    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*damage)(gltf::GltfScene&);
        const char* message;
    };
    const Case cases[] = {
        {"index past the vertices",
         [](gltf::GltfScene& g) { g.meshes[0].primitives[0].indices[5] = 4; },
         "index past the vertex count"},
        {"rotation sampler of 3 values",
         [](gltf::GltfScene& g) {
             // Nine values of three components still give one value for each of the three keys, so
             // the counts agree and only the width is wrong for a quaternion.
             g.animations[0].samplers[0].values.resize(9);
             g.animations[0].samplers[0].components = 3;
         },
         "do not fit rotation"},
        {"joint past the nodes", [](gltf::GltfScene& g) { g.skins[0].joints[1] = 9; },
         "no such joint node"},
        {"channel on no node", [](gltf::GltfScene& g) { g.animations[0].channels[0].node = 7; },
         "no such target node"},
        {"short weights", [](gltf::GltfScene& g) { g.meshes[0].primitives[0].weights.resize(12); },
         "WEIGHTS_0: count differs from POSITION"},
    };
    for (const Case& c : cases) {
        // A fresh scene each time keeps one case's damage out of the next, so each message comes
        // from a single fault.
        gltf::GltfScene g = twoJointQuad();
        c.damage(g);
        // The writer has to let the damaged scene through, since it is the loader's checks that
        // are under test.
        ASSERT_TRUE(gltf::writeGltf(g, file("bad.gltf"), &error));
        EXPECT_FALSE(s.load(file("bad.gltf"), &error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        // The file lists three nodes, yet a refused load must leave none of them in the scene.
        EXPECT_TRUE(s.nodes.empty()) << c.what;
    }

    // A view that claims more than its buffer holds.
    std::string text = gltf::gltfText(twoJointQuad());
    // 48 bytes is, for one, the size of the positions: 4 vertices of 3 floats. The closing brace
    // in the pattern keeps it from matching a longer number that starts with 48.
    size_t at = text.find("\"byteLength\":48}");
    // Stops here if the writer's layout changes, as replacing at npos would throw.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 16, "\"byteLength\":4800}");
    EXPECT_FALSE(s.load(writeText("long.gltf", text), &error));
    EXPECT_NE(error.find("outside its buffer"), std::string::npos) << error;
}

}  // namespace
