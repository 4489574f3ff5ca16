/*
 * Runs nodes that act on the world from a place or a trigger, and checks what they leave in a test
 * world: posted requests, fades, cameras, rumble, help text and list links. A test writes a graph
 * description, has the harness make a graph of it and runs a pass; inputs set afterwards are
 * followed by another pass before the result is read. Placed nodes hang under one turned parent,
 * so a wrong order of turning and moving shows up in the numbers. The last test checks the
 * resource bytes alone, without running a graph.
 */
#include "elem/mud/nodes/LocatorNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "NodeTestSupport.h"
#include "elem/bent/data/FString.h"
#include "elem/bent/gamecube/RumbleHandle.h"
#include "elem/mud/camera/EffectCamera.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/nodes/TransformNode.h"
#include "elem/mud/world/LevelSwitchRequest.h"
#include "elem/mud/world/SimSignals.h"
#include "elem/mud/world/TeleportRequest.h"
#include "mud/world/TestWorld.h"

namespace {

using bent::Vec3f;
using nodetest::node;
using reswrite::DataBlock;
using reswrite::NodeGraphDesc;

// The parent every placed node hangs under: at (1, 2, 3), turned 90
// degrees about Z.
reswrite::NodeDesc parentAt() {
    // The values are visibility, translation, rotation in radians and scale. A child at local (1,
    // 0, 0) is turned to (0, 1, 0) and then moved to (1, 3, 3), the point many checks below
    // expect.
    return node("transform", "here", {1, 1, 2, 3, 0, 0, 1.5707963f, 1, 1, 1}, {},
                reswrite::transformData(-1));
}

// Two groups of five floats, the first led by the seconds of the fade out, the second by those of
// the fade in.
DataBlock fades(float out, float in) {
    DataBlock b;
    b.f32(out).f32(0).f32(0).f32(0).f32(1).f32(in).f32(1).f32(1).f32(1).f32(0);
    return b;
}

class Locators : public ::testing::Test {
protected:
    // The parent is node 0 and the tested node is node 1, hence the parent index 0 in the locator
    // data and the 1 in h.attr. One pass has already run on return, so placed results can be read
    // at once. A second call makes a new graph, and node pointers from the first must not be used
    // after it.
    mud::Node* build(reswrite::NodeDesc n) {
        NodeGraphDesc d;
        d.nodes.push_back(parentAt());
        d.nodes.push_back(std::move(n));
        h.make(d);
        h.pass();
        return h.graph->getNode(1);
    }
    // All zeros except value 0, which is 1; the pairs then overwrite by index, and each index must
    // be below n.
    std::vector<float> values(int n, std::vector<std::pair<int, float>> set = {}) {
        std::vector<float> v(static_cast<size_t>(n), 0.0f);
        v[0] = 1.0f;
        for (auto s : set) v[static_cast<size_t>(s.first)] = s.second;
        return v;
    }

