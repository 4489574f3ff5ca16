/*
 * Tests how a body node picks the animation its body plays, how its load switch drops and rebuilds
 * the body, and how the enabled flag passes through save and restore. The fixture writes a
 * resource file and loads it before a test starts. build() then makes a one-node graph and runs a
 * pass, and playing() turns the body's current slot back into an animation index.
 */
#include "elem/mud/nodes/BodyNode.h"

#include <gtest/gtest.h>

#include <cmath>

#include "elem/bent/data/BitPacker.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/body/BodyThing.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "mud/body/BodyTestSupport.h"
#include "mud/nodes/NodeTestSupport.h"
#include "mud/world/TestWorld.h"
#include "support/DiscFolder.h"

namespace {

using reswrite::DataBlock;

// "puppet" with eight animations "puppet/a0" .. "puppet/a7".
std::vector<uint8_t> puppetFile() {
    reswrite::ResourceFileWriter w;
    reswrite::addBody(w, "puppet", bodytest::twoBones(), {});
    for (int i = 0; i < 8; ++i)
        reswrite::addBodyAnim(w, "puppet/a" + std::to_string(i), bodytest::holdRoot(8, {float(i)}));
    return w.build();
}

class BodyNodeTest : public ::testing::Test {
protected:
    BodyNodeTest() {
        disc.write("puppet.res", puppetFile());
        tandrel::initResourceManager();
        tandrel::loadResFile("puppet.res", 0, 0);
    }
    // The graph's bodies go before the file of their animations.
    ~BodyNodeTest() override {
        // Members are destroyed only after this destructor body has run, so without the reset the
        // file would be unloaded while the graph still existed.
        h.graph.reset();
        tandrel::unloadResFile("puppet.res");
    }

    // activeAnim goes in as the seventh input, while the suffixes "a0" to "a7" sit in a table that
    // the node's data points to. With nullSuffix only the first entry is null.
    mud::BodyNode* build(float activeAnim, bool nullSuffix = false) {
        DataBlock names;
        for (int i = 0; i < 8; ++i) {
            if (nullSuffix && i == 0)
                names.null();
            else
                names.str("a" + std::to_string(i));
        }
        DataBlock more;
        more.str("puppet/body").u32(0).ptr(names);
        reswrite::NodeGraphDesc d;
        d.nodes.push_back(nodetest::node("body", "puppet",
                                         {1, 0, 0, 0, 1, 1, activeAnim, 0, 0, 0, 1}, {},
                                         reswrite::locatorData(-1, {}, more)));
        h.make(d);
        h.pass();
        return static_cast<mud::BodyNode*>(h.graph->getNode(0));
    }
    // The index of the animation the body plays, -1 for none.
    int playing(const mud::BodyNode* n) const {
        mud::Body* b = n->getBody();
        // No body gives -2, so a test that expects -1 cannot pass merely because the body is
        // missing.
        if (b == nullptr) return -2;
        const mud::BodyAnimState& s = b->slots[b->currentSlot];
        for (int i = 0; i < 8; ++i) {
            std::string name = "puppet/a" + std::to_string(i);
            if (s.flags != 0 && s.anim == mud::findResource<twig::BodyAnimResource>(name.c_str()))
                return i;
        }
        return -1;
    }

    worldtest::TestWorld world;
    DiscFolder disc;
    nodetest::GraphHarness h;
};

TEST_F(BodyNodeTest, ActiveAnimChoosesTheName) {
    struct Case {
        float active;
        int index;
    } cases[] = {{1, 0}, {0, 0}, {-3, 0},    {2.9f, 1},
                 {8, 7}, {9, 7}, {1e30f, 7}, {std::nanf(""), 0}};
    // The attribute counts from one, is cut to a whole number and is held within 1 to 8: 2.9
    // becomes 2 and gives index 1, 9 gives 7, and NaN falls to the first.
    for (const Case& k : cases) {
        mud::BodyNode* n = build(k.active);
        ASSERT_NE(n->getBody(), nullptr);
        EXPECT_EQ(playing(n), k.index) << k.active;
    }
    // A null suffix is an empty one: "puppet/" names no animation.
    EXPECT_EQ(playing(build(1, true)), -1);
}

TEST_F(BodyNodeTest, LoadSwitchAndSavedEnable) {
    mud::BodyNode* n = build(3);
    EXPECT_EQ(playing(n), 2);
    n->setInputAttr(mud::BodyNode::LOAD_BODY, 0);
    h.pass();
    EXPECT_EQ(n->getBody(), nullptr);
    n->setInputAttr(mud::BodyNode::LOAD_BODY, 1);
    h.pass();
    ASSERT_NE(n->getBody(), nullptr);
    EXPECT_EQ(playing(n), 2);
    EXPECT_EQ(n->getBody()->getAnimTime(), 0);

    n->enabled = 0;
    uint8_t buffer[256] = {};
    bent::BitPacker out(buffer, sizeof buffer);
    n->save(out);
    // Flipped after the save, so that the check for 0 below proves restore wrote the flag.
    n->enabled = 1;
    n->setInputAttr(mud::BodyNode::ACTIVE_ANIM, 5);  // ignored while disabled after restore
    std::vector<uint8_t> bytes(buffer, buffer + out.getBytesWritten());
    bent::BitUnpacker in(bytes.data(), static_cast<unsigned>(bytes.size()));
    EXPECT_TRUE(n->restore(in));
    EXPECT_EQ(n->enabled, 0u);
    h.pass();
    // An active number of 5 would give index 4, so staying at 2 shows that the disabled node left
    // its body alone.
    EXPECT_EQ(playing(n), 2);
    // A stream that ends inside the four bytes fails.
    bent::BitUnpacker cut(bytes.data(), static_cast<unsigned>(bytes.size() - 2));
    EXPECT_FALSE(n->restore(cut));
}

}  // namespace
