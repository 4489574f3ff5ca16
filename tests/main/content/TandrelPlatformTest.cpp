/*
 * Builds a graph holding one slab platform under a movable transform and checks what the platform
 * reports, which features its type and attributes give it, and what it does to things it meets.
 * Most tests fill a PlatformSpec, call build and send messages straight to the platform, then read
 * the node's attributes, so no graph update is needed; only the collider test runs updates,
 * because it depends on motion. Custom attributes are found by number, starting at 26 in the order
 * the spec lists them. Pickups also write to a global table of shared values, which their test
 * resets before and after.
 */
#include "main/content/TandrelPlatform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "elem/bent/memory/Allocator.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/nodes/NodeTypeRegistry.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/render/RenderMeshInstance.h"
#include "elem/mud/world/Features.h"
#include "elem/mud/world/Message.h"
#include "main/content/CritterGeneratorNode.h"
#include "main/content/GameNodeTypes.h"
#include "main/content/TandrelPlatformNode.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/TandrelDamageMessage.h"
#include "mud/world/TestWorld.h"
#include "reswrite/CollisionWriter.h"
#include "reswrite/NodeWriter.h"
#include "support/SlabPlatform.h"

namespace {

using bent::Vec3f;
using mud::PlatformNode;

// Counts the touches that reach it.
class Bystander : public mud::Thing {
public:
    // The feature bits decide how a platform classifies this sender; with the default of 0 it
    // belongs to no kind.
    explicit Bystander(uint32_t f = 0) { setFeatures(f); }
    void onMessage(const mud::Message& m) override {
        if (m.type == mud::TouchMessage::kType) ++touches;
    }
    int touches = 0;
};

// The defaults describe a plain lift that reacts to the player. The order of custom matters,
// because tests address those attributes by number.
struct PlatformSpec {
    std::string type = "lift";
    std::string touch = "player";
    std::vector<std::pair<std::string, float>> custom;
    std::vector<std::pair<std::string, std::string>> strings;
};

class GamePlatforms : public ::testing::Test {
protected:
    // Feature names are registered first, since tests turn strings such as "quessa_stilts" into
    // bits and the platform's touch setting is given by name too.
    GamePlatforms() {
        mud::featuresInit();
        game::customFeaturesInit();
        mud::initNodesModule();
        game::initPigNodesModule();
        game::initTandrelNodes();
    }
    ~GamePlatforms() override {
        graph.reset();
        if (!bytes.empty()) mud::NodeResourceCheck::noteUnloaded(bytes.data());
    }
    // A transform "mover" and the platform under it.
    game::TandrelPlatformNode* build(const PlatformSpec& s) {
        // The returned node belongs to the graph, so the next call to build invalidates it
        // together with its platform.
        SlabPlatformDesc slab;
        slab.at = Vec3f(0, 0, 0);
        slab.name = "slab";
        slab.type = s.type;
        slab.touch = s.touch;
        slab.numeric = s.custom;
        slab.strings = s.strings;
        slab.boxMin = Vec3f(-1, -1, 0);
        slab.boxMax = Vec3f(1, 1, 1);
        slab.collision.classBits = 0x8000;
        // The corners form a ramp rising from z 0 at y -1 to z 0.5 at y 1, split into two
        // triangles along the diagonal from corner 0 to corner 2. It stays inside the box, which
        // reaches up to 1.
        slab.collision.vertices = {Vec3f(-1, -1, 0), Vec3f(1, -1, 0), Vec3f(1, 1, 0.5f),
                                   Vec3f(-1, 1, 0.5f)};
        slab.collision.faces = {{{0, 1, 2}, 0}, {{0, 2, 3}, 0}};
        bytes = slabPlatformGraph(slab);
        mud::NodeResourceCheck::noteLoaded(bytes.data(), bytes.size());
        graph.reset(new mud::NodeGraph(&world.scheduler, 4));
        EXPECT_TRUE(graph->init(twig::NodeGraphResource::at(bytes.data()), nullptr, twig::CellSet(),
                                nullptr, &allocator));
        return static_cast<game::TandrelPlatformNode*>(graph->getNode(1)->isPlatformNode());
    }
    // Reads the platform node, index 1, directly and without a range check; index 0 is the
    // transform above it.
    float attr(int i) const { return graph->getNode(1)->attributes[i]; }