    // Members are destroyed in reverse order, so the graph goes while the world its nodes are
    // linked into still stands. Keep the world declared first.
    worldtest::TestWorld world;
    nodetest::GraphHarness h;
};

TEST_F(Locators, PlayerLocationTeleportsAfterItsFade) {
    for (float fade : {0.0f, 1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        // The world outlives each round, so a request or fade left from the round before would
        // satisfy the checks too early.
        world.sim.signals->pendingTeleport = nullptr;
        world.fader.fades.clear();
        auto* n = static_cast<mud::PlayerLocationNode*>(
            build(node("playerLocation", "spot", values(7, {{1, 1.0f}}), {},
                       reswrite::locatorData(0, {1}, fades(fade, 0.5f)))));
        n->setInputAttr(mud::PlayerLocationNode::TELEPORT, 1.0f);
        h.pass();
        // One second at 30 updates per second; NaN counts as no fade.
        int waits = fade == 1.0f ? 30 : 0;
        // The pass above has started the fade. The request must stay away through the next 29
        // passes and appear with the 30th.
        for (int i = 0; i < waits; ++i) {
            EXPECT_EQ(world.sim.signals->pendingTeleport, nullptr) << i;
            h.pass();
        }
        ASSERT_NE(world.sim.signals->pendingTeleport, nullptr) << fade;
        const TeleportRequest& r = *world.sim.signals->pendingTeleport;
        EXPECT_NEAR(r.position.x, 1.0f, 1e-5f);  // (1, 0, 0) turned, then moved
        EXPECT_NEAR(r.position.y, 3.0f, 1e-5f);
        // A quarter turn about Z has the quaternion z of sin 45 degrees, 0.7071.
        EXPECT_NEAR(r.orientation.z, 0.70710678f, 1e-4f);
        EXPECT_EQ(r.cell.id, 1);
        EXPECT_EQ(h.attr(1, mud::PlayerLocationNode::TELEPORTED), 1.0f);
        ASSERT_FALSE(world.fader.fades.empty());
        EXPECT_TRUE(world.fader.fades.back().in);
        EXPECT_EQ(world.fader.fades.back().seconds, 0.5f);
        // One second gives a fade out and then a fade in; zero and NaN skip the fade out and leave
        // only the fade in.
        EXPECT_EQ(world.fader.fades.size(), fade == 1.0f ? 2u : 1u);
    }
}

TEST_F(Locators, ATeleportFiredBeforeTheFirstTickActsOnceUpdatesRun) {
    // No update rate is known yet, so the fade's seconds cannot be turned into a number of passes.
    mud::g_updateTicksPerSecond = 0.0f;
    world.sim.signals->pendingTeleport = nullptr;
    auto* n = build(node("playerLocation", "spot", values(7), {},
                         reswrite::locatorData(0, {9999}, fades(1.0f, 0.0f))));
    n->setInputAttr(mud::PlayerLocationNode::TELEPORT, 1.0f);
    h.pass();
    EXPECT_EQ(world.sim.signals->pendingTeleport, nullptr);
    mud::beginUpdate(1.0f / 30.0f, 30.0f);
    // A single pass is enough here, although the fade is one second long: the teleport fired
    // earlier does not wait another 30 passes.
    h.pass();
    ASSERT_NE(world.sim.signals->pendingTeleport, nullptr);
    // A cell ID past the level's cells is no cell.
    EXPECT_EQ(world.sim.signals->pendingTeleport->cell, twig::CellID::INVALID);
}

TEST_F(Locators, LevelSwitchPostsItsNames) {
    world.sim.signals->pendingLevelSwitch = nullptr;
    DataBlock b;
    // The strings are the cutscene, the level and the locator, in that order.
    b.str("").str("loc/levels/english/attic").str("door").f32(0).f32(0).f32(0).f32(0).f32(1);
    NodeGraphDesc d;
    d.nodes.push_back(node("levelSwitch", "go", {0}, {}, b));
    h.make(d);
    h.pass();
    // The input is still 0, so this shows that the request comes from setting it and not from
    // loading the graph.
    EXPECT_EQ(world.sim.signals->pendingLevelSwitch, nullptr);
    h.graph->getNode(0)->setInputAttr(0, 1.0f);
    h.pass();
    ASSERT_NE(world.sim.signals->pendingLevelSwitch, nullptr);
    const LevelSwitchRequest& r = *world.sim.signals->pendingLevelSwitch;
    // An empty name arrives as an empty string; a null pointer would fail this comparison.
    EXPECT_STREQ(r.cutScene, "");
    EXPECT_STREQ(r.levelName, "loc/levels/english/attic");
    EXPECT_STREQ(r.locator, "door");
}

TEST_F(Locators, SavePointKnowsTheCheckpoint) {
    // The name is set before the node is built, because ACTIVE is read right after the first pass.
    bent::strlcpy(world.sim.checkpointName, "bridge", sizeof world.sim.checkpointName);
    for (const char* name : {"bridge", "tower"}) {
        DataBlock b;
        b.str(name);
        mud::Node* n =
            build(node("gameSaveControl", "save", values(8), {}, reswrite::locatorData(0, {}, b)));
        EXPECT_STREQ(static_cast<mud::GameSaveControlNode*>(n)->name, name);
        EXPECT_EQ(h.attr(1, mud::GameSaveControlNode::ACTIVE),
                  std::string(name) == "bridge" ? 1.0f : 0.0f);
    }
}

TEST_F(Locators, EffectCameraFollowsTheNodeAndLeavesTheStack) {
    auto* n = static_cast<mud::CameraNode*>(
        build(node("camera", "cam", values(8, {{1, 1.0f}, {5, 1.0f}, {7, 1.5707963f}}), {},
                   reswrite::locatorData(0, {2}))));
    mud::EffectCamera* c = n->camera;
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->getEyePos().y, 3.0f, 1e-5f);
    EXPECT_EQ(c->getThingCell(), world.sim.getCell(2));
    // The node's value is in radians, the camera's in degrees: 1.5707963 becomes 90.
    EXPECT_NEAR(c->fov, 90.0f, 1e-3f);
    EXPECT_EQ(c->freezePlayer, 1);
    n->setInputAttr(mud::CameraNode::ENABLE, 1.0f);
    h.pass();
    EXPECT_EQ(world.cameras.getActiveCamera(), c);
    n->setInputAttr(2, 5.0f);
    h.pass();
    // Attribute 2 is the local y. Local (1, 5, 0) turns to (-5, 1, 0), and adding the parent's (1,
    // 2, 3) gives x -4.
    EXPECT_NEAR(c->getEyePos().x, -4.0f, 1e-5f);
    // Dropped while active: it leaves the stack first.
    h.graph.reset();
    // This was the only camera on the stack, so nothing is left active. The pointer c is dead from
    // the reset on.
    EXPECT_EQ(world.cameras.getActiveCamera(), nullptr);
}

TEST_F(Locators, RumbleAndShakeScaledAndAttenuated) {
    // The state is global and is switched on here, so the test does not depend on what ran before
    // it.
    bent::RumbleHandle::setRumbleState(true, true);
    auto* n = static_cast<mud::RumbleNode*>(build(
        node("rumble", "quake",
             values(12, {{4, 0.5f}, {5, 1.0f}, {6, 0.5f}, {7, 0.2f}, {9, 1}, {10, 1}, {11, 3}}), {},
             reswrite::locatorData(0, {}))));
    // Value 4 is the scale, 0.5. It halves the strengths: 1.0 to 0.5, 0.5 to 0.25 and the shake's
    // 0.2 to 0.1. The distance of 3 is left unscaled.
    EXPECT_EQ(n->rumble.bigRumble, 0.5f);
    EXPECT_EQ(n->rumble.littleRumble, 0.25f);
    EXPECT_FLOAT_EQ(n->rumble.shakeVertical, 0.1f);
    EXPECT_EQ(n->rumble.outerDistance, 3.0f);
    EXPECT_NEAR(n->rumble.position.x, 1.0f, 1e-5f);
    n->setInputAttr(mud::RumbleNode::RUMBLE_SCALE, 0.0f);
    h.pass();
    // A scale of zero ends the rumble rather than leaving it running without strength.
    EXPECT_EQ(n->rumble.active, 0);
}

void enable(game::TextManager*, const char* name, int how);
void disable(game::TextManager*, const char* name);
// The log lives as long as the program, so a test must clear it before use.
std::vector<std::string>& textLog() {
    static std::vector<std::string> s_log;
    return s_log;
}
void enable(game::TextManager*, const char* name, int how) {
    textLog().push_back(std::string("on ") + name + " " + std::to_string(how));
}
void disable(game::TextManager*, const char* name) {
    textLog().push_back(std::string("off ") + name);
}

TEST_F(Locators, HelpTextShownWhileActivated) {
    textLog().clear();
    // The hooks above leave this argument unnamed and do not read it, so any non-null pointer
    // serves as the manager.
    world.sim.helpTextManager = reinterpret_cast<game::TextManager*>(&world);
    world.sim.helpTextEnable = enable;
    world.sim.helpTextDisable = disable;
    DataBlock b;
    b.str("help_jump");
    NodeGraphDesc d;
    d.nodes.push_back(node("helpnode", "help", {0}, {}, b));
    h.make(d);
    h.pass();
    // The second 1 is marked as changed though the value is the same; it must not show the text
    // again. The 0 then hides it.
    for (float v : {1.0f, 1.0f, 0.0f}) {
        h.graph->getNode(0)->setInputAttr(0, v);
        h.graph->getNode(0)->markChanged(1);
        h.pass();
    }
    h.graph->getNode(0)->setInputAttr(0, 1.0f);
    h.pass();
    // The text is showing when the graph is dropped, which accounts for the last "off" in the log.
    h.graph.reset();
    EXPECT_EQ(textLog(), (std::vector<std::string>{"on help_jump -1", "off help_jump",
                                                   "on help_jump -1", "off help_jump"}));
    world.sim.helpTextManager = nullptr;
}

TEST_F(Locators, WorldLocatorAndPuppetMaster) {
    build(node("worldLocator", "w", values(7, {{1, 1.0f}}), {}, reswrite::locatorData(0, {})));
    // Outputs 4 to 6 are the world position of local (1, 0, 0).
    EXPECT_NEAR(h.attr(1, 4), 1.0f, 1e-5f);
    EXPECT_NEAR(h.attr(1, 5), 3.0f, 1e-5f);
    EXPECT_NEAR(h.attr(1, 6), 3.0f, 1e-5f);

    auto* pm = static_cast<mud::PuppetMasterNode*>(build(
        node("puppetMaster", "pm", values(5, {{4, 1.0f}}), {}, reswrite::locatorData(0, {}))));
    // With value 4 at 1 the node has put its link at the head of the world's list; setting it to 0
    // takes the link out again.
    EXPECT_EQ(world.sim.puppetMasters.next, &pm->link);
    pm->setInputAttr(4, 0.0f);
    h.pass();
    EXPECT_TRUE(world.sim.puppetMasters.alone());
}

TEST_F(Locators, NamesOutsideTheResourceAreRefusedAtLoad) {
    DataBlock b;
    b.str("x");
    NodeGraphDesc d;
    d.nodes.push_back(node("helpnode", "help", {0}, {}, b));
    reswrite::Blob blob = reswrite::makeNodeGraph(d);
    // The untouched resource passes first, so the fault found later can only come from the changed
    // pointer.
    EXPECT_EQ(mud::NodeResourceCheck::findFault(blob.bytes.data(), blob.size()), nullptr);
    // The help node's name pointer aimed far past the end.
    const uint8_t* rec = reinterpret_cast<const uint8_t*>(
        twig::NodeGraphResource::at(blob.bytes.data())->getNode(0));
    // The record's distance from the start of the blob plus the field's offset gives the place to
    // overwrite.
    blob.set32(static_cast<size_t>(rec - blob.bytes.data()) + mud::HelpNode::kTextOffset, 0x10000);
    const char* why = mud::NodeResourceCheck::findFault(blob.bytes.data(), blob.size());
    // This has to stop the test on null, since building a std::string from a null pointer is
    // undefined.
    ASSERT_NE(why, nullptr);
    EXPECT_NE(std::string(why).find("help text name"), std::string::npos) << why;
}

}  // namespace
