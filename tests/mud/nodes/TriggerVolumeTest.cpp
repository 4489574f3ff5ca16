/*
 * Builds small glTF scenes in memory, imports them as levels and checks what a trigger volume
 * becomes in the node graph and what a touch on it does. A scene goes through gltf::importLevel to
 * a node list, the harness makes a graph of that list, and a TouchMessage to the volume's platform
 * followed by a pass carries the effect to the camera, location or level switch node. The graph
 * tests set up the world, then the features, then the graph, and only then the things that touch
 * it. The last test stops at the import and compares error texts.
 */
#include <gtest/gtest.h>

#include "NodeTestSupport.h"
#include "elem/mud/camera/EffectCamera.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/world/Features.h"
#include "elem/mud/world/LevelSwitchRequest.h"
#include "elem/mud/world/Message.h"
#include "elem/mud/world/Platform.h"
#include "elem/mud/world/SimSignals.h"
#include "elem/resdata/CollisionSectionResource.h"
#include "gltf/LevelImporter.h"
#include "mud/world/TestWorld.h"
#include "support/GltfSceneBuilding.h"

namespace {

using bent::Vec3f;

// A room with a switched-off camera and a volume across its doorway
// (engine x -1..1, y 8..10, z 0..3) that turns the camera on.
gltf::GltfScene roomWithVolume(const std::string& camera = "hallpath") {
    gltf::GltfScene s;
    s.meshes.push_back(meshOf({-5, 0, 0, 5, 0, 0, 5, 0, -10, -5, 0, -10}, {0, 1, 2, 0, 2, 3}));
    // Two opposite corners without triangles are enough for a volume. glTF (x, y, z) arrives as
    // engine (x, -z, y), so z -8..-10 turns into y 8..10 and the height 0..3 into z.
    s.meshes.push_back(meshOf({-1, 0, -8, 1, 3, -10}, {}));
    addNode(s, "cell:room", 0);
    addNode(s, "camera:hallpath", -1);
    // Node 2 of the scene, after the cell and the camera; later tests change the volume through
    // s.nodes[2]. The 1 is its mesh, the box above, while the camera's -1 means no mesh.
    gltf::GltfNode& volume = s.nodes[size_t(addNode(s, "trigger:door", 1))];
    volume.stringExtras = {{"enables", camera}, {"touch", "player"}};
    return s;
}

TEST(TriggerVolume, TheFirstTouchTurnsTheCameraOnForGood) {
    gltf::ImportedLevel level;
    std::string error;
    ASSERT_TRUE(gltf::importLevel(roomWithVolume(), &level, &error)) << error;
    const auto& nodes = level.nodes.nodes;
    // The camera comes first, then the volume as a platform and a latch; getNode below uses the
    // same indices. The cell adds no node to the list.
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[1].type, "platform");
    EXPECT_EQ(nodes[1].name, "door");
    EXPECT_EQ(nodes[2].type, "latch");
    reswrite::Blob bytes = reswrite::makeNodeGraph(level.nodes);
    // The list is also written out as resource bytes and checked in that form; null means that no
    // fault was found.
    ASSERT_EQ(mud::NodeResourceCheck::findFault(bytes.bytes.data(), bytes.size()), nullptr);

    worldtest::TestWorld world;
    mud::featuresInit();
    nodetest::GraphHarness h;
    h.make(level.nodes);
    h.pass();
    // The cast is not checked at run time, so it relies on node 0 being the camera.
    auto* camera = static_cast<mud::CameraNode*>(h.graph->getNode(0));
    mud::PlatformNode* volume = h.graph->getNode(1)->isPlatformNode();
    ASSERT_NE(volume, nullptr);
    mud::Platform* p = volume->getPlatform();
    ASSERT_NE(p, nullptr);
    // Not solid, a field that takes touches; nothing to draw.
    EXPECT_EQ(p->getGroundType().flags & 0x70u, 0x20u);
    EXPECT_EQ(p->meshCount, 0);
    EXPECT_EQ(camera->attributes[mud::CameraNode::ENABLE], 0.0f);

