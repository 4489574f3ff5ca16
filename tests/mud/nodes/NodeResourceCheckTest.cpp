/*
 * Builds node graph resources in memory, damages one field in each case and expects the load hook
 * to die with a message that names the damage. The bytes come from fullGraph() or
 * drawnPlatformGraph() through the writer, Layout turns record numbers and pointers into byte
 * offsets for the edit, and load() runs the hook and hands back the message. The undamaged graphs
 * have to load too, which shows that a message comes from the edit. A graph that did load is
 * reported as unloaded while its buffer still exists, because the check remembers resources by
 * address.
 */
#include "elem/mud/nodes/NodeResourceCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "NodeTestSupport.h"
#include "elem/bent/data/BigEndian.h"
#include "elem/mud/nodes/ExpressionNode.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/nodes/SequencerNode.h"
#include "elem/mud/resource/ResourceLoadHook.h"
#include "elem/resdata/GameShaderResource.h"
#include "elem/resdata/NodeData.h"
#include "elem/resdata/ResourceTypeInfo.h"
#include "reswrite/GameShaderWriter.h"
#include "reswrite/MeshWriter.h"
#include "support/DieTrap.h"

namespace {

using nodetest::node;
using reswrite::DataBlock;
using reswrite::NodeGraphDesc;

const uint32_t kNodeTag = twig::makeTag('n', 'o', 'd', 'e');

// A graph that uses every field the load check covers: a hierarchy, a
// curve on a link, custom attributes, expression byte code, sequencer
// branches, latch and game-state names, saveable and global nodes and a
// debug name.
NodeGraphDesc fullGraph() {
    // The cases name nodes by their place in this list: 0 transform, 1 locator, 2 expression, 3
    // sequencer, 4 latch, 5 gameState. With six nodes, index 6 is the first that is out of range,
    // so adding or moving a node changes the expected messages.
    NodeGraphDesc d;
    d.nodes.push_back(
        node("transform", "root", std::vector<float>(10, 0.0f), {}, reswrite::transformData(-1)));
    reswrite::ConnectionDesc c;
    c.sourceAttr = 1;
    c.destNode = 2;
    c.destAttr = 0;
    c.hasCurve = true;
    c.curve.keys = {{0, 0, 1, 1}, {1, 1, 1, 1}};
    d.nodes.push_back(
        node("locator", "spot", {1, 2, 3, 4, 5}, {c}, reswrite::locatorData(0, {1, 2})));
    d.nodes.back().customNumeric = {"extra"};
    d.nodes.back().customStrings = {{"key", "value"}};
    // Byte 0 of the code is its number of constants. The bytes 3F 80 00 00 at offset 4 are that
    // one constant, 1.0 as a big-endian float, so the start of the code up to the end of the
    // constant takes 8 bytes.
    d.nodes.push_back(
        node("expression", "expr", {0, 0}, {},
             reswrite::expressionData({1, 0, 1, 1, 0x3F, 0x80, 0, 0, 2, 0, 6, 0, 0})));
    d.nodes.back().customNumeric = {"in", "out"};
    DataBlock list1, list2, table, seq;
    list1.u8(2).u8(0);
    list2.u8(static_cast<uint8_t>(-1)).u8(0);
    table.ptr(list1).ptr(list2);
    seq.s32(2).ptr(table);
    d.nodes.push_back(node("sequencer", "seq", std::vector<float>(12, 0.0f), {}, seq));
    DataBlock latch;
    latch.str("check latch");
    d.nodes.push_back(node("latch", "latch", {0, 0, 0}, {}, latch));
    DataBlock names;
    names.str("check a");
    // Nine of the ten names are null and the graph still has to load, so a null name counts as
    // absent and not as a bad pointer.
    for (int i = 1; i < 10; ++i) names.null();
    d.nodes.push_back(node("gameState", "state", std::vector<float>(10, 0.0f), {}, names));
    d.saveable = {3};
    d.globals = {{0, "root"}};
    d.hasDebugRecord = true;
    d.debugName = "checked";
    return d;
}

// Offsets into the resource bytes, found through the readers.
struct Layout {
    // Holds the vector by reference and asks for data() on each call, so an edit may resize the
    // bytes and both later lookups and the caller see the result.
    explicit Layout(std::vector<uint8_t>& b) : bytes(b) {}
    const twig::NodeGraphResource* res() const { return twig::NodeGraphResource::at(bytes.data()); }
    size_t record(unsigned i) const { return res()->getNode(i)->bytes() - bytes.data(); }
    // A stored pointer is the distance from the field itself to its target: 0x20 stored at offset
    // 0x100 leads to 0x120. Follow a field before overwriting it, since afterwards the data behind
    // it can't be found this way.
    size_t target(size_t field) const {
        return static_cast<const uint8_t*>(bent::loadSelfRel(bytes.data() + field)) - bytes.data();
    }
    void set32(size_t at, uint32_t v) { bent::storeBE32(bytes.data() + at, v); }
    void set16(size_t at, uint16_t v) { bent::storeBE16(bytes.data() + at, v); }
    // A pointer at field that names a place far past the end.
    void pointOut(size_t field) { set32(field, 0x40000000u); }
    std::vector<uint8_t>& bytes;
};

// Returns the message the hook died with, or no value when the load went through. In the second
// case the resource stays noted, and the caller has to call noteUnload before the bytes go away.
std::optional<std::string> load(std::vector<uint8_t>& bytes, size_t size) {
    return catchDie([&] { mud::noteLoad(kNodeTag, bytes.data(), static_cast<int>(size)); });
}

TEST(NodeResourceCheckTest, EveryFieldThatDrivesAReadIsCheckedAtLoad) {
    struct Case {
        const char* expect;
        std::function<void(Layout&)> edit;
    };
    // Bare offsets are in the resource header: node count at 0, node table at 4, saveable count at
    // 12 and list at 16, global table at 24, debug record at 28. In a node record the type name is
    // at 0, the name at 4, custom attributes at 12, connections at 16, the 16-bit counts of values
    // and connections at 20 and 22, and the type's own data from 28.
    const Case cases[] = {
        {"table of 100000 nodes", [](Layout& l) { l.set32(0, 100000); }},
        {"node 1 lies outside", [](Layout& l) { l.pointOut(l.target(4) + 4); }},
        {"type name of node 2", [](Layout& l) { l.pointOut(l.record(2)); }},
        {"name of node 0", [](Layout& l) { l.pointOut(l.record(0) + 4); }},
        {"65535 starting values of node 4", [](Layout& l) { l.set16(l.record(4) + 20, 0xFFFF); }},
        {"names 9 custom attributes of its 5",
         [](Layout& l) { l.set16(l.target(l.record(1) + 12) + 8, 9); }},
        {"custom name 0 of node 1",
         [](Layout& l) { l.pointOut(l.target(l.target(l.record(1) + 12))); }},
        {"custom string 0 of node 1",
         [](Layout& l) { l.pointOut(l.target(l.target(l.record(1) + 12) + 4) + 4); }},
        {"700 connections of node 1", [](Layout& l) { l.set16(l.record(1) + 22, 700); }},
        {"reads attribute 9 of 5", [](Layout& l) { l.bytes[l.target(l.record(1) + 16) + 12] = 9; }},
        {"names node 6 of 6", [](Layout& l) { l.set16(l.target(l.record(1) + 16) + 18, 6); }},
        {"writes attribute 2 of node 2",
         [](Layout& l) { l.bytes[l.target(l.record(1) + 16) + 13] = 2; }},
        // The fault found in the build: a curve that claims more keys than
        // it stores.
        {"5000 keys of a curve",
         [](Layout& l) { l.set32(l.target(l.target(l.record(1) + 16) + 4) + 4, 5000); }},
        {"saveable entry 0 names node 6", [](Layout& l) { l.set32(l.target(16), 6); }},
        {"table of 90000 saveable", [](Layout& l) { l.set32(12, 90000); }},
        {"global entry 0 names node 7", [](Layout& l) { l.set32(l.target(24), 7); }},
        {"name of global entry 0", [](Layout& l) { l.pointOut(l.target(24) + 4); }},
        {"debug record", [](Layout& l) { l.pointOut(28); }},
        {"names parent 6 of 6", [](Layout& l) { l.set32(l.record(1) + 28, 6); }},
        {"1000 cells of node 1",
         [](Layout& l) { l.set32(l.record(1) + mud::LocatorNode::kCellCountOffset, 1000); }},
        {"byte code of node 2",
         [](Layout& l) { l.pointOut(l.record(2) + mud::ExpressionNode::kCodeOffset); }},
        {"byte code of node 2",
         [](Layout& l) {
             // Two constants where the resource has room for one.
             size_t field = l.record(2) + mud::ExpressionNode::kCodeOffset;
             // The last 8 bytes have room for the 4 bytes before the constants and for one
             // constant. A count of 2 needs 4 + 2 * 4 = 12 bytes, so the code starts inside the
             // resource and still runs 4 bytes past it.
             size_t at = l.bytes.size() - 8;
             l.set32(field, static_cast<uint32_t>(at - field));
             l.bytes[at] = 2;
         }},
        {"branch table of node 3",
         [](Layout& l) { l.pointOut(l.record(3) + mud::SequencerNode::kBranchesOffset); }},
        {"branch list of segment 2 of node 3",
         [](Layout& l) {
             // Messages count segments from 1, so the second pointer of the table belongs to
             // segment 2.
             l.pointOut(l.target(l.record(3) + mud::SequencerNode::kBranchesOffset) + 4);
         }},
        {"value name of node 4", [](Layout& l) { l.pointOut(l.record(4) + 28); }},
        {"value name 3 of node 5", [](Layout& l) { l.pointOut(l.record(5) + 28 + 12); }},
        {"too few for the header", [](Layout& l) { l.bytes.resize(20); }},
        // The build writes each record's type word: a name read from one
        // would change under it.
        {"type word of node 1 overlaps data that is read",
         [](Layout& l) {
             // Points the name of node 0 at the record of node 1. That place lies inside the
             // resource, so a bounds check alone lets it through and only a test for overlap
             // catches it.
             size_t field = l.record(0) + 4;
             l.set32(field, static_cast<uint32_t>(l.record(1) - field));
         }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = reswrite::makeNodeGraph(fullGraph()).bytes;
        Layout l(bytes);
        c.edit(l);
        // The size is taken after the edit, so the case that cuts the bytes to 20 passes 20 and
        // not the old length.
        std::optional<std::string> msg = load(bytes, bytes.size());
        ASSERT_TRUE(msg.has_value()) << c.expect;
        EXPECT_NE(msg->find("Bad node graph: "), std::string::npos) << *msg;
        EXPECT_NE(msg->find(c.expect), std::string::npos) << *msg;
    }
    // The cases differ from a sound resource only in what they test; a
    // sequencer count beyond its attributes reads only the segments they
    // hold.
    std::vector<uint8_t> bytes = reswrite::makeNodeGraph(fullGraph()).bytes;
    Layout l(bytes);
    l.set32(l.record(3) + mud::SequencerNode::kCountOffset, 1000);
    // The streamed text is evaluated only when the expectation fails, so the second load runs just
    // to fetch the message.
    EXPECT_FALSE(load(bytes, bytes.size())) << *load(bytes, bytes.size());
    mud::noteUnload(kNodeTag, bytes.data(), static_cast<int>(bytes.size()));
}

TEST(NodeResourceCheckTest, ALoadedResourceBoundsItsExpressionsAndIsForgottenAtUnload) {
    std::vector<uint8_t> bytes = reswrite::makeNodeGraph(fullGraph()).bytes;
    // A sound resource loads, and the reach of its code is kept.
    ASSERT_FALSE(load(bytes, bytes.size()));
    const uint8_t* code = static_cast<const uint8_t*>(
        Layout(bytes).res()->getNode(2)->loadRel(mud::ExpressionNode::kCodeOffset));
    // The extent runs to the end of the whole resource, not to the end of the byte code.
    EXPECT_EQ(mud::NodeResourceCheck::extentFrom(code),
              bytes.size() - static_cast<size_t>(code - bytes.data()));
    // One past the last byte already belongs to no resource, so the range is half open.
    EXPECT_EQ(mud::NodeResourceCheck::extentFrom(bytes.data() + bytes.size()), 0u);
    mud::noteUnload(kNodeTag, bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(mud::NodeResourceCheck::extentFrom(code), 0u);
}

// A transform and a platform under it that draws one mesh of its own: one
// level of detail, a render mesh and a material naming its texture.
NodeGraphDesc drawnPlatformGraph() {
    NodeGraphDesc d;
    d.nodes.push_back(node("transform", "mover", {1, 0, 0, 0, 0, 0, 0, 1, 1, 1}, {},
                           reswrite::transformData(-1)));
    std::vector<reswrite::MeshVertex> vs;
    // The three corners are (0, 0), (1, 0) and (0, 1): k = 2 gives 2 & 1 = 0 and 2 >> 1 = 1. None
    // of them goes beyond boxMax.
    for (int k = 0; k < 3; ++k)
        vs.push_back(
            {{float(k & 1), float(k >> 1), 0}, {0, 0, 1}, {255, 255, 255, 255}, {0, 0}, {0, 0}});
    reswrite::PlatformNodeDesc p;
    p.type = "crate";
    p.parent = 0;
    reswrite::PlatformMeshDesc mesh;
    mesh.boxMax = bent::Vec3f(1, 1, 0);
    mesh.cells = {0, 3};
    mesh.lods.push_back({reswrite::makeRenderMesh(vs, {0, 1, 2}, {}), 0, 10.0f});
    p.meshes.push_back(mesh);
    reswrite::GameShaderDesc material;
    material.textureCount = 1;
    material.slots[0].surfaceName = "wood";
    p.materials.push_back(reswrite::makeGameShader(material));
    d.nodes.push_back(reswrite::platformNode("crate", p));
    return d;
}

TEST(NodeResourceCheckTest, APlatformsOwnMeshesAreCheckedAtLoad) {
    using P = mud::PlatformNode;
    // Offsets of the mesh record, its level-of-detail entry, its render
    // mesh and its material.
    auto mesh = [](Layout& l) { return l.target(l.record(1) + P::kMeshesOffset); };
    // Each lookup walks the chain again from node 1: the mesh record, the level-of-detail pointer
    // at its offset 40, the render mesh, and the material pointer at the start of that.
    auto lod = [mesh](Layout& l) { return l.target(mesh(l) + 40); };
    auto rdms = [lod](Layout& l) { return l.target(lod(l)); };
    auto gshd = [rdms](Layout& l) { return l.target(rdms(l)); };
    struct Case {
        const char* expect;
        std::function<void(Layout&)> edit;
    };
    // The bad values are bit patterns: 0x7FC00000 is a NaN, 0x7F800000 is infinity, and ~0u and
    // ~2u read as signed are -1 and -3. A mesh record keeps its cell count at 28, the cells at 32,
    // the number of levels of detail at 36 and their table at 40.
    const Case cases[] = {
        {"the 2 meshes of node 1 run outside",
         [](Layout& l) {
             l.set32(l.record(1) + P::kMeshCountOffset, 2);
             size_t field = l.record(1) + P::kMeshesOffset;
             // Leaves 60 bytes between the start of the table and the end of the resource. A mesh
             // record takes 44 bytes, so one fits and two, 88 bytes, do not.
             l.set32(field, static_cast<uint32_t>(l.bytes.size() - 60 - field));
         }},
        {"the bounds of mesh 0 of node 1 are not finite",
         [mesh](Layout& l) { l.set32(mesh(l) + 8, 0x7FC00000u); }},
        {"mesh 0 of node 1 has -1 cells", [mesh](Layout& l) { l.set32(mesh(l) + 28, ~0u); }},
        {"the cells of mesh 0 of node 1 run outside",
         [mesh](Layout& l) { l.pointOut(mesh(l) + 32); }},
        {"and -3 levels of detail", [mesh](Layout& l) { l.set32(mesh(l) + 36, ~2u); }},
        {"the levels of detail of mesh 0 of node 1 run outside",
         [mesh](Layout& l) { l.set32(mesh(l) + 36, 100000); }},
        {"switch distance 0 of mesh 0 of node 1 is not finite",
         [lod](Layout& l) { l.set32(lod(l) + 4, 0x7F800000u); }},
        {"level of detail 0 of mesh 0 of node 1 lies outside",
         [lod](Layout& l) { l.pointOut(lod(l)); }},
        // The display list claims more bytes than the resource holds.
        {"level of detail 0 of mesh 0 of node 1: ",
         [rdms](Layout& l) { l.set32(rdms(l) + 4 + 4, 0x100000u); }},
        {"the material of level of detail 0 of mesh 0 of node 1 lies outside",
         [rdms](Layout& l) { l.pointOut(rdms(l)); }},
        {"the material of level of detail 0 of mesh 0 of node 1 is unsound",
         [gshd](Layout& l) { l.set32(gshd(l) + 0x5C, 9); }},
        // Its texture taken as a surface of its own bytes.
        {"the material of level of detail 0 of mesh 0 of node 1 points at a surface",
         [gshd](Layout& l) { l.set32(gshd(l) + 0x60, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect);
        std::vector<uint8_t> bytes = reswrite::makeNodeGraph(drawnPlatformGraph()).bytes;
        Layout l(bytes);
        c.edit(l);
        std::optional<std::string> msg = load(bytes, bytes.size());
        ASSERT_TRUE(msg.has_value());
        EXPECT_NE(msg->find(c.expect), std::string::npos) << *msg;
    }
    // The sound graph loads, its cells not yet checked against a level's
    // (the instance skips cells that name none).
    std::vector<uint8_t> bytes = reswrite::makeNodeGraph(drawnPlatformGraph()).bytes;
    EXPECT_FALSE(load(bytes, bytes.size())) << *load(bytes, bytes.size());
    mud::noteUnload(kNodeTag, bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace
