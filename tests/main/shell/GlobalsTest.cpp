#include "main/shell/Globals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

extern "C" {
#include <lauxlib.h>
#include <lualib.h>
}

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/data/BitPacker.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/ThingCleaner.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/resdata/LevelResource.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterInit.h"
#include "main/nav/Mesh.h"
#include "main/player/SquadController.h"
#include "main/ui/InGame_HUD.h"
#include "main/ui/hud/HUD_Character.h"
#include "reswrite/LevelWriter.h"
#include "support/ScopedValue.h"

namespace {

using game::Globals;

float runFullHealth(const char* script) {
    g_LuaState = luaL_newstate();
    luaL_dostring(g_LuaState, script);
    Globals g;
    g.savedValues[3] = 9;
    g.init();
    lua_close(g_LuaState);
    g_LuaState = nullptr;
    EXPECT_EQ(g.savedValues[3], 0);
    EXPECT_FLOAT_EQ(g.health, g.maxHealth);
    return g.maxHealth;
}

TEST(GlobalsTest, FullHealthComesFromTheScriptWhenItIsAFinitePositiveNumber) {
    Globals g;
    EXPECT_FLOAT_EQ(g.maxHealth, 10.0f);
    EXPECT_STREQ(g.dataRoot, "d:\\");
    EXPECT_FLOAT_EQ(runFullHealth("FULL_HEALTH = 40"), 40.0f);
    EXPECT_FLOAT_EQ(runFullHealth(""), 100.0f);
    EXPECT_FLOAT_EQ(runFullHealth("FULL_HEALTH = 0/0"), 100.0f);
    EXPECT_FLOAT_EQ(runFullHealth("FULL_HEALTH = -5"), 100.0f);
    EXPECT_FLOAT_EQ(runFullHealth("FULL_HEALTH = 1/0"), 100.0f);
}

TEST(GlobalsTest, HealthStaysBetweenZeroAndTheMaximumAndTheHeartsFollow) {
    Globals& g = game::globals;
    g.maxHealth = 50.0f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float cases[][2] = {{20.0f, 20.0f}, {80.0f, 50.0f}, {-3.0f, 0.0f}, {nan, 0.0f}};
    game::InGame_HUD::make_Hud();
    game::InGame_HUD::init_Hud();
    for (const auto& c : cases) {
        g.setGroupHealth(c[0]);
        EXPECT_FLOAT_EQ(g.getGroupHealth(), c[1]) << c[0];
        EXPECT_FLOAT_EQ(game::InGame_HUD::getGlobalInGameHUD()->getCharacter()->getHealth(), c[1]);
    }
    game::InGame_HUD::delete_Hud();
    g.setGroupHealth(5.0f);
    EXPECT_EQ(game::InGame_HUD::getGlobalInGameHUD(), nullptr);
}

// A record packs as documented: 131 bytes, the pending flags sharing byte 34.
TEST(GlobalsTest, CheckpointPacksToItsDocumentedLayout) {
    Globals::CheckPointRecord r;
    r.activeIndex = 1;
    r.partnerIndex = 2;
    r.signals[0].position = bent::Vec3f(1.0f, 2.0f, 3.0f);
    r.signals[0].cell.id = 0x0102;
    r.signals[0].navCell = 0x0304;
    r.signals[0].pending = 0;
    r.signals[1].position = bent::Vec3f(-1.0f, 0.5f, 0.0f);
    r.signals[1].pending = 1;
    std::strcpy(r.locator, "door1");

    uint8_t buf[148] = {};
    bent::BitPacker p(buf, sizeof buf);
    r.write(&p);
    ASSERT_EQ(p.getBytesWritten(), unsigned(Globals::CheckPointRecord::PACKED_SIZE));
    EXPECT_EQ(buf[0], 1);
    EXPECT_EQ(buf[1], 2);
    EXPECT_EQ(buf[2], 0x3F);  // 1.0f big-endian
    EXPECT_EQ(buf[3], 0x80);
    EXPECT_EQ(buf[26], 0x3F);  // orientation w = 1 at 14 + 12
    EXPECT_EQ(buf[30], 0x01);
    EXPECT_EQ(buf[31], 0x02);
    EXPECT_EQ(buf[32], 0x03);
    EXPECT_EQ(buf[33], 0x04);
    EXPECT_EQ(buf[34], 2);     // second flag only
    EXPECT_EQ(buf[35], 0xBF);  // -1.0f
    EXPECT_EQ(buf[63], 0xFF);  // second cell id none
    EXPECT_STREQ(reinterpret_cast<char*>(buf + 67), "door1");

    Globals::CheckPointRecord back;
    bent::BitUnpacker u(buf, Globals::CheckPointRecord::PACKED_SIZE);
    back.read(&u);
    EXPECT_EQ(back.activeIndex, 1);
    EXPECT_EQ(back.partnerIndex, 2);
    EXPECT_FLOAT_EQ(back.signals[1].position.y, 0.5f);
    EXPECT_EQ(back.signals[0].navCell, 0x0304);
    EXPECT_EQ(back.signals[0].pending, 0);
    EXPECT_EQ(back.signals[1].pending, 1);
    EXPECT_STREQ(back.locator, "door1");
}

TEST(GlobalsTest, ARecordTheGameCannotHaveWrittenIsCleared) {
    auto packed = [](void (*spoil)(uint8_t*)) {
        Globals::CheckPointRecord r;
        r.activeIndex = 0;
        std::strcpy(r.locator, "spot");
        static uint8_t buf[131];
        bent::BitPacker p(buf, sizeof buf);
        r.write(&p);
        spoil(buf);
        Globals::CheckPointRecord back;
        bent::BitUnpacker u(buf, sizeof buf);
        back.read(&u);
        return back;
    };
    Globals::CheckPointRecord good = packed([](uint8_t*) {});
    EXPECT_EQ(good.activeIndex, 0);
    EXPECT_STREQ(good.locator, "spot");

    void (*spoilers[])(uint8_t*) = {
        [](uint8_t* b) { b[0] = 7; },                      // active child
        [](uint8_t* b) { b[1] = 4; },                      // partner
        [](uint8_t* b) { b[2] = 0x7F, b[3] = 0xC0; },      // position NaN
        [](uint8_t* b) { b[47] = 0xFF, b[48] = 0x80; },    // orientation -inf
        [](uint8_t* b) { std::memset(b + 67, 'x', 64); },  // locator without end
    };
    for (auto spoil : spoilers) {
        Globals::CheckPointRecord r = packed(spoil);
        EXPECT_EQ(r.activeIndex, Globals::NO_CHILD);
        EXPECT_EQ(r.locator[0], '\0');
        EXPECT_EQ(r.signals[1].cell.id, game::TandrelTeleportSignal::NONE);
        EXPECT_TRUE(std::isfinite(r.signals[0].position.x));
    }

    // Navigation cells are checked against the level's mesh when there is one.
    // Three cells in a row.
    reswrite::LevelDesc level;
    level.cells = {{"room"}};
    level.navMesh =
        reswrite::buildNavMesh({bent::Vec3f(0, 0, 0), bent::Vec3f(0, 1, 0), bent::Vec3f(1, 0, 0),
                                bent::Vec3f(1, 0, 0), bent::Vec3f(0, 1, 0), bent::Vec3f(1, 1, 0),
                                bent::Vec3f(1, 0, 0), bent::Vec3f(1, 1, 0), bent::Vec3f(2, 0, 0)},
                               {0, 0, 0});
    reswrite::Blob bytes = reswrite::makeLevel(level);
    game::nav::Mesh::setup(twig::LevelResource::at(bytes.bytes.data())->getNavMeshData());
    ASSERT_EQ(game::nav::Mesh::getCellCount(), 3);
    Globals::CheckPointRecord nav = packed([](uint8_t* b) {
        b[32] = 0;
        b[33] = 3;
    });
    EXPECT_EQ(nav.activeIndex, Globals::NO_CHILD);
    Globals::CheckPointRecord navOk = packed([](uint8_t* b) {
        b[32] = 0;
        b[33] = 2;
    });
    EXPECT_EQ(navOk.signals[0].navCell, 2);
    game::nav::Mesh::setup(nullptr);
}

class SquadWorld : public ::testing::Test {
protected:
    // The simulation the test found is the one it leaves.
    ScopedValue<mud::Sim*> savedSim_{mud::g_sim};
    SquadWorld() {
        sim.gameScheduler = &scheduler;
        sim.thingTree = &tree;
        sim.thingCleaner = &cleaner;
        mud::g_sim = &sim;
    }
    ~SquadWorld() override { savedSim_.restore(); }
    bent::Scheduler scheduler;
    mud::ThingTree tree;
    mud::ThingCleaner cleaner;
    mud::Sim sim;
};

TEST_F(SquadWorld, CheckpointRecordsTheActiveChildAndItsPartner) {
    Globals::CheckPointRecord r;
    EXPECT_FALSE(r.set("nobody"));  // no squad yet

    game::SquadController squad;
    game::CritterInit init;
    game::Critter youngest(init), middle(init), eldest(init);
    youngest.position = bent::Vec3f(1.0f, 0.0f, 0.0f);
    middle.position = bent::Vec3f(2.0f, 0.0f, 0.0f);
    eldest.position = bent::Vec3f(3.0f, 0.0f, 0.0f);
    eldest.orientation = bent::Quat4f(0.0f, 1.0f, 0.0f, 0.0f);
    squad.members[0] = &youngest;
    squad.members[2] = &eldest;
    EXPECT_TRUE(r.set("door12345678901234567890123456789012345678901234567890123456789012345"));
    EXPECT_EQ(std::strlen(r.locator), 63u);
    EXPECT_EQ(r.activeIndex, 2);
    EXPECT_EQ(r.partnerIndex, Globals::NO_CHILD);  // the middle child is absent
    EXPECT_FLOAT_EQ(r.signals[0].position.x, 3.0f);
    EXPECT_FLOAT_EQ(r.signals[0].orientation.y, 1.0f);
    EXPECT_EQ(r.signals[0].cell.id, game::TandrelTeleportSignal::NONE);
    EXPECT_EQ(r.signals[1].cell.id, game::TandrelTeleportSignal::NONE);

    squad.members[1] = &middle;
    r.signals[1].pending = 1;
    EXPECT_TRUE(r.set("a"));
    EXPECT_EQ(r.partnerIndex, 1);
    EXPECT_FLOAT_EQ(r.signals[1].position.x, 2.0f);
    EXPECT_EQ(r.signals[1].pending, 1);  // flags keep their values

    squad.activeIndex = 0;
    EXPECT_TRUE(r.set("b"));
    EXPECT_EQ(r.partnerIndex, Globals::NO_CHILD);
    EXPECT_EQ(r.signals[1].navCell, -1);

    squad.activeIndex = 3;  // sliding, and nobody is there
    EXPECT_FALSE(r.set("c"));
    EXPECT_STREQ(r.locator, "b");
}

}  // namespace