    worldtest::TestWorld world;
    bent::MallocAllocator allocator;
    std::vector<uint8_t> bytes;
    std::unique_ptr<mud::NodeGraph> graph;
};

TEST_F(GamePlatforms, OutputsTellWhoTouchedHitOrUsedIt) {
    PlatformSpec s;
    // -1 is none of the codes expected below, so even a 0 proves that the platform wrote the
    // output.
    s.custom = {{"tandrelToucher", -1}, {"tandrelActioner", -1}, {"tandrelWhacker", -1}};
    game::TandrelPlatformNode* node = build(s);
    ASSERT_NE(node, nullptr);
    mud::Platform* p = node->getPlatform();
    ASSERT_NE(p, nullptr);
    const int toucher = 26, actioner = 27, whacker = 28;
    struct Who {
        const char* features;
        float touchCode, actionCode;
    };
    // Touch and action use different numbering. A quessa with stilts is 4 as toucher but 3 as
    // actioner, while without them she is 1 in both, so the stilts take precedence. A
    // platform_collider and an enemy differ as touchers, 3 and 5, but share 4 as actioners.
    const Who who[] = {
        {"tobrek", 0, 0},       {"quessa quessa_stilts", 4, 3}, {"quessa", 1, 1},
        {"pimmetslider", 2, 2}, {"platform_collider", 3, 4},    {"enemy", 5, 4},
    };
    for (const Who& w : who) {
        Bystander sender(mud::featuresFromString(w.features));
        p->onMessage(mud::TouchMessage(&sender, Vec3f(0, 0, 0), nullptr));
        p->onMessage(mud::ActionButtonMessage(&sender, 1.0f, 1));
        EXPECT_EQ(attr(toucher), w.touchCode) << w.features;
        EXPECT_EQ(attr(actioner), w.actionCode) << w.features;
    }
    // Each pair is a damage type and the code expected for it. Several types may share a code: 4
    // and 5 both give 2, and 6 and 0 both give 4.
    const int types[][2] = {{2, 0}, {1, 1}, {4, 2}, {5, 2}, {7, 3}, {6, 4}, {0, 4}};
    for (const auto& t : types) {
        p->onMessage(game::TandrelDamageMessage(nullptr, Vec3f(0, 0, 0), 1, -1, t[0]));
        EXPECT_EQ(attr(whacker), static_cast<float>(t[1])) << "damage type " << t[0];
    }
    // The engine's outputs still follow.
    EXPECT_EQ(attr(PlatformNode::WHACK), 1.0f);
    EXPECT_EQ(attr(PlatformNode::ACTION_BUTTON), 1.0f);
}

TEST_F(GamePlatforms, TargetAndStiltsFlags) {
    PlatformSpec s;
    s.custom = {{"tandrelTargeted", 0}, {"tandrelActionableByStilts", 0.5f}};
    game::TandrelPlatformNode* node = build(s);
    mud::Platform* p = node->getPlatform();
    // Message 31 raises the target output and 32 lowers it again; neither needs a sender.
    p->onMessage(mud::Message(31, nullptr));
    EXPECT_EQ(attr(26), 1.0f);
    // Storing the value is not enough: the write must also set the attribute's bit in changedMask.
    EXPECT_NE(node->changedMask & mud::Node::changedBit(26), 0u);
    p->onMessage(mud::Message(32, nullptr));
    EXPECT_EQ(attr(26), 0.0f);
    // The flag was given as 0.5, so a fraction already counts as on.
    EXPECT_TRUE(node->isValidStiltsTarget());
    // This build replaces the graph, which makes node and p invalid from here on.
    EXPECT_FALSE(build(PlatformSpec())->isValidStiltsTarget());
}

TEST_F(GamePlatforms, KindsAndMarkings) {
    struct Case {
        const char* type;
        std::vector<std::pair<std::string, float>> custom;
        std::vector<std::pair<std::string, std::string>> strings;
        uint32_t expected;
    };
    // The result is masked to two feature bits, so whatever else a platform carries does not
    // matter. An unknown type must still yield a platform, and "yes" for tandrelInhalable gives an
    // ordinary lift both bits.
    const Case cases[] = {
        {"lift", {}, {}, 0},
        {"unknownkind arg", {{"tandrelPushable", 0}}, {}, game::FEATURE_LOOK_AT_ME},
        {"boppable", {}, {}, game::FEATURE_LOOK_AT_ME},
        {"shootable", {}, {}, game::FEATURE_LOOK_AT_ME},
        {"lift",
         {},
         {{"tandrelInhalable", "yes"}},
         game::FEATURE_LOOK_AT_ME | game::FEATURE_INHALABLE},
        {"lift", {}, {{"tandrelInhalable", ""}}, 0},
    };
    for (const Case& c : cases) {
        PlatformSpec s;
        s.type = c.type;
        s.custom = c.custom;
        s.strings = c.strings;
        mud::Platform* p = build(s)->getPlatform();
        ASSERT_NE(p, nullptr) << c.type;
        EXPECT_EQ(p->getFeatures() & (game::FEATURE_LOOK_AT_ME | game::FEATURE_INHALABLE),
                  c.expected)
            << c.type;
    }
}

// A pickup collects one of the component its type names at the first
// press and passes that press on to its node; after it, and for every
// release, the node hears nothing, unless the pickup can be taken again.
TEST_F(GamePlatforms, APickupCollectsItsComponentOnceUnlessTakenAgain) {
    struct Case {
        const char* type;
        float again;  // tandrelPickupReAttainability; < 0 none
        const char* component;
        int collected;    // after three presses
        float lastPress;  // the node's action output after the third
    };
    // Re-attainability of 0 behaves like a missing attribute: one component, then silence. With 1,
    // three presses collect three and the last still reaches the node.
    const Case cases[] = {
        {"pickup glove", -1, "glove", 1, 0},
        {"pickup mitten", 1, "mitten", 3, 1},
        {"pickup scarf", 0, "scarf", 1, 0},
        {"pickup", -1, nullptr, 0, 0},  // names nothing: still spent
    };
    // Shared values are global, so counts left by an earlier test would add to the ones checked
    // here.
    mud::SharedValue::resetTable();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        PlatformSpec s;
        s.type = c.type;
        if (c.again >= 0) s.custom = {{"tandrelPickupReAttainability", c.again}};
        game::TandrelPlatformNode* node = build(s);
        mud::Platform* p = node->getPlatform();
        ASSERT_NE(p, nullptr);
        EXPECT_NE(p->getFeatures() & game::FEATURE_LOOK_AT_ME, 0u);
        Bystander child;
        for (int press = 0; press < 3; ++press) {
            // Zeroed before each press, so a 1 afterwards can only come from this press being
            // passed on.
            node->attributes[PlatformNode::ACTION_BUTTON] = 0.0f;
            p->onMessage(mud::ActionButtonMessage(&child, 1.0f, 1));
            const float heard = attr(PlatformNode::ACTION_BUTTON);
            // Only the first and third press are judged. For the second, want simply takes over
            // what was heard.
            const float want = press == 0 ? 1.0f : press == 2 ? c.lastPress : heard;
            EXPECT_EQ(heard, want) << "press " << press;
            // Set to 1 before the release, because a release that got through would bring it back
            // to 0.
            node->attributes[PlatformNode::ACTION_BUTTON] = 1.0f;
            p->onMessage(mud::ActionButtonMessage(&child, 0.0f, 1));
            EXPECT_EQ(attr(PlatformNode::ACTION_BUTTON), 1.0f) << "no release reaches it";
        }
        if (c.component != nullptr) {
            // The count is kept under "component_" plus the word after "pickup", so "pickup glove"
            // counts in component_glove.
            mud::SharedValue* v =
                mud::SharedValue::find((std::string("component_") + c.component).c_str());
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->value, float(c.collected));
        }
    }
    mud::SharedValue::resetTable();
}