    // Points inside the box are in the field, points outside are not.
    twig::TwigCollisionResult r;
    // Each miss leaves the box along one axis only: y 7 falls short of 8, and z 4 is above 3.
    EXPECT_TRUE(p->containsPoint(nullptr, Vec3f(0, 9, 1), 0x20, &r));
    EXPECT_FALSE(p->containsPoint(nullptr, Vec3f(0, 7, 1), 0x20, &r));
    EXPECT_FALSE(p->containsPoint(nullptr, Vec3f(0, 9, 4), 0x20, &r));

    // A stranger's touch does nothing; the player's turns the camera on,
    // and it stays on once the touch pulse has ended.
    mud::Thing player, stranger;
    player.setFeatures(mud::featuresFromString("player"));
    // The volume's "touch" string asks for "player", so a thing with another feature has to leave
    // the camera off.
    stranger.setFeatures(mud::featuresFromString("camera"));
    // Assigning both counters puts the clock at frame 5 without going through runTo.
    h.scheduler.currentFrame = h.scheduler.nextFrame = 5;
    p->onMessage(mud::TouchMessage(&stranger, Vec3f(0, 9, 1), nullptr));
    h.pass();
    EXPECT_EQ(camera->attributes[mud::CameraNode::ENABLE], 0.0f);
    p->onMessage(mud::TouchMessage(&player, Vec3f(0, 9, 1), nullptr));
    h.pass();
    EXPECT_EQ(camera->attributes[mud::CameraNode::ENABLE], 1.0f);
    // The camera's attribute is up after one pass; the world's active camera is asked for after a
    // second.
    h.pass();
    EXPECT_EQ(world.cameras.getActiveCamera(), static_cast<mud::Camera*>(camera->camera));
    // Three frames after the touch the platform's TOUCH is back at 0. The camera's ENABLE does not
    // follow it down, because the latch holds it.
    h.scheduler.runTo(8, 1.0f);
    h.pass();
    EXPECT_EQ(volume->attributes[mud::PlatformNode::TOUCH], 0.0f);
    EXPECT_EQ(camera->attributes[mud::CameraNode::ENABLE], 1.0f);
    // The things were declared after the harness and would be destroyed before it, so the graph is
    // dropped by hand while whatever touched its platform still exists.
    h.graph.reset();
}

// A volume that disables the camera gives the view back on its touch; the
// first volume turns it on again at its next touch.
TEST(TriggerVolume, AVolumeOnTheWayOutTurnsTheCameraOffUntilTheNextWayIn) {
    gltf::GltfScene s = roomWithVolume();
    // Mesh 2, since the room uses 0 and 1. It spans engine y 2..4, so the touches at (0, 3, 1) lie
    // inside it and well away from the door's y 8..10.
    s.meshes.push_back(meshOf({-1, 0, -2, 1, 3, -4}, {}));
    gltf::GltfNode& out = s.nodes[size_t(addNode(s, "trigger:exit", 2))];
    // No "touch" string here, yet the player's touch has to work on this volume too.
    out.stringExtras = {{"disables", "hallpath"}};
    gltf::ImportedLevel level;
    std::string error;
    ASSERT_TRUE(gltf::importLevel(s, &level, &error)) << error;
    // The camera and two nodes for each volume, which puts the platforms at 1 and 3.
    ASSERT_EQ(level.nodes.nodes.size(), 5u);

    worldtest::TestWorld world;
    mud::featuresInit();
    nodetest::GraphHarness h;
    h.make(level.nodes);
    h.pass();
    auto* camera = static_cast<mud::CameraNode*>(h.graph->getNode(0));
    mud::Platform* in = h.graph->getNode(1)->isPlatformNode()->getPlatform();
    mud::Platform* exit = h.graph->getNode(3)->isPlatformNode()->getPlatform();
    ASSERT_NE(in, nullptr);
    ASSERT_NE(exit, nullptr);
    mud::Thing player;
    player.setFeatures(mud::featuresFromString("player"));
    // Two full rounds, so that the second one shows the camera can be turned on and off again
    // after it has been through both states.
    const struct {
        mud::Platform* volume;
        Vec3f at;
        float enable;
    } steps[] = {
        {in, Vec3f(0, 9, 1), 1.0f},
        {exit, Vec3f(0, 3, 1), 0.0f},
        {in, Vec3f(0, 9, 1), 1.0f},
        {exit, Vec3f(0, 3, 1), 0.0f},
    };
    // The first touch is at frame 5 and checked there and at 10, the second is at 10 and checked
    // there and at 15, and so on to 25. The early check sees the touch act, the late one sees its
    // effect outlive the pulse.
    int frame = 5;
    for (const auto& step : steps) {
        h.scheduler.currentFrame = h.scheduler.nextFrame = frame;
        step.volume->onMessage(mud::TouchMessage(&player, step.at, nullptr));
        h.pass();
        EXPECT_EQ(camera->attributes[mud::CameraNode::ENABLE], step.enable) << frame;
        frame += 5;  // the touch pulse ends in between
        h.scheduler.runTo(frame, 1.0f);
        h.pass();
        EXPECT_EQ(camera->attributes[mud::CameraNode::ENABLE], step.enable) << frame;
    }
    h.graph.reset();
}

