/*
 * Checks the table of node schemas, which is searched by type name and then by attribute name or
 * index. Lookups, flags, defaults and repeating rows of built-in types are pinned to fixed values,
 * so a changed schema shows up here. The last test puts a schema of its own into the shared table
 * by constructing it and takes it out by destroying it, leaving the table as it was.
 */
#include "elem/resdata/NodeInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Gives -2 for an unknown type and -1 for an unknown attribute, so a case that expects -1 also
// proves that the type exists.
int indexOf(const char* type, const char* attribute) {
    const twig::NodeInfo* info = twig::findNodeInfo(type);
    if (info == nullptr) return -2;
    const twig::NodeAttributeInfo* row = info->findAttribute(attribute);
    return row != nullptr ? row->index : -1;
}

TEST(NodeInfoTest, BuiltInSchemasAreSortedAndComplete) {
    // A lower bound, since schemas constructed at run time join the same table.
    ASSERT_GE(twig::getNodeInfoCount(), 54);
    // Strict order also rules out two schemas with the same name.
    for (int i = 1; i < twig::getNodeInfoCount(); ++i)
        EXPECT_LT(std::strcmp(twig::getNodeInfo(i - 1)->name(), twig::getNodeInfo(i)->name()), 0);
    // Bases and the game's type have schemas although the engine creates
    // none of them.
    for (const char* name : {"node", "dag", "pComponent", "critterGenerator", "lightningLocator"})
        EXPECT_NE(twig::findNodeInfo(name), nullptr) << name;
    EXPECT_EQ(twig::findNodeInfo("nonesuch"), nullptr);
    // Names are case-sensitive: timer is found, Timer is not.
    EXPECT_EQ(twig::findNodeInfo("Timer"), nullptr);
}

TEST(NodeInfoTest, LookupsByName) {
    struct Case {
        const char* type;
        const char* attribute;
        int index;
    };
    // The shader's texture groups are 8 rows apart: texture1URate is at 6, so texture4URate is at
    // 6 + 3 * 8 = 30.
    const Case cases[] = {
        {"light", "lodVisibility", 0},   {"light", "colorG", 5},
        {"light", "localPositionZ", 3},  {"shader", "texture1URate", 6},
        {"shader", "texture4URate", 30}, {"pEmitter", "enable", 4},
        {"combiner", "inputs[15]", 15},  {"combiner", "output", 17},
        {"lod", "output[9]", 20},        {"effect", "fxOut[9]", 30},
        {"platform", "MeshOffset", 25},  {"joint", "scaleZ", 9},
        {"gameState", "value9", 9},      {"node", "lodVisibility", -1},
        {"timer", "nonesuch", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(indexOf(c.type, c.attribute), c.index) << c.type;
}

TEST(NodeInfoTest, RowsCarryFlagsAndDefaults) {
    const twig::NodeInfo* camera = twig::findNodeInfo("camera");
    ASSERT_NE(camera, nullptr);
    // The count spans inherited rows too: 0 to 3 come from above, camera's own start at 4, and fov
    // at 7 is the last.
    EXPECT_EQ(camera->getCount(), 8);
    EXPECT_EQ(camera->getFirstIndex(), 4);
    const twig::NodeAttributeInfo* fov = camera->getAttribute(7);
    EXPECT_STREQ(fov->name, "fov");
    EXPECT_EQ(fov->flags, 0x2u);
    EXPECT_EQ(fov->defaultValue, 90.0f);
    EXPECT_EQ(camera->getAttribute(0)->flags, 0x5u);
    EXPECT_EQ(camera->getAttribute(0)->defaultValue, 1.0f);

    const twig::NodeInfo* lightning = twig::findNodeInfo("lightning");
    EXPECT_FLOAT_EQ(lightning->getAttribute(10)->defaultValue, 0.066666f);
    EXPECT_EQ(lightning->getAttribute(15)->defaultValue, -1.0f);
    EXPECT_EQ(twig::findNodeInfo("timer")->getAttribute(6)->flags, 0x100u);
    EXPECT_EQ(twig::findNodeInfo("toggle")->getAttribute(7)->flags, 0x104u);
    EXPECT_EQ(twig::findNodeInfo("pSink")->getAttribute(7)->flags, 0x3u);
}

TEST(NodeInfoTest, RepeatingRowsAndMissingRows) {
    const twig::NodeInfo* seq = twig::findNodeInfo("sequencer");
    EXPECT_EQ(seq->getRepeat(), 4);
    // From row 4 on, an index maps to (index - 4) % 4 within the repeating group: 13 gives 1,
    // Enable, and 91 gives 3, End.
    EXPECT_STREQ(seq->getAttribute(4)->name, "Active");
    EXPECT_STREQ(seq->getAttribute(8)->name, "Active");
    EXPECT_STREQ(seq->getAttribute(13)->name, "Enable");
    EXPECT_STREQ(seq->getAttribute(8 + 4 * 20 + 3)->name, "End");
    // A type without repeating rows has none beyond its count.
    const twig::NodeInfo* timer = twig::findNodeInfo("timer");
    EXPECT_EQ(timer->getAttribute(7), nullptr);
    EXPECT_EQ(timer->getAttribute(-1), nullptr);
    EXPECT_EQ(twig::findNodeInfo("joint")->getAttribute(10), nullptr);
    EXPECT_STREQ(twig::findNodeInfo("joint")->getAttribute(0)->name, "lodVisibility");
}

TEST(NodeInfoTest, OwnedCopiesJoinAndLeaveTheArray) {
    int before = twig::getNodeInfoCount();
    const twig::NodeInfo* parent = twig::findNodeInfo("locator");
    std::string name = "aaTestType";
    std::string row = "spin";
    twig::NodeAttributeInfo rows[] = {{4, row.c_str(), 0x102, 2.5f}};
    {
        // Five rows in all: four inherited from locator, plus the one at index 4.
        twig::NodeInfo info(parent, name.c_str(), 5, 0, rows, true);
        // The new texts are as long as the old and overwrite them in place, so the lookups below
        // succeed only if info holds its own copies.
        name.assign("zzzzzzzzzz");
        row.assign("xxxx");
        EXPECT_EQ(twig::getNodeInfoCount(), before + 1);
        const twig::NodeInfo* found = twig::findNodeInfo("aaTestType");
        ASSERT_EQ(found, &info);
        EXPECT_EQ(twig::getNodeInfo(0), &info);
        EXPECT_EQ(found->findAttribute("spin")->index, 4);
        EXPECT_EQ(found->findAttribute("lodVisibility")->index, 0);
    }
    EXPECT_EQ(twig::getNodeInfoCount(), before);
    EXPECT_EQ(twig::findNodeInfo("aaTestType"), nullptr);
}

}  // namespace