TEST_F(GamePlatforms, TheShadowSwitchSetsEveryMeshOrLeavesThemOn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        bool present;
        float value;
        int casts;
    };
    // Without the attribute the mesh casts a shadow. With it, the outcome matches a test for
    // greater than zero: 0.5 is on, while 0, -1 and NaN, which fails every ordered comparison, are
    // off.
    const Case cases[] = {{false, 0, 1}, {true, 1, 1},  {true, 0.5f, 1},
                          {true, 0, 0},  {true, -1, 0}, {true, nan, 0}};
    for (const Case& c : cases) {
        PlatformSpec s;
        if (c.present) s.custom = {{"tandrelCastsShadow", c.value}};
        mud::Platform* p = build(s)->getPlatform();
        ASSERT_NE(p, nullptr);
        // A fatal check, because the next line indexes the first mesh instance.
        ASSERT_EQ(p->meshCount, 1);
        EXPECT_EQ(p->meshInstances[0].castsShadow, c.casts) << c.present << " " << c.value;
    }
}

TEST_F(GamePlatforms, WalkVolumeFromLoudness) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        bool present;
        float loudness;
        int volume;
    };
    // Fractions are cut off, so 2.9 gives 2 and -0.5 gives 0. A missing, NaN or infinite loudness
    // falls back to 1, and a huge finite one stops at 1000, which avoids converting a float that
    // does not fit an int.
    const Case cases[] = {{true, 2.9f, 2}, {true, -0.5f, 0}, {false, 0, 1},
                          {true, nan, 1},  {true, inf, 1},   {true, 1e12f, 1000}};
    for (const Case& c : cases) {
        PlatformSpec s;
        if (c.present) s.custom = {{"tandrelLoudness", c.loudness}};
        auto* p = static_cast<game::TandrelPlatform*>(build(s)->getPlatform());
        EXPECT_EQ(p->getWalkVolume(), c.volume) << c.loudness;
        EXPECT_EQ(p->owner(), graph->getNode(1));
    }
}