// The player touches the volume (node 1 of the harness's graph) at frame
// 5; false when the volume has no platform.
bool touchVolume(nodetest::GraphHarness& h, mud::Thing* player) {
    // The fixed touch point (0, 9, 1) lies in the box of roomWithVolume, so the graph has to come
    // from that scene. Nothing is evaluated here: the caller runs the pass, and keeps the player
    // alive for it.
    mud::Platform* p = h.graph->getNode(1)->isPlatformNode()->getPlatform();
    if (p == nullptr) return false;
    player->setFeatures(mud::featuresFromString("player"));
    h.scheduler.currentFrame = h.scheduler.nextFrame = 5;
    p->onMessage(mud::TouchMessage(player, Vec3f(0, 9, 1), nullptr));
    return true;
}

// A volume that teleports pulses the spot's teleport input on each touch.
TEST(TriggerVolume, ATouchTeleportsTheSquadToTheSpot) {
    gltf::GltfScene s = roomWithVolume();
    // Replacing the whole list drops "enables" as well, which must not stand beside "teleports".
    s.nodes[2].stringExtras = {{"teleports", "start"}};
    addNode(s, "locator:start", -1);
    gltf::ImportedLevel level;
    std::string error;
    ASSERT_TRUE(gltf::importLevel(s, &level, &error)) << error;
    const auto& nodes = level.nodes.nodes;
    // Still three nodes, but the third is the spot itself: no latch is added, as a teleport
    // follows the pulse and holds no state.
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[1].type, "platform");
    EXPECT_EQ(nodes[2].type, "playerLocation");

    worldtest::TestWorld world;
    mud::featuresInit();
    nodetest::GraphHarness h;
    h.make(level.nodes);
    h.pass();
    mud::Thing player;
    ASSERT_TRUE(touchVolume(h, &player));
    h.pass();
    EXPECT_EQ(h.attr(2, reswrite::kLocationTeleportAttr), 1.0f);
    h.graph.reset();
}

// The "switches" string is split at its space: "loc/levels/attic door" gives the level
// "loc/levels/attic" and the locator "door". A single word is a level alone.
TEST(TriggerVolume, ATouchFadesOutAndSwitchesToTheLevelAtTheLocator) {
    struct Case {
        const char* switches;
        const char* level;
        const char* locator;
    } cases[] = {{"loc/levels/attic door", "loc/levels/attic", "door"},
                 {"loc/levels/attic", "loc/levels/attic", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches);
        gltf::GltfScene s = roomWithVolume();
        s.nodes[2].stringExtras = {{"switches", c.switches}};
        gltf::ImportedLevel level;
        std::string error;
        ASSERT_TRUE(gltf::importLevel(s, &level, &error)) << error;
        const auto& nodes = level.nodes.nodes;
        ASSERT_EQ(nodes.size(), 3u);
        EXPECT_EQ(nodes[2].type, "levelSwitch");
        EXPECT_EQ(nodes[2].name, "door.switch");

        worldtest::TestWorld world;
        mud::featuresInit();
        // The loop below ends as soon as this pointer is set, so a leftover request would end it
        // before the first pass.
        world.sim.signals->pendingLevelSwitch = nullptr;
        nodetest::GraphHarness h;
        h.make(level.nodes);
        h.pass();
        mud::Thing player;
        ASSERT_TRUE(touchVolume(h, &player));
        // Half a second of fade, then the request.
        for (int i = 0; i < 40 && world.sim.signals->pendingLevelSwitch == nullptr; ++i) {
            // One pass a frame, from frame 6 to 45 at most. A request that does not come ends in
            // the assertion below and not in an endless loop.
            h.scheduler.currentFrame = h.scheduler.nextFrame = 6 + i;
            h.pass();
        }
        ASSERT_NE(world.sim.signals->pendingLevelSwitch, nullptr);
        const LevelSwitchRequest& r = *world.sim.signals->pendingLevelSwitch;
        EXPECT_STREQ(r.levelName, c.level);
        // EXPECT_STREQ tells null from an empty string, so a switch without a locator has to carry
        // "" and not null.
        EXPECT_STREQ(r.locator, c.locator != nullptr ? c.locator : "");
        h.graph.reset();
    }
}

