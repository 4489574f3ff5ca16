#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "elem/bent/memory/StackMem.h"
#include "elem/resdata/CollisionSectionResource.h"
#include "gltf/LevelImporter.h"
#include "mud/render/TestLevel.h"
#include "support/SampleLevelSource.h"

namespace {

using bent::Vec3f;

// The wing east of the end room holds its set pieces where the level's
// collision says: each row probes one spot along a segment and names the
// height (or the wall's y) it meets and the ground flags found there.
TEST(SampleLevelWing, TheWingHoldsItsSetPiecesInTheLevelsCollision) {
    gltf::ImportedLevel level;
    ASSERT_TRUE(importSampleLevel(&level));
    const auto& cells = level.desc.cells;
    auto wing =
        std::find_if(cells.begin(), cells.end(), [](const auto& c) { return c.name == "wing"; });
    ASSERT_NE(wing, cells.end());
    const uint16_t wingId = uint16_t(wing - cells.begin());
    EXPECT_TRUE(std::any_of(
        level.desc.portals.begin(), level.desc.portals.end(),
        [&](const auto& p) { return p.front == wingId && cells[p.back].name == "end"; }));

    AlignedBytes tern(reswrite::makeCollisionSection(gltf::collisionMeshes(level)));
    ASSERT_EQ(twig::CollisionSectionResource::findFault(tern.data(), tern.size()), nullptr);
    static std::vector<char> scratch(0x10000);
    bent::stackAllocInitThread(scratch.data(), static_cast<unsigned>(scratch.size()));
    const twig::CollisionSectionResource* c = twig::CollisionSectionResource::at(tern.data());

    struct Case {
        const char* what;
        Vec3f from, to;
        unsigned mask;
        float meets;  // z for vertical probes, y for the wall
        uint32_t flags;
    };
    const unsigned ground = gltf::kLevelCollisionClass;
    const Case cases[] = {
        {"the doorway's floor", {5.5f, 22.75f, 5}, {5.5f, 22.75f, -6}, ground, 0, 0x8010},
        {"the gap to jump", {18, 22.75f, 5}, {18, 22.75f, -6}, ground, -1.5f, 0x8010},
        {"the deeper pit", {27, 22.75f, 5}, {27, 22.75f, -6}, ground, -4, 0x8010},
        {"the ledge to fall from", {19, 15.75f, 5}, {19, 15.75f, -6}, ground, 2, 0x8010},
        {"halfway up the slope", {13, 15.75f, 5}, {13, 15.75f, -6}, ground, 1, 0x8010},
        {"halfway down the chute", {26, 15.75f, 5}, {26, 15.75f, -6}, ground, 1, 0x8011},
        {"the ground under the slope", {13, 15.75f, 0.9f}, {13, 15.75f, -6}, ground, 0, 0x8010},
        {"the ground under the chute", {26, 15.75f, 0.9f}, {26, 15.75f, -6}, ground, 0, 0x8010},
        {"the pool, for the stilts", {34, 29.75f, 5}, {34, 29.75f, -6}, 0x100, 0.3f, 0x8100},
        {"the floor under the pool", {34, 29.75f, 5}, {34, 29.75f, -6}, ground, 0, 0x8010},
        {"the low ceiling", {8, 30.75f, 1}, {8, 30.75f, 6}, ground, 2.5f, 0x8010},
        {"the trench below the sidle ledge", {19, 29.25f, 5}, {19, 29.25f, -6}, ground, -2, 0x8010},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        twig::TwigCollisionResult hit;
        ASSERT_TRUE(c->collideSegment(k.from, k.to, &hit, k.mask));
        EXPECT_NEAR(k.from.z + (k.to.z - k.from.z) * hit.time, k.meets, 1e-3f);
        EXPECT_EQ(hit.groundType.flags, k.flags);
    }
    // The pit's wall toward the chute, the ground's under it.
    twig::TwigCollisionResult hit;
    ASSERT_TRUE(c->collideSegment(Vec3f(27, 22.75f, -2), Vec3f(27, 12.75f, -2), &hit, ground));
    EXPECT_NEAR(22.75f - 10.0f * hit.time, 18.75f, 1e-3f);
    // The sidle wall, met from the strip beside it, and its corner: a probe
    // just past the corner passes to the wing's north wall, whose collision
    // stands out by the gap, as the gallery's wall lies behind it.
    ASSERT_TRUE(c->collideSegment(Vec3f(17, 27.75f, 1), Vec3f(17, 32.75f, 1), &hit, ground));
    EXPECT_NEAR(27.75f + 5.0f * hit.time, 30.75f, 1e-3f);
    ASSERT_TRUE(c->collideSegment(Vec3f(23.5f, 27.75f, 1), Vec3f(23.5f, 32.75f, 1), &hit, ground));
    EXPECT_NEAR(27.75f + 5.0f * hit.time, 32.75f - gltf::kBackToBackGap, 1e-3f);
}

// Walking down the hall turns its path camera on: a volume across the hall
// feeds a latch, the latch the camera's enable; the camera leaves the
// player free to walk. Another volume teleports from the wing to the hall.
TEST(SampleLevelWing, VolumesTurnTheHallsPathCameraOnAndTeleportBack) {
    gltf::ImportedLevel level;
    ASSERT_TRUE(importSampleLevel(&level));
    const auto& nodes = level.nodes.nodes;
    auto named = [&](const char* type, const char* name) {
        return size_t(std::find_if(nodes.begin(), nodes.end(),
                                   [&](const reswrite::NodeDesc& n) {
                                       return n.type == type && n.name == name;
                                   }) -
                      nodes.begin());
    };
    const size_t camera = named("camera", "hallpath");
    ASSERT_LT(camera, nodes.size());
    // In the hall's far half the camera turns on; at both ways out of the
    // hall it turns off again.
    const struct {
        const char* volume;
        float enable;
    } volumes[] = {{"hallway", 1.0f}, {"hallnear", 0.0f}, {"hallfar", 0.0f}};
    for (const auto& v : volumes) {
        SCOPED_TRACE(v.volume);
        const size_t volume = named("platform", v.volume),
                     latch = named("latch", (std::string(v.volume) + ".latch").c_str());
        ASSERT_LT(volume, nodes.size());
        ASSERT_LT(latch, nodes.size());
        ASSERT_EQ(nodes[volume].connections.size(), 1u);
        EXPECT_EQ(nodes[volume].connections[0].destNode, latch);
        EXPECT_EQ(nodes[latch].values[0], v.enable);  // the latch's input
        ASSERT_EQ(nodes[latch].connections.size(), 1u);
        EXPECT_EQ(nodes[latch].connections[0].destNode, camera);
        EXPECT_EQ(nodes[latch].connections[0].destAttr, reswrite::kCameraEnableAttr);
    }
    EXPECT_EQ(nodes[camera].values[reswrite::kCameraEnableAttr], 0.0f);
    EXPECT_EQ(nodes[camera].values[reswrite::kCameraEnableAttr + 1], 0.0f);  // freezePlayer

    // At the wing's far wall a volume teleports the squad back to the hall.
    const size_t back = named("platform", "wingreturn"), hall = named("playerLocation", "hall");
    ASSERT_LT(back, nodes.size());
    ASSERT_LT(hall, nodes.size());
    ASSERT_EQ(nodes[back].connections.size(), 1u);
    EXPECT_EQ(nodes[back].connections[0].destNode, hall);
    EXPECT_EQ(nodes[back].connections[0].destAttr, reswrite::kLocationTeleportAttr);
}

// The wing's platforms: a launch pad that pushes straight up and a floor of
// boards with its own footfalls and loudness, both drawn in the wing.
TEST(SampleLevelWing, TheWingHasALaunchPadAndAFootfallPlatform) {
    gltf::ImportedLevel level;
    ASSERT_TRUE(importSampleLevel(&level));
    const auto& nodes = level.nodes.nodes;
    auto platform = [&](const char* name) {
        auto it = std::find_if(nodes.begin(), nodes.end(), [&](const reswrite::NodeDesc& n) {
            return n.type == "platform" && n.name == name;
        });
        return it != nodes.end() ? &*it : nullptr;
    };
    const reswrite::NodeDesc* pad = platform("launchpad");
    ASSERT_NE(pad, nullptr);
    constexpr size_t kSolid = 10, kPushEnable = 20, kPushZ = 23;
    EXPECT_EQ(pad->values[kSolid], 1.0f);
    EXPECT_EQ(pad->values[kPushEnable], 1.0f);
    EXPECT_EQ(pad->values[kPushZ], 12.0f);
    const reswrite::NodeDesc* boards = platform("boards");
    ASSERT_NE(boards, nullptr);
    ASSERT_EQ(boards->customStrings.size(), 1u);
    EXPECT_EQ(boards->customStrings[0],
              (std::pair<std::string, std::string>{"tandrelFootfall", "wood"}));
    ASSERT_EQ(boards->customNumeric, std::vector<std::string>{"tandrelLoudness"});
    EXPECT_EQ(boards->values.back(), 2.0f);
    const auto& cells = level.desc.cells;
    const uint16_t wing = uint16_t(
        std::find_if(cells.begin(), cells.end(), [](const auto& c) { return c.name == "wing"; }) -
        cells.begin());
    EXPECT_EQ(level.desc.meshes.back().cells, std::vector<uint16_t>{wing});
}

// The companions' markers: one of each kind, in the cells that hold them.
TEST(SampleLevelWing, TheLevelHoldsACompanionMarkerOfEachKind) {
    gltf::ImportedLevel level;
    ASSERT_TRUE(importSampleLevel(&level));
    const auto& cells = level.desc.cells;
    // The look-at-me and safe-spot markers draw the companions from
    // anywhere in the level, so they start off; the avoid one acts only
    // within its radius.
    struct Case {
        const char* key;
        const char* cell;
        float enabled;
    };
    const Case cases[] = {{"tandrelAIAvoidDistance", "wing", 1},
                          {"tandrelAILookAtMeDistance", "wing", 0},
                          {"tandrelAISafeSpotDistance", "end", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        int found = 0;
        for (const reswrite::NodeDesc& n : level.nodes.nodes) {
            if (n.type != "locator" || n.customNumeric.empty() || n.customNumeric[0] != c.key)
                continue;
            ++found;
            // Radius and switch follow the position.
            ASSERT_EQ(n.values.size(), 6u);
            EXPECT_GT(n.values[4], 0.0f);
            EXPECT_EQ(n.values[5], c.enabled);
            // One cell, the one named.
            const auto& b = n.typeData.data.bytes;
            ASSERT_EQ(n.typeData.targets.size(), 1u);
            const auto& id = n.typeData.targets[0].data.bytes;
            ASSERT_GE(b.size(), 8u);
            EXPECT_EQ(b[7], 1);
            ASSERT_EQ(id.size(), 2u);
            const size_t cell = size_t(id[0]) << 8 | id[1];
            ASSERT_LT(cell, cells.size());
            EXPECT_EQ(cells[cell].name, c.cell);
        }
        EXPECT_EQ(found, 1);
    }
}

}  // namespace
