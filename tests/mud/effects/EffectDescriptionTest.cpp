/*
 * Feeds effect descriptions in JSON to reswrite::parseEffect and judges what comes out. Good text
 * is taken all the way: the parsed NodeGraphDesc goes through makeNodeGraph into bytes, the
 * engine's own resource check passes them, and the tests read either the running graph or the raw
 * records. Bad text must be refused with a message that starts in a known way. The fixture owns a
 * temporary folder with one picture, against which the texture paths in the texts are resolved.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/nodes/ProjectorNode.h"
#include "elem/mud/nodes/TransformNode.h"
#include "elem/resdata/GameShaderResource.h"
#include "elem/resdata/NodeData.h"
#include "elem/resdata/RenderMeshData.h"
#include "elem/resdata/SurfaceResource.h"
#include "mud/nodes/NodeTestSupport.h"
#include "reswrite/EffectImporter.h"
#include "reswrite/SurfaceWriter.h"

namespace {

namespace fs = std::filesystem;

// A content folder holding one 8 x 4 picture, "fx/blob.png".
class EffectDescription : public ::testing::Test {
protected:
    // The process id in the folder's name keeps test programs that run at the same time from
    // sharing, and deleting, each other's picture.
    EffectDescription() {
        folder = fs::temp_directory_path() / ("effect_desc_" + std::to_string(::getpid()));
        fs::create_directories(folder / "fx");
        reswrite::Picture p;
        p.width = 8;
        p.height = 4;
        // 8 x 4 pixels of one 32-bit value each make 32 entries; a change of the size has to
        // change this count too.
        p.rgba.assign(32, 0x80000000u);
        const std::vector<uint8_t> png = reswrite::encodePng(p);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a test can read the picture.
        std::ofstream(folder / "fx/blob.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    ~EffectDescription() override { fs::remove_all(folder); }

    // Uses EXPECT and not ASSERT because a function that returns a value can't be left by a fatal
    // assertion. After a failure the caller goes on with whatever was parsed, and the importer's
    // message stands in the log.
    reswrite::NodeGraphDesc parse(const std::string& text) {
        reswrite::NodeGraphDesc d;
        std::string error;
        EXPECT_TRUE(reswrite::parseEffect(text, folder, &d, &error)) << error;
        return d;
    }

    fs::path folder;
};

// The order of the nodes gives their indices, which the tests use as plain numbers: control is 0,
// root is 1, blob is 2. The three connections cover a curve, a pair of scales and a custom
// attribute as the target.
const char* const kBlob = R"({
  "nodes": [
    {"type": "effectControl", "name": "control"},
    {"type": "transform", "name": "root", "attributes": {"scaleX": 2, "translateZ": 0.5}},
    {"type": "projector", "name": "blob", "parent": "root", "texture": "fx/blob.png",
     "blend": 1, "attributes": {"textureAlpha": 0.8}, "custom": {"wobble": 3},
     "strings": {"note": "soft"}}
  ],
  "connections": [
    {"from": "control.fxIn[0]", "to": "blob.textureAlpha", "curve": [[0, 0.8], [1, 0.2]]},
    {"from": "control.fxIn[1]", "to": "root.rotateZ", "scale": 2, "postScale": 0.5},
    {"from": "control.fxIn[2]", "to": "blob.wobble"}
  ]
})";

// The description becomes a graph the engine accepts and runs: defaults
// where nothing is said, the parent, the embedded texture, custom
// attributes, and connections through scales and a straight-line curve.
TEST_F(EffectDescription, BuildsAGraphTheEngineRuns) {
    const reswrite::NodeGraphDesc d = parse(kBlob);
    const std::vector<uint8_t> bytes = reswrite::makeNodeGraph(d).bytes;
    // Null means that no fault was found. The message is streamed only when the assertion fails,
    // so a null pointer is never printed.
    const char* fault = mud::NodeResourceCheck::findFault(bytes.data(), bytes.size());
    ASSERT_EQ(fault, nullptr) << fault;

    nodetest::GraphHarness h;
    mud::NodeGraph& g = h.make(d);
    // The casts are unchecked and rely on the types that kBlob gives these names; a change of type
    // there must be followed here.
    auto* root = static_cast<mud::TransformNode*>(g.getNodeByName("root"));
    auto* blob = static_cast<mud::ProjectorNode*>(g.getNodeByName("blob"));
    ASSERT_NE(root, nullptr);
    ASSERT_NE(blob, nullptr);
    // Index 1 is root, the second entry of the node list: the parent is given by name and stored
    // by index.
    EXPECT_EQ(blob->getParentIndex(), 1);
    // scaleX as given, scaleY at its default, lodVisibility at its default.
    EXPECT_FLOAT_EQ(h.attr(1, 7), 2.0f);
    EXPECT_FLOAT_EQ(h.attr(1, 8), 1.0f);
    EXPECT_FLOAT_EQ(h.attr(2, 0), 1.0f);
    // The custom attribute wobble has index 3, directly behind textureAlpha at 2, so custom
    // attributes are numbered on from those of the type.
    EXPECT_FLOAT_EQ(h.attr(2, 3), 3.0f);
    EXPECT_STREQ(blob->getCustomStringAttr("note"), "soft");
    ASSERT_NE(blob->surface, nullptr);
    // The text states no size, so 8 x 4 can only come from the picture file itself.
    EXPECT_EQ(blob->surface->getWidth(), 8u);
    EXPECT_EQ(blob->surface->getHeight(), 4u);
    EXPECT_EQ(blob->blend, 1u);

    // Each row sets fxIn[input] on the control node and names the node and attribute where the
    // result must show. The first row is 0.8 + 0.5 x (0.2 - 0.8) = 0.5.
    const struct {
        int input;
        float value;
        int node, attr;
        float expected;
    } cases[] = {
        {0, 0.5f, 2, 2, 0.5f},    // halfway along the curve
        {0, 1.0f, 2, 2, 0.2f},    // its last key
        {0, 3.0f, 2, 2, 0.2f},    // held flat past it
        {1, 0.25f, 1, 6, 0.25f},  // 0.25 x 2 x 0.5
        {2, 7.0f, 2, 3, 7.0f},    // into a custom attribute
    };
    // All rows run on one graph, so inputs set by earlier rows keep their values. That does no
    // harm because a row looks only at the attribute its own input drives.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // fxIn[0] is attribute 4 of the control node, so input 2 writes attribute 6. The pass that
        // follows carries the value over the connection; without it the target would still show
        // the old number.
        g.getNode(0)->setInputAttr(4 + c.input, c.value);
        h.pass();
        EXPECT_NEAR(h.attr(c.node, c.attr), c.expected, 1e-5f);
    }
}

// Every fault names where it lies.
TEST_F(EffectDescription, RefusesWhatItCannotBuild) {
    // A text and the beginning of the message it must give. Nodes and connections are counted from
    // 1. A node is called by its number while its name is missing or already taken, as for the
    // second "a", and by its name otherwise.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"{", "not JSON"},
        {R"({"nodes": []})", "graph: an effect has a list of nodes"},
        {R"({"nodes": [{"type": "timer"}]})", "node 1: a node has a type and a name"},
        {R"({"nodes": [{"type": "timer", "name": "a"}, {"type": "timer", "name": "a"}]})",
         "node 2: a second node \"a\""},
        {R"({"nodes": [{"type": "sparkler", "name": "a"}]})",
         "node \"a\": no node type \"sparkler\""},
        {R"({"nodes": [{"type": "latch", "name": "a"}]})",
         "node \"a\": type \"latch\" is not supported"},
        {R"({"nodes": [{"type": "timer", "name": "a", "colour": 1}]})",
         "node \"a\": unknown key \"colour\""},
        {R"({"nodes": [{"type": "timer", "name": "a", "attributes": {"speed": 1}}]})",
         "node \"a\": no attribute \"speed\""},
        {R"({"nodes": [{"type": "timer", "name": "a", "attributes": {"rate": "fast"}}]})",
         "node \"a\" rate: not a number"},
        {R"({"nodes": [{"type": "timer", "name": "a", "custom": {"rate": 1}}]})",
         "node \"a\": custom attribute \"rate\" hides the type's"},
        {R"({"nodes": [{"type": "transform", "name": "a", "parent": "b"}]})",
         "node \"a\" parent: no node \"b\""},
        {R"({"nodes": [{"type": "projector", "name": "a"}]})",
         "node \"a\": a projector needs a texture"},
        {R"({"nodes": [{"type": "projector", "name": "a", "texture": "fx/none.png"}]})",
         "node \"a\" texture: fx/none.png: "},
        {R"({"nodes": [{"type": "projector", "name": "a", "texture": "fx/blob.png", "blend": 4}]})",
         "node \"a\": blend is 0, 1, 2 or 3"},
        {R"({"nodes": [{"type": "platform", "name": "a", "size": [1, 1]}]})",
         "node \"a\": a platform needs a texture"},
        {R"({"nodes": [{"type": "platform", "name": "a", "texture": "fx/blob.png"}]})",
         "node \"a\": size is [width, height], both above 0"},
        {R"({"nodes": [{"type": "platform", "name": "a", "texture": "fx/blob.png",
                         "size": [1, 0]}]})",
         "node \"a\": size is [width, height], both above 0"},
        {R"({"nodes": [{"type": "platform", "name": "a", "texture": "fx/none.png",
                         "size": [1, 1]}]})",
         "node \"a\" texture: fx/none.png: "},
        {R"({"nodes": [{"type": "pSystem", "name": "a", "limit": 0}]})",
         "node \"a\": limit is a whole number of 1 to 10000 particles"},
        {R"({"nodes": [{"type": "pSystem", "name": "a", "components": ["b"]}]})",
         "node \"a\" components: no node \"b\""},
        {R"({"nodes": [{"type": "timer", "name": "a"}], "connections": [{"from": "a.rate"}]})",
         "connection 1: needs from and to"},
        {R"({"nodes": [{"type": "timer", "name": "a"}],
             "connections": [{"from": "a.rate", "to": "a.pace"}]})",
         "connection 1: node \"a\" has no attribute \"pace\""},
        {R"({"nodes": [{"type": "timer", "name": "a"}],
             "connections": [{"from": "a.rate", "to": "b.rate"}]})",
         "connection 1: no node \"b\""},
        {R"({"nodes": [{"type": "timer", "name": "a"}],
             "connections": [{"from": "a.rate", "to": "a.stopTime", "curve": [[1, 0], [1, 2]]}]})",
         "connection 1: curve keys rise in x"},
        {R"({"nodes": [{"type": "timer", "name": "a"}],
             "connections": [{"from": "a.rate", "to": "a.stopTime", "curve": [[0, 0]],
                              "post": "bounce"}]})",
         "connection 1: bad post mode"},
        {R"({"nodes": [{"type": "timer", "name": "a"}],
             "connections": [{"from": "a.rate", "to": "a.stopTime", "post": "cycle"}]})",
         "connection 1: pre and post belong to a curve"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Description and message are new for each row, so a message left by an earlier row can't
        // satisfy a later one.
        reswrite::NodeGraphDesc d;
        std::string error;
        EXPECT_FALSE(reswrite::parseEffect(c.text, folder, &d, &error));
        // A search from the back that may start only at position 0 is a test for a prefix. The
        // rest of the message stays free, which the rows ending in "fx/none.png: " need, since the
        // reason for the failed read follows there.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

// A sequencer is written without segments: its current segment is a state
// that connections set and the game reads.
TEST_F(EffectDescription, ASequencerHasNoSegmentsAndTakesItsCurrentSegment) {
    reswrite::NodeGraphDesc d;
    std::string error;
    ASSERT_TRUE(reswrite::parseEffect(
        R"({"nodes": [{"type": "sequencer", "name": "s", "attributes": {"currentSeg": 4}}]})",
        folder, &d, &error))
        << error;
    // Fatal, because the lines below index the first node.
    ASSERT_EQ(d.nodes.size(), 1u);
    // Eight values are stored although the text names one; currentSeg is the one at index 2.
    EXPECT_EQ(d.nodes[0].values.size(), 8u);
    EXPECT_EQ(d.nodes[0].values[2], 4.0f);
    EXPECT_EQ(d.nodes[0].typeData.size(), 8u) << "a count of 0 and no branch table";
}

// A platform of a graph draws a quad of its own: one mesh record whose
// material names the picture's surface, which goes beside the graph once.
TEST_F(EffectDescription, APlatformCarriesAQuadWhoseMaterialNamesItsPicture) {
    // Two platforms use the same picture, and the first of them, node 1, has the transform at
    // index 0 as its parent.
    const char* text = R"({
      "nodes": [
        {"type": "transform", "name": "lid"},
        {"type": "platform", "name": "lid_mesh", "parent": "lid", "texture": "fx/blob.png",
         "size": [2, 0.5], "attributes": {"gameSolid": 0}},
        {"type": "platform", "name": "again", "texture": "fx/blob.png", "size": [1, 1]}
      ]
    })";
    reswrite::NodeGraphDesc d;
    std::string error;
    std::vector<reswrite::EffectSurface> surfaces;
    // The last argument, left out by the other tests, collects the pictures that must be stored
    // beside the graph.
    ASSERT_TRUE(reswrite::parseEffect(text, folder, &d, &error, &surfaces)) << error;
    // Two uses of one picture give one surface, named by its path without the extension.
    ASSERT_EQ(surfaces.size(), 1u);
    EXPECT_EQ(surfaces[0].name, "fx/blob");
    EXPECT_EQ(twig::SurfaceResource::findFault(surfaces[0].surface.bytes.data(),
                                               surfaces[0].surface.size()),
              nullptr);
    // The records read below lie in this buffer, so it has to stay alive and unchanged until the
    // end of the test.
    std::vector<uint8_t> bytes = reswrite::makeNodeGraph(d).bytes;
    ASSERT_EQ(mud::NodeResourceCheck::findFault(bytes.data(), bytes.size()), nullptr);
    const twig::NodeGraphResource* res = twig::NodeGraphResource::at(bytes.data());
    const twig::NodeData* lid = res->getNode(1);
    EXPECT_EQ(lid->loadS32(mud::DagNode::kParentIndexOffset), 0);
    ASSERT_EQ(lid->loadS32(mud::PlatformNode::kMeshCountOffset), 1);
    const auto* mesh =
        static_cast<const twig::RenderMeshData*>(lid->loadRel(mud::PlatformNode::kMeshesOffset));
    // The size [2, 0.5] is centred on the origin and lies flat in y: x runs from -1 to 1, z from
    // -0.25 to 0.25.
    EXPECT_EQ(mesh->getBox().min, bent::Vec3f(-1, 0, -0.25f));
    EXPECT_EQ(mesh->getBox().max, bent::Vec3f(1, 0, 0.25f));
    ASSERT_EQ(mesh->getLodCount(), 1);
    // Two triangles.
    EXPECT_EQ(mesh->getLodMesh(0)->getPrimitive()->getVertexCount(), 6u);
    const twig::GameShaderResource* material = mesh->getLodMaterial(0);
    ASSERT_NE(material, nullptr);
    // The material holds a name and not a surface, and it has to equal surfaces[0].name above, or
    // the picture stored beside the graph would not be the one asked for.
    ASSERT_TRUE(material->getTexture(0).isByName());
    EXPECT_STREQ(static_cast<const char*>(material->getTexture(0).getReference()), "fx/blob");
    EXPECT_EQ(d.nodes[1].values[mud::PlatformNode::GAME_SOLID], 0.0f);
}

}  // namespace