TEST(TriggerVolume, VolumesThatBreakTheRulesAreRefused) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything; they work
        // on the scene they are given.
        void (*change)(gltf::GltfScene&);
        const char* expect;
    };
    const Case cases[] = {
        {"no camera of that name", [](gltf::GltfScene& s) { s = roomWithVolume("attic"); },
         "trigger:door: no camera \"attic\" (a node \"camera:attic\")"},
        {"no camera named", [](gltf::GltfScene& s) { s.nodes[2].stringExtras = {}; },
         "trigger:door: a trigger either enables or disables a camera, teleports to a spot or "
         "switches to a level"},
        {"a camera and a spot",
         [](gltf::GltfScene& s) {
             // "enables" stays in place beside the new string. The scene has no "hall" either, so
             // the expected text also shows that the clash is reported ahead of the missing spot.
             s.nodes[2].stringExtras.push_back({"teleports", "hall"});
         },
         "trigger:door: a trigger either enables or disables a camera, teleports to a spot or "
         "switches to a level"},
        {"no spot of that name",
         [](gltf::GltfScene& s) {
             s.nodes[2].stringExtras = {{"teleports", "attic"}};
         },
         "trigger:door: no spot \"attic\" (a node \"locator:attic\")"},
        {"an unknown attribute",
         [](gltf::GltfScene& s) {
             s.nodes[2].numberExtras = {{"delay", 2}};
         },
         "trigger:door: a trigger has no attribute \"delay\""},
        {"an unknown string",
         [](gltf::GltfScene& s) {
             s.nodes[2].stringExtras.push_back({"sound", "x"});
         },
         "trigger:door: a trigger has no attribute \"sound\""},
        {"no mesh", [](gltf::GltfScene& s) { s.nodes[2].mesh = -1; },
         "trigger:door: a trigger needs a mesh"},
        {"a flat mesh",
         [](gltf::GltfScene& s) {
             // Both corners have y 0, which leaves the box without height.
             s.meshes[1] = meshOf({-1, 0, -8, 1, 0, -10}, {});
         },
         "trigger:door: a trigger's mesh has no volume"},
        {"a spot and a level",
         [](gltf::GltfScene& s) {
             s.nodes[2].stringExtras = {{"teleports", "hall"}, {"switches", "attic"}};
         },
         "trigger:door: a trigger either enables or disables a camera, teleports to a spot or "
         "switches to a level"},
        {"a level of more than two words",
         [](gltf::GltfScene& s) {
             s.nodes[2].stringExtras = {{"switches", "attic door key"}};
         },
         "trigger:door: a trigger switches to \"LEVEL\" or \"LEVEL LOCATOR\""},
        {"a switch without a level",
         [](gltf::GltfScene& s) {
             // The leading space leaves the level empty. It is not trimmed away, or "door" would
             // pass as a level.
             s.nodes[2].stringExtras = {{"switches", " door"}};
         },
         "trigger:door: a trigger switches to \"LEVEL\" or \"LEVEL LOCATOR\""},
        {"no name", [](gltf::GltfScene& s) { s.nodes[2].name = "trigger:"; },
         "trigger:: a trigger is trigger:NAME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh, valid scene for each case, so the one change is the only possible cause of the
        // error. The whole text is compared, and rewording a message means changing the table.
        gltf::GltfScene s = roomWithVolume();
        c.change(s);
        EXPECT_EQ(importError(s), c.expect);
    }
}

}  // namespace