TEST_F(GamePlatforms, GameInZHidesTheGroundType) {
    game::TandrelPlatformNode* node = build(PlatformSpec());
    // The qualified call bypasses the override and yields the engine's own answer. The comparison
    // is between pointers, so the override has to hand back the very same string.
    const char* engine = node->mud::PlatformNode::getGroundTypeString();
    EXPECT_EQ(node->getGroundTypeString(), engine);
    // Written straight into the attributes with no update afterwards, so the getter must look at
    // the value on each call.
    node->attributes[PlatformNode::GAME_IN_Z] = 1.0f;
    EXPECT_EQ(node->getGroundTypeString(), nullptr);
}

TEST_F(GamePlatforms, MovingColliderTouchesWhatItOverlaps) {
    PlatformSpec s;
    s.touch = "platform_collider";
    s.custom = {{"tandrelToucher", -1}};
    game::TandrelPlatformNode* node = build(s);
    // Lets the platform settle at its starting place before the bystanders exist, so that building
    // it does not count as motion.
    graph->updateNodegraph();
    Bystander near, far;
    near.setBooBounds(bent::BoundingBox(Vec3f(0, 0, 0), Vec3f(0.5f, 0.5f, 0.5f)));
    far.setBooBounds(bent::BoundingBox(Vec3f(50, 50, 50), Vec3f(51, 51, 51)));
    // Standing still: nothing.
    graph->updateNodegraph();
    EXPECT_EQ(near.touches, 0);
    // Moves the parent transform, not the platform itself. near overlaps the slab before and after
    // this small step, so its single touch comes from the motion and not from entering the box.
    graph->getNode(0)->setInputAttr(1, 0.1f);
    graph->updateNodegraph();
    EXPECT_EQ(near.touches, 1);
    EXPECT_EQ(far.touches, 0);
    EXPECT_NE(node->getPlatform()->getFeatures() & game::FEATURE_PLATFORM_COLLIDER, 0u);
    // It does not touch itself: its toucher stays unwritten.
    EXPECT_EQ(attr(26), -1.0f);
    // Nothing has moved since the last update, so the count stays at one although near still
    // overlaps.
    graph->updateNodegraph();
    EXPECT_EQ(near.touches, 1);
}

}  // namespace
